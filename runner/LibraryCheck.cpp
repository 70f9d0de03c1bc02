/*
 * Collects what can be told of the driver library, has CheckBoard examine the board through the
 * same driver object, and delivers the report. Findings comes first, because it loads the library;
 * ConventionText comes last, because it reads counts that the board's calls leave in the driver.
 * The report is built in memory, so the console and the file get the same text and a failed write
 * can be tried again in another folder. The status returned is CheckBoard's alone.
 */
#include "runner/LibraryCheck.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/DriverLibraryFile.h"
#include "boarddriver/StackKeepingCall.h"
#include "boarddriver/TextConversion.h"
#include "runner/BoardCheck.h"

namespace switchboard::runner {
namespace {

std::string TimeText(const SYSTEMTIME& time)
{
    // A four-digit year makes 19 characters and the terminator; snprintf would cut a longer text
    // instead of running past the end.
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth,
                  time.wDay, time.wHour, time.wMinute, time.wSecond);
    return text;
}

std::string Now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return TimeText(now);
}

// Windows cuts a path that does not fit and returns the full buffer size, so only a smaller length
// proves the path whole. The buffer grows from 260 to 520, 1040 and so on until it is. A failed
// call returns 0 and gives an empty text.
std::string OwnPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) return WideToUtf8(path.substr(0, length));
        path.resize(path.size() * 2);
    }
}

// The file's size, time and version, which tell one release of the vendor's library from
// another.
std::string FileDetails(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Callers append the result to a description, so a file whose attributes cannot be read just
    // adds nothing.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return "";
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high half of 1
    // and a low half of 0 make 4294967296 bytes.
    const unsigned long long size =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // File times are in UTC; local time puts this one on the same clock as the report's own time
    // from Now().
    FILETIME local{};
    SYSTEMTIME written{};
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &written);
    std::string details = "，" + std::to_string(size) + " 字节，修改于 " + TimeText(written);

    DWORD ignored = 0;
    // 0 for a file without version information. The chain of conditions below then stops at once
    // and the details end with the time.
    const DWORD infoSize = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::string info(infoSize, '\0');
    // Will point into `info`, not to memory of its own, so it is good only as long as `info` lives
    // and is not resized.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (infoSize > 0 && GetFileVersionInfoW(path.c_str(), 0, infoSize, info.data()) &&
        VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) &&
        fixed != nullptr && fixedSize >= sizeof(VS_FIXEDFILEINFO)) {
        // Each 32-bit half holds two numbers of 16 bits: 0x00030001 and 0x0002000A read as
        // 3.1.2.10.
        details += "，文件版本 " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                   std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                   std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                   std::to_string(LOWORD(fixed->dwFileVersionLS));
    }
    return details;
}

std::string FileText(const std::wstring& path)
{
    // The file is inspected without depending on a successful load, so a library that Windows
    // refuses still gets its description. Only the Windows kind passes the switch; the rest of the
    // text is for it.
    const LibraryFile file = InspectLibraryFile(path);
    switch (file.kind) {
    case LibraryFile::Missing: return "没有这个文件";
    case LibraryFile::Unreadable: return "无法读取";
    case LibraryFile::NotWindows:
        return "不是 Windows 的 DLL 文件（" + file.problem + "）" + FileDetails(path);
    case LibraryFile::Windows: break;
    }
    const std::string kind = file.isDll ? "Windows DLL" : "Windows 程序（不是 DLL）";
    // When the bits are 0 the width is not known, and the text names the processor alone.
    const std::string machine =
        file.bits != 0 ? std::to_string(file.bits) + " 位 " + kind + "（" + file.machine + "）"
                       : file.machine + " 处理器的 " + kind;
    return machine + FileDetails(path);
}

std::string ConventionText(const DllBoardDriver::ConventionSeen& seen)
{
#if SWITCHBOARD_STACK_KEEPING_CALL
    // Calls without parameters leave nothing on the stack to tell the conventions apart, so with
    // all three counts at 0 there is no verdict.
    const int calls = seen.calleePopped + seen.callerPopped + seen.otherAmount;
    if (calls == 0) return "看不出（没有带参数的调用）";
    std::string text;
    if (seen.calleePopped > 0 && seen.callerPopped == 0) {
        text = "__stdcall（库自己从栈上取走参数，" + std::to_string(seen.calleePopped) +
               " 次调用都是这样）";
    } else if (seen.callerPopped > 0 && seen.calleePopped == 0) {
        text = "__cdecl（库把参数留给调用者取走，" + std::to_string(seen.callerPopped) +
               " 次调用都是这样）";
    } else if (seen.calleePopped > 0) {
        // Both counts are above 0 here, since the two branches before took the cases where one of
        // them is 0.
        text = "两种都有：" + std::to_string(seen.calleePopped) +
               " 次调用库自己取走参数（__stdcall），" + std::to_string(seen.callerPopped) +
               " 次留给调用者（__cdecl）";
    }
    // Comes on top of a verdict or stands alone. With 5 calls popped by the library and 1 of
    // another amount, the __stdcall sentence is followed by "；" and the mismatch; with only the
    // mismatch, `text` is still empty and the separator is dropped.
    if (seen.otherAmount > 0) {
        text += (text.empty() ? "" : "；") + std::to_string(seen.otherAmount) +
                " 次调用库取走的字节数与传入的不同，库的参数可能与本程序的不同，第一次是 " +
                seen.firstOther;
    }
    return text + "。本程序两种调用约定都能用";
#else
    (void)seen;  // nothing is counted without the stack-keeping call
    return sizeof(void*) == 8 ? "64 位 Windows 只有一种调用约定"
                              : "本程序按 __stdcall 调用（这个版本不检测）";
#endif
}

LibraryFindings Findings(DllBoardDriver& driver, const std::wstring& path)
{
    LibraryFindings findings;
    findings.about = {
        "Switchboard 板卡检查，" + Now(),
        "本程序：" + std::to_string(ProgramBits()) + " 位，" + OwnPath(),
        "驱动程序库：" + WideToUtf8(path),
        "  文件：" + FileText(path),
    };
    // The lines above are complete before the load, so they are in the report whether it succeeds
    // or not.
    const bool loaded = driver.Load();
    findings.about.push_back(loaded ? "  加载：成功（按完整路径从本程序的文件夹加载）"
                                    : "  加载：失败");
    // CheckBoard takes an empty problem to mean that the library can be used, so this is filled
    // only on failure.
    if (!loaded) findings.problem = driver.Problem().text;

    std::set<int> called;
    for (const DllBoardDriver::ExportPresence& entry : driver.Exports()) {
        findings.exports.push_back({entry.number, entry.name, entry.present});
        called.insert(entry.number);
    }
    // Without this, a library whose exports could not be read would have whatever the next loop
    // finds listed as not called, with no called number to compare against.
    if (findings.exports.empty()) return findings;
    for (const LibraryExport& entry : ReadLibraryExports(path)) {
        if (called.count(entry.number) > 0) continue;
        findings.otherExports.push_back(std::to_string(entry.number) +
                                        (entry.name.empty() ? "" : " " + entry.name));
    }
    return findings;
}

// Notepad shows UTF-8 as such when the file starts with a byte-order mark; Windows lines end in
// CR LF.
bool WriteReport(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << "\xEF\xBB\xBF";
    for (char c : text) {
        // The stream is binary, so the CR added here is the only one; text mode on Windows would
        // add another.
        if (c == '\n') file << '\r';
        file << c;
    }
    // Closing flushes what is still buffered, so a full disk may show only now. A file that never
    // opened has failed already and also gives false.
    file.close();
    return !file.fail();
}

}  // namespace

int RunBoardCheck(const std::filesystem::path& folder, std::ostream& console, std::ostream& errors)
{
    const std::wstring path = DriverLibraryPath(folder.wstring());
    DllBoardDriver driver(folder.wstring());
    const LibraryFindings findings = Findings(driver, path);
    std::ostringstream report;
    // The lambda refers to the driver, so the counts are read when CheckBoard asks. A text made
    // before the call would miss the board's calls.
    const int status = CheckBoard(
        findings, driver, [&driver] { return ConventionText(driver.Convention()); }, report);
    // Printed before any file is tried, so the report is seen even when neither folder takes it.
    console << report.str();
    // Beside the library; in the temporary folder when the program's folder is not writable
    // (under Program Files, say).
    std::error_code noTemp;
    for (const std::filesystem::path& reportFolder :
         {folder, std::filesystem::temp_directory_path(noTemp)}) {
        const std::filesystem::path reportPath = reportFolder / kBoardCheckReport;
        // The temporary folder comes back empty when Windows cannot name one. Skipping an empty
        // folder keeps the report from landing in the current directory.
        if (reportFolder.empty() || !WriteReport(reportPath, report.str())) continue;
        console << "\n报告已写入 " << reportPath.u8string() << "，请把它发给我们。\n";
        return status;
    }
    errors << "switchboard-sim: cannot write the report " << kBoardCheckReport << " in "
           << folder.u8string() << " or the temporary folder\n";
    // A report that could not be saved does not change the status, which speaks of the board only.
    return status;
}

}  // namespace switchboard::runner
