#include "tests/support/FakeDriver.h"

#include <algorithm>
#include <cstring>

namespace switchboard::testing {

namespace {
std::string Arg(int value) { return std::to_string(value); }
std::string Arg(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

template <typename First, typename... Rest>
std::string Args(First first, Rest... rest)
{
    std::string text = Arg(first);
    ((text += "," + Arg(rest)), ...);
    return text;
}

template <typename... A>
std::string Call(const char* name, A... args)
{
    return std::string(name) + "(" + Args(args...) + ")";
}

const char* const kQuestions[] = {
    "DrvLineState(",   "DrvReleaseCount(", "DrvSignalCount(", "DrvIsPlaying(",
    "DrvIsRecording(", "DrvIsOffHook(",    "DrvIsRinging(",   "DrvPlayTime(",
    "DrvPlayBytes(",   "DrvRecordTime(",   "DrvRecordBytes(", "DrvLineVoltage(",
};
}  // namespace

void FakeDriver::SetTypes(const std::vector<int>& types)
{
    channelCount = static_cast<std::int16_t>(types.size());
    for (std::size_t ch = 0; ch < types.size(); ++ch) channels.at(ch).type = types[ch];
}

std::vector<std::string> FakeDriver::Actions() const
{
    std::vector<std::string> actions;
    for (const std::string& call : calls) {
        const bool question = std::any_of(std::begin(kQuestions), std::end(kQuestions),
                                          [&](const char* q) { return call.rfind(q, 0) == 0; });
        if (!question) actions.push_back(call);
    }
    return actions;
}

std::vector<std::string> FakeDriver::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

int FakeDriver::DrvOpen(const char* a, const char* b)
{
    Log(Call("DrvOpen", a, b));
    return openResult;
}

int FakeDriver::DrvGetErrorText(char* buffer, int size)
{
    Log(Call("DrvGetErrorText", size));
    if (buffer == nullptr || size <= 0) return -1;
    if (errorTextFillsBuffer) {
        std::memset(buffer, 'E', static_cast<std::size_t>(size));
        return 0;
    }
    const std::size_t n = std::min(errorText.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, errorText.data(), n);
    buffer[n] = '\0';
    return 0;
}

int FakeDriver::DrvGetChannelCount(std::int16_t* count)
{
    Log("DrvGetChannelCount()");
    *count = channelCount;
    return 0;
}

int FakeDriver::DrvGetChannelType(int ch)
{
    Log(Call("DrvGetChannelType", ch));
    return Channel(ch).type;
}

int FakeDriver::DrvStationSetup(int ch, int value)
{
    Log(Call("DrvStationSetup", ch, value));
    return 0;
}
int FakeDriver::DrvChannelSetupA(int ch, int value)
{
    Log(Call("DrvChannelSetupA", ch, value));
    return 0;
}
int FakeDriver::DrvChannelSetupB(int ch, int value)
{
    Log(Call("DrvChannelSetupB", ch, value));
    return 0;
}
int FakeDriver::DrvBoardSetup(int a, int b)
{
    Log(Call("DrvBoardSetup", a, b));
    return 0;
}
int FakeDriver::DrvTrunkSetup(int ch, int value)
{
    Log(Call("DrvTrunkSetup", ch, value));
    return 0;
}
int FakeDriver::DrvClose()
{
    Log("DrvClose()");
    return 0;
}
int FakeDriver::DrvLineState(int ch)
{
    Log(Call("DrvLineState", ch));
    return Channel(ch).lineState;
}
int FakeDriver::DrvReleaseCount(int ch)
{
    Log(Call("DrvReleaseCount", ch));
    return Channel(ch).releaseCount;
}
int FakeDriver::DrvSignalCount(int ch)
{
    Log(Call("DrvSignalCount", ch));
    return Channel(ch).signalCount;
}
int FakeDriver::DrvOffHook(int ch)
{
    Log(Call("DrvOffHook", ch));
    return 0;
}
int FakeDriver::DrvOnHook(int ch)
{
    Log(Call("DrvOnHook", ch));
    return 0;
}

int FakeDriver::DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    Log(Call("DrvGetDtmf", ch, a, b));
    FakeChannel& channel = Channel(ch);
    if (channel.keys.empty()) return channel.dtmfCount.value_or(0);
    const std::string keys = channel.keys.front();
    channel.keys.pop_front();
    // Like a careless driver: writes what it has, up to the whole 33-byte buffer, unterminated.
    std::memcpy(buffer, keys.data(), std::min<std::size_t>(keys.size(), 33));
    return channel.dtmfCount.value_or(static_cast<int>(keys.size()));
}

int FakeDriver::DrvClearDtmf(int ch)
{
    Log(Call("DrvClearDtmf", ch));
    return 0;
}

int FakeDriver::DrvGetCallerId(int ch, char* buffer, int size)
{
    Log(Call("DrvGetCallerId", ch, size));
    const FakeChannel& channel = Channel(ch);
    if (channel.callerIdResult == 0) return 0;
    // Writes up to `size` characters and a zero: the caller's buffer holds one byte more.
    const std::size_t n = std::min(channel.callerId.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, channel.callerId.data(), n);
    buffer[n] = '\0';
    return channel.callerIdResult;
}

int FakeDriver::DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    Log(Call("DrvPlayFile", ch, path, a, b, c));
    return 0;
}
int FakeDriver::DrvClearPlayQueue(int ch)
{
    Log(Call("DrvClearPlayQueue", ch));
    return 0;
}
int FakeDriver::DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    Log(Call("DrvQueuePlayFile", ch, path, a, b));
    return 0;
}
int FakeDriver::DrvPlayQueue(int ch)
{
    Log(Call("DrvPlayQueue", ch));
    return 0;
}
int FakeDriver::DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                              int d)
{
    Log(Call("DrvRecordFile", ch, path, text, a, b, c, d));
    return 0;
}
int FakeDriver::DrvStopPlay(int ch)
{
    Log(Call("DrvStopPlay", ch));
    return 0;
}
int FakeDriver::DrvStopRecord(int ch)
{
    Log(Call("DrvStopRecord", ch));
    return 0;
}
int FakeDriver::DrvStopTone(int ch)
{
    Log(Call("DrvStopTone", ch));
    return 0;
}
int FakeDriver::DrvIsPlaying(int ch)
{
    Log(Call("DrvIsPlaying", ch));
    return Channel(ch).playing;
}
int FakeDriver::DrvIsRecording(int ch)
{
    Log(Call("DrvIsRecording", ch));
    return Channel(ch).recording;
}
int FakeDriver::DrvIsOffHook(int ch)
{
    Log(Call("DrvIsOffHook", ch));
    return Channel(ch).offHook;
}
int FakeDriver::DrvIsRinging(int ch)
{
    Log(Call("DrvIsRinging", ch));
    return Channel(ch).ringing;
}
int FakeDriver::DrvPlayTime(int ch)
{
    Log(Call("DrvPlayTime", ch));
    return Channel(ch).playTime;
}
int FakeDriver::DrvPlayBytes(int ch)
{
    Log(Call("DrvPlayBytes", ch));
    return Channel(ch).playBytes;
}
int FakeDriver::DrvRecordTime(int ch)
{
    Log(Call("DrvRecordTime", ch));
    return Channel(ch).recordTime;
}
int FakeDriver::DrvRecordBytes(int ch)
{
    Log(Call("DrvRecordBytes", ch));
    return Channel(ch).recordBytes;
}
int FakeDriver::DrvLineVoltage(int ch)
{
    Log(Call("DrvLineVoltage", ch));
    return Channel(ch).lineVoltage;
}
int FakeDriver::DrvStartTone(int ch, int a, int b, int c)
{
    Log(Call("DrvStartTone", ch, a, b, c));
    return 0;
}
int FakeDriver::DrvRingStation(int ch, const char* callerText)
{
    Log(Call("DrvRingStation", ch, callerText));
    return 0;
}
int FakeDriver::DrvStopRing(int ch)
{
    Log(Call("DrvStopRing", ch));
    return 0;
}
int FakeDriver::DrvRingDone(int ch)
{
    Log(Call("DrvRingDone", ch));
    return 0;
}
int FakeDriver::DrvConnect(int station, int stationMode, int other, int otherMode)
{
    Log(Call("DrvConnect", station, stationMode, other, otherMode));
    return 0;
}
int FakeDriver::DrvDisconnect(int ch)
{
    Log(Call("DrvDisconnect", ch));
    return 0;
}
int FakeDriver::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a, int b)
{
    Log(Call("DrvDialOut", trunk, digits, callingNumber, a, b));
    return 0;
}

}  // namespace switchboard::testing
