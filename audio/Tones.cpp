/*
 * Computes call tones and key tones from the sample position alone. No state is kept between
 * calls, so a caller that advances `from` by `count` gets blocks that join without a jump.
 * RenderTone switches a shared 450 Hz table on and off by a cadence, while RenderKeyTone adds two
 * sines. When either returns false, `out` has not been written.
 */
#include "audio/Tones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "audio/AudioFiles.h"

namespace switchboard::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kToneLevel = 8000;     // about -12 dB below full scale
// Two peaks together reach 10000 at most, so the sum fits 16 bits without clipping.
constexpr int kKeyToneLevel = 5000;  // each of the two frequencies of a key

// 450 Hz makes exactly 9 cycles in 160 samples at 8 kHz, so one table holds it whole.
constexpr std::size_t kTableSamples = 160;
const std::array<std::int16_t, kTableSamples>& Table450()
{
    static const std::array<std::int16_t, kTableSamples> table = [] {
        std::array<std::int16_t, kTableSamples> samples{};
        for (std::size_t i = 0; i < kTableSamples; ++i)
            samples[i] = static_cast<std::int16_t>(
                std::lround(kToneLevel * std::sin(2 * kPi * 9 * static_cast<double>(i) /
                                                  static_cast<double>(kTableSamples))));
        return samples;
    }();
    return table;
}

struct Cadence {
    std::int64_t onSamples;
    std::int64_t periodSamples;
};

Cadence CadenceOf(Tone tone)
{
    // On for 8000 samples of every 40000: 1 s of sound, 4 s of silence. Other tones get 2800 of
    // 5600, 350 ms each way.
    if (tone == Tone::RingBack) return {1 * kLineRate, 5 * kLineRate};
    return {350 * kLineRate / 1000, 700 * kLineRate / 1000};
}

// The row and column frequencies of the keypad.
bool KeyFrequencies(char key, double& low, double& high)
{
    static const char* const kRows[] = {"123A", "456B", "789C", "*0#D"};
    static const double kLow[] = {697, 770, 852, 941};
    static const double kHigh[] = {1209, 1336, 1477, 1633};
    for (int row = 0; row < 4; ++row) {
        const char* column = std::strchr(kRows[row], key);
        // strchr also finds the terminating zero, which would give column 4, past the end of
        // kHigh. For '6' the row is 1 and the column 2: 770 and 1477 Hz.
        if (key == '\0' || column == nullptr) continue;
        low = kLow[row];
        high = kHigh[column - kRows[row]];
        return true;
    }
    return false;
}

}  // namespace

bool RenderTone(Tone tone, std::int64_t from, std::size_t count, std::int16_t* out)
{
    const Cadence cadence = CadenceOf(tone);
    const auto& table = Table450();
    bool sounded = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t at = from + static_cast<std::int64_t>(i);
        // Positions before the start must be ruled out first: their remainder is zero or negative
        // and would pass as on.
        const bool on = at >= 0 && at % cadence.periodSamples < cadence.onSamples;
        if (on && !sounded) {
            // Silence is written only once a sound turns up. With a period of 5600, `from` 5500
            // and `count` 160, the first 100 samples are zeroed here.
            std::fill(out, out + i, std::int16_t{0});
            sounded = true;
        }
        // Both periods, 40000 and 5600, are multiples of 160, so each burst begins at the table's
        // first sample, a zero.
        if (sounded) out[i] = on ? table[static_cast<std::size_t>(at) % kTableSamples] : 0;
    }
    return sounded;
}

bool RenderKeyTone(char key, std::int64_t from, std::size_t count, std::int16_t* out)
{
    double low = 0, high = 0;
    const std::int64_t end = from + static_cast<std::int64_t>(count);
    if (!KeyFrequencies(key, low, high) || end <= 0 || from >= kKeyToneSamples) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t at = from + static_cast<std::int64_t>(i);
        if (at < 0 || at >= kKeyToneSamples) {
            out[i] = 0;
            continue;
        }
        const double t = static_cast<double>(at) / kLineRate;
        out[i] = static_cast<std::int16_t>(std::lround(
            kKeyToneLevel * (std::sin(2 * kPi * low * t) + std::sin(2 * kPi * high * t))));
    }
    return true;
}

}  // namespace switchboard::audio
