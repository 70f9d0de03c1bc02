#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "boarddriver/BoardDriver.h"

namespace switchboard {

// A driver that passes every call on to another one and writes the call to a stream, one line a
// call, once the call has returned:
//
//   TIME CALL = RESULT [FILLED]
//   12.300 DrvGetCallerId(0,32) = 11 "13800138000"
//
// TIME is what `timeText` gives as the call starts (the runner's virtual seconds, a wall clock);
// CALL is the call as DriverCallText writes it, exactly as the tests compare calls; RESULT is
// what the driver returned. A call that fills a buffer ends with what the driver put there: for
// DrvGetDtmf, DrvGetCallerId and DrvGetErrorText the text, quoted as QuotedDriverText does, up
// to its first zero byte or the buffer's size; for DrvGetChannelCount the count. Lines are not
// flushed one by one: give a stream with std::unitbuf to have each on disk as it is written.
class TracingDriver : public BoardDriver {
public:
    using TimeText = std::function<std::string()>;

    TracingDriver(BoardDriver& driver, std::ostream& out, TimeText timeText);
    // The same, owning the driver it passes the calls on to.
    TracingDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out, TimeText timeText);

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
    // Runs `call` (the driver's operation) and writes its line.
    template <typename Call>
    int Traced(const std::string& callText, Call call);
    void WriteLine(const std::string& time, const std::string& callText, int result,
                   const std::string& filled = {});

    std::unique_ptr<BoardDriver> owned_;
    BoardDriver& driver_;
    std::ostream& out_;
    TimeText timeText_;
};

}  // namespace switchboard
