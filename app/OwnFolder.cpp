/*
 * Asks the operating system for the path of the running executable and strips the file name from
 * it.
 */
#include "app/OwnFolder.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace switchboard {

std::filesystem::path OwnFolder()
{
#ifdef _WIN32
    std::wstring self(32768, L'\0');  // room for the longest path Windows allows
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A path that does not fit is cut and reported as the full buffer size, so that length counts
    // as failure just as 0 does.
    if (length == 0 || length >= self.size()) return std::filesystem::current_path();
    self.resize(length);
    return std::filesystem::path(self).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
#endif
}

}  // namespace switchboard
