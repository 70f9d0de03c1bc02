#pragma once

#include <cstdint>
#include <string_view>

namespace switchboard {

// Only this many leading characters of a keyed number take part in a lookup.
inline constexpr std::size_t kExtensionNumberMaxChars = 21;

// The value of the leading decimal digits of a keyed number (0 when it does not begin with a
// digit), read from its first 21 characters. Saturates instead of overflowing, so a number too
// large for any extension never matches one.
std::int64_t ExtensionNumberValue(std::string_view keyed);

}  // namespace switchboard
