#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace switchboard::runner {

// The call states by the names scripts use for them (TrunkIdle ... AwaitHangup).
std::optional<std::uint16_t> StateCodeFromName(std::string_view name);

}  // namespace switchboard::runner
