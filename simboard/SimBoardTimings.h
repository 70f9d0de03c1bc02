#pragma once

// How long the simulated board takes over what it does by itself. Whatever must agree with the
// board's timing (the soak's bounds, tests) reads it from here.

#include <cstdint>

namespace switchboard::sim {

// After the far end hangs up, the busy tone is counted in steps: DrvReleaseCount reads 1 after
// the first, 2 after the second.
inline constexpr std::int64_t kFirstReleaseStepMs = 400;
inline constexpr std::int64_t kSecondReleaseStepMs = 800;
// A trunk recording that nobody stops ends by itself after this long.
inline constexpr std::int64_t kTrunkRecordingLimitMs = 60'000;

}  // namespace switchboard::sim
