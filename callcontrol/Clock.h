#pragma once

#include <cstdint>

namespace switchboard {

// Whole seconds of the system clock. Call control reads the time only through this, so tests
// and the simulated board can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t Now() const = 0;
};

}  // namespace switchboard
