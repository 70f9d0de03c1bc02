#pragma once

// SimLine: one channel of the simulated board, on its own. It keeps what the line does (its hook
// and ringing, the party on its far side, the keys it received, its tone, the file or queue it
// plays, the voice of its party, the recording it writes, the sound kept for a listener) and
// answers for itself what follows from that and the time: its line state, release count,
// voltage and counters.
//
// What reaches past one line is SimBoard's: joining two lines and the sound that crosses between
// them, the prompt files, the notices and the listener. A line keeps no history of its sound,
// only what it does from its last change on, so the board brings the sound of a line (and of the
// line joined to it) up to the present before it calls anything here that changes it.
//
// Times are the board's milliseconds; positions in sound are samples at the line rate, counted
// from the board's time 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"
#include "boarddriver/BoardCodes.h"
#include "simboard/SimBoard.h"
#include "simboard/SimBoardTimings.h"

namespace switchboard {

namespace sim {
// Samples of a line's sound per millisecond of the board's clock.
inline constexpr std::int64_t kSamplesPerMs = audio::kLineRate / 1000;
}  // namespace sim

class SimLine {
public:
    SimLine(int channel, int type);
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    int Channel() const { return channel_; }
    int Type() const { return type_; }
    bool IsTrunk() const;
    bool IsStation() const;

    // --- What the board reports of the line ---
    int LineState() const;
    int ReleaseCount(std::int64_t nowMs) const;
    bool IsRinging() const;
    int Voltage() const;
    bool IsCut() const { return cut_; }
    bool IsOffHook() const { return offHook_ && !cut_; }  // a cut line reads on hook
    bool HasCallerId() const { return hasCallerId_; }
    const std::string& CallerId() const { return callerId_; }
    SimChannelState State(std::int64_t nowMs) const;
    SimLineView View(std::int64_t nowMs) const;

    // --- The program's hook and ringing ---
    // A trunk seized, or a call ringing in answered.
    void TakeOffHook();
    // A trunk let go: the call on it is over, unless it has not been answered yet.
    void PutOnHook();
    // An extension rings with `callerText` on its display; false on a lifted handset.
    bool Ring(const std::string& callerText);
    void StopRinging();
    bool CanDialOut() const;  // a seized trunk with nobody on its far side
    void DialOut(const std::string& digits, const std::string& callingNumber, std::int64_t nowMs);

    // --- The outside world ---
    bool RingIn(std::optional<std::string> callerId);  // an idle trunk only
    // False when there was nobody on the far side to hang up.
    bool FarEndHangsUp(std::int64_t nowMs);
    bool DialledPartyRinging() const;  // after DialOut, until the party answers or hangs up
    void DialledPartyAnswers();
    bool CanLiftHandset() const;
    void LiftHandset();  // takes the ring it answers
    bool CanPutDownHandset() const;
    void PutDownHandset();
    // The party is there and heard: an extension's handset up, a trunk's call answered.
    bool PartyOnLine() const;
    bool CanBeCut() const;
    void Cut();
    // Back idle as a restored line comes back: on hook, not ringing, no tone, no call, no keys,
    // nothing queued. The board first parts it and stops its playback and recording; the
    // party's voice, a listener and the last failed recording stay.
    void Reset();

    // --- Keys ---
    void ReceiveKeys(const std::string& keys);  // queued for the program
    // Their tones sound from now on, one after another.
    void SoundKeys(const std::string& keys, std::int64_t nowMs);
    // Moves at most `most` queued keys into `buffer`, with a zero after them; returns how many.
    std::size_t TakeKeys(char* buffer, std::size_t most);
    void ClearKeys() { keys_.clear(); }

    // --- The line joined to this one (DrvConnect) ---
    int ConnectedTo() const { return connectedTo_; }
    void ConnectTo(int other) { connectedTo_ = other; }
    void Disconnect() { connectedTo_ = -1; }

    // --- Sound ---
    bool HasTone() const { return tone_; }
    void StartTone(std::int64_t nowMs);
    void StopTone() { tone_ = false; }
    // The party speaks `voice` (null: silence) over and over from now on.
    void Say(const std::string& path, std::shared_ptr<const std::vector<std::int16_t>> voice,
             std::int64_t nowMs);
    // The party speaks these samples right after what it spoke live before (SimBoard::SayLive).
    void SayLive(const std::int16_t* samples, std::size_t count, std::int64_t nowMs);
    // What the board plays to the party here, from sample `from` on: the file, the signal tone.
    void AddPlayedSound(std::int64_t from, audio::AudioMix& mix) const;
    // What the line brings from its party: its voice and keys, or what a trunk's far end sends
    // before the answer and after hanging up.
    void AddSaid(std::int64_t from, audio::AudioMix& mix) const;
    // A recording or a listener needs the sound of this line rendered; the rest need lengths.
    bool NeedsAudio() const { return recordFile_ != nullptr || hearing_ != nullptr; }

    // --- What a listener hears (StartHearing), rendered by the board, not taken yet ---
    void StartHearing(std::int64_t nowMs);
    void StopHearing() { hearing_.reset(); }
    bool IsHeard() const { return hearing_ != nullptr; }
    std::int64_t HeardTo() const { return hearing_->renderedTo; }
    void KeepHeard(audio::AudioMix& mix);  // the next stretch, from HeardTo()
    void DropOldestUntakenHeard();         // keeps the latest SimBoard::kMaxUntakenHeardMs
    std::size_t TakeHeard(std::int16_t* buffer, std::size_t size);

    // --- Playback ---
    bool IsPlaying(std::int64_t nowMs) const { return nowMs < playEndMs_; }
    std::int64_t PlayEndMs() const { return playEndMs_; }
    // `key` is the file's in the prompt cache, to decode it once someone needs to hear it.
    void StartPlayback(const std::string& programPath, const std::string& key,
                       const audio::AudioInfo& info, std::int64_t atMs);
    void SetPlaybackAudio(std::shared_ptr<const std::vector<std::int16_t>> samples);
    // A file plays that has not been decoded yet; PlaybackKey() says which.
    bool PlaybackAwaitsAudio(std::int64_t nowMs) const;
    const std::string& PlaybackKey() const { return playKey_; }
    void StopPlayback(std::int64_t nowMs);
    void Queue(const std::string& programPath) { queue_.push_back(programPath); }
    void ClearQueue() { queue_.clear(); }
    // The queue's next file, taken off it; none, and the queue stops, when it is empty.
    std::optional<std::string> TakeNextQueued();
    // From now on each file of the queue starts when the one before it ends.
    void RunQueue() { queueRunning_ = true; }
    bool NextQueuedFileDueBy(std::int64_t ms) const { return queueRunning_ && playEndMs_ <= ms; }
    int PlayTime(std::int64_t nowMs) const;   // whole seconds
    int PlayBytes(std::int64_t nowMs) const;  // at the file's own rate

    // --- Recording ---
    bool IsRecording() const { return recordFile_ != nullptr; }
    void StartRecording(std::unique_ptr<audio::RecordingFile> file, const std::string& programPath,
                        std::int64_t nowMs);
    const std::string& RecordingPath() const { return recordPath_; }
    // A recording that could not start or could not be written; kept until one ends in place.
    void NoteFailedRecording(const std::string& programPath, const std::string& reason);
    int RecordTime(std::int64_t nowMs) const;   // whole seconds
    int RecordBytes(std::int64_t nowMs) const;  // at the line rate
    // Only while it records:
    // When the recording ends by itself if nobody stops it.
    std::int64_t RecordingAutoEndMs() const;
    std::int64_t RecordedTo() const;  // the sample the file takes next
    // Writes the next stretch, from RecordedTo(), as far as the file holds; false when the file
    // takes no more.
    bool Record(audio::AudioMix& mix);
    bool RecordingFailed() const { return recordFile_->Failed(); }
    bool RecordingFull() const { return recordFile_->Full(); }
    const std::string& RecordingFailure() const { return recordFile_->Failure(); }
    const std::string& RecordingTargetPath() const { return recordFile_->TargetPath(); }
    // Ends the file; the counters stop at what it really took. The file can still be asked
    // about (the report names it) until CloseRecording.
    audio::RecordingFile::End FinishRecording();
    SimFinishedRecording FinishedRecording(bool inPlace) const;
    void CloseRecording() { recordFile_.reset(); }

private:
    // Counters are ints; a recording left running for weeks stops counting rather than wrapping.
    static int Saturated(std::int64_t value)
    {
        return static_cast<int>(
            std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
    }
    std::int64_t RecordedSamples(std::int64_t nowMs) const;

    const int channel_;
    const int type_;
    bool cut_ = false;
    bool offHook_ = false;  // trunk seized or answered; extension handset up
    bool ringing_ = false;  // extension only; a trunk rings while its party rings in
    std::string ringText_;
    std::string answeredRingText_;  // extension: the ring its handset answered, while it stays up
    bool tone_ = false;
    std::int64_t toneStartMs_ = 0;
    int connectedTo_ = -1;
    std::string keys_;  // received, not yet read

    OutsideParty party_ = OutsideParty::None;
    std::int64_t hangupAtMs_ = 0;   // when party became HungUp
    std::int64_t dialledAtMs_ = 0;  // when party became Dialled
    bool hasCallerId_ = false;
    std::string callerId_;
    std::string dialledDigits_, dialledRaw_, dialCallingNumber_;

    // What the party says: a file over and over from voiceStartMs, or what the microphone gave
    // (liveVoice, first sample at liveStart), or silence; keys pressed sound over it.
    std::string voicePath_;
    std::shared_ptr<const std::vector<std::int16_t>> voice_;
    std::int64_t voiceStartMs_ = 0;
    bool liveVoice_ = false;
    std::deque<std::int16_t> live_;
    std::int64_t liveStart_ = 0;  // sample
    struct KeyTone {
        char key;
        std::int64_t start;  // sample
    };
    // Still to sound, or sounding, in the order they sound: a burst of keys may hold a great
    // many, so only those that sound in a stretch are looked at when it is rendered.
    std::deque<KeyTone> keyTones_;

    std::string playPath_;
    std::string playKey_;
    std::shared_ptr<const std::vector<std::int16_t>> playAudio_;  // null until decoded
    std::int64_t playStartMs_ = 0, playEndMs_ = 0, playBytesPerSecond_ = 0;
    std::deque<std::string> queue_;
    bool queueRunning_ = false;

    std::unique_ptr<audio::RecordingFile> recordFile_;  // set while recording
    std::string recordPath_;
    std::int64_t recordStartMs_ = 0;
    std::int64_t samplesWritten_ = 0;   // handed to the file so far
    std::int64_t recordedSamples_ = 0;  // what the last recording really wrote, once it ended
    std::string failedRecordingPath_, failedRecordingReason_;

    struct Hearing {
        std::int64_t renderedTo = 0;  // sample
        std::vector<std::int16_t> pending;
    };
    std::unique_ptr<Hearing> hearing_;
};

// What the program polls on every channel at every tick, here so that it costs no more than when
// the board read its lines' fields itself.

inline bool SimLine::IsTrunk() const { return IsTrunkType(static_cast<std::uint16_t>(type_)); }

inline bool SimLine::IsStation() const { return IsStationType(static_cast<std::uint16_t>(type_)); }

inline int SimLine::LineState() const
{
    if (cut_ && (IsTrunk() || IsStation())) return kLineLost;
    if (IsStation()) return offHook_ ? kLineOffHook : kLineIdle;
    if (!IsTrunk()) return kLineIdle;
    if (offHook_) return kLineOffHook;
    return party_ == OutsideParty::RingingIn ? kLineRinging : kLineIdle;
}

// The busy tone of a far end that hung up is counted in steps.
inline int SimLine::ReleaseCount(std::int64_t nowMs) const
{
    if (party_ != OutsideParty::HungUp) return 0;
    const std::int64_t since = nowMs - hangupAtMs_;
    if (since >= sim::kSecondReleaseStepMs) return 2;
    return since >= sim::kFirstReleaseStepMs ? 1 : 0;
}

inline bool SimLine::IsRinging() const
{
    if (IsStation()) return ringing_;
    return IsTrunk() && party_ == OutsideParty::RingingIn;
}

// An analog line's voltage follows its hook and ringing; a digital channel reads 0.
inline int SimLine::Voltage() const
{
    constexpr int kVoltsOnHook = -48;
    constexpr int kVoltsOffHook = -8;
    constexpr int kVoltsRinging = 75;
    const bool analog = type_ == TypeTrunk || type_ == TypeStation;
    if (!analog || cut_) return 0;
    if (IsRinging()) return kVoltsRinging;
    return offHook_ ? kVoltsOffHook : kVoltsOnHook;
}

inline std::size_t SimLine::TakeKeys(char* buffer, std::size_t most)
{
    const std::size_t count = std::min(keys_.size(), most);
    std::memcpy(buffer, keys_.data(), count);
    buffer[count] = '\0';
    keys_.erase(0, count);
    return count;
}

inline int SimLine::PlayTime(std::int64_t nowMs) const
{
    return Saturated((std::min(nowMs, playEndMs_) - playStartMs_) / 1000);
}

inline int SimLine::PlayBytes(std::int64_t nowMs) const
{
    const std::int64_t playedMs = std::min(nowMs, playEndMs_) - playStartMs_;
    return Saturated(playedMs * playBytesPerSecond_ / 1000);
}

// While a recording runs its counters follow the time; once it ended they hold what the file
// really took.
inline std::int64_t SimLine::RecordedSamples(std::int64_t nowMs) const
{
    if (!recordFile_) return recordedSamples_;
    return (nowMs - recordStartMs_) * sim::kSamplesPerMs;
}

inline int SimLine::RecordTime(std::int64_t nowMs) const
{
    return Saturated(RecordedSamples(nowMs) / audio::kLineRate);
}

inline int SimLine::RecordBytes(std::int64_t nowMs) const
{
    return Saturated(RecordedSamples(nowMs) * audio::kLineBytesPerSecond / audio::kLineRate);
}

}  // namespace switchboard
