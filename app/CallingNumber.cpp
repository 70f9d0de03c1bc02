/*
 * Accepts the setting only as 11 ASCII digits, so a space or plus sign among them gives the
 * default.
 */
#include "app/CallingNumber.h"

#include <cstring>

namespace switchboard {

std::string CallingNumberFromSetting(const char* value)
{
    if (value == nullptr || std::strlen(value) != 11) return kDefaultCallingNumber;
    for (const char* c = value; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return kDefaultCallingNumber;
    return value;
}

}  // namespace switchboard
