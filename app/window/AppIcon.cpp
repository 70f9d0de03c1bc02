/*
 * Bundles two XPM images that are built into the program, so no icon file is read at run time.
 */
#include "app/window/AppIcon.h"

#include <wx/icon.h>

#include "app/window/resources/phone16.xpm"
#include "app/window/resources/phone32.xpm"

namespace switchboard {

wxIconBundle AppIcon()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(phone32_xpm));
    icons.AddIcon(wxIcon(phone16_xpm));
    return icons;
}

}  // namespace switchboard
