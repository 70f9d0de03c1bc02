#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace switchboard::traffic {

// The one source of chance of a traffic run. The engine's output is fixed by the C++ standard,
// but the standard distributions are not (each library maps the bits its own way), so the
// mapping onto ranges is done here, in whole numbers only: the same seed gives the same run on
// every compiler and library.
class TrafficRandom {
public:
    explicit TrafficRandom(std::uint64_t seed) : engine_(seed) {}

    // A whole number from 0 to count - 1, each as likely as the others (count > 0).
    std::uint64_t Below(std::uint64_t count);
    // A whole number from low to high, both included (low <= high).
    std::int64_t Between(std::int64_t low, std::int64_t high);
    // True `perMille` times in a thousand.
    bool Chance(int perMille) { return static_cast<int>(Below(1000)) < perMille; }
    // An index into `weights`, each as likely as its weight (at least one weight above 0).
    std::size_t Weighted(const int* weights, std::size_t count);
    template <std::size_t N>
    std::size_t Weighted(const int (&weights)[N])
    {
        return Weighted(weights, N);
    }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }
    // A wait of `meanMs` on average: anything from 0 to twice the mean, each as likely.
    std::int64_t AroundMs(std::int64_t meanMs) { return Between(0, 2 * meanMs); }

private:
    std::mt19937_64 engine_;
};

}  // namespace switchboard::traffic
