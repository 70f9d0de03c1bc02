/*
 * Finds the running executable through /proc and passes fontconfig a file beside it through the
 * process environment.
 */
#include "app/window/FontAliases.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace switchboard {

void UseProgramFontAliases()
{
#ifndef _WIN32
    // A variable set to an empty string counts as set.
    if (std::getenv("FONTCONFIG_FILE") != nullptr) return;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    const std::filesystem::path aliases = executable.parent_path() / "fonts.conf";
    // Without the file, fontconfig keeps its default configuration.
    if (std::filesystem::exists(aliases, error)) setenv("FONTCONFIG_FILE", aliases.c_str(), 0);
#endif
}

}  // namespace switchboard
