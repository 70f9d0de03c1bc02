#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioMix.h"
#include "audio/PromptCache.h"
#include "simboard/SimBoardResults.h"
#include "simboard/SimLine.h"

// Recording: the line's audio goes to a real file, written in chunks as time passes.

namespace switchboard {
namespace {

using sim::kError;
using sim::kOk;

// Recorded audio is written out once this much has gathered, so a long recording costs neither
// memory nor a write per tick.
constexpr std::int64_t kWriteChunkSamples = audio::kLineRate;

}  // namespace

// A recording holds the line: what its party says mixed with what it hears.
void SimBoard::RenderRecording(int ch, std::int64_t toMs)
{
    SimLine& line = At(ch);
    const std::int64_t target = toMs * sim::kSamplesPerMs;
    if (!line.IsRecording() || target <= line.RecordedTo()) return;
    while (line.RecordedTo() < target) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            target - line.RecordedTo(), static_cast<std::int64_t>(audio::AudioMix::kMaxSamples)));
        const std::int64_t from = line.RecordedTo();
        mix_->Reset(count);
        line.AddSaid(from, *mix_);
        AddHeard(ch, from, *mix_);
        if (!line.Record(*mix_)) break;
    }
    // A file that takes no more ends the recording at once, as if it had been stopped: thrown
    // away when it failed, in place when it is full.
    if (line.RecordingFailed()) {
        EndRecording(ch);
    } else if (line.RecordingFull()) {
        // Said as of the moment it filled, which a long step of the board's time may have passed.
        notices_.push_back({BoardNotice::Kind::RecordingFull,
                            line.RecordedTo() / sim::kSamplesPerMs, ch, line.RecordingPath(),
                            "reached the most a WAV file holds (" + audio::LongestWavText() + ")"});
        EndRecording(ch);
    }
}

void SimBoard::StopRecording(int ch, std::int64_t atMs)
{
    if (!At(ch).IsRecording()) return;
    RenderRecording(ch, atMs);
    if (At(ch).IsRecording()) EndRecording(ch);
}

// A recording that took its place replaces whatever the prompt cache knew of that file; one
// that failed is reported.
void SimBoard::EndRecording(int ch)
{
    SimLine& line = At(ch);
    const audio::RecordingFile::End end = line.FinishRecording();
    if (end == audio::RecordingFile::End::InPlace) {
        prompts_->Forget(audio::PromptCache::KeyFor(line.RecordingTargetPath()));
    } else if (end == audio::RecordingFile::End::Failed) {
        NoteRecordingFailure(ch, line.RecordingPath(), line.RecordingFailure());
    }
    if (listener_ != nullptr)
        listener_->RecordingFinished(
            line.FinishedRecording(end == audio::RecordingFile::End::InPlace));
    line.CloseRecording();
}

void SimBoard::NoteRecordingFailure(int ch, const std::string& programPath,
                                    const std::string& reason)
{
    At(ch).NoteFailedRecording(programPath, reason);
    notices_.push_back({BoardNotice::Kind::RecordingFailed, nowMs_, ch, programPath, reason});
}

// Writes out what has gathered of every running recording.
void SimBoard::WriteDueRecordedAudio()
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const SimLine& line = At(ch);
        if (line.IsRecording() &&
            nowMs_ * sim::kSamplesPerMs - line.RecordedTo() >= kWriteChunkSamples) {
            RenderRecording(ch, nowMs_);
        }
    }
}

int SimBoard::DrvRecordFile(int ch, const char* path, const char*, int, int, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    StopRecording(ch, nowMs_);
    std::string problem;
    std::unique_ptr<audio::RecordingFile> file =
        audio::RecordingFile::Create(audio::HostPath(path), problem);
    if (!file) {
        NoteRecordingFailure(ch, path, problem);
        return kError;
    }
    SimLine& line = At(ch);
    line.StartRecording(std::move(file), path, nowMs_);
    DecodePlayback(line);
    if (listener_ != nullptr) listener_->RecordingStarted(ch, line.RecordingPath());
    return kOk;
}

int SimBoard::DrvStopRecord(int ch)
{
    if (!InRange(ch)) return kError;
    StopRecording(ch, nowMs_);
    return kOk;
}

int SimBoard::DrvIsRecording(int ch)
{
    if (!InRange(ch)) return kError;
    return At(ch).IsRecording() ? 1 : 0;
}

int SimBoard::DrvRecordTime(int ch) { return InRange(ch) ? At(ch).RecordTime(nowMs_) : kError; }

int SimBoard::DrvRecordBytes(int ch) { return InRange(ch) ? At(ch).RecordBytes(nowMs_) : kError; }

}  // namespace switchboard
