/*
 * Translates between call-state codes and their names through one table, in which a name's
 * position is its code. Reordering or inserting names therefore changes the meaning of codes in
 * both directions.
 */
#include "simboard/runner/StateNames.h"

#include <array>

namespace switchboard::runner {

namespace {
// Indexed by call-state code.
constexpr std::array<std::string_view, 21> kStateNames = {
    "TrunkIdle",      "LineLost",         "PlayWelcome",          "PlayPrompt",
    "AwaitChoice",    "AwaitRecordStart", "PlayMessage",          "RecordMessage",
    "PlayGoodbye",    "EnterExtension",   "AwaitExtensionAnswer", "TrunkTalk",
    "TrunkRingback",  "StationIdle",      "StationOffHook",       "DialingOut",
    "StationRinging", "StationRingback",  "StationTalk",          "DialingExtension",
    "AwaitHangup",
};
}  // namespace

// Compares exactly, case included: "LineLost" gives 1, "linelost" gives nothing.
std::optional<std::uint16_t> StateCodeFromName(std::string_view name)
{
    for (std::size_t code = 0; code < kStateNames.size(); ++code)
        if (kStateNames[code] == name) return static_cast<std::uint16_t>(code);
    return std::nullopt;
}

// A code of 21 or more gives "undefined", which StateCodeFromName does not turn back into a code.
std::string_view StateName(std::uint16_t code)
{
    return code < kStateNames.size() ? kStateNames[code] : std::string_view("undefined");
}

}  // namespace switchboard::runner
