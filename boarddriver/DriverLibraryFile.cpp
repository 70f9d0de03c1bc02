#include "boarddriver/DriverLibraryFile.h"

#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/TextConversion.h"

namespace switchboard {

std::wstring DriverLibraryPath(const std::wstring& programFolder)
{
    std::wstring joined = programFolder;
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
    joined += DllBoardDriver::kLibraryName;
    // Absolute and normalised, as LoadLibraryExW needs it to load exactly this file.
    DWORD length = GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr);
    if (length == 0) return joined;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(joined.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// The library is named by its full path, so no search path is involved in finding it. Its own
// dependencies are looked up only in its folder and in System32, never in the current directory
// or PATH. Windows without the KB2533623 update rejects those flags as an invalid parameter;
// there, LOAD_WITH_ALTERED_SEARCH_PATH still loads exactly this file and looks up its
// dependencies starting from its folder.
HMODULE LoadDriverLibrary(const std::wstring& path)
{
    HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

std::string DriverLibraryLoadFailure(const std::wstring& path, DWORD error)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "找不到驱动程序库 " + WideToUtf8(path);
    if (error == ERROR_BAD_EXE_FORMAT)
        return "驱动程序库 ONDRELDRV.dll 与本程序的位数（32/64 位）不同";
    if (error == ERROR_MOD_NOT_FOUND)
        return "驱动程序库 ONDRELDRV.dll 所需的 DLL 找不到（Windows 错误 126）";
    return "无法加载驱动程序库 ONDRELDRV.dll（Windows 错误 " + std::to_string(error) + "）";
}

}  // namespace switchboard
