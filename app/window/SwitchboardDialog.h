#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "app/ProgramSession.h"
#include "app/SystemClock.h"
#include "app/window/ChannelListCtrl.h"
#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"

namespace switchboard {

// The main window: a Start button that opens the board, the channel list, and the poll timer
// whose ticks refresh the list and run call control. The running board (with the channel table)
// is its own; the board's driver is the caller's and must outlive the dialog.
class SwitchboardDialog : public wxDialog {
public:
    static constexpr int kStartButtonId = 1002;
    static constexpr int kChannelListId = 1001;
    static constexpr int kPollTimerId = 1;

    // `beforeTick`, when given, runs at the start of every tick, before the refresh (the
    // simulated board catches up with the clock there).
    SwitchboardDialog(wxWindow* parent, BoardDriver& driver, std::function<void()> beforeTick = {});

    // Shows the text of a failed open (text, caption). A warning box by default; tests put a
    // recorder here.
    std::function<void(const wxString& text, const wxString& caption)> showWarning;

    // The whole text of why the board did not open, when the board can tell more than the
    // driver's error text (at most 127 bytes); unset, or "" from it: the driver's text.
    std::function<std::string()> openFailureText;

    // Shows `text` through showWarning once the dialog's event loop runs, that is once the
    // window is up (for a problem found before it existed).
    void WarnWhenShown(const wxString& text);
    // After every tick, `takeProblem` is asked for a problem that arose while running; a text it
    // gives is shown through showWarning, after the tick.
    void WarnOfProblemsWhileRunning(std::function<std::string()> takeProblem);

    ChannelListCtrl& ChannelList() { return *channelList; }
    wxButton& StartButton() { return *startButton; }
    const ChannelTable& Table() const { return session->Table(); }
    bool PollTimerRunning() const { return pollTimer.IsRunning(); }
    // One tick of the poll timer, as the timer runs it.
    void PollTick();

private:
    void LayOut();
    void OnStart(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    std::function<void()> beforeTick;
    std::function<std::string()> takeProblem;
    wxButton* startButton = nullptr;
    ChannelListCtrl* channelList = nullptr;
    wxString programFolder;
    SystemClock clock;
    std::unique_ptr<ProgramSession> session;  // made once the list exists
    wxTimer pollTimer;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace switchboard
