// The handset's sound through PortAudio. The device's callback only moves samples between the
// device and two lock-free single-producer single-consumer queues (boost::lockfree): it takes
// no lock and allocates nothing. Rate conversion (libsamplerate) happens on the window's side.
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <boost/lockfree/spsc_queue.hpp>

#include "audio/AudioFiles.h"
#include "audio/RateConverter.h"
#include "simboard/panel/SoundDevice.h"
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace switchboard {
namespace {

constexpr int kQueueLimitMs = 80;  // the speaker's queue, at most: the sound lags no further
constexpr int kCushionMs = 40;     // put in again after the queue ran dry, against jitter

// The audio libraries below PortAudio (ALSA, JACK) print their probing of absent devices on
// standard error; a computer without sound is no error, so they are kept quiet while probing.
class QuietStandardError {
public:
    // Points descriptor 2 at /dev/null for this object's lifetime, since the libraries write there
    // directly. On Windows the constructor and destructor do nothing.
    QuietStandardError()
    {
#ifndef _WIN32
        // Text already buffered must go out before the switch, or it would end up in /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        // Without a saved copy there would be no way back, so a failed dup leaves standard error
        // as it was.
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
#endif
    }
    ~QuietStandardError()
    {
#ifndef _WIN32
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

using SampleQueue = boost::lockfree::spsc_queue<std::int16_t>;

// What the device's thread shares with the window's.
struct Streams {
    // Both queues hold one second of mono samples at the device's rate. Play relies on this size
    // when it works out how much is queued.
    explicit Streams(int rate)
        : toSpeaker(static_cast<std::size_t>(rate)),
          fromMicrophone(static_cast<std::size_t>(rate)),
          rate(rate)
    {
    }
    SampleQueue toSpeaker;
    SampleQueue fromMicrophone;
    int rate;
    std::atomic<int> latestLatencyUs{0};
    std::atomic<int> worstLatencyUs{0};
};

// Runs on the device's thread. The stream is mono 16-bit, so a frame is one sample and `frames`
// counts both. It is the consumer of toSpeaker and the producer of fromMicrophone, and must stay
// the sole one of each.
int OnDeviceBuffer(const void* input, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags, void* user)
{
    auto& streams = *static_cast<Streams*>(user);
    auto* out = static_cast<std::int16_t*>(output);
    const std::size_t played = streams.toSpeaker.pop(out, frames);
    // When the queue runs short the rest of the buffer becomes silence, as PortAudio would
    // otherwise play whatever the buffer held.
    std::fill(out + played, out + frames, std::int16_t{0});
    // The input is null when the stream was opened without a microphone. A full queue takes what
    // fits and the rest is lost, so the callback does not wait.
    if (input != nullptr)
        streams.fromMicrophone.push(static_cast<const std::int16_t*>(input), frames);
    // The newest sample queued now reaches the speaker after the rest of the queue, this buffer
    // and the device's own delay.
    if (played > 0) {
        // Some hosts give no usable time stamps; a difference that is not positive counts as no
        // delay.
        const double ahead = time->outputBufferDacTime > time->currentTime
                                 ? time->outputBufferDacTime - time->currentTime
                                 : 0.0;
        // At 8000 Hz, with 160 samples left, a buffer of 80 and 10 ms ahead, this is 240 / 8000 +
        // 0.010 = 0.040 s, stored as 40000 us.
        const double seconds =
            static_cast<double>(streams.toSpeaker.read_available() + frames) / streams.rate + ahead;
        const int us = static_cast<int>(seconds * 1e6);
        streams.latestLatencyUs.store(us, std::memory_order_relaxed);
        int worst = streams.worstLatencyUs.load(std::memory_order_relaxed);
        // A failed exchange reloads `worst`, so the loop ends once the stored value is at least
        // `us`. Relaxed order is enough because no other data is published through these numbers.
        while (us > worst && !streams.worstLatencyUs.compare_exchange_weak(
                                 worst, us, std::memory_order_relaxed)) {}
    }
    return paContinue;
}

// Owns the PortAudio library session and at most one open stream. A non-null stream_ means that
// streams_ and both converters exist, which Play and TakeCaptured rely on after testing stream_
// alone.
class PortAudioDevice : public SoundDevice {
public:
    PortAudioDevice()
    {
        const QuietStandardError quiet;
        const PaError error = Pa_Initialize();
        if (error != paNoError) {
            problem_ = std::string("声音设备无法使用：") + Pa_GetErrorText(error);
            return;
        }
        // Pa_Terminate may be called only to match a Pa_Initialize that succeeded, so the
        // destructor checks this flag.
        initialized_ = true;
        if (Pa_GetDefaultOutputDevice() == paNoDevice) problem_ = "这台电脑没有声音设备";
    }
    ~PortAudioDevice() override
    {
        // The stream has to be closed before the library is shut down.
        Stop();
        if (initialized_) Pa_Terminate();
    }

    std::string Problem() const override { return problem_; }

    bool Start() override
    {
        // A failed open also sets problem_, so after one failure this object refuses every later
        // Start.
        if (!problem_.empty()) return false;
        if (stream_ != nullptr) return true;
        const QuietStandardError quiet;
        const PaDeviceIndex output = Pa_GetDefaultOutputDevice();
        const PaDeviceIndex input = Pa_GetDefaultInputDevice();
        PaStreamParameters speaker{output, 1, paInt16,
                                   Pa_GetDeviceInfo(output)->defaultLowOutputLatency, nullptr};
        PaStreamParameters microphone{};
        // Stays null without a usable microphone, which PortAudio takes as a stream that only
        // plays.
        PaStreamParameters* capture = nullptr;
        if (input != paNoDevice && Pa_GetDeviceInfo(input)->maxInputChannels > 0) {
            microphone = {input, 1, paInt16, Pa_GetDeviceInfo(input)->defaultLowInputLatency,
                          nullptr};
            capture = &microphone;
        }
        // The line's own rate when the device takes it, else the device's.
        int rate = audio::kLineRate;
        if (Pa_IsFormatSupported(capture, &speaker, rate) != paFormatIsSupported)
            rate = static_cast<int>(Pa_GetDeviceInfo(output)->defaultSampleRate);
        // The callback gets a raw pointer to this object, so it must exist before the stream opens
        // and outlive it.
        streams_ = std::make_unique<Streams>(rate);
        PaError error =
            Pa_OpenStream(&stream_, capture, &speaker, rate, paFramesPerBufferUnspecified, paNoFlag,
                          OnDeviceBuffer, streams_.get());
        if (error != paNoError && capture != nullptr)  // speakers without a microphone will do
            error = Pa_OpenStream(&stream_, nullptr, &speaker, rate, paFramesPerBufferUnspecified,
                                  paNoFlag, OnDeviceBuffer, streams_.get());
        if (error == paNoError) error = Pa_StartStream(stream_);
        if (error != paNoError) {
            problem_ = std::string("声音设备打不开：") + Pa_GetErrorText(error);
            // A stream that opened but did not start is closed before the Streams its callback
            // points to is freed.
            if (stream_ != nullptr) Pa_CloseStream(stream_);
            stream_ = nullptr;
            streams_.reset();
            return false;
        }
        // Built for the rate just chosen. The callback may already be running, but it does not
        // touch the converters.
        toDevice_ = std::make_unique<audio::RateConverter>(audio::kLineRate, rate,
                                                           audio::RateConverter::Quality::Fastest);
        fromDevice_ = std::make_unique<audio::RateConverter>(
            rate, audio::kLineRate, audio::RateConverter::Quality::Fastest);
        return true;
    }

    void Stop() override
    {
        if (stream_ == nullptr) return;
        const QuietStandardError quiet;
        // Once this returns the callback runs no more, and only then may streams_ be freed. The
        // measured latency goes with it, so it reads 0 until the next Start.
        Pa_StopStream(stream_);
        Pa_CloseStream(stream_);
        stream_ = nullptr;
        streams_.reset();
    }

    void Play(const std::int16_t* samples, std::size_t count) override
    {
        if (stream_ == nullptr) return;
        // converted_ is scratch space shared with TakeCaptured, which works because both run on
        // the window's thread.
        converted_.clear();
        toDevice_->Convert(samples, count, converted_);
        SampleQueue& queue = streams_->toSpeaker;
        const std::size_t capacity = static_cast<std::size_t>(streams_->rate);  // one second
        // With 8000 places and 7840 of them free, 160 samples are queued. The callback may take
        // some meanwhile, so the figure can be too high but not too low.
        std::size_t queued = capacity - queue.write_available();
        const auto msToSamples = [this](int ms) {
            return static_cast<std::size_t>(streams_->rate) * static_cast<std::size_t>(ms) / 1000;
        };
        if (queued == 0) {  // ran dry: a short cushion of silence first
            // At 8000 Hz the cushion is 8000 * 40 / 1000 = 320 samples, half of the 640 that the
            // limit allows.
            silence_.assign(msToSamples(kCushionMs), 0);
            queued += queue.push(silence_.data(), silence_.size());
        }
        const std::size_t limit = msToSamples(kQueueLimitMs);
        // With a limit of 640 and 500 queued there is room for 140, so of 160 new samples the last
        // 20 are dropped. A queue already at the limit gives 0 instead of wrapping below zero.
        const std::size_t room = limit > queued ? limit - queued : 0;
        queue.push(converted_.data(), std::min(room, converted_.size()));
    }

    std::size_t TakeCaptured(std::int16_t* buffer, std::size_t size) override
    {
        if (stream_ == nullptr) return 0;
        captured_.resize(streams_->fromMicrophone.read_available());
        // The callback can only add samples between the two calls, so the pop finds at least as
        // many as were counted; the second resize keeps to what it really returned.
        captured_.resize(streams_->fromMicrophone.pop(captured_.data(), captured_.size()));
        converted_.clear();
        fromDevice_->Convert(captured_.data(), captured_.size(), converted_);
        const std::size_t count = std::min(size, converted_.size());
        std::copy(converted_.begin(), converted_.begin() + static_cast<long>(count), buffer);
        return count;
    }

    double MeasuredOutputLatencyMs() const override
    {
        return streams_ ? streams_->worstLatencyUs.load(std::memory_order_relaxed) / 1000.0 : 0;
    }

private:
    std::string problem_;
    bool initialized_ = false;
    PaStream* stream_ = nullptr;
    std::unique_ptr<Streams> streams_;
    std::unique_ptr<audio::RateConverter> toDevice_, fromDevice_;
    std::vector<std::int16_t> converted_, captured_, silence_;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenDefaultSoundDevice()
{
    return std::make_unique<PortAudioDevice>();
}

}  // namespace switchboard
