#pragma once

#include <string>

namespace switchboard {

// The calling-party number sent with every dial-out when the setting does not give a valid one.
inline constexpr const char* kDefaultCallingNumber = "01000000000";

// The setting's value (SWITCHBOARD_CALLING_NUMBER) when it is exactly 11 decimal digits,
// otherwise the default. A null value means the setting is absent.
std::string CallingNumberFromSetting(const char* value);

}  // namespace switchboard
