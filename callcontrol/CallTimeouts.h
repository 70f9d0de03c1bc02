#pragma once

#include <cstdint>

namespace switchboard {

// How long the call flows wait, in whole seconds of the clock, each counted from the record's
// `since`. Whatever must agree with them (the soak's bounds) reads them from here.
inline constexpr std::int64_t kMenuTimeoutSeconds = 15;
inline constexpr std::int64_t kRecordOfferTimeoutSeconds = 15;  // an offer still playing
inline constexpr std::int64_t kExtensionEntryTimeoutSeconds = 15;
inline constexpr std::int64_t kRingingTimeoutSeconds = 15;  // an extension rung by anyone
// An extension off hook without a first key, dialling out or dialling an extension.
inline constexpr std::int64_t kDialingTimeoutSeconds = 30;

}  // namespace switchboard
