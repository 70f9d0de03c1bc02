/*
 * Writes a line of trace for each driver call and then hands the call to the simulated board with
 * the same arguments. Each method prints first, so the line bears the board's time before the call
 * and stands ahead of anything the board itself does in it. The board's result is returned
 * unchanged and is not in the trace. Print puts the line together and picks a PrintArgument
 * overload by each argument's type.
 */
#include "simboard/runner/TracingDriver.h"

#include <cstdio>
#include <string>

namespace switchboard::runner {

// Whole seconds come from the division and the three decimals from the remainder, padded with
// zeros: 12005 gives 12 and 5, printed as "12.005". Without the padding it would read "12.5".
std::string SecondsText(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

// Streaming a null char pointer is undefined, so null is printed as a bare NULL; the missing
// quotes tell it from the text "NULL". Other text is written as it is, with no escaping, so
// backslashes in a path stay single.
void TracingDriver::PrintArgument(const char* text)
{
    if (text == nullptr)
        out_ << "NULL";
    else
        out_ << '"' << text << '"';
}

// The fold over the comma operator handles the arguments from left to right, and `first` keeps the
// comma away from the first one. Arguments 0, Placeholder{"buffer"}, 4, 5 give `(0,buffer,4,5)`,
// and no arguments give `()`.
template <typename... Args>
void TracingDriver::Print(const char* operation, const Args&... args)
{
    out_ << SecondsText(board_.NowMs()) << ' ' << operation << '(';
    bool first = true;
    ((out_ << (first ? "" : ","), PrintArgument(args), first = false), ...);
    (void)first;  // an operation without arguments
    out_ << ")\n";
}

int TracingDriver::DrvOpen(const char* a, const char* b)
{
    Print("DrvOpen", a, b);
    return board_.DrvOpen(a, b);
}
// The buffer is filled by the call that follows, so its contents mean nothing yet when the line is
// printed. The placeholder stands in for it, while the size is printed as passed.
int TracingDriver::DrvGetErrorText(char* buffer, int size)
{
    Print("DrvGetErrorText", Placeholder{"buffer"}, size);
    return board_.DrvGetErrorText(buffer, size);
}
// The count is an output too: its value is not known when the line is written and does not appear
// in the trace.
int TracingDriver::DrvGetChannelCount(std::int16_t* count)
{
    Print("DrvGetChannelCount", Placeholder{"count"});
    return board_.DrvGetChannelCount(count);
}
int TracingDriver::DrvGetChannelType(int ch)
{
    Print("DrvGetChannelType", ch);
    return board_.DrvGetChannelType(ch);
}
int TracingDriver::DrvStationSetup(int ch, int value)
{
    Print("DrvStationSetup", ch, value);
    return board_.DrvStationSetup(ch, value);
}
int TracingDriver::DrvChannelSetupA(int ch, int value)
{
    Print("DrvChannelSetupA", ch, value);
    return board_.DrvChannelSetupA(ch, value);
}
int TracingDriver::DrvChannelSetupB(int ch, int value)
{
    Print("DrvChannelSetupB", ch, value);
    return board_.DrvChannelSetupB(ch, value);
}
int TracingDriver::DrvBoardSetup(int a, int b)
{
    Print("DrvBoardSetup", a, b);
    return board_.DrvBoardSetup(a, b);
}
int TracingDriver::DrvTrunkSetup(int ch, int value)
{
    Print("DrvTrunkSetup", ch, value);
    return board_.DrvTrunkSetup(ch, value);
}
int TracingDriver::DrvClose()
{
    Print("DrvClose");
    return board_.DrvClose();
}
// State queries like this one are traced in the same way as commands, so a program that polls adds
// a line for every poll.
int TracingDriver::DrvLineState(int ch)
{
    Print("DrvLineState", ch);
    return board_.DrvLineState(ch);
}
int TracingDriver::DrvReleaseCount(int ch)
{
    Print("DrvReleaseCount", ch);
    return board_.DrvReleaseCount(ch);
}
int TracingDriver::DrvSignalCount(int ch)
{
    Print("DrvSignalCount", ch);
    return board_.DrvSignalCount(ch);
}
int TracingDriver::DrvOffHook(int ch)
{
    Print("DrvOffHook", ch);
    return board_.DrvOffHook(ch);
}
int TracingDriver::DrvOnHook(int ch)
{
    Print("DrvOnHook", ch);
    return board_.DrvOnHook(ch);
}
// Only the buffer is replaced by a placeholder; the digits the board delivers are not shown.
int TracingDriver::DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    Print("DrvGetDtmf", ch, Placeholder{"buffer"}, a, b);
    return board_.DrvGetDtmf(ch, buffer, a, b);
}
int TracingDriver::DrvClearDtmf(int ch)
{
    Print("DrvClearDtmf", ch);
    return board_.DrvClearDtmf(ch);
}
// The caller's number reaches the buffer after the line is printed, so the trace shows the request
// and not the number.
int TracingDriver::DrvGetCallerId(int ch, char* buffer, int size)
{
    Print("DrvGetCallerId", ch, Placeholder{"buffer"}, size);
    return board_.DrvGetCallerId(ch, buffer, size);
}
// The path is printed as the program spelled it, before the board does anything with it.
int TracingDriver::DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    Print("DrvPlayFile", ch, path, a, b, c);
    return board_.DrvPlayFile(ch, path, a, b, c);
}
int TracingDriver::DrvClearPlayQueue(int ch)
{
    Print("DrvClearPlayQueue", ch);
    return board_.DrvClearPlayQueue(ch);
}
int TracingDriver::DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    Print("DrvQueuePlayFile", ch, path, a, b);
    return board_.DrvQueuePlayFile(ch, path, a, b);
}
int TracingDriver::DrvPlayQueue(int ch)
{
    Print("DrvPlayQueue", ch);
    return board_.DrvPlayQueue(ch);
}
// Both strings go through the null check, so a missing text shows as NULL and an empty one as "".
int TracingDriver::DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                                 int d)
{
    Print("DrvRecordFile", ch, path, text, a, b, c, d);
    return board_.DrvRecordFile(ch, path, text, a, b, c, d);
}
int TracingDriver::DrvStopPlay(int ch)
{
    Print("DrvStopPlay", ch);
    return board_.DrvStopPlay(ch);
}
int TracingDriver::DrvStopRecord(int ch)
{
    Print("DrvStopRecord", ch);
    return board_.DrvStopRecord(ch);
}
int TracingDriver::DrvStopTone(int ch)
{
    Print("DrvStopTone", ch);
    return board_.DrvStopTone(ch);
}
int TracingDriver::DrvIsPlaying(int ch)
{
    Print("DrvIsPlaying", ch);
    return board_.DrvIsPlaying(ch);
}
int TracingDriver::DrvIsRecording(int ch)
{
    Print("DrvIsRecording", ch);
    return board_.DrvIsRecording(ch);
}
int TracingDriver::DrvIsOffHook(int ch)
{
    Print("DrvIsOffHook", ch);
    return board_.DrvIsOffHook(ch);
}
int TracingDriver::DrvIsRinging(int ch)
{
    Print("DrvIsRinging", ch);
    return board_.DrvIsRinging(ch);
}
int TracingDriver::DrvPlayTime(int ch)
{
    Print("DrvPlayTime", ch);
    return board_.DrvPlayTime(ch);
}
int TracingDriver::DrvPlayBytes(int ch)
{
    Print("DrvPlayBytes", ch);
    return board_.DrvPlayBytes(ch);
}
int TracingDriver::DrvRecordTime(int ch)
{
    Print("DrvRecordTime", ch);
    return board_.DrvRecordTime(ch);
}
int TracingDriver::DrvRecordBytes(int ch)
{
    Print("DrvRecordBytes", ch);
    return board_.DrvRecordBytes(ch);
}
int TracingDriver::DrvLineVoltage(int ch)
{
    Print("DrvLineVoltage", ch);
    return board_.DrvLineVoltage(ch);
}
int TracingDriver::DrvStartTone(int ch, int a, int b, int c)
{
    Print("DrvStartTone", ch, a, b, c);
    return board_.DrvStartTone(ch, a, b, c);
}
// The caller's text is input to the board, so it is printed in full, unlike the buffers the board
// fills.
int TracingDriver::DrvRingStation(int ch, const char* callerText)
{
    Print("DrvRingStation", ch, callerText);
    return board_.DrvRingStation(ch, callerText);
}
int TracingDriver::DrvStopRing(int ch)
{
    Print("DrvStopRing", ch);
    return board_.DrvStopRing(ch);
}
int TracingDriver::DrvRingDone(int ch)
{
    Print("DrvRingDone", ch);
    return board_.DrvRingDone(ch);
}
int TracingDriver::DrvConnect(int station, int stationMode, int other, int otherMode)
{
    Print("DrvConnect", station, stationMode, other, otherMode);
    return board_.DrvConnect(station, stationMode, other, otherMode);
}
int TracingDriver::DrvDisconnect(int ch)
{
    Print("DrvDisconnect", ch);
    return board_.DrvDisconnect(ch);
}
// Both numbers are printed as text in quotes, which keeps leading zeros visible.
int TracingDriver::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a,
                              int b)
{
    Print("DrvDialOut", trunk, digits, callingNumber, a, b);
    return board_.DrvDialOut(trunk, digits, callingNumber, a, b);
}

}  // namespace switchboard::runner
