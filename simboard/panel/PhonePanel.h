#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "simboard/SimBoardWorld.h"
#include "simboard/panel/ChannelCard.h"
#include "simboard/panel/Handset.h"
#include "simboard/panel/SoundDevice.h"

namespace switchboard {

// The phone panel: a window beside the program's dialog with one card per channel of the
// simulated board, so a person can act as the callers and extension users and watch what the
// board does. It reads the board every 100 ms. It lives as long as the board: closing it
// minimises it. On a small screen, where it stands over its dialog's right part, it stays in
// front.
class PhonePanel : public wxFrame {
public:
    static constexpr int kRefreshPeriodMs = 100;

    // `extensions` holds each channel's extension number, as the program numbers them (0 for a
    // channel that is no extension). `beforeAction` runs before every action on the board; it
    // may be empty. The board must outlive the panel. `sound` is what the handset plays and
    // captures through.
    PhonePanel(wxWindow* parent, SimBoardWorld& board, std::vector<int> extensions,
               std::function<void()> beforeAction = {},
               std::unique_ptr<SoundDevice> sound = OpenDefaultSoundDevice());

    ChannelCard& Card(int ch) { return *cards.at(static_cast<std::size_t>(ch)); }
    int CardCount() const { return static_cast<int>(cards.size()); }
    Handset& PanelHandset() { return handset; }
    // Why the handset cannot be used, shown below the cards (hidden while it can be used).
    const wxStaticText& HandsetProblem() const { return *handsetProblem; }
    int Columns() const { return columns; }

    // Lays the cards out in the fewest columns that fit `maxHeight` pixels without scrolling,
    // or else as many as fit `width` (at least one), filling each column top to bottom (so the
    // default board's trunks stand beside its extensions), and sizes the window to them (its
    // outer size without the window manager's frame). Returns whether they fit both ways
    // without scrolling.
    bool FitInto(int width, int maxHeight);

private:
    void OnRefresh(wxTimerEvent& event);
    void OnSound(wxTimerEvent& event);
    void OnCardAreaSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    wxSize CardSize() const;
    int ColumnsFitting(int width) const;
    int BelowCards() const;  // the height of what stands below the cards
    void LayOutColumns(int columnCount);
    void ShowHandsetProblem();

    std::function<void()> beforeAction;
    std::vector<int> extensions;  // by channel; 0 for a channel that is no extension
    Handset handset;
    wxScrolledWindow* cardArea = nullptr;
    std::vector<ChannelCard*> cards;
    int columns = 0;
    wxStaticText* handsetProblem = nullptr;
    wxTimer refreshTimer;
    wxTimer soundTimer;                            // runs while the handset is held
    std::unique_ptr<wxModalDialogHook> modalHook;  // keeps the panel usable beside its dialog
};

// Opens the phone panel beside the dialog, on the screen the dialog is on: the two side by side
// and centred together where both fit, every card in sight; on a smaller screen the dialog at
// the screen's left edge and the panel over its right part, its cards scrolling where they
// must. Either way the panel never covers `keepInSight`, a control of the dialog, nor anything
// of the dialog left of it (the Start button: it and the list's first columns stay in sight).
PhonePanel* ShowPhonePanelBeside(wxDialog& dialog, const wxWindow& keepInSight,
                                 SimBoardWorld& board, std::vector<int> extensions,
                                 std::function<void()> beforeAction = {});

}  // namespace switchboard
