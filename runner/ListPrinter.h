#pragma once

#include <ostream>
#include <string_view>

#include "app/TextListView.h"

namespace switchboard::runner {

// Prints the channel list as the window shows it: the 11 headings, then one line per row, in
// aligned columns (the channel number right-aligned, the rest left-aligned, as in the window).
void PrintChannelList(const TextListView& list, std::ostream& out);

// Terminal cells a UTF-8 text takes: wide (CJK, full-width) characters take two.
int DisplayWidth(std::string_view utf8);

}  // namespace switchboard::runner
