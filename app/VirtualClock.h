#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "callcontrol/Clock.h"

namespace switchboard {

// Whole seconds of a board's own time in milliseconds (a simulated board's virtual time), for
// call control. Starts at kEpochSeconds, when the board's time is 0.
class VirtualClock : public Clock {
public:
    static constexpr std::int64_t kEpochSeconds = 1'767'225'600;  // 2026-01-01 00:00 UTC

    explicit VirtualClock(std::function<std::int64_t()> milliseconds)
        : milliseconds_(std::move(milliseconds))
    {
    }
    std::int64_t Now() const override { return kEpochSeconds + milliseconds_() / 1000; }

private:
    std::function<std::int64_t()> milliseconds_;
};

}  // namespace switchboard
