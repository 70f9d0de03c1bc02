#pragma once

#include <cstdlib>
#include <optional>
#include <string>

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
