#pragma once

#include <string>

#include "simboard/SimBoardWorld.h"

namespace switchboard {

// What a channel's card on the phone panel says about it, one fact a line: the line itself
// (who rings, who answered, what was dialled), then what plays, what records (or which
// recording failed, while none runs) and who it is connected to. UTF-8.
std::string TrunkStatusText(const SimChannelState& channel);
std::string ExtensionStatusText(const SimChannelState& channel);

// The channel's failed recording in full, path and reason, for the card's tooltip; "" when
// there is none.
std::string RecordingFailureText(const SimChannelState& channel);

}  // namespace switchboard
