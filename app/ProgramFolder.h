#pragma once

#include <filesystem>
#include <string>

namespace switchboard {

// A program folder laid out as the real one, for a run of its own: root/build/bin, with the
// prompts at root/demowav (a link to `prompts`, or a copy where links cannot be made), so that
// the program finds them at ..\..\demowav\, and the two prompts that the program reads from its
// own folder copied in. Returns root/build/bin, or an empty path with the reason in `problem`;
// nothing half made is left behind.
std::filesystem::path LayOutProgramFolder(const std::filesystem::path& root,
                                          const std::filesystem::path& prompts,
                                          std::string& problem);

// A fresh program folder laid out as above in the temporary folder,
// <temp>/<name>-<number>/build/bin, with the prompts that lie at ../../demowav from this
// program's own folder. Empty, with the reason in `problem`, when there are no prompts there or
// the temporary folder cannot be used (TMPDIR naming a folder that does not exist): a run never
// falls back to the current directory, which it would litter with its files.
std::filesystem::path FreshProgramFolder(const std::string& name, std::string& problem);

}  // namespace switchboard
