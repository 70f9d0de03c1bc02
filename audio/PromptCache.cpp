/*
 * Keeps lengths and decoded samples in one map, filled in two steps: InfoFor makes the entry, and
 * SamplesFor decodes into it on first use.
 */
#include "audio/PromptCache.h"

#include <filesystem>
#include <system_error>

namespace switchboard::audio {

std::string PromptCache::KeyFor(const std::string& hostPath)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return hostPath;
    // "a/../b.wav" and "b.wav" give the same key; an absolute hostPath replaces the current
    // directory.
    return (current / std::filesystem::u8path(hostPath)).lexically_normal().u8string();
}

AudioInfo PromptCache::InfoFor(const std::string& key)
{
    const auto known = entries_.find(key);
    if (known != entries_.end()) return known->second.info;
    const AudioInfo info = ReadAudioInfo(key);
    if (info.lengthMs > 0) entries_.emplace(key, Entry{info, nullptr});
    return info;
}

std::shared_ptr<const std::vector<std::int16_t>> PromptCache::SamplesFor(const std::string& key)
{
    if (InfoFor(key).lengthMs == 0) return nullptr;
    // InfoFor has stored every file with a length above 0, so at() finds the entry.
    Entry& entry = entries_.at(key);
    if (!entry.samples) entry.samples = DecodeAudio(key);
    return entry.samples;
}

void PromptCache::Forget(const std::string& key) { entries_.erase(key); }

bool PromptCache::FirstTimeUnreadable(const std::string& key)
{
    return unreadable_.insert(key).second;
}

}  // namespace switchboard::audio
