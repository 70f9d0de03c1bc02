#pragma once

// The inside of SimBoard, shared by the files that implement it: one channel's line, and the
// constants of the board's behaviour.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "simboard/AudioFiles.h"
#include "simboard/SimBoard.h"

namespace switchboard::sim {

inline constexpr int kOk = 0;
inline constexpr int kError = -1;

// Line states as the driver reports them.
inline constexpr int kLineIdle = 0;
inline constexpr int kLineOffHook = 2;
inline constexpr int kLineRinging = 3;
inline constexpr int kLineLost = 4;

// Busy tone after the far end hangs up is counted in steps.
inline constexpr std::int64_t kFirstReleaseStepMs = 400;
inline constexpr std::int64_t kSecondReleaseStepMs = 800;
// A trunk recording that nobody stops ends by itself after this long.
inline constexpr std::int64_t kTrunkRecordingLimitMs = 60'000;

inline constexpr std::int64_t kSamplesPerMs = kLineRate / 1000;

// Counters are ints; a recording left running for weeks stops counting rather than wrapping.
inline int Saturated(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace switchboard::sim

namespace switchboard {

struct SimBoard::Line {
    int channel = 0;
    int type = 0;
    bool cut = false;
    bool offHook = false;  // trunk seized or answered; extension handset up
    bool ringing = false;  // extension only; a trunk rings while its party rings in
    std::string ringText;
    bool tone = false;
    int connectedTo = -1;
    std::string keys;  // received, not yet read

    OutsideParty party = OutsideParty::None;
    std::int64_t hangupAtMs = 0;  // when party became HungUp
    bool hasCallerId = false;
    std::string callerId;
    std::string dialledDigits, dialledRaw, dialCallingNumber;

    std::string voicePath;
    std::shared_ptr<const std::vector<std::int16_t>> voice;
    std::int64_t voiceStartMs = 0;

    std::string playPath;
    std::int64_t playStartMs = 0, playEndMs = 0, playBytesPerSecond = 0;
    std::deque<std::string> queue;
    bool queueRunning = false;

    std::unique_ptr<sim::RecordingFile> recordFile;  // set while recording
    std::string recordPath;
    std::int64_t recordStartMs = 0;
    std::int64_t samplesWritten = 0;   // handed to the file so far
    std::int64_t recordedSamples = 0;  // what the last recording really wrote, once it ended
    std::string failedRecordingPath, failedRecordingReason;

    std::int16_t VoiceAt(std::int64_t sample) const
    {
        if (!voice) return 0;
        const std::int64_t offset = sample - voiceStartMs * sim::kSamplesPerMs;
        if (offset < 0) return 0;
        return (
            *voice)[static_cast<std::size_t>(offset % static_cast<std::int64_t>(voice->size()))];
    }
};

// Lengths of prompt files, so a prompt played on every call is opened once. Entries are keyed by
// the absolute path (the program changes the current directory at start); a recording that
// replaces a file forgets its entry, and files that could not be read are tried again each time.
struct SimBoard::AudioCache {
    std::map<std::string, sim::AudioInfo> entries;
    std::set<std::string> unreadable;  // files found unreadable, so each is reported once

    sim::AudioInfo InfoFor(const std::string& hostPath);
    void Forget(const std::string& hostPath);
    // True the first time it is asked about a file.
    bool FirstTimeUnreadable(const std::string& hostPath);
};

}  // namespace switchboard
