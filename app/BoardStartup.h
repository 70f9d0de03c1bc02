#pragma once

#include <string>
#include <vector>

#include "app/ChannelListView.h"
#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"

namespace switchboard {

struct StartResult {
    bool opened = false;
    std::string errorText;  // the driver's text when the open failed
};

// The board half of the Start button: clear the pools, open the board, classify and number the
// channels, fill columns 0 to 2 of the list, set the board up.
StartResult StartBoard(ChannelTable& table, BoardDriver& driver, ChannelListView& list);

// The extension number that StartBoard gives each channel of a board with these channel types,
// by channel; 0 for a channel that is no station. For whoever shows the board's extensions
// before Start, such as the phone panel.
std::vector<int> ExtensionNumbersByChannel(const std::vector<int>& channelTypes);

}  // namespace switchboard
