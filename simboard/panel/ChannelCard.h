#pragma once

#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "simboard/SimBoardWorld.h"
#include "simboard/panel/Handset.h"

namespace switchboard {

// One channel of the simulated board on the phone panel. A trunk card lets a person ring the
// trunk with a caller ID, press keys as the caller, hang up, answer a dial-out and cut the line;
// an extension card lifts and puts down the handset, presses keys and cuts the line. Both show
// what the board does on the channel and what its party hears. Either can hold the panel's
// handset: then a person hears and speaks as its party through the computer.
class ChannelCard : public wxPanel {
public:
    // `beforeAction` runs before every action on the board (it brings the board's time up to
    // the clock); it may be empty. `extensions` holds each channel's extension number (0 for
    // none) and `handset` the panel's handset (or null); both outlive the card.
    ChannelCard(wxWindow* parent, SimBoardWorld& board, int ch, std::function<void()> beforeAction,
                const std::vector<int>& extensions, Handset* handset);

    // Reads the channel from the board and brings the texts and buttons up to date.
    void ShowState();

    // The card's voice: its button asks `chooseVoiceFile` for a file (a file chooser; "" when
    // the person cancels) and the card's party says it, over and over, as the runner's `say`
    // does; pressed again it falls silent. Why a file cannot be said goes to `showProblem` (a
    // warning box). Tests put their own here.
    std::function<wxString()> chooseVoiceFile;
    std::function<void(const wxString& text)> showProblem;
    // The party says the file at `path`; false, with the reason shown, when it cannot.
    bool SayFile(const wxString& path);

    const wxStaticText& Status() const { return *statusText; }
    const wxStaticText& Saying() const { return *sayingText; }
    wxButton* SayButton() { return sayButton; }
    wxToggleButton* HandsetToggle() { return handsetToggle; }
    wxTextCtrl* CallerIdField() { return callerIdField; }

private:
    bool IsTrunk() const;
    bool IsExtension() const;
    wxButton* MakeActionButton(wxWindow* parent, const char* label, std::function<bool()> action);
    wxSizer* MakeCallRow(wxWindow* parent);
    wxSizer* MakeKeypad(wxWindow* parent);
    wxSizer* MakeLineButtons(wxWindow* parent);
    wxSizer* MakeVoiceColumn(wxWindow* parent);
    void OnSayButton();
    void Act(const std::function<bool()>& action);
    void EnableIf(wxWindow* window, bool enabled);
    void OnHandsetToggle();
    void ShowHandset();
    std::string CallWithoutPath(const SimChannelState& channel) const;

    SimBoardWorld& board;
    const int ch;
    const int type;
    std::function<void()> beforeAction;
    const std::vector<int>& extensions;
    Handset* handset;
    wxToggleButton* handsetToggle = nullptr;
    wxStaticText* hearingText = nullptr;
    wxStaticText* sayingText = nullptr;
    wxButton* sayButton = nullptr;
    wxStaticText* statusText = nullptr;
    wxTextCtrl* callerIdField = nullptr;
    wxButton* callButton = nullptr;
    wxButton* hangUpButton = nullptr;
    wxButton* answerButton = nullptr;
    wxButton* handsetButton = nullptr;
    wxButton* cutButton = nullptr;
    std::vector<wxButton*> keys;
};

}  // namespace switchboard
