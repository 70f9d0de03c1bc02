#pragma once

#include "app/ChannelListView.h"
#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"

namespace switchboard {

// Brings columns 3 to 10 of the channel list up to date, writing a cell only when it differs
// from what the list shows.
void StatusRefresh(ChannelTable& table, BoardDriver& driver, ChannelListView& list);

}  // namespace switchboard
