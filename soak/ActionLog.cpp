/*
 * Keeps the latest acts of each channel in a small ring and folds every act into one running
 * digest. Add feeds both; Recent reads a ring back in order.
 */
#include "soak/ActionLog.h"

#include "app/SecondsText.h"

namespace switchboard::traffic {

ActionLog::ActionLog(int channels) : recent_(static_cast<std::size_t>(channels)) {}

void ActionLog::Add(std::int64_t ms, int ch, const std::string& what)
{
    Mix(&ms, sizeof ms);
    Mix(&ch, sizeof ch);
    Mix(what.data(), what.size());
    // at() throws for a channel outside the log, whereas Recent answers with empty text.
    Recents& recents = recent_.at(static_cast<std::size_t>(ch));
    Entry& entry = recents.entries[recents.added % kKept];
    entry.ms = ms;
    entry.what = what;
    ++recents.added;
}

std::string ActionLog::Recent(int ch) const
{
    if (ch < 0 || static_cast<std::size_t>(ch) >= recent_.size()) return {};
    const Recents& recents = recent_[static_cast<std::size_t>(ch)];
    // After 10 acts the ring of 8 holds acts 2 to 9, so reading starts at slot 2 and wraps round
    // to slots 0 and 1.
    const std::size_t first = recents.added > kKept ? recents.added - kKept : 0;
    std::string text;
    for (std::size_t i = first; i < recents.added; ++i) {
        const Entry& entry = recents.entries[i % kKept];
        text += "  " + SecondsText(entry.ms) + " s  " + entry.what + "\n";
    }
    return text;
}

// FNV-1a over the bytes: the digest depends on every act, its time and its channel, in order.
void ActionLog::Mix(const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        digest_ ^= byte[i];
        digest_ *= 1099511628211ull;
    }
}

}  // namespace switchboard::traffic
