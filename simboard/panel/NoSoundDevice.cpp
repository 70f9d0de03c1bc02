// Builds without PortAudio (a Windows build against a prefix without it): the handset says why
// it cannot be used.
#include "simboard/panel/SoundDevice.h"

namespace switchboard {
namespace {

class NoSoundDevice : public SoundDevice {
public:
    std::string Problem() const override { return "此版本没有声音（编译时未带 PortAudio）"; }
    bool Start() override { return false; }
    void Stop() override {}
    void Play(const std::int16_t*, std::size_t) override {}
    std::size_t TakeCaptured(std::int16_t*, std::size_t) override { return 0; }
    double MeasuredOutputLatencyMs() const override { return 0; }
};

}  // namespace

std::unique_ptr<SoundDevice> OpenDefaultSoundDevice() { return std::make_unique<NoSoundDevice>(); }

}  // namespace switchboard
