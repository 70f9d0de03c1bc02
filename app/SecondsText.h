#pragma once

#include <cstdint>
#include <string>

namespace switchboard {

// Virtual milliseconds as seconds with three decimals: 12300 -> "12.300".
std::string SecondsText(std::int64_t ms);

}  // namespace switchboard
