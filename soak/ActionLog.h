#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace switchboard::traffic {

// What the outside world did, channel by channel: the last few acts of each channel, to show
// beside a breach, and a digest of every act, so two runs can be compared whole.
class ActionLog {
public:
    explicit ActionLog(int channels);

    void Add(std::int64_t ms, int ch, const std::string& what);
    // The kept acts of a channel, oldest first, one a line: "  1234.500 s  keys 9".
    std::string Recent(int ch) const;
    std::uint64_t Digest() const { return digest_; }

private:
    static constexpr std::size_t kKept = 8;
    struct Entry {
        std::int64_t ms = 0;
        std::string what;
    };
    struct Recents {
        std::array<Entry, kKept> entries;
        std::size_t added = 0;
    };
    void Mix(const void* bytes, std::size_t size);

    std::vector<Recents> recent_;
    std::uint64_t digest_ = 14695981039346656037ull;  // FNV-1a offset basis
};

}  // namespace switchboard::traffic
