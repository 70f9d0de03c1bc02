#pragma once

// One stretch of a line's audio, put together from the sources that sound in it. It keeps the
// common cases cheap: a stretch nothing was added to is silence, one source covering the whole
// stretch is used as it is, and only two or more sources are summed (and clipped).

#include <array>
#include <cstddef>
#include <cstdint>

namespace switchboard::audio {

class AudioMix {
public:
    static constexpr std::size_t kMaxSamples = 1024;

    // Starts a silent stretch of `count` samples (at most kMaxSamples).
    void Reset(std::size_t count);
    std::size_t Size() const { return size_; }

    // Adds `count` samples at position `at` of the stretch. The samples must stay as they are
    // until the stretch is taken, unless they are Scratch().
    void Add(std::size_t at, const std::int16_t* samples, std::size_t count);

    bool Silent() const { return mode_ == Mode::Silent; }
    // The stretch; valid until the next Reset or Add.
    const std::int16_t* Samples();

    // Room for a source to generate its samples into before adding them.
    std::int16_t* Scratch() { return scratch_.data(); }

private:
    enum class Mode { Silent, Single, Summed };
    void StartSumming();

    Mode mode_ = Mode::Silent;
    std::size_t size_ = 0;
    const std::int16_t* single_ = nullptr;
    std::array<std::int32_t, kMaxSamples> sum_{};
    std::array<std::int16_t, kMaxSamples> out_{};
    std::array<std::int16_t, kMaxSamples> scratch_{};
};

}  // namespace switchboard::audio
