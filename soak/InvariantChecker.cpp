/*
 * Judges a simulated run poll by poll. AfterPoll copies the board's lines, works out which trunks
 * are held, then puts the channels through the rules. The listener calls that arrive between polls
 * leave their findings in pending_ and filesWritten_, which the next AfterPoll takes up. A Watch
 * per channel carries what one check must remember for the next, so the two-poll rules hold only
 * if AfterPoll runs once after each poll, with rising times. The first breach is kept and later
 * ones are dropped.
 */
#include "soak/InvariantChecker.h"

#include <sndfile.h>

#include <algorithm>
#include <utility>

#include "app/SecondsText.h"
#include "audio/AudioFiles.h"
#include "callcontrol/VoiceFiles.h"

namespace switchboard::traffic {

namespace {

// Only in these states does CheckLink hold a channel to its peer. In any other state a one-sided
// peer number is no breach, and it clears what was remembered of one.
bool InCallState(std::uint16_t state)
{
    switch (state) {
    case CallState::StationRinging:
    case CallState::StationRingback:
    case CallState::StationTalk:
    case CallState::TrunkRingback:
    case CallState::TrunkTalk: return true;
    default: return false;
    }
}

bool DialingState(std::uint16_t state)
{
    return state == CallState::DialingOut || state == CallState::DialingExtension;
}

std::string Seconds(std::int64_t ms) { return SecondsText(ms) + " s"; }

std::string ChannelText(int ch, const ChannelRecord& record)
{
    return "channel " + std::to_string(ch) + " (" + std::string(StateName(record.state)) +
           ", peer " + std::to_string(record.peer) + ")";
}

// What a finished recording's file holds, read back as anyone would read it.
struct ReadBack {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    bool lastFrameRead = false;  // the data is there to the end, not only the header
};

ReadBack ReadBackFile(const std::string& path)
{
    ReadBack file;
    // libsndfile needs the format field zero before it opens an ordinary file for reading, hence
    // the empty braces.
    SF_INFO info{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (sound == nullptr) return file;
    file.opened = true;
    file.rate = info.samplerate;
    file.channels = info.channels;
    file.frames = info.frames;
    // A frame count may come from the header alone, so the last frame is really read: of 8000
    // frames, number 7999. The mono test also protects `last`, which has room for one sample,
    // while a read of one frame writes one sample per channel. An empty file leaves lastFrameRead
    // false.
    if (info.frames > 0 && info.channels == 1 &&
        sf_seek(sound, info.frames - 1, SEEK_SET) == info.frames - 1) {
        short last = 0;
        file.lastFrameRead = sf_readf_short(sound, &last, 1) == 1;
    }
    sf_close(sound);
    return file;
}

}  // namespace

// The table and the board are held by reference and must outlive the checker. The per-channel
// vectors get their full size here and never grow, so a listener call may index them before the
// first poll.
InvariantChecker::InvariantChecker(const ChannelTable& table, const SimBoard& board,
                                   CallBounds bounds, std::string messageFilePath,
                                   std::function<long(int)> keysPressed)
    : table_(table),
      board_(board),
      bounds_(bounds),
      messageFilePath_(std::move(messageFilePath)),
      keysPressed_(std::move(keysPressed)),
      watch_(kMaxChannels),
      lines_(kMaxChannels),
      claimed_(kMaxChannels, false)
{
    // A message left by an earlier run counts as a good one.
    messageLengthMs_ = audio::ReadAudioInfo(messageFilePath_).lengthMs;
    // A file that cannot be opened gives 0 frames, which later means that there is no earlier
    // message to look for after a failed recording.
    messageSamples_ = ReadBackFile(messageFilePath_).frames;
    messageGood_ = messageLengthMs_ > 0;
}

const ChannelRecord& InvariantChecker::Record(int ch) const
{
    return table_.records[static_cast<std::size_t>(ch)];
}

bool InvariantChecker::Used(int ch) const
{
    return ch < table_.channelCount && ch < kMaxChannels && IsPolledType(Record(ch).type);
}

// Later rules of the same pass still call this but change nothing, so the lowest channel, and on
// it the earliest rule in AfterPoll's order, gives the breach its name.
void InvariantChecker::Report(const std::string& rule, int ch, const std::string& what)
{
    if (!breach_) breach_ = Breach{rule, ch, nowMs_, what};
}

const std::optional<Breach>& InvariantChecker::AfterPoll(std::int64_t nowMs)
{
    // After a breach nothing is updated any more: the figures and watches stay as they were at the
    // poll that found it.
    if (breach_) return breach_;
    nowMs_ = nowMs;
    // A finding from between the polls is older than anything this check can see, so it goes
    // first. It keeps the time at which the listener call made it.
    if (pending_) breach_ = std::exchange(pending_, std::nullopt);
    const int channels = std::min<int>(table_.channelCount, kMaxChannels);
    // First what the board shows, and which trunks an extension still holds.
    for (int ch = 0; ch < channels; ++ch) {
        const std::size_t at = static_cast<std::size_t>(ch);
        lines_[at] = board_.View(ch);
        claimed_[at] = false;
        // Taking the present state as the last one keeps the first check from seeing changes that
        // it did not witness: a trunk already in PlayWelcome is not counted as a newly answered
        // call.
        if (firstCheck_) watch_[at].lastState = Record(ch).state;
    }
    firstCheck_ = false;
    // The claims need a pass of their own. Set in the loop above, a claim by channel 1 on channel
    // 4 would be wiped when the loop reached 4 and cleared its entry.
    for (int ch = 0; ch < channels; ++ch) {
        const ChannelRecord& record = Record(ch);
        const SimLineView& line = lines_[static_cast<std::size_t>(ch)];
        // A station whose line is cut still holds its trunk, since its handset can no longer be
        // seen to go down.
        const bool holds = IsStationType(record.type) && (line.offHook || line.cut);
        if (holds && record.peer >= 0 && record.peer < channels)
            claimed_[static_cast<std::size_t>(record.peer)] = true;
    }
    // Then every rule, channel by channel.
    for (int ch = 0; ch < channels; ++ch) {
        const ChannelRecord& record = Record(ch);
        // This comes before the type test, so the records of channels that are not polled must
        // have a valid peer too.
        CheckPeer(ch, record);
        if (!IsPolledType(record.type)) continue;
        const SimLineView& line = lines_[static_cast<std::size_t>(ch)];
        Watch& watch = watch_[static_cast<std::size_t>(ch)];
        CheckLink(ch, record, watch);
        CheckIdleTrunkOnHook(ch, record, line);
        CheckCallTakenUp(ch, record, line, watch);
        CheckBackToIdle(ch, record, line, watch);
        CheckKeysOfTheCall(ch, record, watch);
        // Count overwrites lastState, which CheckKeysOfTheCall compares with the present state, so
        // it has to come last.
        Count(record, watch);
    }
    CheckRecordings();
    return breach_;
}

void InvariantChecker::CheckPeer(int ch, const ChannelRecord& record)
{
    if (record.peer != -1 && (record.peer < 0 || record.peer >= table_.channelCount))
        Report("peer-range", ch,
               ChannelText(ch, record) + " names a peer outside the board's " +
                   std::to_string(table_.channelCount) + " channels");
}

// Remembers the peer that failed to name this channel back. If channel 2 names 5 and 5 does not
// answer, the first check stores 5 and the second reports it. If 2 has moved on to 6 by then, 6
// gets a fresh check of grace.
void InvariantChecker::CheckLink(int ch, const ChannelRecord& record, Watch& watch)
{
    const int peer = record.peer;
    if (!InCallState(record.state) || peer < 0 || peer >= table_.channelCount) {
        watch.oneSidedPeer = -1;
        return;
    }
    const ChannelRecord& other = Record(peer);
    const bool mutual = other.peer == ch;
    // The trunk must have no peer at all. One that names some third channel gets no exception,
    // even in TrunkTalk.
    const bool seizedForDialOut = IsStationType(record.type) && IsTrunkType(other.type) &&
                                  other.peer == -1 && other.state == CallState::TrunkTalk;
    if (mutual || seizedForDialOut) {
        watch.oneSidedPeer = -1;
    } else if (watch.oneSidedPeer == peer) {
        Report("mutual-link", ch,
               ChannelText(ch, record) + " names channel " + std::to_string(peer) +
                   ", which has not named it back for two polls: " + ChannelText(peer, other));
    } else {
        watch.oneSidedPeer = peer;
    }
}

void InvariantChecker::CheckIdleTrunkOnHook(int ch, const ChannelRecord& record,
                                            const SimLineView& line)
{
    if (IsTrunkType(record.type) && record.state == CallState::TrunkIdle && line.offHook)
        Report("on-hook-when-idle", ch, ChannelText(ch, record) + " is off hook");
}

void InvariantChecker::CheckCallTakenUp(int ch, const ChannelRecord& record,
                                        const SimLineView& line, Watch& watch)
{
    // These are the states in which a call has not been taken up. Any other state, however brief,
    // sets the count back to 0.
    const bool waiting = record.state == CallState::LineLost ||
                         record.state == CallState::TrunkIdle ||
                         record.state == CallState::StationIdle;
    const bool trunk = IsTrunkType(record.type);
    // A ringing caller on a cut line does not count as calling, so a trunk gets two full checks
    // after its line comes back.
    const bool calling = trunk ? line.party == OutsideParty::RingingIn && !line.cut : line.offHook;
    if (!calling || !waiting) {
        watch.checksCalling = 0;
    } else if (++watch.checksCalling >= 2) {
        Report("answered", ch,
               ChannelText(ch, record) +
                   (trunk ? " has let a call ring for two polls"
                          : " has not taken up its lifted handset for two polls"));
    }
}

// Gone: see the class comment. A lost line is not counted: it waits for its line to come back.
bool InvariantChecker::AllGone(int ch, const ChannelRecord& record, const SimLineView& line) const
{
    // A cut line ends the spell of being gone, so the time spent cut is not held against the
    // bound.
    if (line.cut) return false;
    if (IsStationType(record.type)) return !line.offHook;
    // A dialled party who has answered does not keep the trunk in use; the extension's claim does.
    // When that handset goes down the claim falls away and the trunk counts as gone. The answer
    // rests on claimed_, so AfterPoll must have filled it for this check.
    return line.party != OutsideParty::Answered && !claimed_[static_cast<std::size_t>(ch)];
}

// LineLost is idle for neither type, so NotIdle lists a channel that is still in it.
bool InvariantChecker::IsIdle(const ChannelRecord& record)
{
    return record.state ==
           (IsStationType(record.type) ? CallState::StationIdle : CallState::TrunkIdle);
}

// Times one unbroken spell of being gone but not idle. The first such check only notes the time,
// and a single check with somebody back, or with the channel idle, starts it afresh. With a spell
// from 10000 ms and a bound of 5000 ms, a check at 15000 still passes and the next one after it
// breaches.
void InvariantChecker::CheckBackToIdle(int ch, const ChannelRecord& record, const SimLineView& line,
                                       Watch& watch)
{
    if (IsIdle(record) || !AllGone(ch, record, line)) {
        watch.goneSinceMs = -1;
        return;
    }
    if (watch.goneSinceMs < 0) {
        watch.goneSinceMs = nowMs_;
        return;
    }
    const std::int64_t bound = IsStationType(record.type) ? bounds_.stationMs : bounds_.trunkMs;
    if (nowMs_ - watch.goneSinceMs > bound)
        Report("back-to-idle", ch,
               ChannelText(ch, record) + " has had nobody on it for " +
                   Seconds(nowMs_ - watch.goneSinceMs) + ", longer than its bound of " +
                   Seconds(bound));
}

void InvariantChecker::CheckKeysOfTheCall(int ch, const ChannelRecord& record, Watch& watch)
{
    if (!IsStationType(record.type)) return;
    // Keys pressed up to this check were pressed before this poll, which saw the lift.
    if (watch.lastState == CallState::StationIdle && record.state != CallState::StationIdle)
        watch.keysAtLift = keysPressed_(ch);
    // Only the entry into a dialling state is tested, and a change from one of the two to the
    // other is an entry as well. If 7 keys had been pressed at the lift, dialling with the count
    // still at 7 is a breach and with 8 it is not.
    const bool startsDialing = DialingState(record.state) && record.state != watch.lastState;
    if (startsDialing && keysPressed_(ch) <= watch.keysAtLift)
        Report("keys-of-the-call", ch,
               ChannelText(ch, record) +
                   " dials, but no key was pressed since the poll that saw its handset lifted");
}

void InvariantChecker::CheckRecordings()
{
    // The map is keyed by path, so a file written twice between two checks is read once, against
    // what was last expected of it.
    for (const auto& [path, written] : filesWritten_) {
        ++figures_.recordingsChecked;
        const ReadBack file = ReadBackFile(path);
        // An empty recording has no last frame to read, so for 0 samples the header alone decides.
        const bool whole = file.opened && file.rate == audio::kLineRate && file.channels == 1 &&
                           file.frames == written.samples &&
                           (written.samples == 0 || file.lastFrameRead);
        if (!whole)
            Report("recording-whole", written.channel,
                   path + " should hold " + std::to_string(written.samples) +
                       " samples at 8 kHz, mono; it reads back as " +
                       (file.opened ? std::to_string(file.frames) + " frames at " +
                                          std::to_string(file.rate) + " Hz, " +
                                          std::to_string(file.channels) + " channel(s)" +
                                          (file.lastFrameRead ? "" : ", its end unreadable")
                                    : std::string("no audio file")));
    }
    filesWritten_.clear();
}

// Counts changes of state between two checks, so a state that lasts for many polls counts once.
// The state before matters: TrunkTalk is a transfer only straight after TrunkRingback, and
// StationTalk is an internal call or a dial-out by where it came from.
void InvariantChecker::Count(const ChannelRecord& record, Watch& watch)
{
    const std::uint16_t state = record.state;
    const std::uint16_t last = watch.lastState;
    if (state == CallState::PlayWelcome && last != CallState::PlayWelcome)
        ++figures_.outsideCallsAnswered;
    if (state == CallState::TrunkTalk && last == CallState::TrunkRingback) ++figures_.transfers;
    if (state == CallState::StationTalk && last == CallState::StationRingback)
        ++figures_.internalCalls;
    if (state == CallState::StationTalk && last == CallState::DialingOut) ++figures_.dialOuts;
    watch.lastState = state;
}

std::vector<int> InvariantChecker::NotIdle() const
{
    std::vector<int> stuck;
    for (int ch = 0; ch < table_.channelCount && ch < kMaxChannels; ++ch) {
        if (!Used(ch)) continue;
        // The board is asked afresh, since lines_ shows it only as it was at the last check.
        const SimLineView line = board_.View(ch);
        const bool trunkHeld = IsTrunkType(Record(ch).type) && line.offHook;
        if (!IsIdle(Record(ch)) || trunkHeld || line.ringing) stuck.push_back(ch);
    }
    return stuck;
}

// --- The board's reports -----------------------------------------------------------------------

void InvariantChecker::PlaybackStarted(int ch, const std::string& programPath,
                                       std::int64_t lengthMs)
{
    if (programPath != voice::Message) return;
    if (lengthMs > 0) ++figures_.messagesHeard;
    // With no message in place the expected length is 0, so a playback of 0 ms agrees with it and
    // is no breach. Only the first finding between two checks is kept.
    if (lengthMs != messageLengthMs_ && !pending_)
        pending_ = Breach{"message-whole", ch, board_.NowMs(),
                          "the message file plays for " + Seconds(lengthMs) +
                              ", but the message in place lasts " + Seconds(messageLengthMs_)};
}

// A message can only be as good as the call it is recorded on: a line that the board holds with
// a caller on it (a caller who has just hung up is not yet known to have gone).
void InvariantChecker::RecordingStarted(int ch, const std::string& programPath)
{
    if (programPath != voice::Message || ch < 0 || ch >= kMaxChannels) return;
    const SimLineView line = board_.View(ch);
    // Noted at the start because the caller may be gone when the recording ends. RecordingFinished
    // reads it then to judge the message.
    watch_[static_cast<std::size_t>(ch)].recordingOnCall =
        line.offHook &&
        (line.party == OutsideParty::Answered || line.party == OutsideParty::AnsweredDialOut ||
         line.party == OutsideParty::HungUp);
}

void InvariantChecker::RecordingFinished(const SimFinishedRecording& recording)
{
    // Any file put in place is queued for reading back, whether or not it is the message. The
    // reading waits for CheckRecordings at the next check.
    if (recording.inPlace)
        filesWritten_[recording.filePath] = FileWritten{recording.samples, recording.channel};
    if (recording.programPath != voice::Message) return;

    const int ch = recording.channel;
    const bool onCall =
        ch >= 0 && ch < kMaxChannels && watch_[static_cast<std::size_t>(ch)].recordingOnCall;
    // All three are needed for a good message. A poor one is a breach only where it replaces a
    // good one; over a poor one or none it is allowed.
    const bool good = recording.inPlace && recording.samples > 0 && onCall;
    if (recording.inPlace && !good && messageGood_ && !pending_)
        pending_ = Breach{"message-kept", ch, board_.NowMs(),
                          "a good message was replaced by " +
                              std::string(recording.samples == 0 ? "an empty recording"
                                                                 : "a recording made with no "
                                                                   "call on the line") +
                              " (" + std::to_string(recording.samples) + " samples)"};
    if (!recording.inPlace) {
        // The message before it must still be there, whole.
        if (messageSamples_ > 0)
            filesWritten_[recording.filePath] = FileWritten{messageSamples_, ch};
        return;
    }
    // These follow the file now in place even when it is a poor one, because later playbacks are
    // measured against it. They must change after the test above, which needs the old
    // messageGood_.
    messageGood_ = good;
    messageSamples_ = recording.samples;
    // Multiplying first keeps the milliseconds: 12000 samples at 8000 a second give 1500 ms. The
    // division drops any fraction.
    messageLengthMs_ = recording.samples * 1000 / audio::kLineRate;
    if (good) ++figures_.messagesLeft;
}

}  // namespace switchboard::traffic
