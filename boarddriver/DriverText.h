#pragma once

#include <cstddef>
#include <string>

namespace switchboard {

// The text a driver left in a buffer the program gave it: up to its first zero, at most
// `longest` bytes. A text of `longest` bytes filled the buffer and may have been cut at its end
// inside a character: a UTF-8 character left incomplete there is dropped. A byte that is wrong
// anywhere else is kept, for whoever shows the text to escape.
std::string TextFromDriverBuffer(const char* buffer, std::size_t longest);

}  // namespace switchboard
