/*
 * Gives the program a time in seconds that moves only when a test changes it.
 */
#pragma once

#include <cstdint>

#include "callcontrol/Clock.h"

namespace switchboard::testing {

class FakeClock : public Clock {
public:
    std::int64_t now = 1'000'000;
    std::int64_t Now() const override { return now; }
    void Advance(std::int64_t seconds) { now += seconds; }
};

}  // namespace switchboard::testing
