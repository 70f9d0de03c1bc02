// Tests of the Windows binding of the board's driver library, run against our stand-in library
// (StubDriver.cpp) copied under the library's real name into folders of their own.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "CheckHarness.h"
#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/TextConversion.h"

using switchboard::BoardDriver;
using switchboard::DllBoardDriver;

namespace {

constexpr int kNotAvailable = DllBoardDriver::kNotAvailable;

// GBK bytes of the Chinese texts used below (the library's side of the boundary).
const char* const kGbkNotInstalled = "\xC3\xBB\xD3\xD0\xB0\xB2\xD7\xB0";  // 没有安装
const char* const kGbkZhangSan = "\xD5\xC5\xC8\xFD";                      // 张三
const char* const kGbkOneToTen =  // 一二三四五六七八九十
    "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE";
const char* const kUtf8OneToTen = "一二三四五六七八九十";

// ---------------------------------------------------------------------------------------------
// Folders: one holding the stand-in library as ONDRELDRV.dll, one holding a copy that lacks
// exports, one without any library, and one that receives the library during a test. Two of
// them have Chinese names, as a program folder on a Chinese Windows may.

struct Folders {
    std::wstring root, withDriver, incomplete, empty, later;
};
Folders folders;

std::wstring ProgramFolderOfThisTest()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring LibraryIn(const std::wstring& folder) { return folder + L"\\ONDRELDRV.dll"; }

bool CreateFolders()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folders.root =
        std::wstring(temp) + L"switchboard-windows-tests-" + std::to_wstring(GetCurrentProcessId());
    folders.withDriver = folders.root + L"\\板卡驱动";
    folders.incomplete = folders.root + L"\\incomplete";
    folders.empty = folders.root + L"\\空文件夹";
    folders.later = folders.root + L"\\later";
    std::wstring built = ProgramFolderOfThisTest();
    return CreateDirectoryW(folders.root.c_str(), nullptr) &&
           CreateDirectoryW(folders.withDriver.c_str(), nullptr) &&
           CreateDirectoryW(folders.incomplete.c_str(), nullptr) &&
           CreateDirectoryW(folders.empty.c_str(), nullptr) &&
           CreateDirectoryW(folders.later.c_str(), nullptr) &&
           CopyFileW((built + L"\\StubDriver.dll").c_str(), LibraryIn(folders.withDriver).c_str(),
                     FALSE) &&
           CopyFileW((built + L"\\StubDriverIncomplete.dll").c_str(),
                     LibraryIn(folders.incomplete).c_str(), FALSE);
}

void RemoveFolders()
{
    for (const std::wstring* folder :
         {&folders.withDriver, &folders.incomplete, &folders.empty, &folders.later}) {
        DeleteFileW(LibraryIn(*folder).c_str());
        RemoveDirectoryW(folder->c_str());
    }
    RemoveDirectoryW(folders.root.c_str());
}

bool IsLoaded(const std::wstring& libraryPath)
{
    return GetModuleHandleW(libraryPath.c_str()) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// The test's own hold on a stand-in library: its extra exports (from 1001 on) read the calls
// it recorded and set what it answers. Holding the library keeps its record alive across the
// driver's loads and unloads.

class StubControl {
public:
    explicit StubControl(const std::wstring& folder)
        : module_(LoadLibraryExW(LibraryIn(folder).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
    {
        CHECK(module_ != nullptr);
        Bind(1001, takeCalls_);
        Bind(1002, setOpenResult_);
        Bind(1003, setErrorText_);
        Bind(1004, setCallerId_);
        Bind(1005, setFillWithoutZero_);
    }
    ~StubControl()
    {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    StubControl(const StubControl&) = delete;
    StubControl& operator=(const StubControl&) = delete;

    // The calls that reached the library since the last look, one a line.
    std::string TakeCalls()
    {
        if (takeCalls_ == nullptr) return "<no stub>";
        std::string calls(65536, '\0');
        takeCalls_(calls.data(), static_cast<int>(calls.size()));
        return calls.c_str();
    }
    void SetOpenResult(int result)
    {
        if (setOpenResult_ != nullptr) setOpenResult_(result);
    }
    void SetErrorText(const char* gbk)
    {
        if (setErrorText_ != nullptr) setErrorText_(gbk);
    }
    void SetCallerId(const char* gbk)
    {
        if (setCallerId_ != nullptr) setCallerId_(gbk);
    }
    void SetFillWithoutZero(bool on)
    {
        if (setFillWithoutZero_ != nullptr) setFillWithoutZero_(on ? 1 : 0);
    }

private:
    template <typename Function>
    void Bind(int number, Function& slot)
    {
        FARPROC address =
            module_ != nullptr ? GetProcAddress(module_, MAKEINTRESOURCEA(number)) : nullptr;
        CHECK(address != nullptr);
        slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }

    HMODULE module_;
    int(__stdcall* takeCalls_)(char*, int) = nullptr;
    void(__stdcall* setOpenResult_)(int) = nullptr;
    void(__stdcall* setErrorText_)(const char*) = nullptr;
    void(__stdcall* setCallerId_)(const char*) = nullptr;
    void(__stdcall* setFillWithoutZero_)(int) = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Every operation but the open, with arguments that differ from each other so that a swapped or
// dropped argument shows, the call the library must see (export number first) and its answer
// (the stand-in answers its export number).

char scratch[128];
std::int16_t channelCount;

struct OperationCase {
    const char* expectedCall;
    int expectedResult;
    int (*call)(BoardDriver& driver);
};

// clang-format off
const OperationCase kOperations[] = {
    {"76 DrvGetErrorText(buffer,128)\n", 76,
     [](BoardDriver& d) { return d.DrvGetErrorText(scratch, 128); }},
    {"3 DrvGetChannelCount(count)\n", 3,
     [](BoardDriver& d) { return d.DrvGetChannelCount(&channelCount); }},
    {"5 DrvGetChannelType(9)\n", 5, [](BoardDriver& d) { return d.DrvGetChannelType(9); }},
    {"172 DrvStationSetup(4,18)\n", 172,
     [](BoardDriver& d) { return d.DrvStationSetup(4, 18); }},
    {"85 DrvChannelSetupA(3,1)\n", 85, [](BoardDriver& d) { return d.DrvChannelSetupA(3, 1); }},
    {"130 DrvChannelSetupB(2,1)\n", 130,
     [](BoardDriver& d) { return d.DrvChannelSetupB(2, 1); }},
    {"84 DrvBoardSetup(0,7)\n", 84, [](BoardDriver& d) { return d.DrvBoardSetup(0, 7); }},
    {"129 DrvTrunkSetup(1,1)\n", 129, [](BoardDriver& d) { return d.DrvTrunkSetup(1, 1); }},
    {"2 DrvClose()\n", 2, [](BoardDriver& d) { return d.DrvClose(); }},
    {"24 DrvLineState(11)\n", 24, [](BoardDriver& d) { return d.DrvLineState(11); }},
    {"19 DrvReleaseCount(12)\n", 19, [](BoardDriver& d) { return d.DrvReleaseCount(12); }},
    {"132 DrvSignalCount(13)\n", 132, [](BoardDriver& d) { return d.DrvSignalCount(13); }},
    {"22 DrvOffHook(14)\n", 22, [](BoardDriver& d) { return d.DrvOffHook(14); }},
    {"23 DrvOnHook(15)\n", 23, [](BoardDriver& d) { return d.DrvOnHook(15); }},
    {"6 DrvGetDtmf(16,buffer,4,5)\n", 6,
     [](BoardDriver& d) { return d.DrvGetDtmf(16, scratch, 4, 5); }},
    {"7 DrvClearDtmf(17)\n", 7, [](BoardDriver& d) { return d.DrvClearDtmf(17); }},
    {"43 DrvGetCallerId(18,buffer,32)\n", 43,
     [](BoardDriver& d) { return d.DrvGetCallerId(18, scratch, 32); }},
    {"60 DrvPlayFile(19,\"..\\..\\demowav\\welcome.wav\",-1,7,8)\n", 60,
     [](BoardDriver& d) { return d.DrvPlayFile(19, "..\\..\\demowav\\welcome.wav", -1, 7, 8); }},
    {"72 DrvClearPlayQueue(20)\n", 72, [](BoardDriver& d) { return d.DrvClearPlayQueue(20); }},
    {"71 DrvQueuePlayFile(21,\"switchover.wav\",-1,9)\n", 71,
     [](BoardDriver& d) { return d.DrvQueuePlayFile(21, "switchover.wav", -1, 9); }},
    {"131 DrvPlayQueue(22)\n", 131, [](BoardDriver& d) { return d.DrvPlayQueue(22); }},
    {"86 DrvRecordFile(23,\".\\UserCh2003.wav\",\"\",1,-1,5,6)\n", 86,
     [](BoardDriver& d) { return d.DrvRecordFile(23, ".\\UserCh2003.wav", "", 1, -1, 5, 6); }},
    {"70 DrvStopPlay(24)\n", 70, [](BoardDriver& d) { return d.DrvStopPlay(24); }},
    {"50 DrvStopRecord(25)\n", 50, [](BoardDriver& d) { return d.DrvStopRecord(25); }},
    {"14 DrvStopTone(26)\n", 14, [](BoardDriver& d) { return d.DrvStopTone(26); }},
    {"63 DrvIsPlaying(27)\n", 63, [](BoardDriver& d) { return d.DrvIsPlaying(27); }},
    {"49 DrvIsRecording(28)\n", 49, [](BoardDriver& d) { return d.DrvIsRecording(28); }},
    {"160 DrvIsOffHook(29)\n", 160, [](BoardDriver& d) { return d.DrvIsOffHook(29); }},
    {"26 DrvIsRinging(30)\n", 26, [](BoardDriver& d) { return d.DrvIsRinging(30); }},
    {"62 DrvPlayTime(31)\n", 62, [](BoardDriver& d) { return d.DrvPlayTime(31); }},
    {"61 DrvPlayBytes(32)\n", 61, [](BoardDriver& d) { return d.DrvPlayBytes(32); }},
    {"53 DrvRecordTime(33)\n", 53, [](BoardDriver& d) { return d.DrvRecordTime(33); }},
    {"54 DrvRecordBytes(34)\n", 54, [](BoardDriver& d) { return d.DrvRecordBytes(34); }},
    {"41 DrvLineVoltage(35)\n", 41, [](BoardDriver& d) { return d.DrvLineVoltage(35); }},
    {"15 DrvStartTone(36,1,2,3)\n", 15, [](BoardDriver& d) { return d.DrvStartTone(36, 1, 2, 3); }},
    {"202 DrvRingStation(37,\"13800138000\")\n", 202,
     [](BoardDriver& d) { return d.DrvRingStation(37, "13800138000"); }},
    {"159 DrvStopRing(38)\n", 159, [](BoardDriver& d) { return d.DrvStopRing(38); }},
    {"81 DrvRingDone(39)\n", 81, [](BoardDriver& d) { return d.DrvRingDone(39); }},
    {"96 DrvConnect(40,7,41,10)\n", 96, [](BoardDriver& d) { return d.DrvConnect(40, 7, 41, 10); }},
    {"97 DrvDisconnect(42)\n", 97, [](BoardDriver& d) { return d.DrvDisconnect(42); }},
    {"101 DrvDialOut(43,\"02012345678\",\"13912345678\",5,6)\n", 101,
     [](BoardDriver& d) { return d.DrvDialOut(43, "02012345678", "13912345678", 5, 6); }},
};
// clang-format on

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string ErrorText(BoardDriver& driver)
{
    char buffer[128];
    std::memset(buffer, 'Z', sizeof buffer);
    driver.DrvGetErrorText(buffer, sizeof buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Every operation but the error text answers the error value and reaches nothing.
void CheckNothingReachable(BoardDriver& driver)
{
    for (const OperationCase& operation : kOperations) {
        if (Contains(operation.expectedCall, "DrvGetErrorText")) continue;
        std::memset(scratch, 'Z', sizeof scratch);
        if (operation.call(driver) != kNotAvailable)
            check::Fail(__FILE__, __LINE__, std::string("not refused: ") + operation.expectedCall);
    }
}

bool IsValidUtf8(const std::string& text)
{
    int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    return text.empty() || wideLength > 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST_CASE(EveryOperationReachesItsExportNumberWithItsArguments)
{
    StubControl stub(folders.withDriver);
    stub.SetCallerId("13800138000");
    DllBoardDriver driver(folders.withDriver);
    CHECK_EQ(driver.DrvOpen("", ""), 0);
    CHECK_EQ(stub.TakeCalls(), "1 DrvOpen(\"\",\"\")\n");

    for (const OperationCase& operation : kOperations) {
        CHECK_EQ(operation.call(driver), operation.expectedResult);
        CHECK_EQ(stub.TakeCalls(), operation.expectedCall);
    }

    // What the library wrote reaches the caller.
    CHECK_EQ(channelCount, 12);
    CHECK_EQ(driver.DrvGetDtmf(0, scratch, 1, 1), 6);
    CHECK_EQ(std::string(scratch), "#");
    CHECK_EQ(driver.DrvGetCallerId(0, scratch, 32), 43);
    CHECK_EQ(std::string(scratch), "13800138000");
}

TEST_CASE(ChineseTextsCrossTheBoundaryAsGbkAndComeBackAsUtf8)
{
    StubControl stub(folders.withDriver);
    stub.SetOpenResult(5);
    stub.SetErrorText(kGbkNotInstalled);
    stub.SetCallerId((std::string(kGbkZhangSan) + "13800138000").c_str());
    DllBoardDriver driver(folders.withDriver);

    CHECK_EQ(driver.DrvOpen("", ""), 5);
    CHECK_EQ(ErrorText(driver), "没有安装");
    char callerId[33];
    CHECK_EQ(driver.DrvGetCallerId(2, callerId, 32), 43);
    CHECK_EQ(std::string(callerId), "张三13800138000");
    stub.TakeCalls();

    driver.DrvRingStation(5, "张三 13800138000");
    driver.DrvPlayFile(0, "..\\留言\\欢迎.wav", -1, 0, 0);
    driver.DrvQueuePlayFile(0, "欢迎.wav", -1, 0);
    driver.DrvRecordFile(1, "张三.wav", "留言", 1, 0, 0, 0);
    driver.DrvDialOut(3, "张", "三", 0, 0);
    CHECK_EQ(stub.TakeCalls(),
             "202 DrvRingStation(5,\"\xD5\xC5\xC8\xFD 13800138000\")\n"
             "60 DrvPlayFile(0,\"..\\\xC1\xF4\xD1\xD4\\\xBB\xB6\xD3\xAD.wav\",-1,0,0)\n"
             "71 DrvQueuePlayFile(0,\"\xBB\xB6\xD3\xAD.wav\",-1,0)\n"
             "86 DrvRecordFile(1,\"\xD5\xC5\xC8\xFD.wav\",\"\xC1\xF4\xD1\xD4\",1,0,0,0)\n"
             "101 DrvDialOut(3,\"\xD5\xC5\",\"\xC8\xFD\",0,0)\n");
}

TEST_CASE(LongTextsFromTheLibraryAreCutAtACharacterBoundary)
{
    StubControl stub(folders.withDriver);
    DllBoardDriver driver(folders.withDriver);
    CHECK_EQ(driver.DrvOpen("", ""), 0);

    // 50 characters: 100 bytes in GBK, 150 in UTF-8; 127 bytes of room hold 42 whole ones.
    std::string gbk, utf8;
    for (int i = 0; i < 5; ++i) gbk += kGbkOneToTen, utf8 += kUtf8OneToTen;
    stub.SetErrorText(gbk.c_str());
    CHECK_EQ(ErrorText(driver), utf8.substr(0, 42 * 3));

    // 16 characters in 32 GBK bytes; the caller's 33 bytes hold 10 whole ones in UTF-8, and the
    // bytes after them stay untouched.
    stub.SetCallerId(gbk.substr(0, 32).c_str());
    char callerId[40];
    std::memset(callerId, 'Z', sizeof callerId);
    driver.DrvGetCallerId(0, callerId, 32);
    CHECK_EQ(std::string(callerId), utf8.substr(0, 10 * 3));
    CHECK_EQ(std::string(callerId + 33, 7), "ZZZZZZZ");

    // A library that fills the whole buffer and writes no zero at all.
    stub.SetFillWithoutZero(true);
    stub.SetErrorText("A");
    CHECK_EQ(ErrorText(driver), std::string(127, 'A'));
    stub.SetCallerId("B");
    std::memset(callerId, 'Z', sizeof callerId);
    driver.DrvGetCallerId(0, callerId, 32);
    CHECK_EQ(std::string(callerId), std::string(32, 'B'));
    CHECK_EQ(std::string(callerId + 33, 7), "ZZZZZZZ");
}

// The library cuts its error text at 127 bytes (and a caller ID at 32), which may fall inside a
// double-byte character: only the whole characters before the cut arrive, as UTF-8 (shown as
// Chinese in the window), and no stray '?' for the cut one.
TEST_CASE(ATextCutInsideADoubleByteCharacterKeepsTheWholeOnesBeforeIt)
{
    StubControl stub(folders.withDriver);
    DllBoardDriver driver(folders.withDriver);
    CHECK_EQ(driver.DrvOpen("", ""), 0);

    // 126 ASCII bytes and 张 (D5 C5): the library writes 126 bytes and the lead byte D5.
    stub.SetErrorText((std::string(126, 'A') + kGbkZhangSan).c_str());
    CHECK_EQ(ErrorText(driver), std::string(126, 'A'));

    // 124 ASCII bytes, 张 whole, then 三 cut after its lead byte.
    stub.SetErrorText((std::string(124, 'A') + kGbkZhangSan).c_str());
    CHECK_EQ(ErrorText(driver), std::string(124, 'A') + "张");

    // 没有安装 and 一二三四五六七八九十 over and over, 2 bytes each: the 64th is cut.
    std::string gbk, utf8;
    for (int i = 0; i < 8; ++i) gbk += kGbkNotInstalled, utf8 += "没有安装";
    for (int i = 0; i < 4; ++i) gbk += kGbkOneToTen, utf8 += kUtf8OneToTen;
    stub.SetErrorText(gbk.c_str());
    const std::string text = ErrorText(driver);
    CHECK(IsValidUtf8(text));
    CHECK_EQ(text, utf8.substr(0, 42 * 3));  // 42 whole characters fill 126 of the 127 bytes

    stub.SetCallerId((std::string(31, '1') + kGbkZhangSan).c_str());
    char callerId[33];
    driver.DrvGetCallerId(0, callerId, 32);
    CHECK_EQ(std::string(callerId), std::string(31, '1'));
}

TEST_CASE(TextConversionSurvivesInvalidBytes)
{
    struct Case {
        const char* input;
        const char* keptPrefix;
    };
    // clang-format off
    const Case gbkCases[] = {
        {"abc\x81", "abc"},          // a lead byte cut off at the end
        {"abc\x81\x20xyz", "abc"},   // a lead byte followed by no valid trail
        {"abc\xFF\xFF", "abc"},      // bytes that are no GBK at all
        {"abc\x80", "abc"},
    };
    // clang-format on
    for (const Case& c : gbkCases) {
        std::string utf8 = switchboard::GbkToUtf8(c.input);
        CHECK(IsValidUtf8(utf8));
        CHECK_EQ(utf8.substr(0, 3), c.keptPrefix);
    }
    const Case utf8Cases[] = {
        {"abc\xC3", "abc"},  // a character cut off at the end
        {"abc\xE6\xB2", "abc"},     {"abc\xFF\xFE", "abc"},
        {"abc\xED\xA0\x80", "abc"},  // an encoded surrogate
        {"abc\x80\x80", "abc"},
    };
    for (const Case& c : utf8Cases) {
        std::string gbk = switchboard::Utf8ToGbk(c.input);
        CHECK_EQ(gbk.substr(0, 3), c.keptPrefix);
        CHECK(gbk.find('\0') == std::string::npos);
    }

    // Valid text goes there and back unchanged.
    for (const char* gbk : {kGbkNotInstalled, kGbkZhangSan, kGbkOneToTen, "ONDRELDRV 1.0"})
        CHECK_EQ(switchboard::Utf8ToGbk(switchboard::GbkToUtf8(gbk)), gbk);
    CHECK_EQ(switchboard::GbkToUtf8(""), "");
}

TEST_CASE(CopyCutKeepsWholeCharactersAndTheZero)
{
    struct Case {
        const char* utf8;
        std::size_t capacity;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"abc", 4, "abc"}, {"abc", 3, "ab"},      {"abc", 1, ""},
        {"张三", 7, "张三"}, {"张三", 6, "张"},      {"张三", 4, "张"},
        {"张三", 3, ""},     {"a张", 4, "a"},        {"a张", 5, "a张"},
    };
    // clang-format on
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        switchboard::CopyUtf8Cut(c.utf8, buffer, c.capacity);
        CHECK_EQ(std::string(buffer), c.expected);
        CHECK_EQ(std::string(buffer + c.capacity, 1), "Z");
    }
    char untouched = 'Z';
    switchboard::CopyUtf8Cut("abc", &untouched, 0);
    CHECK_EQ(untouched, 'Z');
}

TEST_CASE(AMissingLibraryFailsTheOpenWithAClearTextAndNothingElseCallsThrough)
{
    DllBoardDriver driver(folders.empty);
    CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
    std::string text = ErrorText(driver);
    CHECK(Contains(text, "找不到驱动程序库"));
    CHECK(Contains(text, "空文件夹\\ONDRELDRV.dll"));
    CheckNothingReachable(driver);
    CHECK_EQ(driver.DrvClose(), kNotAvailable);
    CHECK_EQ(ErrorText(driver), text);
}

TEST_CASE(AnOpenAfterTheLibraryWasPutInPlaceSucceeds)
{
    DllBoardDriver driver(folders.later);
    CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
    CHECK(
        CopyFileW(LibraryIn(folders.withDriver).c_str(), LibraryIn(folders.later).c_str(), FALSE));
    CHECK_EQ(driver.DrvOpen("", ""), 0);
    CHECK_EQ(driver.DrvLineState(0), 24);
}

TEST_CASE(AMissingExportFailsTheOpenNamingItAndNothingReachesTheLibrary)
{
    {
        DllBoardDriver driver(folders.incomplete);
        CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
        std::string text = ErrorText(driver);
        CHECK(Contains(text, "缺少导出 76（DrvGetErrorText）"));
        CHECK(Contains(text, "等 2 个"));
        // A library that cannot be used is not kept loaded.
        CHECK(!IsLoaded(LibraryIn(folders.incomplete)));
    }
    StubControl stub(folders.incomplete);
    DllBoardDriver driver(folders.incomplete);
    CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
    CheckNothingReachable(driver);
    CHECK_EQ(driver.DrvClose(), kNotAvailable);
    CHECK_EQ(stub.TakeCalls(), "");
}

TEST_CASE(TheLibraryIsNeverTakenFromTheCurrentDirectoryOrTheSearchPath)
{
    wchar_t savedDirectory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, savedDirectory);
    wchar_t savedPath[32767] = {};
    GetEnvironmentVariableW(L"PATH", savedPath, 32767);

    SetCurrentDirectoryW(folders.withDriver.c_str());
    SetDllDirectoryW(folders.withDriver.c_str());
    SetEnvironmentVariableW(L"PATH", (folders.withDriver + L";" + savedPath).c_str());
    {
        DllBoardDriver driver(folders.empty);
        CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
        CHECK(Contains(ErrorText(driver), "空文件夹"));
        CHECK(GetModuleHandleW(L"ONDRELDRV.dll") == nullptr);
    }
    SetCurrentDirectoryW(savedDirectory);
    SetDllDirectoryW(nullptr);
    SetEnvironmentVariableW(L"PATH", savedPath);
}

TEST_CASE(TheLibraryIsLoadedFromTheProgramFolderAndFreedWithTheDriver)
{
    const std::wstring library = LibraryIn(folders.withDriver);
    {
        // A trailing backslash on the folder names the same library.
        DllBoardDriver driver(folders.withDriver + L"\\");
        CHECK(!IsLoaded(library));
        CHECK_EQ(driver.DrvOpen("", ""), 0);
        CHECK(IsLoaded(library));
        CHECK_EQ(driver.DrvClose(), 2);
        CHECK(IsLoaded(library));
    }
    CHECK(!IsLoaded(library));
}

TEST_CASE(AFailedOpenOfTheBoardIsRetriedAndCloseStillReachesTheLibrary)
{
    StubControl stub(folders.withDriver);
    stub.SetOpenResult(9);
    DllBoardDriver driver(folders.withDriver);
    CHECK_EQ(driver.DrvOpen("", ""), 9);
    CHECK_EQ(driver.DrvClose(), 2);
    stub.SetOpenResult(0);
    CHECK_EQ(driver.DrvOpen("", ""), 0);
    CHECK_EQ(stub.TakeCalls(), "1 DrvOpen(\"\",\"\")\n2 DrvClose()\n1 DrvOpen(\"\",\"\")\n");
}

int main()
{
    if (!CreateFolders()) {
        std::printf("cannot set up the test folders (Windows error %lu)\n", GetLastError());
        RemoveFolders();
        return 2;
    }
    int result = check::RunAllTests();
    RemoveFolders();
    return result;
}
