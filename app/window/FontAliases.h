#pragma once

namespace switchboard {

// Where the dialog's font (宋体) is not installed, lets fontconfig map it to the CJK font that
// is: points FONTCONFIG_FILE at the fonts.conf beside the executable, unless the caller has set
// it already. Must run before the window system starts; does nothing on Windows.
void UseProgramFontAliases();

}  // namespace switchboard
