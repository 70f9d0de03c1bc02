#pragma once

#include <wx/window.h>

// What GTK and X make of a window, for the desktop tests. Apart from the tests that use it, as
// X11's headers define names such as None and Status.
namespace switchboard::testing {

// The X window of a shown top-level window, as xdotool names it.
unsigned long XWindowId(wxWindow& topLevel);

// The width GTK gives the label inside a button (1 before it is laid out).
int LabelWidthInside(wxWindow& button);

}  // namespace switchboard::testing
