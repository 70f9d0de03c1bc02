#pragma once

// What the simulated board answers the program's driver calls, shared by the files that
// implement SimBoard: 0 for done, -1 for a call it refuses.

namespace switchboard::sim {

inline constexpr int kOk = 0;
inline constexpr int kError = -1;

}  // namespace switchboard::sim
