#pragma once

// Where the board's driver library, ONDRELDRV.dll, is found and how it is loaded: by its full
// path in the program folder, never through the DLL search path. Everything that loads it (the
// binding, and whatever looks for the simulated board's named controls in it) loads exactly
// the same file the same way. Windows builds only.

#include <windows.h>

#include <string>

namespace switchboard {

// <programFolder>\ONDRELDRV.dll, absolute and normalised.
std::wstring DriverLibraryPath(const std::wstring& programFolder);

// Loads the library at `path` (a full path); null on failure, with GetLastError set.
HMODULE LoadDriverLibrary(const std::wstring& path);

// Why the library at `path` could not be loaded (UTF-8), from the error LoadDriverLibrary left.
std::string DriverLibraryLoadFailure(const std::wstring& path, DWORD error);

}  // namespace switchboard
