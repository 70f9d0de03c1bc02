#include "soak/TrafficRandom.h"

namespace switchboard::traffic {

// Draws are thrown away below 2^64 mod count, so that what is left is a whole number of
// rounds of 0 .. count - 1 and the remainder favours no value.
std::uint64_t TrafficRandom::Below(std::uint64_t count)
{
    const std::uint64_t unfairBelow = (0 - count) % count;
    std::uint64_t draw = engine_();
    while (draw < unfairBelow) draw = engine_();
    return draw % count;
}

std::int64_t TrafficRandom::Between(std::int64_t low, std::int64_t high)
{
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(Below(span));
}

std::size_t TrafficRandom::Weighted(const int* weights, std::size_t count)
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += static_cast<std::uint64_t>(weights[i]);
    std::uint64_t draw = Below(total);
    for (std::size_t i = 0; i < count; ++i) {
        const auto weight = static_cast<std::uint64_t>(weights[i]);
        if (draw < weight) return i;
        draw -= weight;
    }
    return count - 1;
}

}  // namespace switchboard::traffic
