#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "simboard/SimBoardWorld.h"
#include "simboard/panel/ChannelCard.h"

namespace switchboard {

// The phone panel: a window beside the program's dialog with one card per channel of the
// simulated board, so a person can act as the callers and extension users and watch what the
// board does. It reads the board every 100 ms.
class PhonePanel : public wxFrame {
public:
    static constexpr int kRefreshPeriodMs = 100;

    // `beforeAction` runs before every action on the board; it may be empty. The board must
    // outlive the panel.
    PhonePanel(wxWindow* parent, SimBoardWorld& board, std::function<void()> beforeAction = {});

    ChannelCard& Card(int ch) { return *cards.at(static_cast<std::size_t>(ch)); }
    int CardCount() const { return static_cast<int>(cards.size()); }

    // Lays the cards out in as many columns as fit `width` pixels (at least one), no taller
    // than `maxHeight`, and sizes the window to them.
    void FitInto(int width, int maxHeight);

private:
    void OnRefresh(wxTimerEvent& event);

    wxScrolledWindow* cardArea = nullptr;
    std::vector<ChannelCard*> cards;
    wxTimer refreshTimer;
    std::unique_ptr<wxModalDialogHook> modalHook;  // keeps the panel usable beside its dialog
};

// Opens the phone panel beside the dialog, on the side of the screen with more room.
PhonePanel* ShowPhonePanelBeside(wxDialog& dialog, SimBoardWorld& board,
                                 std::function<void()> beforeAction = {});

}  // namespace switchboard
