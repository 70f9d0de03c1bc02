#include "simboard/SimBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "audio/AudioMix.h"
#include "audio/PromptCache.h"
#include "boarddriver/BoardCodes.h"
#include "simboard/SimBoardLine.h"

namespace switchboard {
namespace {

using sim::kError;
using sim::kOk;

// Line voltages of an analog line; digital channels read 0.
constexpr int kVoltsOnHook = -48;
constexpr int kVoltsOffHook = -8;
constexpr int kVoltsRinging = 75;

}  // namespace

SimBoard::SimBoard(std::vector<int> channelTypes, std::string openError)
    : prompts_(std::make_unique<audio::PromptCache>()),
      mix_(std::make_unique<audio::AudioMix>()),
      openError_(std::move(openError))
{
    if (channelTypes.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        channelTypes.resize(static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()));
    }
    for (int type : channelTypes) {
        lines_.push_back(std::make_unique<Line>());
        lines_.back()->channel = static_cast<int>(lines_.size()) - 1;
        lines_.back()->type = type;
    }
}

SimBoard::~SimBoard()
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        if (At(ch).recordFile) StopRecording(ch, nowMs_);
    }
}

std::vector<int> SimBoard::DefaultChannelTypes() { return {2, 2, 2, 2, 1, 1, 1, 1}; }

bool SimBoard::IsTrunk(int ch) const
{
    return IsTrunkType(static_cast<std::uint16_t>(At(ch).type));
}

bool SimBoard::IsStation(int ch) const
{
    return IsStationType(static_cast<std::uint16_t>(At(ch).type));
}

// ---------------------------------------------------------------------------------------------
// Time

void SimBoard::AdvanceTo(std::int64_t ms)
{
    if (ms <= nowMs_) return;
    for (int ch = 0; ch < ChannelCount(); ++ch) RunLineTo(ch, ms);
    nowMs_ = ms;
    WriteDueRecordedAudio();
}

// What falls due on a line up to `ms`, in the order of its instants: the files of a queue
// starting one after another, a recording ending by itself. Each renders the line's audio up to
// its instant first, so what is heard before it is as it was.
void SimBoard::RunLineTo(int ch, std::int64_t ms)
{
    Line& line = At(ch);
    while (true) {
        const bool nextFileDue = line.queueRunning && line.playEndMs <= ms;
        const std::int64_t recordingEnd =
            line.recordFile ? RecordingAutoEndMs(ch) : std::numeric_limits<std::int64_t>::max();
        if (recordingEnd <= ms && (!nextFileDue || recordingEnd <= line.playEndMs)) {
            StopRecording(ch, recordingEnd);
        } else if (!nextFileDue || !StartNextQueued(line)) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lines, connections

int SimBoard::ReleaseCountOf(const Line& line) const
{
    if (line.party != OutsideParty::HungUp) return 0;
    const std::int64_t since = nowMs_ - line.hangupAtMs;
    if (since >= sim::kSecondReleaseStepMs) return 2;
    return since >= sim::kFirstReleaseStepMs ? 1 : 0;
}

void SimBoard::Part(int ch)
{
    FlushAround(ch);
    Line& line = At(ch);
    if (line.connectedTo >= 0) At(line.connectedTo).connectedTo = -1;
    line.connectedTo = -1;
}

void SimBoard::ResetLine(int ch)
{
    Part(ch);
    StopRecording(ch, nowMs_);
    Line& line = At(ch);
    StopPlaying(line);
    line.queue.clear();
    line.cut = false;
    line.offHook = false;
    line.ringing = false;
    line.ringText.clear();
    line.answeredRingText.clear();
    line.tone = false;
    line.keys.clear();
    line.keyTones.clear();
    line.party = OutsideParty::None;
    line.hasCallerId = false;
    line.callerId.clear();
    line.dialledDigits.clear();
    line.dialledRaw.clear();
    line.dialCallingNumber.clear();
}

// ---------------------------------------------------------------------------------------------
// Observation

SimChannelState SimBoard::Channel(int ch) const
{
    SimChannelState state;
    if (!InRange(ch)) return state;
    const Line& line = At(ch);
    state.type = line.type;
    state.lineState = LineStateOf(ch);
    state.cut = line.cut;
    state.offHook = line.offHook;
    state.ringing = IsRinging(ch);
    state.ringText = line.ringText;
    state.hasCallerId = line.hasCallerId;
    state.callerId = line.callerId;
    state.playing = IsPlaying(line);
    if (state.playing) state.playingPath = line.playPath;
    state.queueRemaining = static_cast<int>(line.queue.size());
    state.recording = line.recordFile != nullptr;
    if (state.recording) state.recordingPath = line.recordPath;
    state.failedRecordingPath = line.failedRecordingPath;
    state.failedRecordingReason = line.failedRecordingReason;
    state.tone = line.tone;
    state.connectedTo = line.connectedTo;
    state.dialledDigits = line.dialledDigits;
    state.dialledRaw = line.dialledRaw;
    state.dialCallingNumber = line.dialCallingNumber;
    state.party = line.party;
    state.voicePath = line.voicePath;
    state.liveVoice = line.liveVoice;
    state.answeredRingText = line.answeredRingText;
    state.dtmfWaiting = static_cast<int>(line.keys.size());
    state.releaseCount = ReleaseCountOf(line);
    state.voltage = VoltageOf(ch);
    return state;
}

std::string NoticeText(const BoardNotice& notice)
{
    char when[32];
    std::snprintf(when, sizeof when, "%lld.%03lld s", static_cast<long long>(notice.atMs / 1000),
                  static_cast<long long>(notice.atMs % 1000));
    switch (notice.kind) {
    case BoardNotice::Kind::RecordingFailed:
        return std::string(when) + ", channel " + std::to_string(notice.channel) +
               ": the recording \"" + notice.path + "\" failed (" + notice.reason +
               "); an earlier file of that name is left as it was";
    case BoardNotice::Kind::UnreadableAudio:
        return std::string(when) + ": cannot read the audio file \"" + notice.path + "\" (" +
               notice.reason + "); it plays for no time";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Board

int SimBoard::DrvOpen(const char*, const char*)
{
    if (!openError_.empty()) {
        errorText_ = openError_;
        open_ = false;
        return kError;
    }
    errorText_.clear();
    open_ = true;
    // The program folder is the current directory when the board opens; recordings land there.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (!error) audio::RemoveAbandonedRecordings(folder);
    return kOk;
}

int SimBoard::DrvGetErrorText(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return kError;
    const std::size_t length = std::min(errorText_.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, errorText_.data(), length);
    buffer[length] = '\0';
    return kOk;
}

int SimBoard::DrvGetChannelCount(std::int16_t* count)
{
    if (count == nullptr) return kError;
    *count = static_cast<std::int16_t>(ChannelCount());
    return kOk;
}

int SimBoard::DrvGetChannelType(int ch) { return InRange(ch) ? At(ch).type : kError; }
int SimBoard::DrvStationSetup(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvChannelSetupA(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvChannelSetupB(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvBoardSetup(int, int) { return kOk; }
int SimBoard::DrvTrunkSetup(int ch, int) { return InRange(ch) ? kOk : kError; }

int SimBoard::DrvClose()
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        StopRecording(ch, nowMs_);
        StopPlaying(At(ch));
    }
    open_ = false;
    return kOk;
}

// ---------------------------------------------------------------------------------------------
// Line queries and hook

int SimBoard::DrvLineState(int ch) { return InRange(ch) ? LineStateOf(ch) : kError; }

int SimBoard::LineStateOf(int ch) const
{
    const Line& line = At(ch);
    if (line.cut && (IsTrunk(ch) || IsStation(ch))) return kLineLost;
    if (IsStation(ch)) return line.offHook ? kLineOffHook : kLineIdle;
    if (!IsTrunk(ch)) return kLineIdle;
    if (line.offHook) return kLineOffHook;
    return line.party == OutsideParty::RingingIn ? kLineRinging : kLineIdle;
}

int SimBoard::DrvReleaseCount(int ch) { return InRange(ch) ? ReleaseCountOf(At(ch)) : kError; }

int SimBoard::DrvSignalCount(int ch) { return InRange(ch) ? 0 : kError; }

int SimBoard::DrvOffHook(int ch)
{
    if (!InRange(ch) || !IsTrunk(ch) || At(ch).cut) return kError;
    FlushAround(ch);
    Line& line = At(ch);
    if (line.party == OutsideParty::RingingIn) line.party = OutsideParty::Answered;
    line.offHook = true;
    return kOk;
}

int SimBoard::DrvOnHook(int ch)
{
    if (!InRange(ch) || !IsTrunk(ch)) return kError;
    FlushAround(ch);
    Line& line = At(ch);
    line.offHook = false;
    if (line.party != OutsideParty::RingingIn) {
        line.party = OutsideParty::None;
        line.hasCallerId = false;
        line.callerId.clear();
    }
    return kOk;
}

int SimBoard::DrvIsOffHook(int ch)
{
    if (!InRange(ch)) return kError;
    return At(ch).offHook && !At(ch).cut ? 1 : 0;
}

int SimBoard::DrvIsRinging(int ch)
{
    if (!InRange(ch)) return kError;
    return IsRinging(ch) ? 1 : 0;
}

bool SimBoard::IsRinging(int ch) const
{
    const Line& line = At(ch);
    if (IsStation(ch)) return line.ringing;
    return IsTrunk(ch) && line.party == OutsideParty::RingingIn;
}

int SimBoard::DrvLineVoltage(int ch) { return InRange(ch) ? VoltageOf(ch) : kError; }

int SimBoard::VoltageOf(int ch) const
{
    const Line& line = At(ch);
    const bool analog = line.type == TypeTrunk || line.type == TypeStation;
    if (!analog || line.cut) return 0;
    if (IsRinging(ch)) return kVoltsRinging;
    return line.offHook ? kVoltsOffHook : kVoltsOnHook;
}

// ---------------------------------------------------------------------------------------------
// Keys and caller ID

int SimBoard::DrvGetDtmf(int ch, char* buffer, int a, int)
{
    if (!InRange(ch) || buffer == nullptr) return kError;
    std::string& keys = At(ch).keys;
    const std::size_t count = std::min(keys.size(), static_cast<std::size_t>(std::max(a, 1)));
    std::memcpy(buffer, keys.data(), count);
    buffer[count] = '\0';
    keys.erase(0, count);
    return static_cast<int>(count);
}

int SimBoard::DrvClearDtmf(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).keys.clear();
    return kOk;
}

int SimBoard::DrvGetCallerId(int ch, char* buffer, int size)
{
    if (!InRange(ch) || buffer == nullptr || size < 0) return kError;
    const Line& line = At(ch);
    if (!line.hasCallerId) return 0;
    const std::size_t length = std::min(line.callerId.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, line.callerId.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// ---------------------------------------------------------------------------------------------
// Tone, ringing, connections, dialling

int SimBoard::DrvStartTone(int ch, int, int, int)
{
    if (!InRange(ch)) return kError;
    Line& line = At(ch);
    if (line.tone) return kOk;  // its cadence goes on
    RenderOwnAudio(ch, nowMs_);
    line.tone = true;
    line.toneStartMs = nowMs_;
    return kOk;
}

int SimBoard::DrvStopTone(int ch)
{
    if (!InRange(ch)) return kError;
    RenderOwnAudio(ch, nowMs_);
    At(ch).tone = false;
    return kOk;
}

int SimBoard::DrvRingStation(int ch, const char* callerText)
{
    if (!InRange(ch) || callerText == nullptr || !IsStation(ch)) return kError;
    Line& line = At(ch);
    if (line.cut || line.offHook) return kError;  // a lifted handset does not ring
    line.ringing = true;
    line.ringText = callerText;
    return kOk;
}

int SimBoard::DrvStopRing(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).ringing = false;
    At(ch).ringText.clear();
    return kOk;
}

int SimBoard::DrvRingDone(int ch) { return InRange(ch) ? kOk : kError; }

int SimBoard::DrvConnect(int station, int, int other, int)
{
    if (!InRange(station) || !InRange(other) || station == other) return kError;
    Part(station);
    Part(other);
    At(station).connectedTo = other;
    At(other).connectedTo = station;
    return kOk;
}

int SimBoard::DrvDisconnect(int ch)
{
    if (!InRange(ch)) return kError;
    Part(ch);
    return kOk;
}

int SimBoard::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int, int)
{
    if (!InRange(trunk) || digits == nullptr || callingNumber == nullptr || !IsTrunk(trunk)) {
        return kError;
    }
    Line& line = At(trunk);
    if (line.cut || !line.offHook || line.party != OutsideParty::None) return kError;
    FlushAround(trunk);
    line.party = OutsideParty::Dialled;
    line.dialledAtMs = nowMs_;
    line.dialledRaw = digits;
    line.dialledDigits = line.dialledRaw;
    if (!line.dialledDigits.empty() && line.dialledDigits.back() == '#') {
        line.dialledDigits.pop_back();
    }
    line.dialCallingNumber = callingNumber;
    return kOk;
}

}  // namespace switchboard
