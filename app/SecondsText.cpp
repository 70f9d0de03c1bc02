/*
 * Splits milliseconds by integer division and pads the remainder to three digits: 1005 gives
 * 1.005.
 */
#include "app/SecondsText.h"

#include <cstdio>

namespace switchboard {

std::string SecondsText(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

}  // namespace switchboard
