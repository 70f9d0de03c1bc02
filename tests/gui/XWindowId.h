#pragma once

#include <wx/window.h>

namespace switchboard::testing {

// The X window of a shown top-level window, as xdotool names it. Apart from the tests that use
// it, as X11's headers define names such as None and Status.
unsigned long XWindowId(wxWindow& topLevel);

}  // namespace switchboard::testing
