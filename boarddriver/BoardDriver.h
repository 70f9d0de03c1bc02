#pragma once

#include <cstdint>

#include "boarddriver/BoardCodes.h"

namespace switchboard {

// The board's driver library, one virtual per operation. Every operation returns a plain int and
// nothing throws; queries answer with a positive value for yes and 0 for no. Texts are
// zero-terminated UTF-8 inside the program (a binding converts at its own boundary); buffers
// belong to the caller.
class BoardDriver {
public:
    virtual ~BoardDriver() = default;
    virtual int DrvOpen(const char* a, const char* b) = 0;    // "", ""; 0 = opened
    virtual int DrvGetErrorText(char* buffer, int size) = 0;  // buffer of 128, 128
    virtual int DrvGetChannelCount(std::int16_t* count) = 0;
    virtual int DrvGetChannelType(int ch) = 0;
    virtual int DrvStationSetup(int ch, int value) = 0;   // ch, 18
    virtual int DrvChannelSetupA(int ch, int value) = 0;  // ch, 1
    virtual int DrvChannelSetupB(int ch, int value) = 0;  // ch, 1
    virtual int DrvBoardSetup(int a, int b) = 0;          // 0, 7
    virtual int DrvTrunkSetup(int ch, int value) = 0;     // ch, 1
    virtual int DrvClose() = 0;
    virtual int DrvLineState(int ch) = 0;
    virtual int DrvReleaseCount(int ch) = 0;
    virtual int DrvSignalCount(int ch) = 0;
    virtual int DrvOffHook(int ch) = 0;
    virtual int DrvOnHook(int ch) = 0;
    virtual int DrvGetDtmf(int ch, char* buffer, int a, int b) = 0;  // ch, buffer, 1, 1
    virtual int DrvClearDtmf(int ch) = 0;
    virtual int DrvGetCallerId(int ch, char* buffer, int size) = 0;              // ch, buffer, 32
    virtual int DrvPlayFile(int ch, const char* path, int a, int b, int c) = 0;  // -1, 0, 0
    virtual int DrvClearPlayQueue(int ch) = 0;
    virtual int DrvQueuePlayFile(int ch, const char* path, int a, int b) = 0;  // -1, 0
    virtual int DrvPlayQueue(int ch) = 0;
    virtual int DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                              int d) = 0;  // "", 1, 0 or -1, 0, 0
    virtual int DrvStopPlay(int ch) = 0;
    virtual int DrvStopRecord(int ch) = 0;
    virtual int DrvStopTone(int ch) = 0;
    virtual int DrvIsPlaying(int ch) = 0;
    virtual int DrvIsRecording(int ch) = 0;
    virtual int DrvIsOffHook(int ch) = 0;
    virtual int DrvIsRinging(int ch) = 0;
    virtual int DrvPlayTime(int ch) = 0;
    virtual int DrvPlayBytes(int ch) = 0;
    virtual int DrvRecordTime(int ch) = 0;
    virtual int DrvRecordBytes(int ch) = 0;
    virtual int DrvLineVoltage(int ch) = 0;
    virtual int DrvStartTone(int ch, int a, int b, int c) = 0;  // station, 1, 0, 0
    virtual int DrvRingStation(int ch, const char* callerText) = 0;
    virtual int DrvStopRing(int ch) = 0;
    virtual int DrvRingDone(int ch) = 0;
    virtual int DrvConnect(int station, int stationMode, int other, int otherMode) = 0;
    virtual int DrvDisconnect(int ch) = 0;
    virtual int DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a,
                           int b) = 0;  // ..., 0, 0
};

}  // namespace switchboard
