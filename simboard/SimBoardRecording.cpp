#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio/AudioMix.h"
#include "audio/PromptCache.h"
#include "simboard/SimBoardLine.h"

// Recording: the line's audio goes to a real file, written in chunks as time passes.

namespace switchboard {
namespace {

using sim::kError;
using sim::kOk;

// Recorded audio is written out once this much has gathered, so a long recording costs neither
// memory nor a write per tick.
constexpr std::int64_t kWriteChunkSamples = audio::kLineRate;

}  // namespace

std::int64_t SimBoard::RecordingAutoEndMs(int ch) const
{
    if (!IsTrunk(ch)) return std::numeric_limits<std::int64_t>::max();
    const Line& line = At(ch);
    std::int64_t end = line.recordStartMs + sim::kTrunkRecordingLimitMs;
    if (line.party == OutsideParty::HungUp) {
        end = std::min(end,
                       std::max(line.hangupAtMs + sim::kSecondReleaseStepMs, line.recordStartMs));
    }
    return end;
}

// A recording holds the line: what its party says mixed with what it hears.
void SimBoard::RenderRecording(int ch, std::int64_t toMs)
{
    Line& line = At(ch);
    const std::int64_t target = (toMs - line.recordStartMs) * sim::kSamplesPerMs;
    if (!line.recordFile || target <= line.samplesWritten) return;
    const std::int64_t firstSample = line.recordStartMs * sim::kSamplesPerMs;
    while (line.samplesWritten < target) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            target - line.samplesWritten, static_cast<std::int64_t>(audio::AudioMix::kMaxSamples)));
        const std::int64_t from = firstSample + line.samplesWritten;
        mix_->Reset(count);
        AddSaid(ch, from, *mix_);
        AddHeard(ch, from, *mix_);
        if (mix_->Silent()) {
            line.recordFile->WriteSilence(count);
        } else if (!line.recordFile->Write(mix_->Samples(), count)) {
            break;
        }
        line.samplesWritten += static_cast<std::int64_t>(count);
    }
    // A file that takes no more ends the recording at once, as if it had been stopped.
    if (line.recordFile->Failed()) EndRecording(ch);
}

void SimBoard::StopRecording(int ch, std::int64_t atMs)
{
    if (!At(ch).recordFile) return;
    RenderRecording(ch, atMs);
    if (At(ch).recordFile) EndRecording(ch);
}

// The counters stop at what the file really took; a recording that failed is reported.
void SimBoard::EndRecording(int ch)
{
    Line& line = At(ch);
    const audio::RecordingFile::End end = line.recordFile->Finish();
    line.recordedSamples = line.recordFile->SamplesWritten();
    if (end == audio::RecordingFile::End::InPlace) {
        prompts_->Forget(audio::PromptCache::KeyFor(line.recordFile->TargetPath()));
        line.failedRecordingPath.clear();
        line.failedRecordingReason.clear();
    } else if (end == audio::RecordingFile::End::Failed) {
        NoteRecordingFailure(ch, line.recordPath, line.recordFile->Failure());
    }
    if (listener_ != nullptr)
        ReportRecordingFinished(ch, end == audio::RecordingFile::End::InPlace);
    line.recordFile.reset();
}

void SimBoard::NoteRecordingFailure(int ch, const std::string& programPath,
                                    const std::string& reason)
{
    Line& line = At(ch);
    line.failedRecordingPath = programPath;
    line.failedRecordingReason = reason;
    notices_.push_back({BoardNotice::Kind::RecordingFailed, nowMs_, ch, programPath, reason});
}

// Writes out what has gathered of every running recording.
void SimBoard::WriteDueRecordedAudio()
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const Line& line = At(ch);
        if (line.recordFile &&
            (nowMs_ - line.recordStartMs) * sim::kSamplesPerMs - line.samplesWritten >=
                kWriteChunkSamples) {
            RenderRecording(ch, nowMs_);
        }
    }
}

int SimBoard::DrvRecordFile(int ch, const char* path, const char*, int, int, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    StopRecording(ch, nowMs_);
    Line& line = At(ch);
    std::string problem;
    line.recordFile = audio::RecordingFile::Create(audio::HostPath(path), problem);
    if (!line.recordFile) {
        NoteRecordingFailure(ch, path, problem);
        return kError;
    }
    line.recordPath = path;
    line.recordStartMs = nowMs_;
    DecodePlayback(line);
    line.samplesWritten = 0;
    line.recordedSamples = 0;
    if (listener_ != nullptr) listener_->RecordingStarted(ch, line.recordPath);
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
    return At(ch).recordFile ? 1 : 0;
}

// While a recording runs its counters follow the time; once it ended they hold what the file
// really took.
std::int64_t SimBoard::RecordedSamples(int ch) const
{
    const Line& line = At(ch);
    if (!line.recordFile) return line.recordedSamples;
    return (nowMs_ - line.recordStartMs) * sim::kSamplesPerMs;
}

int SimBoard::DrvRecordTime(int ch)
{
    if (!InRange(ch)) return kError;
    return sim::Saturated(RecordedSamples(ch) / audio::kLineRate);
}

int SimBoard::DrvRecordBytes(int ch)
{
    if (!InRange(ch)) return kError;
    return sim::Saturated(RecordedSamples(ch) * audio::kLineBytesPerSecond / audio::kLineRate);
}

}  // namespace switchboard
