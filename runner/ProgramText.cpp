/*
 * Brings arguments and console output to UTF-8 on Windows and changes nothing elsewhere. On
 * Windows the arguments come from the wide command line and argv is only the fallback.
 */
#include "runner/ProgramText.h"

#include <iostream>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "boarddriver/TextConversion.h"
#endif

namespace switchboard::runner {

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Needs argc to be at least 1, as the program's name is skipped.
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
    // The array and its strings are one block, freed once they have been converted.
    LocalFree(wide);
    return arguments;
}

Utf8Console::Utf8Console()
{
    // The old code page is remembered only if the switch succeeded, so the destructor undoes
    // nothing that was not done.
    const UINT previous = GetConsoleOutputCP();  // 0 without a console
    if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        previousCodePage_ = previous;
}

Utf8Console::~Utf8Console()
{
    if (previousCodePage_ == 0) return;
    // Whatever is still buffered is shown in UTF-8 too.
    std::cout.flush();
    SetConsoleOutputCP(previousCodePage_);
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace switchboard::runner
