#pragma once

#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/string.h>

#include "boarddriver/BoardDriver.h"

namespace switchboard {

// The board the program drives, and what the window does for it beyond the driver calls.
struct ChosenBoard {
    std::unique_ptr<BoardDriver> driver;
    std::function<void()> beforeTick;                 // each tick: a simulated board catches up
                                                      // with the clock; empty for a real board
    std::function<void(wxDialog& dialog)> showPanel;  // a simulated board's phone panel, beside
                                                      // the dialog; empty for a real board
};

// On Windows the board's driver library in the program folder, unless SWITCHBOARD_BOARD=sim;
// everywhere else the simulated board, laid out by SWITCHBOARD_SIM_CHANNELS.
ChosenBoard ChooseBoard(const wxString& programFolder);

}  // namespace switchboard
