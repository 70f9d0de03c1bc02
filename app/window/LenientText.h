#pragma once

#include <string>

#include <wx/string.h>

namespace switchboard {

// A driver's text (UTF-8) as the window shows it. A byte that is not UTF-8 (a stray key or
// caller ID, an error text cut inside a character at its buffer's end) is shown as an octal
// escape ("\377") rather than blanking the whole text, as a strict conversion would. Every other
// character, a backslash too, is shown as it is.
wxString LenientUtf8(const std::string& text);

}  // namespace switchboard
