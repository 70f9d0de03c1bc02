/*
 * Plays the board for tests: an operation first logs its text to `calls`, then answers from the
 * FakeChannel of its line or from a driver-wide field such as openResult. Because the log comes
 * first, a call appears in the trace even when it then fails or finds nothing. Acting operations
 * return 0 and change no channel state, so a test moves the story on itself by setting fields
 * between calls. The one answer that is used up by asking is the queue of keys.
 */
#include "tests/support/FakeDriver.h"

#include <algorithm>
#include <cstring>

#include "boarddriver/DriverCallText.h"

namespace switchboard::testing {

// Changes only the types and the count: other answers set earlier stay, as do the types of
// channels past the new end. The array bounds the layout at 300 channels; a longer list makes at()
// throw std::out_of_range.
void FakeDriver::SetTypes(const std::vector<int>& types)
{
    channelCount = static_cast<std::int16_t>(types.size());
    for (std::size_t ch = 0; ch < types.size(); ++ch) channels.at(ch).type = types[ch];
}

int FakeDriver::DrvOpen(const char* a, const char* b)
{
    Log(DriverCallText("DrvOpen", {a, b}));
    return openResult;
}

int FakeDriver::DrvGetErrorText(char* buffer, int size)
{
    Log(DriverCallText("DrvGetErrorText", {buffer, size}));
    // Checked before either way of filling, so a null or empty buffer is never written and the
    // caller gets -1.
    if (buffer == nullptr || size <= 0) return -1;
    // This mode leaves no zero anywhere in the `size` bytes, so a caller has to bound its own
    // reading of the text.
    if (errorTextFillsBuffer) {
        std::memset(buffer, 'E', static_cast<std::size_t>(size));
        return 0;
    }
    // One byte is kept for the zero: with size 10, a text of 12 bytes is cut to 9 and buffer[9]
    // ends it. With size 1 the result is an empty string.
    const std::size_t n = std::min(errorText.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, errorText.data(), n);
    buffer[n] = '\0';
    return 0;
}

int FakeDriver::DrvGetChannelCount(std::int16_t* count)
{
    Log(DriverCallText("DrvGetChannelCount", {count}));
    *count = channelCount;
    return 0;
}

int FakeDriver::DrvGetChannelType(int ch)
{
    Log(DriverCallText("DrvGetChannelType", {ch}));
    // Channel() checks against the 300 array entries, not channelCount, so a channel beyond the
    // laid-out board still answers with its defaults. A negative number turns into a huge index
    // and throws std::out_of_range.
    return Channel(ch).type;
}

int FakeDriver::DrvStationSetup(int ch, int value)
{
    Log(DriverCallText("DrvStationSetup", {ch, value}));
    return 0;
}
int FakeDriver::DrvChannelSetupA(int ch, int value)
{
    Log(DriverCallText("DrvChannelSetupA", {ch, value}));
    return 0;
}
int FakeDriver::DrvChannelSetupB(int ch, int value)
{
    Log(DriverCallText("DrvChannelSetupB", {ch, value}));
    return 0;
}
int FakeDriver::DrvBoardSetup(int a, int b)
{
    Log(DriverCallText("DrvBoardSetup", {a, b}));
    return 0;
}
int FakeDriver::DrvTrunkSetup(int ch, int value)
{
    Log(DriverCallText("DrvTrunkSetup", {ch, value}));
    return 0;
}
int FakeDriver::DrvClose()
{
    Log(DriverCallText("DrvClose", {}));
    return 0;
}
int FakeDriver::DrvLineState(int ch)
{
    Log(DriverCallText("DrvLineState", {ch}));
    return Channel(ch).lineState;
}
int FakeDriver::DrvReleaseCount(int ch)
{
    Log(DriverCallText("DrvReleaseCount", {ch}));
    return Channel(ch).releaseCount;
}
int FakeDriver::DrvSignalCount(int ch)
{
    Log(DriverCallText("DrvSignalCount", {ch}));
    return Channel(ch).signalCount;
}
int FakeDriver::DrvOffHook(int ch)
{
    Log(DriverCallText("DrvOffHook", {ch}));
    // Leaves offHook as it is: DrvIsOffHook reports a change only after the test sets that field.
    return 0;
}
int FakeDriver::DrvOnHook(int ch)
{
    Log(DriverCallText("DrvOnHook", {ch}));
    return 0;
}

int FakeDriver::DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    Log(DriverCallText("DrvGetDtmf", {ch, buffer, a, b}));
    FakeChannel& channel = Channel(ch);
    // With no keys waiting the buffer stays untouched, yet a set dtmfCount is still returned, so a
    // test can give a count or an error code without any keys.
    if (channel.keys.empty()) return channel.dtmfCount.value_or(0);
    // Copied out because pop_front destroys the entry. One call takes a whole entry: "12" queued
    // as one string arrives in one read, while "1" and "2" queued apart need two.
    const std::string keys = channel.keys.front();
    channel.keys.pop_front();
    // Like a careless driver: writes what it has, up to the whole 33-byte buffer, unterminated.
    std::memcpy(buffer, keys.data(), std::min<std::size_t>(keys.size(), 33));
    // The count is independent of what was written: with keys "12" and dtmfCount -1, both
    // characters are in the buffer and -1 is returned. Without dtmfCount, an entry of 40 keys
    // returns 40 though 33 were copied.
    return channel.dtmfCount.value_or(static_cast<int>(keys.size()));
}

int FakeDriver::DrvClearDtmf(int ch)
{
    Log(DriverCallText("DrvClearDtmf", {ch}));
    return 0;
}

int FakeDriver::DrvGetCallerId(int ch, char* buffer, int size)
{
    Log(DriverCallText("DrvGetCallerId", {ch, buffer, size}));
    const FakeChannel& channel = Channel(ch);
    // Zero means no caller's number, and the buffer keeps whatever the caller had in it.
    if (channel.callerIdResult == 0) return 0;
    // Writes up to `size` characters and a zero: the caller's buffer holds one byte more.
    const std::size_t n = std::min(channel.callerId.size(), static_cast<std::size_t>(size));
    // With size 5 and callerId "1234567", "12345" is copied and the zero goes to buffer[5], the
    // sixth byte.
    std::memcpy(buffer, channel.callerId.data(), n);
    buffer[n] = '\0';
    return channel.callerIdResult;
}

int FakeDriver::DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    Log(DriverCallText("DrvPlayFile", {ch, path, a, b, c}));
    // Starts nothing: `playing`, playTime and playBytes stay as the test set them, so the end of a
    // prompt comes when the test says so.
    return 0;
}
int FakeDriver::DrvClearPlayQueue(int ch)
{
    Log(DriverCallText("DrvClearPlayQueue", {ch}));
    return 0;
}
int FakeDriver::DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    Log(DriverCallText("DrvQueuePlayFile", {ch, path, a, b}));
    return 0;
}
int FakeDriver::DrvPlayQueue(int ch)
{
    Log(DriverCallText("DrvPlayQueue", {ch}));
    return 0;
}
int FakeDriver::DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                              int d)
{
    Log(DriverCallText("DrvRecordFile", {ch, path, text, a, b, c, d}));
    return 0;
}
int FakeDriver::DrvStopPlay(int ch)
{
    Log(DriverCallText("DrvStopPlay", {ch}));
    // A stop does not clear `playing` either; a test that wants the line quiet afterwards resets
    // it.
    return 0;
}
int FakeDriver::DrvStopRecord(int ch)
{
    Log(DriverCallText("DrvStopRecord", {ch}));
    return 0;
}
int FakeDriver::DrvStopTone(int ch)
{
    Log(DriverCallText("DrvStopTone", {ch}));
    return 0;
}
int FakeDriver::DrvIsPlaying(int ch)
{
    Log(DriverCallText("DrvIsPlaying", {ch}));
    // The int is passed on as set, so a test can also answer with values other than 0 and 1.
    return Channel(ch).playing;
}
int FakeDriver::DrvIsRecording(int ch)
{
    Log(DriverCallText("DrvIsRecording", {ch}));
    return Channel(ch).recording;
}
int FakeDriver::DrvIsOffHook(int ch)
{
    Log(DriverCallText("DrvIsOffHook", {ch}));
    return Channel(ch).offHook;
}
int FakeDriver::DrvIsRinging(int ch)
{
    Log(DriverCallText("DrvIsRinging", {ch}));
    return Channel(ch).ringing;
}
int FakeDriver::DrvPlayTime(int ch)
{
    Log(DriverCallText("DrvPlayTime", {ch}));
    return Channel(ch).playTime;
}
int FakeDriver::DrvPlayBytes(int ch)
{
    Log(DriverCallText("DrvPlayBytes", {ch}));
    return Channel(ch).playBytes;
}
int FakeDriver::DrvRecordTime(int ch)
{
    Log(DriverCallText("DrvRecordTime", {ch}));
    return Channel(ch).recordTime;
}
int FakeDriver::DrvRecordBytes(int ch)
{
    Log(DriverCallText("DrvRecordBytes", {ch}));
    return Channel(ch).recordBytes;
}
int FakeDriver::DrvLineVoltage(int ch)
{
    Log(DriverCallText("DrvLineVoltage", {ch}));
    return Channel(ch).lineVoltage;
}
int FakeDriver::DrvStartTone(int ch, int a, int b, int c)
{
    Log(DriverCallText("DrvStartTone", {ch, a, b, c}));
    return 0;
}
int FakeDriver::DrvRingStation(int ch, const char* callerText)
{
    Log(DriverCallText("DrvRingStation", {ch, callerText}));
    return 0;
}
int FakeDriver::DrvStopRing(int ch)
{
    Log(DriverCallText("DrvStopRing", {ch}));
    return 0;
}
int FakeDriver::DrvRingDone(int ch)
{
    Log(DriverCallText("DrvRingDone", {ch}));
    return 0;
}
int FakeDriver::DrvConnect(int station, int stationMode, int other, int otherMode)
{
    Log(DriverCallText("DrvConnect", {station, stationMode, other, otherMode}));
    // No link between the two channels is kept; the logged call is the only sign that they were
    // joined.
    return 0;
}
int FakeDriver::DrvDisconnect(int ch)
{
    Log(DriverCallText("DrvDisconnect", {ch}));
    return 0;
}
int FakeDriver::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a, int b)
{
    Log(DriverCallText("DrvDialOut", {trunk, digits, callingNumber, a, b}));
    return 0;
}

}  // namespace switchboard::testing
