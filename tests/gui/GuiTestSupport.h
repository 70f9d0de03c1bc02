#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/stattext.h>

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace switchboard::testing {

// Clicks a button the way the toolkit does: its handlers run, bound or in a parent's table.
inline void Click(wxWindow& button)
{
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(click);
}

// The button inside `parent` whose label is `utf8Label`, or null.
inline wxButton* FindButton(wxWindow& parent, const char* utf8Label)
{
    return dynamic_cast<wxButton*>(
        wxWindow::FindWindowByLabel(wxString::FromUTF8(utf8Label), &parent));
}

// Runs the event loop until `condition` holds or `seconds` have passed; returns whether it held.
// What the window system does (sizes, places) comes in as events, at its own pace.
inline bool WaitUntil(const std::function<bool()>& condition, int seconds = 5)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return true;
}

// A static text shown directly in `window` whose label holds `utf8Text`, or null.
inline const wxStaticText* ShownTextSaying(wxWindow& window, const std::string& utf8Text)
{
    for (wxWindow* child : window.GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text != nullptr && text->IsShown() &&
            text->GetLabel().ToStdString(wxConvUTF8).find(utf8Text) != std::string::npos)
            return text;
    }
    return nullptr;
}

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) previous_ = old;
        wxSetEnv(name, value);
    }
    ~ScopedVariable()
    {
        if (previous_)
            wxSetEnv(name_, *previous_);
        else
            wxUnsetEnv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace switchboard::testing
