#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SRC_STATE_tag;  // libsamplerate's converter, kept out of this header's includes

namespace switchboard::audio {

// A stream of mono samples converted from one rate to another with libsamplerate, a block at a
// time: prompts at other rates than the line's, and the handset's sound device.
class RateConverter {
public:
    enum class Quality {
        Fastest,  // live sound, converted as it comes
        Medium,   // files, converted once
    };
    RateConverter(int fromRate, int toRate, Quality quality);
    // Whether a stream can be converted between these rates: libsamplerate takes ratios up to
    // kLargestRatio either way.
    static constexpr int kLargestRatio = 256;
    static bool Converts(int fromRate, int toRate);
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Appends the converted samples to `out`. `last` ends the stream: what the converter still
    // holds back comes out too. False when libsamplerate fails; what came out before stays.
    bool Convert(const float* samples, std::size_t count, bool last,
                 std::vector<std::int16_t>& out);
    // The same for 16-bit samples of a stream that does not end; equal rates pass them through.
    bool Convert(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out);

private:
    double ratio_;
    SRC_STATE_tag* state_ = nullptr;
    std::vector<float> floatsIn_, floatsOut_;
    std::vector<short> shortsOut_;
};

}  // namespace switchboard::audio
