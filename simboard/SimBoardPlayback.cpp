#include <string>
#include <utility>

#include "audio/PromptCache.h"
#include "simboard/SimBoardLine.h"

// Playback: a file plays for as long as the file lasts; a queue plays its files one after another.

namespace switchboard {

using sim::kError;
using sim::kOk;

bool SimBoard::IsPlaying(const Line& line) const { return nowMs_ < line.playEndMs; }

void SimBoard::StartPlaying(Line& line, const std::string& programPath, std::int64_t atMs)
{
    RenderOwnAudio(line.channel, atMs);
    const std::string key = audio::PromptCache::KeyFor(audio::HostPath(programPath));
    const audio::AudioInfo info = prompts_->InfoFor(key);
    if (info.lengthMs == 0 && prompts_->FirstTimeUnreadable(key))
        notices_.push_back(
            {BoardNotice::Kind::UnreadableAudio, atMs, -1, programPath, info.problem});
    line.playPath = programPath;
    line.playKey = info.lengthMs > 0 ? key : std::string();
    line.playAudio.reset();
    line.playStartMs = atMs;
    line.playEndMs = atMs + info.lengthMs;
    line.playBytesPerSecond = info.bytesPerSecond;
    // Decoded only for a line someone hears; the rest need the length alone.
    if (line.NeedsAudio() && info.lengthMs > 0) line.playAudio = prompts_->SamplesFor(key);
    if (listener_ != nullptr) listener_->PlaybackStarted(line.channel, programPath, info.lengthMs);
}

void SimBoard::StopPlaying(Line& line)
{
    RenderOwnAudio(line.channel, nowMs_);
    line.playEndMs = std::min(line.playEndMs, nowMs_);
    line.queueRunning = false;
}

// A running queue starts each file the moment the one before it ends. Returns whether one
// started.
bool SimBoard::StartNextQueued(Line& line)
{
    if (line.queue.empty()) {
        line.queueRunning = false;
        return false;
    }
    const std::string next = std::move(line.queue.front());
    line.queue.pop_front();
    StartPlaying(line, next, line.playEndMs);
    return true;
}

int SimBoard::DrvPlayFile(int ch, const char* path, int, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    Line& line = At(ch);
    StopPlaying(line);
    StartPlaying(line, path, nowMs_);
    return IsPlaying(line) ? kOk : kError;
}

int SimBoard::DrvClearPlayQueue(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).queue.clear();
    return kOk;
}

int SimBoard::DrvQueuePlayFile(int ch, const char* path, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    At(ch).queue.emplace_back(path);
    return kOk;
}

int SimBoard::DrvPlayQueue(int ch)
{
    if (!InRange(ch)) return kError;
    Line& line = At(ch);
    StopPlaying(line);
    if (line.queue.empty()) return kError;
    const std::string first = std::move(line.queue.front());
    line.queue.pop_front();
    StartPlaying(line, first, nowMs_);
    line.queueRunning = true;
    // Files that cannot be read take no time.
    while (line.queueRunning && line.playEndMs <= nowMs_ && StartNextQueued(line)) {}
    return kOk;
}

int SimBoard::DrvStopPlay(int ch)
{
    if (!InRange(ch)) return kError;
    StopPlaying(At(ch));
    return kOk;
}

int SimBoard::DrvIsPlaying(int ch)
{
    if (!InRange(ch)) return kError;
    return IsPlaying(At(ch)) ? 1 : 0;
}

int SimBoard::DrvPlayTime(int ch)
{
    if (!InRange(ch)) return kError;
    const Line& line = At(ch);
    return sim::Saturated((std::min(nowMs_, line.playEndMs) - line.playStartMs) / 1000);
}

int SimBoard::DrvPlayBytes(int ch)
{
    if (!InRange(ch)) return kError;
    const Line& line = At(ch);
    const std::int64_t playedMs = std::min(nowMs_, line.playEndMs) - line.playStartMs;
    return sim::Saturated(playedMs * line.playBytesPerSecond / 1000);
}

}  // namespace switchboard
