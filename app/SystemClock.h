#pragma once

#include <chrono>
#include <cstdint>

#include "callcontrol/Clock.h"

namespace switchboard {

// Whole seconds of the system clock, for call control in the window program.
class SystemClock : public Clock {
public:
    std::int64_t Now() const override
    {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace switchboard
