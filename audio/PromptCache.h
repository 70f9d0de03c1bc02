#pragma once

// Prompt files, so that a prompt played on every call is opened once for its length, and decoded
// once when someone needs to hear it. Entries are keyed by the absolute path, since the program
// changes the current directory at start. A file is trusted to stay as it was until whoever
// replaces it says so (Forget); a file that could not be read is tried again each time, and
// reported only the first time.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"

namespace switchboard::audio {

class PromptCache {
public:
    // The key of a host path: absolute, against the current directory as it is now.
    static std::string KeyFor(const std::string& hostPath);

    // The file's length and rate; lengthMs 0 (and the problem) when it cannot be read.
    AudioInfo InfoFor(const std::string& key);
    // The file at the line rate; null when it cannot be read.
    std::shared_ptr<const std::vector<std::int16_t>> SamplesFor(const std::string& key);
    // The file has been replaced: read it again next time.
    void Forget(const std::string& key);
    // True the first time it is asked about a file, so an unreadable file is reported once.
    bool FirstTimeUnreadable(const std::string& key);

private:
    struct Entry {
        AudioInfo info;
        std::shared_ptr<const std::vector<std::int16_t>> samples;  // null until asked for
    };
    std::map<std::string, Entry> entries_;
    std::set<std::string> unreadable_;
};

}  // namespace switchboard::audio
