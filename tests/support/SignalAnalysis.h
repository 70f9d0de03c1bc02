#pragma once

// Measuring what a line carried, from the samples of a file: the share of a frequency in a
// stretch (Goertzel), and where a known sound lies in a longer one.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace switchboard::testing {

using Samples = std::vector<short>;

inline double Energy(const Samples& samples, std::size_t from, std::size_t count)
{
    double energy = 0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
        energy += static_cast<double>(samples[i]) * samples[i];
    return energy;
}

// The share (0 to 1) of the stretch's power that lies at `frequency` Hz, at 8 kHz: 1 for a
// pure tone at that frequency, about 0.5 for each of two tones of equal level, 0 for silence.
inline double ToneShare(const Samples& samples, std::size_t from, std::size_t count,
                        double frequency)
{
    const double energy = Energy(samples, from, count);
    if (energy == 0) return 0;
    const double coefficient = 2 * std::cos(2 * 3.14159265358979323846 * frequency / 8000);
    double previous = 0, beforePrevious = 0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return 2 * power / (static_cast<double>(count) * energy);
}

// Where `needle` appears sample for sample in `haystack`, at or after `from`.
inline std::optional<std::size_t> FindExactly(const Samples& haystack, const Samples& needle,
                                              std::size_t from = 0)
{
    std::size_t loud = 0;  // a sample that rules out most places at once
    while (loud < needle.size() && std::abs(needle[loud]) < 100) ++loud;
    if (loud == needle.size() || needle.size() > haystack.size()) return std::nullopt;
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        if (haystack[at + loud] != needle[loud]) continue;
        bool same = true;
        for (std::size_t i = 0; i < needle.size() && same; ++i)
            same = haystack[at + i] == needle[i];
        if (same) return at;
    }
    return std::nullopt;
}

// The normalised correlation of two stretches of equal length: 1 for the same sound at any level.
inline double Correlation(const Samples& a, std::size_t aFrom, const Samples& b, std::size_t bFrom,
                          std::size_t count)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = a[aFrom + i], y = b[bFrom + i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

// The best correlation of `part` with a stretch of a voice said over and over, and where in the
// voice it begins.
struct LoopMatch {
    std::size_t phase = 0;
    double correlation = 0;
};
inline LoopMatch MatchInLoop(const Samples& voice, const Samples& part, std::size_t from,
                             std::size_t count)
{
    Samples looped = voice;
    while (looped.size() < voice.size() + count)
        looped.insert(looped.end(), voice.begin(), voice.end());
    // A short loud window finds the phase; the whole stretch is then compared there.
    std::size_t window = 400, windowAt = from;
    double loudest = -1;
    for (std::size_t at = from; at + window <= from + count; at += window) {
        const double energy = Energy(part, at, window);
        if (energy > loudest) {
            loudest = energy;
            windowAt = at;
        }
    }
    LoopMatch best;
    for (std::size_t phase = 0; phase < voice.size(); ++phase) {
        const std::size_t voiceAt = phase + (windowAt - from);
        const double correlation = Correlation(looped, voiceAt, part, windowAt, window);
        if (correlation > best.correlation) best = {phase, correlation};
    }
    best.correlation = Correlation(looped, best.phase, part, from, count);
    return best;
}

}  // namespace switchboard::testing
