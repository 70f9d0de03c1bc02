#pragma once

#include <filesystem>

namespace switchboard {

// The folder that holds the running program's file, as the window finds its own; the current
// directory when that cannot be told.
std::filesystem::path OwnFolder();

}  // namespace switchboard
