/*
 * Mixes sources by moving through three modes. A first source that covers the whole stretch is
 * kept by pointer; any other goes into 32-bit sums, which Samples clips to 16 bits, so 30000 +
 * 10000 comes out as 32767. Until Reset sets a size, that size is 0 and Add drops what it is
 * given.
 */
#include "audio/AudioMix.h"

#include <algorithm>
#include <cstring>

namespace switchboard::audio {

void AudioMix::Reset(std::size_t count)
{
    mode_ = Mode::Silent;
    size_ = std::min(count, kMaxSamples);
    single_ = nullptr;
}

void AudioMix::Add(std::size_t at, const std::int16_t* samples, std::size_t count)
{
    // Tested before the subtraction below, which would wrap for a position past the end.
    if (at >= size_ || count == 0) return;
    count = std::min(count, size_ - at);
    if (mode_ == Mode::Silent && at == 0 && count == size_) {
        mode_ = Mode::Single;
        // Scratch is written again by the next source: keep a copy.
        if (samples == scratch_.data()) {
            std::memcpy(out_.data(), samples, count * sizeof(std::int16_t));
            samples = out_.data();
        }
        single_ = samples;
        return;
    }
    StartSumming();
    for (std::size_t i = 0; i < count; ++i) sum_[at + i] += samples[i];
}

void AudioMix::StartSumming()
{
    if (mode_ == Mode::Summed) return;
    if (mode_ == Mode::Single) {
        for (std::size_t i = 0; i < size_; ++i) sum_[i] = single_[i];
    } else {
        std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(size_), 0);
    }
    mode_ = Mode::Summed;
}

const std::int16_t* AudioMix::Samples()
{
    if (mode_ == Mode::Single) return single_;
    // Zeroes the sums, and from here Silent() answers false.
    if (mode_ == Mode::Silent) StartSumming();
    for (std::size_t i = 0; i < size_; ++i)
        out_[i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768, 32767));
    return out_.data();
}

}  // namespace switchboard::audio
