#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "simboard/SimBoardLine.h"

// Playback: a file plays for as long as the file lasts; a queue plays its files one after another.

namespace switchboard {

using sim::kError;
using sim::kOk;

namespace {

std::string CacheKeyFor(const std::string& hostPath)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return hostPath;
    return (current / std::filesystem::u8path(hostPath)).lexically_normal().u8string();
}

}  // namespace

sim::AudioInfo SimBoard::AudioCache::InfoFor(const std::string& hostPath)
{
    const std::string key = CacheKeyFor(hostPath);
    const auto known = entries.find(key);
    if (known != entries.end()) return known->second;
    const sim::AudioInfo info = sim::ReadAudioInfo(hostPath);
    if (info.lengthMs > 0) entries.emplace(key, info);
    return info;
}

void SimBoard::AudioCache::Forget(const std::string& hostPath)
{
    entries.erase(CacheKeyFor(hostPath));
}

bool SimBoard::AudioCache::FirstTimeUnreadable(const std::string& hostPath)
{
    return unreadable.insert(CacheKeyFor(hostPath)).second;
}

bool SimBoard::IsPlaying(const Line& line) const { return nowMs_ < line.playEndMs; }

void SimBoard::StartPlaying(Line& line, const std::string& programPath, std::int64_t atMs)
{
    const std::string hostPath = sim::HostPath(programPath);
    const sim::AudioInfo info = audioCache_->InfoFor(hostPath);
    if (info.lengthMs == 0 && audioCache_->FirstTimeUnreadable(hostPath))
        notices_.push_back(
            {BoardNotice::Kind::UnreadableAudio, atMs, -1, programPath, info.problem});
    line.playPath = programPath;
    line.playStartMs = atMs;
    line.playEndMs = atMs + info.lengthMs;
    line.playBytesPerSecond = info.bytesPerSecond;
    if (listener_ != nullptr) listener_->PlaybackStarted(line.channel, programPath, info.lengthMs);
}

void SimBoard::StopPlaying(Line& line)
{
    line.playEndMs = std::min(line.playEndMs, nowMs_);
    line.queueRunning = false;
}

// A running queue starts each file the moment the one before it ends.
void SimBoard::RunQueue(Line& line, std::int64_t toMs)
{
    while (line.queueRunning && line.playEndMs <= toMs) {
        if (line.queue.empty()) {
            line.queueRunning = false;
            return;
        }
        const std::string next = std::move(line.queue.front());
        line.queue.pop_front();
        StartPlaying(line, next, line.playEndMs);
    }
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
    RunQueue(line, nowMs_);  // files that cannot be read take no time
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
