/*
 * Simulates a telephone board in virtual time, with one line object per channel, indexed by
 * channel number, and a shared clock, nowMs_. AdvanceTo runs the lines through what falls due,
 * then moves the clock and has due recorded audio written. Drv calls that take a channel check its
 * range before touching the line, then act at the current clock time. Changes of hook, connection,
 * dialling or tone bring the audio up to date first, so that they affect only what comes after
 * them.
 */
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
#include "simboard/SimBoardResults.h"
#include "simboard/SimLine.h"

namespace switchboard {
namespace {

using sim::kError;
using sim::kOk;

}  // namespace

SimBoard::SimBoard(std::vector<int> channelTypes, std::string openError)
    : prompts_(std::make_unique<audio::PromptCache>()),
      mix_(std::make_unique<audio::AudioMix>()),
      openError_(std::move(openError))
{
    // DrvGetChannelCount reports the count in 16 signed bits, so types beyond that range are
    // dropped here: 40000 types give 32767 lines.
    if (channelTypes.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        channelTypes.resize(static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()));
    }
    for (int type : channelTypes) {
        // The size before the push is the new line's channel number, so number and index agree:
        // types {2, 1} make channel 0 of type 2 and channel 1 of type 1.
        lines_.push_back(std::make_unique<SimLine>(static_cast<int>(lines_.size()), type));
    }
}

SimBoard::~SimBoard()
{
    // Recordings still running end at the current time, while the lines and the other members
    // still exist.
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        if (At(ch).IsRecording()) StopRecording(ch, nowMs_);
    }
}

std::vector<int> SimBoard::DefaultChannelTypes() { return {2, 2, 2, 2, 1, 1, 1, 1}; }

// ---------------------------------------------------------------------------------------------
// Time

void SimBoard::AdvanceTo(std::int64_t ms)
{
    // A time at or before the clock is ignored, so the clock cannot run backwards.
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
    SimLine& line = At(ch);
    // Each pass handles one event and looks again, because starting a file or ending a recording
    // changes what is due next.
    while (true) {
        const bool nextFileDue = line.NextQueuedFileDueBy(ms);
        const std::int64_t recordingEnd = line.IsRecording()
                                              ? line.RecordingAutoEndMs()
                                              : std::numeric_limits<std::int64_t>::max();
        // The earlier event goes first, and a recording wins a tie. With ms 1000, a file ending at
        // 400 with another queued, and a recording ending at 700, the next file starts first; if
        // that one plays until 900, the following pass ends the recording at 700.
        if (recordingEnd <= ms && (!nextFileDue || recordingEnd <= line.PlayEndMs())) {
            StopRecording(ch, recordingEnd);
        } else if (!nextFileDue || !StartNextQueued(line)) {
            // Reached when nothing more is due by ms, or when StartNextQueued returns false for a
            // due file.
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Connections

void SimBoard::Part(int ch)
{
    // The audio up to now is settled while the two lines are still joined.
    FlushAround(ch);
    SimLine& line = At(ch);
    // Both ends are released, the partner first while this line still names it, so no line is left
    // pointing at one that has let go. A negative number means there is no partner.
    if (line.ConnectedTo() >= 0) At(line.ConnectedTo()).Disconnect();
    line.Disconnect();
}

// The line's files and its connection go through the board; the rest the line resets itself.
void SimBoard::ResetLine(int ch)
{
    // The order matters: connection, recording and playing are ended while the line still has its
    // state, and Reset comes last.
    Part(ch);
    StopRecording(ch, nowMs_);
    SimLine& line = At(ch);
    StopPlaying(line);
    line.Reset();
}

// ---------------------------------------------------------------------------------------------
// Observation

SimChannelState SimBoard::Channel(int ch) const
{
    // A channel outside the board yields a default state instead of an error, and View does the
    // same.
    if (!InRange(ch)) return SimChannelState();
    return At(ch).State(nowMs_);
}

SimLineView SimBoard::View(int ch) const
{
    if (!InRange(ch)) return SimLineView();
    return At(ch).View(nowMs_);
}

std::string NoticeText(const BoardNotice& notice)
{
    char when[32];
    // The milliseconds are padded to three digits, so 61005 becomes "61.005 s" and not "61.5 s".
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
    case BoardNotice::Kind::RecordingFull:
        return std::string(when) + ", channel " + std::to_string(notice.channel) +
               ": the recording \"" + notice.path + "\" " + notice.reason +
               ", and ended there; the file holds it whole";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Board

int SimBoard::DrvOpen(const char*, const char*)
{
    // A configured error makes each open fail, and its text is kept for DrvGetErrorText. An empty
    // one lets the board open.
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
    // If the current directory cannot be found, the clean-up is skipped and the board opens all
    // the same.
    if (!error) audio::RemoveAbandonedRecordings(folder);
    return kOk;
}

int SimBoard::DrvGetErrorText(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return kError;
    // One byte is kept for the terminator, so a longer text is cut: "no board" with size 5 gives
    // "no b".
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

int SimBoard::DrvGetChannelType(int ch) { return InRange(ch) ? At(ch).Type() : kError; }
// The setup calls ignore the setting they are given and change nothing; those that take a channel
// only check that it exists.
int SimBoard::DrvStationSetup(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvChannelSetupA(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvChannelSetupB(int ch, int) { return InRange(ch) ? kOk : kError; }
int SimBoard::DrvBoardSetup(int, int) { return kOk; }
int SimBoard::DrvTrunkSetup(int ch, int) { return InRange(ch) ? kOk : kError; }

int SimBoard::DrvClose()
{
    // Recordings and playing end here, but the line objects and the clock remain, so a later
    // DrvOpen carries on from the same time.
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        StopRecording(ch, nowMs_);
        StopPlaying(At(ch));
    }
    open_ = false;
    return kOk;
}

// ---------------------------------------------------------------------------------------------
// Line queries and hook

int SimBoard::DrvLineState(int ch) { return InRange(ch) ? At(ch).LineState() : kError; }

int SimBoard::DrvReleaseCount(int ch) { return InRange(ch) ? At(ch).ReleaseCount(nowMs_) : kError; }

int SimBoard::DrvSignalCount(int ch) { return InRange(ch) ? 0 : kError; }

int SimBoard::DrvOffHook(int ch)
{
    if (!InRange(ch) || !At(ch).IsTrunk() || At(ch).IsCut()) return kError;
    FlushAround(ch);
    At(ch).TakeOffHook();
    return kOk;
}

int SimBoard::DrvOnHook(int ch)
{
    // Unlike in DrvOffHook, a cut trunk is accepted, so it can still be hung up.
    if (!InRange(ch) || !At(ch).IsTrunk()) return kError;
    FlushAround(ch);
    At(ch).PutOnHook();
    return kOk;
}

int SimBoard::DrvIsOffHook(int ch)
{
    if (!InRange(ch)) return kError;
    return At(ch).IsOffHook() ? 1 : 0;
}

int SimBoard::DrvIsRinging(int ch)
{
    if (!InRange(ch)) return kError;
    return At(ch).IsRinging() ? 1 : 0;
}

int SimBoard::DrvLineVoltage(int ch) { return InRange(ch) ? At(ch).Voltage() : kError; }

// ---------------------------------------------------------------------------------------------
// Keys and caller ID

int SimBoard::DrvGetDtmf(int ch, char* buffer, int a, int)
{
    if (!InRange(ch) || buffer == nullptr) return kError;
    // A limit below 1 counts as 1, which also keeps a negative one from turning into a huge
    // unsigned size.
    return static_cast<int>(At(ch).TakeKeys(buffer, static_cast<std::size_t>(std::max(a, 1))));
}

int SimBoard::DrvClearDtmf(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).ClearKeys();
    return kOk;
}

int SimBoard::DrvGetCallerId(int ch, char* buffer, int size)
{
    if (!InRange(ch) || buffer == nullptr || size < 0) return kError;
    const SimLine& line = At(ch);
    // The buffer is left untouched here, so a caller must look at the returned 0 before reading
    // it.
    if (!line.HasCallerId()) return 0;
    const std::string& callerId = line.CallerId();
    const std::size_t length = std::min(callerId.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, callerId.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// ---------------------------------------------------------------------------------------------
// Tone, ringing, connections, dialling

int SimBoard::DrvStartTone(int ch, int, int, int)
{
    if (!InRange(ch)) return kError;
    if (At(ch).HasTone()) return kOk;  // its cadence goes on
    // Time already passed is rendered without the tone, which begins at the current instant.
    RenderOwnAudio(ch, nowMs_);
    At(ch).StartTone(nowMs_);
    return kOk;
}

int SimBoard::DrvStopTone(int ch)
{
    if (!InRange(ch)) return kError;
    RenderOwnAudio(ch, nowMs_);
    At(ch).StopTone();
    return kOk;
}

int SimBoard::DrvRingStation(int ch, const char* callerText)
{
    if (!InRange(ch) || callerText == nullptr) return kError;
    return At(ch).Ring(callerText) ? kOk : kError;  // a lifted handset does not ring
}

int SimBoard::DrvStopRing(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).StopRinging();
    return kOk;
}

int SimBoard::DrvRingDone(int ch) { return InRange(ch) ? kOk : kError; }

int SimBoard::DrvConnect(int station, int, int other, int)
{
    if (!InRange(station) || !InRange(other) || station == other) return kError;
    Part(station);
    Part(other);
    At(station).ConnectTo(other);
    At(other).ConnectTo(station);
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
    // The range test must precede CanDialOut, since only a channel on the board has a line to ask.
    if (!InRange(trunk) || digits == nullptr || callingNumber == nullptr ||
        !At(trunk).CanDialOut()) {
        return kError;
    }
    FlushAround(trunk);
    At(trunk).DialOut(digits, callingNumber, nowMs_);
    return kOk;
}

}  // namespace switchboard
