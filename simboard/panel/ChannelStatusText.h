#pragma once

#include <string>

#include "simboard/SimBoard.h"

namespace switchboard {

// What a channel's card on the phone panel says about it, one fact a line: the line itself
// (who rings, who answered, what was dialled), then what plays, what records and who it is
// connected to. UTF-8.
std::string TrunkStatusText(const SimChannelState& channel);
std::string ExtensionStatusText(const SimChannelState& channel);

}  // namespace switchboard
