/*
 * Finds a state's code by comparing the name with StateName of each code from 0 through
 * AwaitHangup.
 */
#include "runner/StateNames.h"

#include "callcontrol/ChannelTable.h"

namespace switchboard::runner {

std::optional<std::uint16_t> StateCodeFromName(std::string_view name)
{
    for (std::uint16_t code = 0; code <= CallState::AwaitHangup; ++code)
        if (name == switchboard::StateName(code)) return code;
    return std::nullopt;
}

}  // namespace switchboard::runner
