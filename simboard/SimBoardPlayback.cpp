#include <optional>
#include <string>

#include "audio/PromptCache.h"
#include "simboard/SimBoardResults.h"
#include "simboard/SimLine.h"

// Playback: a file plays for as long as the file lasts; a queue plays its files one after another.

namespace switchboard {

using sim::kError;
using sim::kOk;

void SimBoard::StartPlaying(SimLine& line, const std::string& programPath, std::int64_t atMs)
{
    RenderOwnAudio(line.Channel(), atMs);
    const std::string key = audio::PromptCache::KeyFor(audio::HostPath(programPath));
    const audio::AudioInfo info = prompts_->InfoFor(key);
    if (info.lengthMs == 0 && prompts_->FirstTimeUnreadable(key))
        notices_.push_back(
            {BoardNotice::Kind::UnreadableAudio, atMs, -1, programPath, info.problem});
    line.StartPlayback(programPath, key, info, atMs);
    // Decoded only for a line someone hears; the rest need the length alone.
    if (line.NeedsAudio() && info.lengthMs > 0) line.SetPlaybackAudio(prompts_->SamplesFor(key));
    if (listener_ != nullptr)
        listener_->PlaybackStarted(line.Channel(), programPath, info.lengthMs);
}

void SimBoard::StopPlaying(SimLine& line)
{
    RenderOwnAudio(line.Channel(), nowMs_);
    line.StopPlayback(nowMs_);
}

// A running queue starts each file the moment the one before it ends. Returns whether one
// started.
bool SimBoard::StartNextQueued(SimLine& line)
{
    const std::optional<std::string> next = line.TakeNextQueued();
    if (!next) return false;
    StartPlaying(line, *next, line.PlayEndMs());
    return true;
}

// A file starts playing undecoded on a line nobody hears; once someone does, it is decoded.
void SimBoard::DecodePlayback(SimLine& line)
{
    if (line.PlaybackAwaitsAudio(nowMs_))
        line.SetPlaybackAudio(prompts_->SamplesFor(line.PlaybackKey()));
}

int SimBoard::DrvPlayFile(int ch, const char* path, int, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    SimLine& line = At(ch);
    StopPlaying(line);
    StartPlaying(line, path, nowMs_);
    return line.IsPlaying(nowMs_) ? kOk : kError;
}

int SimBoard::DrvClearPlayQueue(int ch)
{
    if (!InRange(ch)) return kError;
    At(ch).ClearQueue();
    return kOk;
}

int SimBoard::DrvQueuePlayFile(int ch, const char* path, int, int)
{
    if (!InRange(ch) || path == nullptr) return kError;
    At(ch).Queue(path);
    return kOk;
}

int SimBoard::DrvPlayQueue(int ch)
{
    if (!InRange(ch)) return kError;
    SimLine& line = At(ch);
    StopPlaying(line);
    const std::optional<std::string> first = line.TakeNextQueued();
    if (!first) return kError;
    StartPlaying(line, *first, nowMs_);
    line.RunQueue();
    // Files that cannot be read take no time.
    while (line.NextQueuedFileDueBy(nowMs_) && StartNextQueued(line)) {}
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
    return At(ch).IsPlaying(nowMs_) ? 1 : 0;
}

int SimBoard::DrvPlayTime(int ch) { return InRange(ch) ? At(ch).PlayTime(nowMs_) : kError; }

int SimBoard::DrvPlayBytes(int ch) { return InRange(ch) ? At(ch).PlayBytes(nowMs_) : kError; }

}  // namespace switchboard
