#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "app/window/DriverTraceFile.h"
#include "app/window/SwitchboardDialog.h"
#include "boarddriver/BoardDriver.h"
#include "boarddriver/LibraryProblem.h"
#include "simboard/SimBoardWorld.h"

namespace switchboard {

// The board the program drives, and what the window does for it beyond the driver calls.
struct ChosenBoard {
    // The driver trace (SWITCHBOARD_TRACE), when there is one. Before `driver`, which writes to
    // it until it goes; held by pointer, so it stays where it is when the ChosenBoard moves.
    std::unique_ptr<DriverTraceStream> traceFile;
    std::unique_ptr<BoardDriver> driver;
    // Each tick: a simulated board catches up with the clock and its notices are said; empty
    // for a real board.
    std::function<void()> beforeTick;
    // A simulated board's phone panel, beside the dialog; empty for a real board.
    std::function<void(SwitchboardDialog& dialog)> showPanel;
    std::string warning;  // UTF-8: a board setting that could not be used, and what is used
                          // instead; empty when there is none
    std::function<std::string()> takeProblem;      // after a tick: a problem that arose while
                                                   // running (the trace could no longer be
                                                   // written), UTF-8, said once; "" otherwise
    std::function<std::string()> openFailureText;  // UTF-8: the whole text of a failed Start,
                                                   // when the board tells more than its error
                                                   // text holds; empty for the simulated board
};

// Beside the Windows program in its package: starts it on the simulated board
// (SWITCHBOARD_BOARD=sim), for whoever has no board and no command prompt habit.
inline constexpr const char* kSimulatedBoardLauncher = "simulated-board.cmd";

// What Start says when the driver library cannot be used: the whole text of the problem, and
// when the library is not there at all, how to run on the simulated board instead: with the
// launcher when it stands beside the program, or else with the setting typed at a prompt.
std::string LibraryProblemMessage(const LibraryLoadFailure& failure, bool launcherBeside);

// On Windows the board's driver library in the program folder, unless SWITCHBOARD_BOARD=sim
// (and when that library is the simulated board built as ONDRELDRV.dll, its phone panel, driven
// through the library's named controls); everywhere else the simulated board, laid out by
// SWITCHBOARD_SIM_CHANNELS. With SWITCHBOARD_TRACE=FILE every driver call is appended to FILE.
ChosenBoard ChooseBoard(const wxString& programFolder);

// The numbers the program gives the board's extensions at Start, by channel (0 for a channel
// that is no extension), for the phone panel's cards.
std::vector<int> ExtensionNumbersOf(const SimBoardWorld& board);

// What the window does for the chosen board once the dialog exists: the phone panel beside it,
// and the board's warning, if any, in a warning box once the dialog is up.
void AttachBoard(SwitchboardDialog& dialog, const ChosenBoard& board);

}  // namespace switchboard
