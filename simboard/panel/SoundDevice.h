#pragma once

// The computer's speakers and microphone, as the phone panel's handset uses them: 8 kHz, mono,
// 16-bit both ways, whatever the device's own rate. Play and TakeCaptured are called from the
// window's thread; the device's own thread meets them only through lock-free queues.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace switchboard {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Why this device cannot be used ("" when it can), for a person to read (UTF-8).
    virtual std::string Problem() const = 0;
    // Starts playing and capturing. False when the device fails to open; Problem says why.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // Queues samples for the speaker; what does not fit in its short queue is dropped, so the
    // sound never lags far behind.
    virtual void Play(const std::int16_t* samples, std::size_t count) = 0;
    // Moves what the microphone captured since the last call into `buffer` (at most `size`
    // samples); returns how many.
    virtual std::size_t TakeCaptured(std::int16_t* buffer, std::size_t size) = 0;

    // How long a sample queued now takes to reach the speaker, at most, as measured so far
    // (the queue and the device's own latency), in milliseconds; 0 before anything played.
    virtual double MeasuredOutputLatencyMs() const = 0;
};

// The default sound device of this computer (PortAudio); one whose Problem() says why there is
// none when the computer has no sound device, or the program was built without sound.
std::unique_ptr<SoundDevice> OpenDefaultSoundDevice();

}  // namespace switchboard
