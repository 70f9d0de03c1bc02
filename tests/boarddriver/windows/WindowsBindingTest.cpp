// Tests of the Windows binding of the board's driver library, run against our stand-in library
// (StubDriver.cpp) copied under the library's real name into folders of their own.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "CheckHarness.h"
#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/DriverLibraryFile.h"
#include "boarddriver/StackKeepingCall.h"
#include "boarddriver/TextConversion.h"

using switchboard::BoardDriver;
using switchboard::DllBoardDriver;
using switchboard::LibraryProblem;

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
// exports, one without any library, and one that receives the library during a test; on
// 32-bit, one holding the stand-in built with __cdecl operations. Two of them have Chinese
// names, as a program folder on a Chinese Windows may.

struct Folders {
    std::wstring root, withDriver, incomplete, empty, later, callerPops;
};
Folders folders;

// 32-bit Windows has two calling conventions, and the binding must take a library of either.
constexpr bool kTwoConventions = sizeof(void*) == 4;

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
    folders.callerPops = folders.root + L"\\cdecl";
    std::wstring built = ProgramFolderOfThisTest();
    const bool made = CreateDirectoryW(folders.root.c_str(), nullptr) &&
                      CreateDirectoryW(folders.withDriver.c_str(), nullptr) &&
                      CreateDirectoryW(folders.incomplete.c_str(), nullptr) &&
                      CreateDirectoryW(folders.empty.c_str(), nullptr) &&
                      CreateDirectoryW(folders.later.c_str(), nullptr) &&
                      CopyFileW((built + L"\\StubDriver.dll").c_str(),
                                LibraryIn(folders.withDriver).c_str(), FALSE) &&
                      CopyFileW((built + L"\\StubDriverIncomplete.dll").c_str(),
                                LibraryIn(folders.incomplete).c_str(), FALSE);
    if (!made || !kTwoConventions) return made;
    return CreateDirectoryW(folders.callerPops.c_str(), nullptr) &&
           CopyFileW((built + L"\\StubDriverCdecl.dll").c_str(),
                     LibraryIn(folders.callerPops).c_str(), FALSE);
}

void RemoveFolders()
{
    for (const std::wstring* folder : {&folders.withDriver, &folders.incomplete, &folders.empty,
                                       &folders.later, &folders.callerPops}) {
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

// Through the stand-in built with __stdcall operations and, on 32-bit, with __cdecl ones: the
// same calls arrive, the same answers come back, and the stack stays where it was, call after
// call (a binding that guessed the convention wrong moves it by every argument, every call).
TEST_CASE(EveryOperationReachesItsExportNumberWithItsArgumentsInEitherConvention)
{
    struct Library {
        const std::wstring* folder;
        bool calleePops;  // __stdcall
    };
    const Library libraries[] = {{&folders.withDriver, true}, {&folders.callerPops, false}};
    for (const Library& library : libraries) {
        if (library.folder == &folders.callerPops && !kTwoConventions) continue;
        StubControl stub(*library.folder);
        stub.SetCallerId("13800138000");
        DllBoardDriver driver(*library.folder);
        CHECK_EQ(driver.DrvOpen("", ""), 0);
        CHECK_EQ(stub.TakeCalls(), "1 DrvOpen(\"\",\"\")\n");

        // Many rounds: a stack pointer left off by a few bytes a call would not last them.
        constexpr int kRounds = 2000;
        for (int round = 0; round < kRounds; ++round) {
            for (const OperationCase& operation : kOperations) {
                const int result = operation.call(driver);
                const std::string calls = stub.TakeCalls();
                if (round > 0 && result == operation.expectedResult &&
                    calls == operation.expectedCall)
                    continue;
                CHECK_EQ(result, operation.expectedResult);
                CHECK_EQ(calls, operation.expectedCall);
            }
        }

        // What the library wrote reaches the caller.
        CHECK_EQ(channelCount, 12);
        CHECK_EQ(driver.DrvGetDtmf(0, scratch, 1, 1), 6);
        CHECK_EQ(std::string(scratch), "#");
        CHECK_EQ(driver.DrvGetCallerId(0, scratch, 32), 43);
        CHECK_EQ(std::string(scratch), "13800138000");

        // Every call but the close has arguments, and showed the library's convention.
        const DllBoardDriver::ConventionSeen& seen = driver.Convention();
        const int callsWithArguments =
            1 + kRounds * (static_cast<int>(std::size(kOperations)) - 1) + 2;
        if (kTwoConventions) {
            CHECK_EQ(seen.calleePopped, library.calleePops ? callsWithArguments : 0);
            CHECK_EQ(seen.callerPopped, library.calleePops ? 0 : callsWithArguments);
        }
        CHECK_EQ(seen.otherAmount, 0);
    }
}

#if SWITCHBOARD_STACK_KEEPING_CALL
extern "C" int __stdcall ThreeTakenByTheCallee(int a, int b, int c) { return 100 * a + 10 * b + c; }
extern "C" int __cdecl ThreeLeftToTheCaller(int a, int b, int c) { return 100 * a + 10 * b + c; }
extern "C" int __stdcall OneTakenByTheCallee(int a) { return a; }
extern "C" int __stdcall NoneAtAll() { return 7; }

// The call itself, on functions of this program: each convention, a function that takes fewer
// arguments than it is given (as a library whose operation differs from the program's), and
// one without arguments, many times over.
TEST_CASE(AStackKeepingCallTakesEitherConventionAndAnyAmountTakenOff)
{
    struct Case {
        void (*function)();
        int count;
        int result;
        int popped;
    };
    const Case cases[] = {
        {reinterpret_cast<void (*)()>(&ThreeTakenByTheCallee), 3, 123, 12},
        {reinterpret_cast<void (*)()>(&ThreeLeftToTheCaller), 3, 123, 0},
        {reinterpret_cast<void (*)()>(&OneTakenByTheCallee), 3, 1, 4},
        {reinterpret_cast<void (*)()>(&NoneAtAll), 0, 7, 0},
    };
    const std::uint32_t arguments[] = {1, 2, 3};
    for (const Case& c : cases) {
        int wrong = 0;
        for (int i = 0; i < 100000; ++i) {
            int popped = -1;
            const int result =
                switchboard::StackKeepingCall(c.function, arguments, c.count, &popped);
            if (result != c.result || popped != c.popped) ++wrong;
        }
        CHECK_EQ(wrong, 0);
        int popped = -1;
        CHECK_EQ(switchboard::StackKeepingCall(c.function, arguments, c.count, &popped), c.result);
        CHECK_EQ(popped, c.popped);
        CHECK_EQ(switchboard::StackKeepingCall(c.function, arguments, c.count, nullptr), c.result);
    }
}
#endif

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
    CHECK(driver.Problem().problem == LibraryProblem::Missing);
    CHECK_EQ(driver.Problem().text, text);
    CHECK(driver.Exports().empty());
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
        CHECK(driver.Problem().problem == LibraryProblem::MissingExports);
        // A library that cannot be used is not kept loaded.
        CHECK(!IsLoaded(LibraryIn(folders.incomplete)));
        // Every operation is listed, in the order of the program's list, the two missing ones
        // as missing.
        std::string missing;
        for (const DllBoardDriver::ExportPresence& entry : driver.Exports())
            if (!entry.present) missing += std::to_string(entry.number) + entry.name + " ";
        CHECK_EQ(missing, "76DrvGetErrorText 202DrvRingStation ");
        CHECK_EQ(driver.Exports().size(), std::size(kOperations) + 1);
        CHECK_EQ(driver.Exports().front().name, std::string("DrvOpen"));
    }
    StubControl stub(folders.incomplete);
    DllBoardDriver driver(folders.incomplete);
    CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
    CheckNothingReachable(driver);
    CHECK_EQ(driver.DrvClose(), kNotAvailable);
    CHECK_EQ(stub.TakeCalls(), "");
}

// A file in the library's place that Windows will not load is named for what it is, with what
// to do; the error text is the same, cut to its buffer at a whole character.
TEST_CASE(ALibraryThatCannotBeLoadedIsNamedForWhatItIs)
{
    // The first bytes of a Windows DLL's headers, for the processor given.
    auto headerFor = [](std::uint16_t machine) {
        std::string bytes(0x200, '\0');
        bytes[0] = 'M', bytes[1] = 'Z';
        bytes[0x3C] = 0x40;
        bytes.replace(0x40, 4, std::string("PE\0\0", 4));
        bytes[0x44] = static_cast<char>(machine & 0xFF);
        bytes[0x45] = static_cast<char>(machine >> 8);
        bytes[0x56] = 0x02, bytes[0x57] = 0x20;  // an executable image, a DLL
        return bytes;
    };
    std::string dosOnly(0x40, '\0');
    dosOnly[0] = 'M', dosOnly[1] = 'Z';
    dosOnly[0x3D] = 0x10;  // the Windows header would be at 0x1000, past the end

    const std::string other = kTwoConventions ? "64" : "32";
    const std::string own = kTwoConventions ? "32" : "64";
    const std::string otherFolder = kTwoConventions ? "bin\\x64" : "bin\\x86";
    const std::string ownMachine = kTwoConventions ? "x86（32 位）" : "x64（64 位）";
    const std::string notADll = "ONDRELDRV.dll 不是 Windows 的 DLL 文件（";
    const std::string notADllEnd = "），不能加载。请换上板卡厂商提供的驱动程序库。";

    struct Case {
        const char* what;
        std::string contents;  // the file's bytes; "<folder>": a folder; "<other>": the other
                               // bitness's library
        LibraryProblem problem;
        std::string text;
    };
    const Case cases[] = {
#ifdef SWITCHBOARD_OTHER_BITNESS_LIBRARY
        {"the other bitness", "<other>", LibraryProblem::WrongBitness,
         "驱动程序库 ONDRELDRV.dll 是 " + other + " 位的，本程序是 " + own +
             " 位的：程序只能加载与自己位数相同的库。请改用软件包 " + otherFolder + " 文件夹中的 " +
             other + " 位程序，把 ONDRELDRV.dll 放在它旁边。"},
#endif
        {"another processor", headerFor(0xAA64), LibraryProblem::WrongBitness,
         "驱动程序库 ONDRELDRV.dll 是 ARM64 处理器的，本程序是 " + ownMachine +
             "程序，不能加载它。请向板卡厂商索取 x86（32 位）或 x64（64 位）的驱动程序库。"},
        {"an empty file", "", LibraryProblem::NotALibrary, notADll + "文件是空的" + notADllEnd},
        {"a text", "这不是 DLL\r\n", LibraryProblem::NotALibrary,
         notADll + "文件开头不是 Windows 程序的文件头" + notADllEnd},
        {"a DOS program", dosOnly, LibraryProblem::NotALibrary,
         notADll + "只有 DOS 程序的文件头，没有 Windows 的" + notADllEnd},
        {"a folder", "<folder>", LibraryProblem::NotALibrary,
         notADll + "这是一个文件夹" + notADllEnd},
    };
    const std::wstring folder = folders.root + L"\\不能加载";
    const std::wstring library = LibraryIn(folder);
    for (const Case& c : cases) {
        std::printf("  %s\n", c.what);
        CHECK(CreateDirectoryW(folder.c_str(), nullptr));
        if (c.contents == "<folder>") {
            CHECK(CreateDirectoryW(library.c_str(), nullptr));
        } else if (c.contents == "<other>") {
            CHECK(CopyFileW((ProgramFolderOfThisTest() + L"\\OtherBitness.dll").c_str(),
                            library.c_str(), FALSE));
        } else {
            HANDLE file = CreateFileW(library.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            CHECK(file != INVALID_HANDLE_VALUE);
            CHECK(WriteFile(file, c.contents.data(), static_cast<DWORD>(c.contents.size()),
                            &written, nullptr));
            CloseHandle(file);
        }
        {
            DllBoardDriver driver(folder);
            CHECK_EQ(driver.DrvOpen("", ""), kNotAvailable);
            CHECK(driver.Problem().problem == c.problem);
            CHECK_EQ(driver.Problem().text, c.text);
            const std::string cut = ErrorText(driver);
            CHECK(IsValidUtf8(cut));
            // The longest run of whole characters that fits 127 bytes.
            CHECK(cut.size() <= 127 && c.text.compare(0, cut.size(), cut) == 0);
            CHECK(cut == c.text || cut.size() >= 125);
            CheckNothingReachable(driver);
        }
        DeleteFileW(library.c_str());
        RemoveDirectoryW(library.c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

// The export table read from the file, for the board check's report: the stand-in's numbers
// without names, and a library of the other bitness (the other header layout) with its name.
TEST_CASE(TheExportTableIsReadFromTheFileWithNumbersAndNames)
{
    std::string listed;
    for (const switchboard::LibraryExport& entry :
         switchboard::ReadLibraryExports(LibraryIn(folders.incomplete)))
        listed += std::to_string(entry.number) + entry.name + " ";
    CHECK_EQ(listed,
             "1 2 3 5 6 7 14 15 19 22 23 24 26 41 43 49 50 53 54 60 61 62 63 70 71 72 81 84 85 86 "
             "96 97 101 129 130 131 132 159 160 172 1001 1002 1003 1004 1005 ");
#ifdef SWITCHBOARD_OTHER_BITNESS_LIBRARY
    const auto other =
        switchboard::ReadLibraryExports(ProgramFolderOfThisTest() + L"\\OtherBitness.dll");
    CHECK_EQ(other.size(), 1u);
    if (!other.empty()) CHECK_EQ(other[0].name, "OtherBitnessOpen");
#endif
    CHECK(switchboard::ReadLibraryExports(LibraryIn(folders.empty)).empty());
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
