#pragma once

// Where the board's driver library, ONDRELDRV.dll, is found and how it is loaded: by its full
// path in the program folder, never through the DLL search path. Everything that loads it (the
// binding, and whatever looks for the simulated board's named controls in it) loads exactly
// the same file the same way. Windows builds only.

#include <windows.h>

#include <string>
#include <vector>

#include "boarddriver/LibraryProblem.h"

namespace switchboard {

// <programFolder>\ONDRELDRV.dll, absolute and normalised.
std::wstring DriverLibraryPath(const std::wstring& programFolder);

// Loads the library at `path` (a full path); null on failure, with GetLastError set.
HMODULE LoadDriverLibrary(const std::wstring& path);

// What a file is, by its header, as far as loading it as a library goes.
struct LibraryFile {
    enum Kind {
        Missing,     // no such file
        Unreadable,  // there, but it cannot be read (locked, no permission)
        NotWindows,  // no Windows program or library at all; `problem` says why
        Windows,     // a Windows program or library, for `machine`
    };
    Kind kind = Missing;
    std::string problem;  // NotWindows: what is wrong with it (UTF-8)
    int bits = 0;         // Windows: 32 (x86) or 64 (x64); 0 for another processor
    std::string machine;  // Windows: "x86", "x64", "ARM64", "ARM", or the code, e.g. "0x0200"
    bool isDll = false;   // Windows: a library, not a program
};

// Reads the file's headers only; the file is not loaded.
LibraryFile InspectLibraryFile(const std::wstring& path);

// An entry of a library's export table: its number, and its name when it has one.
struct LibraryExport {
    int number = 0;
    std::string name;
};

// Every export of the Windows library at `path`, by number, read from the file (nothing of it
// runs); empty when it is no Windows library or has no export table.
std::vector<LibraryExport> ReadLibraryExports(const std::wstring& path);

// 32 or 64: the bitness of this program.
constexpr int ProgramBits() { return static_cast<int>(sizeof(void*) * 8); }

// Why the library at `path` could not be loaded, from its header and the error that
// LoadDriverLibrary left.
LibraryLoadFailure DriverLibraryLoadFailure(const std::wstring& path, DWORD error);

}  // namespace switchboard
