#include "app/window/BoardChoice.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "simboard/SimBoard.h"
#include "simboard/panel/PhonePanel.h"
#ifdef _WIN32
#include "boarddriver/DllBoardDriver.h"
#endif

namespace switchboard {

namespace {
ChosenBoard SimulatedBoard()
{
    ChosenBoard chosen;
    std::unique_ptr<SimBoard> board = MakeSimBoardFromEnvironment(&chosen.warning);
    if (!chosen.warning.empty()) std::cerr << chosen.warning << '\n';

    SimBoard& sim = *board;
    // The board's time is the time since the program started, so its playback and recording
    // counters run at the wall clock's pace.
    const auto origin = std::chrono::steady_clock::now();
    chosen.beforeTick = [&sim, origin] {
        const auto elapsed = std::chrono::steady_clock::now() - origin;
        sim.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        // What the board could not do (a failed recording, a prompt it cannot read) is said on
        // standard error too; the phone panel shows failed recordings on their cards.
        for (const BoardNotice& notice : sim.TakeNotices())
            std::cerr << "switchboard: " << NoticeText(notice) << '\n';
    };
    chosen.showPanel = [&sim, catchUp = chosen.beforeTick](wxDialog& dialog) {
        ShowPhonePanelBeside(dialog, sim, catchUp);
    };
    chosen.driver = std::move(board);
    return chosen;
}
}  // namespace

ChosenBoard ChooseBoard(const wxString& programFolder)
{
#ifdef _WIN32
    const char* choice = std::getenv("SWITCHBOARD_BOARD");
    if (choice == nullptr || std::strcmp(choice, "sim") != 0) {
        ChosenBoard chosen;
        chosen.driver = std::make_unique<DllBoardDriver>(programFolder.ToStdWstring());
        return chosen;
    }
#else
    (void)programFolder;
#endif
    return SimulatedBoard();
}

void AttachBoard(SwitchboardDialog& dialog, const ChosenBoard& board)
{
    if (board.showPanel) board.showPanel(dialog);
    if (!board.warning.empty()) dialog.WarnWhenShown(wxString::FromUTF8(board.warning));
}

}  // namespace switchboard
