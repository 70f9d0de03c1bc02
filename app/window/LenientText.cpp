#include "app/window/LenientText.h"

#include <wx/strconv.h>

namespace switchboard {

wxString LenientUtf8(const std::string& text)
{
    static const wxMBConvUTF8 lenientUtf8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    wxString shown(text.data(), lenientUtf8, text.size());
    // The conversion doubles every backslash of the text, to tell it from those of its escapes;
    // a Windows path in the text is shown as it is written. Taken in pairs from the left, the
    // doubled ones are exactly the text's own: an escape's backslash is followed by a digit.
    shown.Replace("\\\\", "\\");
    return shown;
}

}  // namespace switchboard
