/*
 * Builds an icon bundle from two XPM images compiled into the program, adding the phone32 one
 * first.
 */
#include "app/AppIcon.h"

#include <wx/icon.h>

#include "app/resources/phone16.xpm"
#include "app/resources/phone32.xpm"

namespace switchboard {

wxIconBundle AppIcon()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(phone32_xpm));
    icons.AddIcon(wxIcon(phone16_xpm));
    return icons;
}

}  // namespace switchboard
