/*
 * Streams mono samples through one libsamplerate state, which carries its history from block to
 * block, so blocks must come in stream order. The float overload does the conversion. The 16-bit
 * one feeds it short blocks turned to floats, or copies the samples straight through when the
 * rates are equal.
 */
#include "audio/RateConverter.h"

#include <samplerate.h>

#include <algorithm>

namespace switchboard::audio {

namespace {
constexpr std::size_t kShortBlock = 1024;  // 16-bit samples taken in at a time
}

RateConverter::RateConverter(int fromRate, int toRate, Quality quality)
    : ratio_(static_cast<double>(toRate) / fromRate)
{
    // Without a state, the 16-bit Convert still copies, while the float one returns false.
    if (fromRate == toRate) return;
    int error = 0;
    state_ = src_new(quality == Quality::Fastest ? SRC_SINC_FASTEST : SRC_SINC_MEDIUM_QUALITY, 1,
                     &error);
}

bool RateConverter::Converts(int fromRate, int toRate)
{
    // The sign checks come first, which also keeps the division away from zero.
    return fromRate > 0 && toRate > 0 &&
           src_is_valid_ratio(static_cast<double>(toRate) / fromRate) != 0;
}

RateConverter::~RateConverter()
{
    if (state_ != nullptr) src_delete(state_);
}

bool RateConverter::Convert(const float* samples, std::size_t count, bool last,
                            std::vector<std::int16_t>& out)
{
    if (state_ == nullptr) return false;
    // 1024 samples from 16000 to 8000 Hz have the ratio 0.5 and get 512 + 64 = 576 places. The
    // buffers grow but never shrink, so later blocks of that size allocate nothing here.
    const auto room = static_cast<std::size_t>(static_cast<double>(count) * ratio_) + 64;
    if (floatsOut_.size() < room) {
        floatsOut_.resize(room);
        shortsOut_.resize(room);
    }
    SRC_DATA data{};
    data.data_in = samples;
    data.input_frames = static_cast<long>(count);
    data.src_ratio = ratio_;
    data.end_of_input = last ? 1 : 0;
    // The converter keeps some input back; at the end it is asked until it gives no more.
    do {
        data.data_out = floatsOut_.data();
        data.output_frames = static_cast<long>(floatsOut_.size());
        if (src_process(state_, &data) != 0) return false;
        src_float_to_short_array(floatsOut_.data(), shortsOut_.data(),
                                 static_cast<int>(data.output_frames_gen));
        out.insert(out.end(), shortsOut_.begin(), shortsOut_.begin() + data.output_frames_gen);
        data.data_in += data.input_frames_used;
        data.input_frames -= data.input_frames_used;
        // A round that neither takes nor gives samples would repeat forever while input remains.
        if (data.input_frames_used == 0 && data.output_frames_gen == 0) break;
    } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
    return true;
}

bool RateConverter::Convert(const std::int16_t* samples, std::size_t count,
                            std::vector<std::int16_t>& out)
{
    if (ratio_ == 1.0) {
        out.insert(out.end(), samples, samples + count);
        return true;
    }
    floatsIn_.resize(kShortBlock);
    for (std::size_t done = 0; done < count;) {
        const std::size_t part = std::min(kShortBlock, count - done);
        src_short_to_float_array(samples + done, floatsIn_.data(), static_cast<int>(part));
        // Not the last block: what the converter holds back stays in its state for the next call.
        if (!Convert(floatsIn_.data(), part, false, out)) return false;
        done += part;
    }
    return true;
}

}  // namespace switchboard::audio
