#pragma once

#include <filesystem>
#include <string>

namespace switchboard::traffic {

// A program folder laid out as the real one, for a run of its own: root/build/bin, with the
// prompts at root/demowav (a link to `prompts`, or a copy where links cannot be made), so that
// the program finds them at ..\..\demowav\, and the two prompts that the program reads from its
// own folder copied in. Returns root/build/bin, or an empty path with the reason in `problem`.
std::filesystem::path LayOutProgramFolder(const std::filesystem::path& root,
                                          const std::filesystem::path& prompts,
                                          std::string& problem);

}  // namespace switchboard::traffic
