#pragma once

#include <wx/iconbndl.h>

namespace switchboard {

// The application icon (a red desk telephone): 32 x 32 and 16 x 16 images, 16 colours each.
wxIconBundle AppIcon();

}  // namespace switchboard
