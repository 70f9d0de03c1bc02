#include "app/window/LenientText.h"

#include <wx/strconv.h>

namespace switchboard {

wxString LenientUtf8(const std::string& text)
{
    static const wxMBConvUTF8 lenientUtf8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    return wxString(text.data(), lenientUtf8, text.size());
}

}  // namespace switchboard
