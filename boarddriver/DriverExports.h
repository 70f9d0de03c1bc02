#pragma once

// The board's driver library, ONDRELDRV.dll, as it is called: the signature of every operation,
// the number it is exported under (the library exports by number only, without names) and the
// calling convention. Windows builds only.
//
// Calling convention: libraries of this kind are built with __stdcall on 32-bit Windows, and the
// program must be built for the same bitness as the library it loads (usually 32-bit). On
// 64-bit Windows there is a single convention and the compilers ignore __stdcall, so one
// declaration serves both.
//
// Arguments and results are 32-bit ints or addresses; texts are zero-terminated GBK (code page
// 936); buffers belong to the caller.

#include <cstdint>

#define SWITCHBOARD_DRIVER_CALL __stdcall

namespace switchboard::driver_exports {

using OpenFunction = int(SWITCHBOARD_DRIVER_CALL*)(const char*, const char*);
using ErrorTextFunction = int(SWITCHBOARD_DRIVER_CALL*)(char* buffer, int size);
using ChannelCountFunction = int(SWITCHBOARD_DRIVER_CALL*)(std::int16_t* count);
using NoArgumentFunction = int(SWITCHBOARD_DRIVER_CALL*)();
using ChannelFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch);
using ChannelValueFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, int value);
using TwoValueFunction = int(SWITCHBOARD_DRIVER_CALL*)(int a, int b);
using DtmfFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, char* buffer, int a, int b);
using CallerIdFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, char* buffer, int size);
using PlayFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, int a, int b,
                                                       int c);
using QueuePlayFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, int a, int b);
using RecordFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, const char* text,
                                                         int a, int b, int c, int d);
using StartToneFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, int a, int b, int c);
using RingStationFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* callerText);
using ConnectFunction = int(SWITCHBOARD_DRIVER_CALL*)(int station, int stationMode, int other,
                                                      int otherMode);
using DialOutFunction = int(SWITCHBOARD_DRIVER_CALL*)(int trunk, const char* digits,
                                                      const char* callingNumber, int a, int b);

// Export numbers.
inline constexpr int kDrvOpen = 1;
inline constexpr int kDrvClose = 2;
inline constexpr int kDrvGetChannelCount = 3;
inline constexpr int kDrvGetChannelType = 5;
inline constexpr int kDrvGetDtmf = 6;
inline constexpr int kDrvClearDtmf = 7;
inline constexpr int kDrvStopTone = 14;
inline constexpr int kDrvStartTone = 15;
inline constexpr int kDrvReleaseCount = 19;
inline constexpr int kDrvOffHook = 22;
inline constexpr int kDrvOnHook = 23;
inline constexpr int kDrvLineState = 24;
inline constexpr int kDrvIsRinging = 26;
inline constexpr int kDrvLineVoltage = 41;
inline constexpr int kDrvGetCallerId = 43;
inline constexpr int kDrvIsRecording = 49;
inline constexpr int kDrvStopRecord = 50;
inline constexpr int kDrvRecordTime = 53;
inline constexpr int kDrvRecordBytes = 54;
inline constexpr int kDrvPlayFile = 60;
inline constexpr int kDrvPlayBytes = 61;
inline constexpr int kDrvPlayTime = 62;
inline constexpr int kDrvIsPlaying = 63;
inline constexpr int kDrvStopPlay = 70;
inline constexpr int kDrvQueuePlayFile = 71;
inline constexpr int kDrvClearPlayQueue = 72;
inline constexpr int kDrvGetErrorText = 76;
inline constexpr int kDrvRingDone = 81;
inline constexpr int kDrvBoardSetup = 84;
inline constexpr int kDrvChannelSetupA = 85;
inline constexpr int kDrvRecordFile = 86;
inline constexpr int kDrvConnect = 96;
inline constexpr int kDrvDisconnect = 97;
inline constexpr int kDrvDialOut = 101;
inline constexpr int kDrvTrunkSetup = 129;
inline constexpr int kDrvChannelSetupB = 130;
inline constexpr int kDrvPlayQueue = 131;
inline constexpr int kDrvSignalCount = 132;
inline constexpr int kDrvStopRing = 159;
inline constexpr int kDrvIsOffHook = 160;
inline constexpr int kDrvStationSetup = 172;
inline constexpr int kDrvRingStation = 202;

// The bound entry points; a null member is an export that is not bound.
struct DriverExports {
    OpenFunction open = nullptr;
    ErrorTextFunction getErrorText = nullptr;
    ChannelCountFunction getChannelCount = nullptr;
    ChannelFunction getChannelType = nullptr;
    ChannelValueFunction stationSetup = nullptr;
    ChannelValueFunction channelSetupA = nullptr;
    ChannelValueFunction channelSetupB = nullptr;
    TwoValueFunction boardSetup = nullptr;
    ChannelValueFunction trunkSetup = nullptr;
    NoArgumentFunction close = nullptr;
    ChannelFunction lineState = nullptr;
    ChannelFunction releaseCount = nullptr;
    ChannelFunction signalCount = nullptr;
    ChannelFunction offHook = nullptr;
    ChannelFunction onHook = nullptr;
    DtmfFunction getDtmf = nullptr;
    ChannelFunction clearDtmf = nullptr;
    CallerIdFunction getCallerId = nullptr;
    PlayFileFunction playFile = nullptr;
    ChannelFunction clearPlayQueue = nullptr;
    QueuePlayFileFunction queuePlayFile = nullptr;
    ChannelFunction playQueue = nullptr;
    RecordFileFunction recordFile = nullptr;
    ChannelFunction stopPlay = nullptr;
    ChannelFunction stopRecord = nullptr;
    ChannelFunction stopTone = nullptr;
    ChannelFunction isPlaying = nullptr;
    ChannelFunction isRecording = nullptr;
    ChannelFunction isOffHook = nullptr;
    ChannelFunction isRinging = nullptr;
    ChannelFunction playTime = nullptr;
    ChannelFunction playBytes = nullptr;
    ChannelFunction recordTime = nullptr;
    ChannelFunction recordBytes = nullptr;
    ChannelFunction lineVoltage = nullptr;
    StartToneFunction startTone = nullptr;
    RingStationFunction ringStation = nullptr;
    ChannelFunction stopRing = nullptr;
    ChannelFunction ringDone = nullptr;
    ConnectFunction connect = nullptr;
    ChannelFunction disconnect = nullptr;
    DialOutFunction dialOut = nullptr;
};

}  // namespace switchboard::driver_exports
