/*
 * Declares a driver that stands between a program and the simulated board and traces the calls
 * passing through. It can be used wherever a BoardDriver is expected, and keeps no state beyond
 * references to the board and the output stream. The private overloads of PrintArgument decide how
 * each kind of argument looks in the trace.
 */
#pragma once

#include <cstdint>
#include <ostream>

#include "boarddriver/BoardDriver.h"
#include "simboard/SimBoard.h"

namespace switchboard::runner {

// Passes every driver call on to the board and prints it first, one a line, prefixed by the
// board's virtual time in seconds: `12.300 DrvPlayFile(0,"..\..\demowav\select.wav",-1,0,0)`.
// Buffers the driver fills print as `buffer`, the count's address as `count`.
class TracingDriver : public BoardDriver {
public:
    // Both are held by reference and not owned, so the board and the stream must outlive this
    // object.
    TracingDriver(SimBoard& board, std::ostream& out) : board_(board), out_(out) {}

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
    // A type of its own, so that overload resolution prints the name without quotes. A char buffer
    // passed directly would match the text overload and be read before the driver has filled it.
    struct Placeholder {
        const char* name;  // printed in place of an address the driver writes through
    };

    // Defined in TracingDriver.cpp, so it can be used only there. A new kind of argument needs a
    // PrintArgument overload that accepts it.
    template <typename... Args>
    void Print(const char* operation, const Args&... args);
    // Narrower integers are promoted to int and end up here; wider ones would be narrowed.
    void PrintArgument(int value) { out_ << value; }
    void PrintArgument(const char* text);
    void PrintArgument(Placeholder placeholder) { out_ << placeholder.name; }

    SimBoard& board_;
    std::ostream& out_;
};

// Virtual milliseconds as seconds with three decimals: 12300 -> "12.300".
std::string SecondsText(std::int64_t ms);

}  // namespace switchboard::runner
