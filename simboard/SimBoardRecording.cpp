#include <algorithm>
#include <cstdint>
#include <limits>

#include "simboard/SimBoardLine.h"

// Recording: the line's audio goes to a real file, written in chunks as time passes.

namespace switchboard {
namespace {

using sim::kError;
using sim::kOk;

// Recorded audio is written out once this much has gathered, so a long recording costs neither
// memory nor a write per tick.
constexpr std::int64_t kWriteChunkSamples = sim::kLineRate;

std::int16_t Clip(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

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

// What the line carries: the voice of this channel's party and of the party it is joined to.
void SimBoard::WriteRecordedAudio(int ch, std::int64_t toMs)
{
    Line& line = At(ch);
    const std::int64_t target = (toMs - line.recordStartMs) * sim::kSamplesPerMs;
    if (!line.recordFile || target <= line.samplesWritten) return;
    const Line* partner = line.connectedTo >= 0 ? &At(line.connectedTo) : nullptr;
    const bool silent = !line.voice && (partner == nullptr || !partner->voice);
    if (silent) {
        line.recordFile->WriteSilence(static_cast<std::size_t>(target - line.samplesWritten));
        line.samplesWritten = target;
        return;
    }
    const std::int64_t firstSample = line.recordStartMs * sim::kSamplesPerMs;
    while (line.samplesWritten < target) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            target - line.samplesWritten, static_cast<std::int64_t>(scratch_.size())));
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t sample =
                firstSample + line.samplesWritten + static_cast<std::int64_t>(i);
            int value = line.VoiceAt(sample);
            if (partner != nullptr) value += partner->VoiceAt(sample);
            scratch_[i] = Clip(value);
        }
        if (!line.recordFile->Write(scratch_.data(), count)) break;
        line.samplesWritten += static_cast<std::int64_t>(count);
    }
    // A file that takes no more ends the recording at once, as if it had been stopped.
    if (line.recordFile->Failed()) EndRecording(ch);
}

void SimBoard::StopRecording(int ch, std::int64_t atMs)
{
    if (!At(ch).recordFile) return;
    WriteRecordedAudio(ch, atMs);
    if (At(ch).recordFile) EndRecording(ch);
}

// The counters stop at what the file really took; a recording that failed is reported.
void SimBoard::EndRecording(int ch)
{
    Line& line = At(ch);
    const sim::RecordingFile::End end = line.recordFile->Finish();
    line.recordedSamples = line.recordFile->SamplesWritten();
    if (end == sim::RecordingFile::End::InPlace) {
        audioCache_->Forget(line.recordFile->TargetPath());
        line.failedRecordingPath.clear();
        line.failedRecordingReason.clear();
    } else if (end == sim::RecordingFile::End::Failed) {
        NoteRecordingFailure(ch, line.recordPath, line.recordFile->Failure());
    }
    if (listener_ != nullptr) ReportRecordingFinished(ch, end == sim::RecordingFile::End::InPlace);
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

// Audio already spoken on a line is written before who speaks on it changes.
void SimBoard::FlushRecordingsNear(int ch)
{
    WriteRecordedAudio(ch, nowMs_);
    const int partner = At(ch).connectedTo;
    if (partner >= 0) WriteRecordedAudio(partner, nowMs_);
}

// Writes out what has gathered of every running recording.
void SimBoard::WriteDueRecordedAudio()
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const Line& line = At(ch);
        if (line.recordFile &&
            (nowMs_ - line.recordStartMs) * sim::kSamplesPerMs - line.samplesWritten >=
                kWriteChunkSamples) {
            WriteRecordedAudio(ch, nowMs_);
        }
    }
}

int SimBoard::DrvRecordFile(int ch, const char* path, const char*, int, int, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    StopRecording(ch, nowMs_);
    Line& line = At(ch);
    std::string problem;
    line.recordFile = sim::RecordingFile::Create(sim::HostPath(path), problem);
    if (!line.recordFile) {
        NoteRecordingFailure(ch, path, problem);
        return kError;
    }
    line.recordPath = path;
    line.recordStartMs = nowMs_;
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
    return sim::Saturated(RecordedSamples(ch) / sim::kLineRate);
}

int SimBoard::DrvRecordBytes(int ch)
{
    if (!InRange(ch)) return kError;
    return sim::Saturated(RecordedSamples(ch) * sim::kLineBytesPerSecond / sim::kLineRate);
}

}  // namespace switchboard
