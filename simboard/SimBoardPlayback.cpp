#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "simboard/SimBoardLine.h"

// Playback: a file plays for as long as the file lasts; a queue plays its files one after another.

namespace switchboard {

using sim::kError;
using sim::kOk;

std::string SimBoard::AudioCache::KeyFor(const std::string& hostPath)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return hostPath;
    return (current / std::filesystem::u8path(hostPath)).lexically_normal().u8string();
}

audio::AudioInfo SimBoard::AudioCache::InfoFor(const std::string& key)
{
    const auto known = entries.find(key);
    if (known != entries.end()) return known->second.info;
    const audio::AudioInfo info = audio::ReadAudioInfo(key);
    if (info.lengthMs > 0) entries.emplace(key, Entry{info, nullptr});
    return info;
}

std::shared_ptr<const std::vector<std::int16_t>> SimBoard::AudioCache::SamplesFor(
    const std::string& key)
{
    if (InfoFor(key).lengthMs == 0) return nullptr;
    Entry& entry = entries.at(key);
    if (!entry.samples) entry.samples = audio::DecodeAudio(key);
    return entry.samples;
}

void SimBoard::AudioCache::Forget(const std::string& key) { entries.erase(key); }

bool SimBoard::AudioCache::FirstTimeUnreadable(const std::string& key)
{
    return unreadable.insert(key).second;
}

bool SimBoard::IsPlaying(const Line& line) const { return nowMs_ < line.playEndMs; }

void SimBoard::StartPlaying(Line& line, const std::string& programPath, std::int64_t atMs)
{
    RenderOwnAudio(line.channel, atMs);
    const std::string key = AudioCache::KeyFor(audio::HostPath(programPath));
    const audio::AudioInfo info = audioCache_->InfoFor(key);
    if (info.lengthMs == 0 && audioCache_->FirstTimeUnreadable(key))
        notices_.push_back(
            {BoardNotice::Kind::UnreadableAudio, atMs, -1, programPath, info.problem});
    line.playPath = programPath;
    line.playKey = info.lengthMs > 0 ? key : std::string();
    line.playAudio.reset();
    line.playStartMs = atMs;
    line.playEndMs = atMs + info.lengthMs;
    line.playBytesPerSecond = info.bytesPerSecond;
    // Decoded only for a line someone hears; the rest need the length alone.
    if (line.NeedsAudio() && info.lengthMs > 0) line.playAudio = audioCache_->SamplesFor(key);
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
