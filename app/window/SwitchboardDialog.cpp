#include "app/window/SwitchboardDialog.h"

#include <cstdlib>
#include <utility>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>

#include "app/CallingNumber.h"
#include "app/window/AppIcon.h"
#include "app/window/LenientText.h"

namespace switchboard {

namespace {
// The dialog's layout, in dialog units of its font (宋体, 9 points).
const wxSize kClientSize(497, 223);
const wxPoint kStartPosition(210, 195);
const wxSize kStartSize(76, 14);
const wxPoint kListPosition(7, 7);
const wxSize kListSize(483, 157);
const wxPoint kHintPosition(33, 177);
const wxSize kHintSize(196, 10);
constexpr int kFontPoints = 9;

wxString Utf8(const char* text) { return wxString::FromUTF8(text); }

wxString ApplicationName()
{
    // Without a name of its own the application is called after its executable.
    return wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString("switchboard");
}
}  // namespace

wxBEGIN_EVENT_TABLE(SwitchboardDialog, wxDialog)
    EVT_BUTTON(SwitchboardDialog::kStartButtonId, SwitchboardDialog::OnStart)
    EVT_BUTTON(wxID_CANCEL, SwitchboardDialog::OnCancel)
    EVT_TIMER(SwitchboardDialog::kPollTimerId, SwitchboardDialog::OnTimer)
    EVT_CLOSE(SwitchboardDialog::OnClose)
    EVT_CHAR_HOOK(SwitchboardDialog::OnCharHook)
wxEND_EVENT_TABLE()

SwitchboardDialog::SwitchboardDialog(wxWindow* parent, BoardDriver& driver,
                                     std::function<void()> beforeTick)
    : wxDialog(parent, wxID_ANY, Utf8("岚拓外线＋内线演示"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      beforeTick(std::move(beforeTick)),
      pollTimer(this, kPollTimerId)
{
    showWarning = [this](const wxString& text, const wxString& caption) {
        wxMessageBox(text, caption, wxOK | wxICON_WARNING, this);
    };
    SetIcons(AppIcon());
    LayOut();
    session = std::make_unique<ProgramSession>(
        driver, clock, *channelList,
        CallingNumberFromSetting(std::getenv("SWITCHBOARD_CALLING_NUMBER")));
}

void SwitchboardDialog::LayOut()
{
    // Dialog units depend on the font, so the font comes first.
    SetFont(wxFont(wxFontInfo(kFontPoints).FaceName(Utf8("宋体"))));

    // Created in tab order: the Start button takes the focus first.
    startButton =
        new wxButton(this, kStartButtonId, Utf8("启       动"),
                     ConvertDialogToPixels(kStartPosition), ConvertDialogToPixels(kStartSize));
    startButton->SetDefault();
    channelList = new ChannelListCtrl(this, kChannelListId, ConvertDialogToPixels(kListPosition),
                                      ConvertDialogToPixels(kListSize));
    new wxStaticText(this, wxID_ANY, Utf8("拨打外请加'0',号码拨完后请按'#'号键"),
                     ConvertDialogToPixels(kHintPosition), ConvertDialogToPixels(kHintSize),
                     wxALIGN_LEFT | wxST_NO_AUTORESIZE);

    SetClientSize(ConvertDialogToPixels(kClientSize));
    Centre();
    startButton->SetFocus();
}

void SwitchboardDialog::OnStart(wxCommandEvent&)
{
    // Prompts and recordings are relative paths: they resolve against the program's folder.
    programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxSetWorkingDirectory(programFolder);

    const StartResult result = session->Start();
    if (!result.opened) {
        const std::string whole = openFailureText ? openFailureText() : std::string();
        // The driver's text may not be valid UTF-8, or may be cut inside a character at its
        // 127-byte limit: shown leniently, never as an empty box.
        showWarning(whole.empty() ? LenientUtf8(result.errorText) : Utf8(whole.c_str()),
                    ApplicationName());
        return;
    }

    // The focus leaves the disabled button for the list, so keys such as Escape still reach
    // the dialog.
    startButton->Disable();
    channelList->SetFocus();
    pollTimer.Start(kPollPeriodMs);
}

void SwitchboardDialog::WarnWhenShown(const wxString& text)
{
    CallAfter([this, text] { showWarning(text, ApplicationName()); });
}

void SwitchboardDialog::WarnOfProblemsWhileRunning(std::function<std::string()> problems)
{
    takeProblem = std::move(problems);
}

void SwitchboardDialog::PollTick()
{
    if (beforeTick) beforeTick();
    session->Tick();
    if (!takeProblem) return;
    const std::string problem = takeProblem();
    if (!problem.empty()) WarnWhenShown(Utf8(problem.c_str()));
}

void SwitchboardDialog::OnTimer(wxTimerEvent&) { PollTick(); }

void SwitchboardDialog::OnClose(wxCloseEvent&)
{
    pollTimer.Stop();
    session->Close();
    EndDialog(wxID_CANCEL);
}

// Escape and the Cancel command end the dialog through the same steps as its close box, so a
// started board is always closed.
void SwitchboardDialog::OnCancel(wxCommandEvent&) { Close(); }

void SwitchboardDialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    event.Skip();
}

}  // namespace switchboard
