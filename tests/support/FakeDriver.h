#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"
#include "tests/support/Calls.h"

namespace switchboard::testing {

// What the fake board answers for one channel. Queries return these values unchanged; acting
// calls only leave their trace. Tests set the answers between ticks.
struct FakeChannel {
    int type = TypeTrunk;
    int lineState = kLineIdle;
    int releaseCount = 0;
    int signalCount = 0;
    int playing = 0;
    int recording = 0;
    int offHook = 0;
    int ringing = 0;
    int playTime = 0, playBytes = 0, recordTime = 0, recordBytes = 0;
    int lineVoltage = 0;
    int callerIdResult = 0;        // nonzero: callerId is written into the buffer
    std::string callerId;          // written as is, up to the size asked for, then a zero
    std::deque<std::string> keys;  // each DrvGetDtmf takes the front entry (count: its length)
    std::optional<int> dtmfCount;  // set: DrvGetDtmf returns this instead of the length
};

// A recording fake driver: every call, with its arguments, lands in `calls` in order, written as
// DriverCallText writes it (and the runner's --trace prints it), e.g.
// DrvPlayFile(0,"..\..\demowav\select.wav",-1,0,0) or DrvGetDtmf(0,1,1). Pick the calls a test
// looks at with Only and Without (tests/support/Calls.h).
class FakeDriver : public BoardDriver {
public:
    int openResult = 0;
    std::string errorText;              // copied up to size - 1 bytes unless errorTextRaw is set
    bool errorTextFillsBuffer = false;  // write `size` bytes with no terminating zero
    std::int16_t channelCount = 0;
    std::array<FakeChannel, 300> channels{};
    Calls calls;

    // Lays out a board: one channel per type code, in order.
    void SetTypes(const std::vector<int>& types);
    FakeChannel& Channel(int ch) { return channels.at(static_cast<std::size_t>(ch)); }

    void ClearCalls() { calls.clear(); }

    int DrvOpen(const char* a, const char* b) override;
    int DrvGetErrorText(char* buffer, int size) override;
    int DrvGetChannelCount(std::int16_t* count) override;
    int DrvGetChannelType(int ch) override;
    int DrvStationSetup(int ch, int value) override;
    int DrvChannelSetupA(int ch, int value) override;
    int DrvChannelSetupB(int ch, int value) override;
    int DrvBoardSetup(int a, int b) override;
    int DrvTrunkSetup(int ch, int value) override;
    int DrvClose() override;
    int DrvLineState(int ch) override;
    int DrvReleaseCount(int ch) override;
    int DrvSignalCount(int ch) override;
    int DrvOffHook(int ch) override;
    int DrvOnHook(int ch) override;
    int DrvGetDtmf(int ch, char* buffer, int a, int b) override;
    int DrvClearDtmf(int ch) override;
    int DrvGetCallerId(int ch, char* buffer, int size) override;
    int DrvPlayFile(int ch, const char* path, int a, int b, int c) override;
    int DrvClearPlayQueue(int ch) override;
    int DrvQueuePlayFile(int ch, const char* path, int a, int b) override;
    int DrvPlayQueue(int ch) override;
    int DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                      int d) override;
    int DrvStopPlay(int ch) override;
    int DrvStopRecord(int ch) override;
    int DrvStopTone(int ch) override;
    int DrvIsPlaying(int ch) override;
    int DrvIsRecording(int ch) override;
    int DrvIsOffHook(int ch) override;
    int DrvIsRinging(int ch) override;
    int DrvPlayTime(int ch) override;
    int DrvPlayBytes(int ch) override;
    int DrvRecordTime(int ch) override;
    int DrvRecordBytes(int ch) override;
    int DrvLineVoltage(int ch) override;
    int DrvStartTone(int ch, int a, int b, int c) override;
    int DrvRingStation(int ch, const char* callerText) override;
    int DrvStopRing(int ch) override;
    int DrvRingDone(int ch) override;
    int DrvConnect(int station, int stationMode, int other, int otherMode) override;
    int DrvDisconnect(int ch) override;
    int DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a, int b) override;

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace switchboard::testing
