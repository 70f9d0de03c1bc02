/*
 * Keeps one line's account of the file it plays and the file it records into. Playback is held as
 * a start time, an end time worked out from the file's length and, once handed over, the decoded
 * sound; the queue supplies the next path. A recording goes from StartRecording through repeated
 * Record calls to FinishRecording, and these share the file that StartRecording took over, so it
 * must come first. Playback times are in milliseconds, while recorded sound is counted in samples.
 */
#include <algorithm>
#include <limits>
#include <utility>

#include "audio/AudioMix.h"
#include "simboard/SimBoardTimings.h"
#include "simboard/SimLine.h"

// The files on a line: the one it plays (a queue plays its files one after another) and the one
// it records into.

namespace switchboard {
// ---------------------------------------------------------------------------------------------
// Playback

void SimLine::StartPlayback(const std::string& programPath, const std::string& key,
                            const audio::AudioInfo& info, std::int64_t atMs)
{
    playPath_ = programPath;
    // A file without length gets no key, so PlaybackAwaitsAudio does not ask for its sound.
    playKey_ = info.lengthMs > 0 ? key : std::string();
    playAudio_.reset();
    playStartMs_ = atMs;
    playEndMs_ = atMs + info.lengthMs;
    playBytesPerSecond_ = info.bytesPerSecond;
}

void SimLine::SetPlaybackAudio(std::shared_ptr<const std::vector<std::int16_t>> samples)
{
    playAudio_ = std::move(samples);
}

bool SimLine::PlaybackAwaitsAudio(std::int64_t nowMs) const
{
    return !playAudio_ && !playKey_.empty() && nowMs < playEndMs_;
}

void SimLine::StopPlayback(std::int64_t nowMs)
{
    // The minimum keeps an end already passed: stopping at 5000 ms a file that ended at 3000 ms
    // leaves 3000.
    playEndMs_ = std::min(playEndMs_, nowMs);
    queueRunning_ = false;
}

std::optional<std::string> SimLine::TakeNextQueued()
{
    if (queue_.empty()) {
        // The run ends on the call that finds the queue empty, not when the last path is taken, as
        // that file has yet to play.
        queueRunning_ = false;
        return std::nullopt;
    }
    std::string next = std::move(queue_.front());
    queue_.pop_front();
    return next;
}

// ---------------------------------------------------------------------------------------------
// Recording

void SimLine::StartRecording(std::unique_ptr<audio::RecordingFile> file,
                             const std::string& programPath, std::int64_t nowMs)
{
    recordFile_ = std::move(file);
    recordPath_ = programPath;
    recordStartMs_ = nowMs;
    samplesWritten_ = 0;
    recordedSamples_ = 0;
}

// A trunk's recording ends when the far end's hang-up is detected (the release count reaching
// 2), and after a limit; an extension's runs until it is stopped.
std::int64_t SimLine::RecordingAutoEndMs() const
{
    if (!IsTrunk()) return std::numeric_limits<std::int64_t>::max();
    std::int64_t end = recordStartMs_ + sim::kTrunkRecordingLimitMs;
    if (party_ == OutsideParty::HungUp) {
        // A hang-up from before the recording could put the end earlier than the start; the inner
        // maximum makes such a recording end at its start instead.
        end = std::min(end, std::max(hangupAtMs_ + sim::kSecondReleaseStepMs, recordStartMs_));
    }
    return end;
}

std::int64_t SimLine::RecordedTo() const
{
    return recordStartMs_ * sim::kSamplesPerMs + samplesWritten_;
}

bool SimLine::Record(audio::AudioMix& mix)
{
    // Takes no more than the file has room for: a mix of 160 samples with room for 100 writes and
    // counts 100.
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(mix.Size()), recordFile_->Room()));
    if (mix.Silent()) {
        recordFile_->WriteSilence(count);
    } else if (!recordFile_->Write(mix.Samples(), count)) {
        return false;
    }
    samplesWritten_ += static_cast<std::int64_t>(count);
    return !recordFile_->Full();
}

audio::RecordingFile::End SimLine::FinishRecording()
{
    const audio::RecordingFile::End end = recordFile_->Finish();
    recordedSamples_ = recordFile_->SamplesWritten();
    // An earlier failure stays noted until a recording ends in place.
    if (end == audio::RecordingFile::End::InPlace) {
        failedRecordingPath_.clear();
        failedRecordingReason_.clear();
    }
    return end;
}

SimFinishedRecording SimLine::FinishedRecording(bool inPlace) const
{
    SimFinishedRecording finished;
    finished.channel = channel_;
    finished.programPath = recordPath_;
    finished.filePath = recordFile_->TargetPath();
    finished.samples = samplesWritten_;
    finished.inPlace = inPlace;
    return finished;
}

void SimLine::NoteFailedRecording(const std::string& programPath, const std::string& reason)
{
    failedRecordingPath_ = programPath;
    failedRecordingReason_ = reason;
}

}  // namespace switchboard
