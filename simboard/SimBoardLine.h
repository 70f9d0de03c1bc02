#pragma once

// The inside of SimBoard, shared by the files that implement it: one channel's line, and the
// constants of the board's behaviour.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"
#include "simboard/SimBoard.h"
#include "simboard/SimBoardTimings.h"

namespace switchboard::sim {

inline constexpr int kOk = 0;
inline constexpr int kError = -1;

inline constexpr std::int64_t kSamplesPerMs = audio::kLineRate / 1000;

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
    std::string answeredRingText;  // extension: the ring its handset answered, while it stays up
    bool tone = false;
    std::int64_t toneStartMs = 0;
    int connectedTo = -1;
    std::string keys;  // received, not yet read

    OutsideParty party = OutsideParty::None;
    std::int64_t hangupAtMs = 0;   // when party became HungUp
    std::int64_t dialledAtMs = 0;  // when party became Dialled
    bool hasCallerId = false;
    std::string callerId;
    std::string dialledDigits, dialledRaw, dialCallingNumber;

    // What the party says: a file over and over from voiceStartMs, or what the microphone gave
    // (liveVoice, first sample at liveStart), or silence; keys pressed sound over it.
    std::string voicePath;
    std::shared_ptr<const std::vector<std::int16_t>> voice;
    std::int64_t voiceStartMs = 0;
    bool liveVoice = false;
    std::deque<std::int16_t> live;
    std::int64_t liveStart = 0;  // sample
    struct KeyTone {
        char key;
        std::int64_t start;  // sample
    };
    std::vector<KeyTone> keyTones;  // still to sound, or sounding

    std::string playPath;
    std::string playKey;  // the file's cache key, to decode it once someone needs to hear it
    std::shared_ptr<const std::vector<std::int16_t>> playAudio;  // null until then
    std::int64_t playStartMs = 0, playEndMs = 0, playBytesPerSecond = 0;
    std::deque<std::string> queue;
    bool queueRunning = false;

    std::unique_ptr<audio::RecordingFile> recordFile;  // set while recording
    std::string recordPath;
    std::int64_t recordStartMs = 0;
    std::int64_t samplesWritten = 0;   // handed to the file so far
    std::int64_t recordedSamples = 0;  // what the last recording really wrote, once it ended
    std::string failedRecordingPath, failedRecordingReason;

    // What the party hears, rendered for someone who listens (StartHearing), not taken yet.
    struct Hearing {
        std::int64_t renderedTo = 0;  // sample
        std::vector<std::int16_t> pending;
    };
    std::unique_ptr<Hearing> hearing;

    bool NeedsAudio() const { return recordFile != nullptr || hearing != nullptr; }
};

}  // namespace switchboard
