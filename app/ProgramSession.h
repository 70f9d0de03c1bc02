#pragma once

#include <string>

#include "app/BoardStartup.h"
#include "app/ChannelListView.h"
#include "boarddriver/BoardDriver.h"
#include "callcontrol/CallControl.h"
#include "callcontrol/ChannelTable.h"
#include "callcontrol/Clock.h"

namespace switchboard {

// The period of the poll timer: the window ticks every 100 ms, and the runner and the soak pace
// their virtual time the same way.
inline constexpr int kPollPeriodMs = 100;

// The program's life on a board, without the window: Start opens the board and fills the table
// and the list, every Tick refreshes the list and then runs call control, Close closes the board
// once Start was pressed. The window, the scenario runner, the tests and the benchmarks all run
// a board through this one sequence. The caller makes the program folder the current directory
// before Start and paces the ticks.
class ProgramSession {
public:
    ProgramSession(BoardDriver& driver, const Clock& clock, ChannelListView& list,
                   std::string callingNumber);

    // Marks the driver started (so Close closes it even when the open fails), then opens the
    // board. Ticks may run once it has opened.
    StartResult Start();
    // One tick of the poll timer: the list shows what the previous tick left, then call control.
    void Tick();
    void Close();

    bool DriverStarted() const { return driverStarted_; }
    bool Running() const { return running_; }
    ChannelTable& Table() { return table_; }
    const ChannelTable& Table() const { return table_; }
    CallControl& Control() { return callControl_; }

private:
    BoardDriver& driver_;
    ChannelListView& list_;
    ChannelTable table_;
    CallControl callControl_;
    bool driverStarted_ = false;
    bool running_ = false;
};

}  // namespace switchboard
