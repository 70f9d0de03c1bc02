#pragma once

#include <wx/button.h>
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

}  // namespace switchboard::testing
