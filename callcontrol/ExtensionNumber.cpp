/*
 * Reads digits from the left up to the first other character: "2001#" gives 2001, "#" gives 0.
 */
#include "callcontrol/ExtensionNumber.h"

#include <limits>

namespace switchboard {

std::int64_t ExtensionNumberValue(std::string_view keyed)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : keyed.substr(0, kExtensionNumberMaxChars)) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tested before the multiplication, because signed overflow is undefined.
        if (value > (kMax - digit) / 10) return kMax;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace switchboard
