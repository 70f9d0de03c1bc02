/*
 * Stands in front of another BoardDriver, passes each call on with its arguments unchanged, and
 * writes one line for it to a stream: the time, the call, the result and, where the driver fills
 * memory, what it left there. Calls that only take arguments go through Traced. Those with an
 * output buffer or count do the same steps themselves, because what was filled in can be read only
 * after the driver returns. Both ways end in WriteLine, and the caller gets the driver's own
 * result.
 */
#include "boarddriver/TracingDriver.h"

#include <utility>

#include "boarddriver/DriverCallText.h"

namespace switchboard {

namespace {
// What the driver put in a buffer of `size` bytes, read no further than the buffer goes.
std::string BufferText(const char* buffer, int size)
{
    // A negative size becomes 0; converted directly to std::size_t it would turn into an enormous
    // length.
    return QuotedDriverText(buffer, size > 0 ? static_cast<std::size_t>(size) : 0);
}

std::string CountText(const std::int16_t* count)
{
    // The pointer is tested here because the call is traced even when the caller passed no place
    // for the count.
    return count != nullptr ? std::to_string(*count) : std::string("NULL");
}
}  // namespace

// Borrows the driver: the caller keeps it alive as long as this object, and the stream too, since
// both are held by reference.
TracingDriver::TracingDriver(BoardDriver& driver, std::ostream& out, TimeText timeText)
    : driver_(driver), out_(out), timeText_(std::move(timeText))
{
}

// Takes the driver over, so it must not be null. The reference is taken from owned_ because the
// parameter is empty after the move; owned_ therefore has to be initialised before driver_, and
// that order comes from their declaration in the class.
TracingDriver::TracingDriver(std::unique_ptr<BoardDriver> driver, std::ostream& out,
                             TimeText timeText)
    : owned_(std::move(driver)), driver_(*owned_), out_(out), timeText_(std::move(timeText))
{
}

// `callText` is finished before the driver runs, as it is an argument here. The callers' lambdas
// capture by reference, which works because `call` is run before this returns and is not kept.
template <typename Call>
int TracingDriver::Traced(const std::string& callText, Call call)
{
    // Taken before the call, so a line bears the time its call began, even when the driver took
    // long to answer. The line itself is written afterwards, as it needs the result; a call that
    // threw would leave none.
    const std::string time = timeText_();
    const int result = call();
    WriteLine(time, callText, result);
    return result;
}

void TracingDriver::WriteLine(const std::string& time, const std::string& callText, int result,
                              const std::string& filled)
{
    // With time T, call C, result 0 and filled text F the line is "T C = 0 F"; without filled text
    // it ends after the 0.
    out_ << time << ' ' << callText << " = " << result;
    if (!filled.empty()) out_ << ' ' << filled;
    // A plain newline does not flush, so the stream's own buffering decides when the line reaches
    // its destination.
    out_ << '\n';
}

int TracingDriver::DrvOpen(const char* a, const char* b)
{
    return Traced(DriverCallText("DrvOpen", {a, b}), [&] { return driver_.DrvOpen(a, b); });
}

// Written out instead of using Traced, which passes no filled text to WriteLine. BufferText has to
// come after the driver's call, or it would show what the buffer held before.
int TracingDriver::DrvGetErrorText(char* buffer, int size)
{
    const std::string time = timeText_();
    const int result = driver_.DrvGetErrorText(buffer, size);
    WriteLine(time, DriverCallText("DrvGetErrorText", {buffer, size}), result,
              BufferText(buffer, size));
    return result;
}

int TracingDriver::DrvGetChannelCount(std::int16_t* count)
{
    const std::string time = timeText_();
    const int result = driver_.DrvGetChannelCount(count);
    // The count is read whatever the result was, so after a failed call the line shows the value
    // the variable holds then.
    WriteLine(time, DriverCallText("DrvGetChannelCount", {count}), result, CountText(count));
    return result;
}

int TracingDriver::DrvGetChannelType(int ch)
{
    // The arguments are listed twice, once for the text and once for the call. The two lists must
    // be kept alike by hand: a difference would compile and make the trace tell of another call
    // than the one made.
    return Traced(DriverCallText("DrvGetChannelType", {ch}),
                  [&] { return driver_.DrvGetChannelType(ch); });
}

int TracingDriver::DrvStationSetup(int ch, int value)
{
    return Traced(DriverCallText("DrvStationSetup", {ch, value}),
                  [&] { return driver_.DrvStationSetup(ch, value); });
}

int TracingDriver::DrvChannelSetupA(int ch, int value)
{
    return Traced(DriverCallText("DrvChannelSetupA", {ch, value}),
                  [&] { return driver_.DrvChannelSetupA(ch, value); });
}

int TracingDriver::DrvChannelSetupB(int ch, int value)
{
    return Traced(DriverCallText("DrvChannelSetupB", {ch, value}),
                  [&] { return driver_.DrvChannelSetupB(ch, value); });
}

int TracingDriver::DrvBoardSetup(int a, int b)
{
    return Traced(DriverCallText("DrvBoardSetup", {a, b}),
                  [&] { return driver_.DrvBoardSetup(a, b); });
}

int TracingDriver::DrvTrunkSetup(int ch, int value)
{
    return Traced(DriverCallText("DrvTrunkSetup", {ch, value}),
                  [&] { return driver_.DrvTrunkSetup(ch, value); });
}

int TracingDriver::DrvClose()
{
    // Closing changes nothing in this object, so later calls are still passed on and traced.
    return Traced(DriverCallText("DrvClose", {}), [&] { return driver_.DrvClose(); });
}

int TracingDriver::DrvLineState(int ch)
{
    // There is no filtering of repeated calls: a caller that polls a channel gets a line each
    // time, even when the answer stays the same.
    return Traced(DriverCallText("DrvLineState", {ch}), [&] { return driver_.DrvLineState(ch); });
}

int TracingDriver::DrvReleaseCount(int ch)
{
    return Traced(DriverCallText("DrvReleaseCount", {ch}),
                  [&] { return driver_.DrvReleaseCount(ch); });
}

int TracingDriver::DrvSignalCount(int ch)
{
    return Traced(DriverCallText("DrvSignalCount", {ch}),
                  [&] { return driver_.DrvSignalCount(ch); });
}

int TracingDriver::DrvOffHook(int ch)
{
    return Traced(DriverCallText("DrvOffHook", {ch}), [&] { return driver_.DrvOffHook(ch); });
}

int TracingDriver::DrvOnHook(int ch)
{
    return Traced(DriverCallText("DrvOnHook", {ch}), [&] { return driver_.DrvOnHook(ch); });
}

int TracingDriver::DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    const std::string time = timeText_();
    const int result = driver_.DrvGetDtmf(ch, buffer, a, b);
    // The call passes `a` and `b` on without treating either as the buffer's length, so the text
    // is limited by kDtmfBufferSize instead. Buffers given to this method need to be that large.
    WriteLine(time, DriverCallText("DrvGetDtmf", {ch, buffer, a, b}), result,
              BufferText(buffer, kDtmfBufferSize));
    return result;
}

int TracingDriver::DrvClearDtmf(int ch)
{
    return Traced(DriverCallText("DrvClearDtmf", {ch}), [&] { return driver_.DrvClearDtmf(ch); });
}

int TracingDriver::DrvGetCallerId(int ch, char* buffer, int size)
{
    const std::string time = timeText_();
    const int result = driver_.DrvGetCallerId(ch, buffer, size);
    // Here the caller's `size` is the limit, both for the driver and for the text read back.
    WriteLine(time, DriverCallText("DrvGetCallerId", {ch, buffer, size}), result,
              BufferText(buffer, size));
    return result;
}

int TracingDriver::DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    // `path` is turned into text before the driver is called, so the line shows it as the caller
    // passed it.
    return Traced(DriverCallText("DrvPlayFile", {ch, path, a, b, c}),
                  [&] { return driver_.DrvPlayFile(ch, path, a, b, c); });
}

int TracingDriver::DrvClearPlayQueue(int ch)
{
    return Traced(DriverCallText("DrvClearPlayQueue", {ch}),
                  [&] { return driver_.DrvClearPlayQueue(ch); });
}

int TracingDriver::DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    return Traced(DriverCallText("DrvQueuePlayFile", {ch, path, a, b}),
                  [&] { return driver_.DrvQueuePlayFile(ch, path, a, b); });
}

int TracingDriver::DrvPlayQueue(int ch)
{
    return Traced(DriverCallText("DrvPlayQueue", {ch}), [&] { return driver_.DrvPlayQueue(ch); });
}

int TracingDriver::DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                                 int d)
{
    // Both strings are input, so Traced is enough although they are pointers; the line shows no
    // filled text for them.
    return Traced(DriverCallText("DrvRecordFile", {ch, path, text, a, b, c, d}),
                  [&] { return driver_.DrvRecordFile(ch, path, text, a, b, c, d); });
}

int TracingDriver::DrvStopPlay(int ch)
{
    return Traced(DriverCallText("DrvStopPlay", {ch}), [&] { return driver_.DrvStopPlay(ch); });
}

int TracingDriver::DrvStopRecord(int ch)
{
    return Traced(DriverCallText("DrvStopRecord", {ch}), [&] { return driver_.DrvStopRecord(ch); });
}

int TracingDriver::DrvStopTone(int ch)
{
    return Traced(DriverCallText("DrvStopTone", {ch}), [&] { return driver_.DrvStopTone(ch); });
}

int TracingDriver::DrvIsPlaying(int ch)
{
    // The result stays the driver's int and is not reduced to yes or no, so an unusual value shows
    // up in the trace as it is and reaches the caller too.
    return Traced(DriverCallText("DrvIsPlaying", {ch}), [&] { return driver_.DrvIsPlaying(ch); });
}

int TracingDriver::DrvIsRecording(int ch)
{
    return Traced(DriverCallText("DrvIsRecording", {ch}),
                  [&] { return driver_.DrvIsRecording(ch); });
}

int TracingDriver::DrvIsOffHook(int ch)
{
    return Traced(DriverCallText("DrvIsOffHook", {ch}), [&] { return driver_.DrvIsOffHook(ch); });
}

int TracingDriver::DrvIsRinging(int ch)
{
    return Traced(DriverCallText("DrvIsRinging", {ch}), [&] { return driver_.DrvIsRinging(ch); });
}

int TracingDriver::DrvPlayTime(int ch)
{
    return Traced(DriverCallText("DrvPlayTime", {ch}), [&] { return driver_.DrvPlayTime(ch); });
}

int TracingDriver::DrvPlayBytes(int ch)
{
    return Traced(DriverCallText("DrvPlayBytes", {ch}), [&] { return driver_.DrvPlayBytes(ch); });
}

int TracingDriver::DrvRecordTime(int ch)
{
    return Traced(DriverCallText("DrvRecordTime", {ch}), [&] { return driver_.DrvRecordTime(ch); });
}

int TracingDriver::DrvRecordBytes(int ch)
{
    return Traced(DriverCallText("DrvRecordBytes", {ch}),
                  [&] { return driver_.DrvRecordBytes(ch); });
}

int TracingDriver::DrvLineVoltage(int ch)
{
    return Traced(DriverCallText("DrvLineVoltage", {ch}),
                  [&] { return driver_.DrvLineVoltage(ch); });
}

int TracingDriver::DrvStartTone(int ch, int a, int b, int c)
{
    // The tone's three numbers are passed on and traced unchecked; no range is enforced at this
    // level.
    return Traced(DriverCallText("DrvStartTone", {ch, a, b, c}),
                  [&] { return driver_.DrvStartTone(ch, a, b, c); });
}

int TracingDriver::DrvRingStation(int ch, const char* callerText)
{
    return Traced(DriverCallText("DrvRingStation", {ch, callerText}),
                  [&] { return driver_.DrvRingStation(ch, callerText); });
}

int TracingDriver::DrvStopRing(int ch)
{
    return Traced(DriverCallText("DrvStopRing", {ch}), [&] { return driver_.DrvStopRing(ch); });
}

int TracingDriver::DrvRingDone(int ch)
{
    return Traced(DriverCallText("DrvRingDone", {ch}), [&] { return driver_.DrvRingDone(ch); });
}

int TracingDriver::DrvConnect(int station, int stationMode, int other, int otherMode)
{
    // All four arguments are ints, so the compiler would not notice a channel swapped with a mode.
    // When changing this, compare the order in both lists with the signature.
    return Traced(DriverCallText("DrvConnect", {station, stationMode, other, otherMode}),
                  [&] { return driver_.DrvConnect(station, stationMode, other, otherMode); });
}

int TracingDriver::DrvDisconnect(int ch)
{
    return Traced(DriverCallText("DrvDisconnect", {ch}), [&] { return driver_.DrvDisconnect(ch); });
}

int TracingDriver::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a,
                              int b)
{
    // `digits` and `callingNumber` have the same type and could be swapped unnoticed as well. Both
    // go into the call text, along with the trunk.
    return Traced(DriverCallText("DrvDialOut", {trunk, digits, callingNumber, a, b}),
                  [&] { return driver_.DrvDialOut(trunk, digits, callingNumber, a, b); });
}

}  // namespace switchboard
