// The simulated board built as ONDRELDRV.dll, driven through the Windows binding exactly as the
// program drives the real board's library: loaded by full path from the program folder, every
// operation called by its export number, texts in GBK at the boundary.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardStartup.h"
#include "app/StatusRefresh.h"
#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/DriverExports.h"
#include "boarddriver/StackKeepingCall.h"
#include "callcontrol/CallControl.h"
#include "callcontrol/ChannelTable.h"
#include "callcontrol/VoiceFiles.h"
#include "simboard/library/LibraryBoardWorld.h"
#include "simboard/library/SimBoardLibrary.h"
#include "tests/support/MemoryListView.h"

namespace switchboard {
namespace {

std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The folder of the library under test: the program folder, or the folder below it that
// SWITCHBOARD_TEST_LIBRARY_FOLDER names (cdecl: the library built with __cdecl operations).
// The prompts stay where the program folder finds them.
std::wstring LibraryFolderName()
{
    wchar_t name[MAX_PATH] = {};
    const DWORD length =
        GetEnvironmentVariableW(L"SWITCHBOARD_TEST_LIBRARY_FOLDER", name, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(name, length) : std::wstring();
}

std::wstring LibraryFolder()
{
    const std::wstring name = LibraryFolderName();
    return name.empty() ? ProgramFolder() : ProgramFolder() + L"\\" + name;
}

// The library's named controls, found by name in the module the binding loaded.
class LibraryControls {
public:
    LibraryControls()
        : module_(LoadLibraryExW((LibraryFolder() + L"\\ONDRELDRV.dll").c_str(), nullptr,
                                 LOAD_WITH_ALTERED_SEARCH_PATH))
    {
    }
    ~LibraryControls()
    {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    LibraryControls(const LibraryControls&) = delete;
    LibraryControls& operator=(const LibraryControls&) = delete;

    HMODULE Module() const { return module_; }

    template <typename Function>
    Function Find(const char* name) const
    {
        FARPROC address = GetProcAddress(module_, name);
        if (address == nullptr) ADD_FAILURE() << "the library does not export " << name;
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }

private:
    HMODULE module_;
};

#define FIND(controls, name) (controls).Find<decltype(&name)>(#name)

// Whole seconds of the library board's virtual time.
class LibraryClock : public Clock {
public:
    explicit LibraryClock(decltype(&SimNowMs) now) : now_(now) {}
    std::int64_t Now() const override { return 1'767'225'600 + now_() / 1000; }

private:
    decltype(&SimNowMs) now_;
};

class SimBoardLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(controls.Module(), nullptr) << "ONDRELDRV.dll is not in the library's folder";
        // Prompts resolve against the program folder, two folders below demowav\.
        SetCurrentDirectoryW(ProgramFolder().c_str());
        FIND(controls, SimUseVirtualTime)();
        FIND(controls, SimSetOpenError)(nullptr);
        ASSERT_EQ(FIND(controls, SimSetChannels)("2,2,2,2,1,1,1,1"), 1);
    }

    SimChannelView Channel(int ch)
    {
        SimChannelView view{};
        EXPECT_EQ(FIND(controls, SimGetChannel)(ch, &view, sizeof view), 1);
        return view;
    }

    LibraryControls controls;
    DllBoardDriver driver{LibraryFolder()};
    ChannelTable table;
    testing::MemoryListView list;
};

TEST_F(SimBoardLibraryTest, ExportsEveryOperationByNumberAndNoneByName)
{
#define SWITCHBOARD_EXPECT_EXPORT(number, name, member, type)                       \
    EXPECT_NE(GetProcAddress(controls.Module(), MAKEINTRESOURCEA(number)), nullptr) \
        << #name " is not exported as " << number;                                  \
    EXPECT_EQ(GetProcAddress(controls.Module(), #name), nullptr) << #name " has a name";
    SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_EXPECT_EXPORT)
#undef SWITCHBOARD_EXPECT_EXPORT
}

// On 32-bit the library's operations may take their arguments off the stack themselves
// (__stdcall, the program folder's library) or leave them to the program (__cdecl, the cdecl
// folder's); the binding takes both, and tells which it met. 64-bit has one convention.
TEST_F(SimBoardLibraryTest, TheBindingTakesTheLibrarysCallingConventionAndSaysWhichItIs)
{
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    const DllBoardDriver::ConventionSeen& seen = driver.Convention();
    EXPECT_EQ(seen.otherAmount, 0) << seen.firstOther;
    if (!SWITCHBOARD_STACK_KEEPING_CALL) {
        EXPECT_EQ(seen.calleePopped + seen.callerPopped, 0);
        return;
    }
    const bool callerPops = LibraryFolderName() == L"cdecl";
    EXPECT_EQ(seen.calleePopped > 0, !callerPops);
    EXPECT_EQ(seen.callerPopped > 0, callerPops);
}

TEST_F(SimBoardLibraryTest, ACallRingsInIsAnsweredAndHearsTheWelcome)
{
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    EXPECT_EQ(FIND(controls, SimIsOpen)(), 1);
    ASSERT_EQ(table.channelCount, 8);
    EXPECT_EQ(list.Cell(0, 1), "模拟外线");
    EXPECT_EQ(list.Cell(4, 2), "2000");

    LibraryClock clock(FIND(controls, SimNowMs));
    CallControl control(table, driver, clock, "01000000000");
    ASSERT_EQ(FIND(controls, SimIncomingCall)(0, "13800138000"), 1);
    const auto advance = FIND(controls, SimAdvanceTo);
    const auto now = FIND(controls, SimNowMs);
    for (int tick = 0; tick < 5; ++tick) {
        advance(now() + 100);
        StatusRefresh(table, driver, list);
        control.CallControlStep();
    }

    const SimChannelView line = Channel(0);
    EXPECT_EQ(line.offHook, 1);
    EXPECT_EQ(line.party, SIM_PARTY_ANSWERED);
    EXPECT_STREQ(line.playingPath, voice::Welcome);
    EXPECT_EQ(list.Cell(0, 6), "13800138000");
    EXPECT_EQ(table.records[0].callerId, "13800138000");
}

TEST_F(SimBoardLibraryTest, TextsCrossTheBoundaryInGbkBothWays)
{
    // Out of the library: the open error, read back as UTF-8 through the binding.
    FIND(controls, SimSetOpenError)("板卡未就绪，请检查驱动");
    ASSERT_NE(driver.DrvOpen("", ""), 0);
    char text[128] = {};
    driver.DrvGetErrorText(text, sizeof text);
    EXPECT_STREQ(text, "板卡未就绪，请检查驱动");

    // Into the library: a caller text on an extension's display.
    FIND(controls, SimSetOpenError)("");
    ASSERT_EQ(driver.DrvOpen("", ""), 0);
    EXPECT_EQ(driver.DrvRingStation(4, "外线 13800138000"), 0);
    EXPECT_STREQ(Channel(4).ringText, "外线 13800138000");
}

TEST_F(SimBoardLibraryTest, ALongTextIsCutAtAWholeCharacter)
{
    // 100 characters of two GBK bytes: 63 fit in the library's 127 bytes, and of those 42 (126
    // bytes of UTF-8) in the program's 128.
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "错";
    FIND(controls, SimSetOpenError)(longText.c_str());
    ASSERT_NE(driver.DrvOpen("", ""), 0);
    char text[128] = {};
    driver.DrvGetErrorText(text, sizeof text);
    EXPECT_EQ(std::string(text), longText.substr(0, 42 * 3));
}

TEST_F(SimBoardLibraryTest, ChannelViewRefusesAnotherLayoutOrAChannelOutside)
{
    SimChannelView view{};
    EXPECT_EQ(FIND(controls, SimGetChannel)(0, &view, sizeof view - 1), 0);
    EXPECT_EQ(FIND(controls, SimGetChannel)(8, &view, sizeof view), 0);
    EXPECT_EQ(FIND(controls, SimGetChannel)(-1, &view, sizeof view), 0);
    EXPECT_EQ(FIND(controls, SimSetChannels)("2,x"), 0);
    EXPECT_EQ(FIND(controls, SimChannelCount)(), 8);
}

// The library's board as the runner and the phone panel see it, through its named controls.
TEST_F(SimBoardLibraryTest, TheWorldAroundTheLibrarysBoardIsSimBoards)
{
    std::string problem;
    const std::unique_ptr<LibraryBoardWorld> world =
        LibraryBoardWorld::Open(LibraryFolder(), problem);
    ASSERT_NE(world, nullptr) << problem;
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    EXPECT_EQ(world->ChannelCount(), 8);

    ASSERT_TRUE(world->IncomingCall(0, std::string("13800138000")));
    EXPECT_FALSE(world->IncomingCall(4, std::nullopt)) << "an extension is not called";
    const std::int64_t start = world->NowMs();
    world->AdvanceTo(start + 250);
    EXPECT_EQ(world->NowMs(), start + 250);
    EXPECT_EQ(world->Channel(0).party, OutsideParty::RingingIn);
    EXPECT_EQ(world->Channel(0).callerId, "13800138000");
    ASSERT_EQ(driver.DrvOffHook(0), 0);
    EXPECT_TRUE(world->PressKeys(0, "9"));
    EXPECT_EQ(world->Channel(0).dtmfWaiting, 1);
    EXPECT_TRUE(world->FarEndHangup(0));
    EXPECT_FALSE(world->AnswerDialOut(0));

    EXPECT_TRUE(world->LiftHandset(5));
    EXPECT_TRUE(world->Channel(5).offHook);
    EXPECT_TRUE(world->PutDownHandset(5));
    EXPECT_TRUE(world->CutLine(6));
    EXPECT_EQ(world->Channel(6).lineState, kLineLost);
    EXPECT_TRUE(world->RestoreLine(6));
    EXPECT_EQ(world->Channel(8).type, -1) << "outside the board";

    // What the board could not do: on the channel, and once as notices, oldest first.
    EXPECT_NE(driver.DrvRecordFile(4, "no\\such\\folder\\UserCh2000.wav", "", 1, 0, 0, 0), 0);
    driver.DrvPlayFile(1, "missing.wav", -1, 0, 0);  // plays for no time
    const SimChannelState station = world->Channel(4);
    EXPECT_EQ(station.failedRecordingPath, "no\\such\\folder\\UserCh2000.wav");
    EXPECT_NE(station.failedRecordingReason, "");
    const std::vector<BoardNotice> notices = world->TakeNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, BoardNotice::Kind::RecordingFailed);
    EXPECT_EQ(notices[0].channel, 4);
    EXPECT_EQ(notices[0].reason, station.failedRecordingReason);
    EXPECT_EQ(notices[1].kind, BoardNotice::Kind::UnreadableAudio);
    EXPECT_EQ(notices[1].path, "missing.wav");
    EXPECT_TRUE(world->TakeNotices().empty());

    // A new layout keeps the time and the open error.
    world->SetOpenError("板卡未就绪");
    ASSERT_TRUE(world->SetChannels({2, 1}));
    EXPECT_EQ(world->ChannelCount(), 2);
    EXPECT_EQ(world->NowMs(), start + 250);
    EXPECT_NE(driver.DrvOpen("", ""), 0);
}

TEST_F(SimBoardLibraryTest, WhatAPartySaysIsHeardAcrossTheLibraryByThePartyJoinedToIt)
{
    std::string problem;
    const std::unique_ptr<LibraryBoardWorld> world =
        LibraryBoardWorld::Open(LibraryFolder(), problem);
    ASSERT_NE(world, nullptr) << problem;
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    ASSERT_TRUE(world->IncomingCall(0, std::string("13800138000")));
    ASSERT_EQ(driver.DrvOffHook(0), 0);
    ASSERT_TRUE(world->LiftHandset(4));
    ASSERT_EQ(driver.DrvConnect(4, 10, 0, 10), 0);

    ASSERT_TRUE(world->StartHearing(4));
    const std::vector<std::int16_t> speech(800, 1000);
    ASSERT_TRUE(world->SayLive(0, speech.data(), speech.size()));
    EXPECT_TRUE(world->Channel(0).liveVoice);
    world->AdvanceTo(world->NowMs() + 100);
    std::vector<std::int16_t> heard(8000);
    ASSERT_EQ(world->TakeHeard(4, heard.data(), heard.size()), 800u);
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + 800, 1000), 800);
    world->StopHearing(4);
    EXPECT_FALSE(world->StartHearing(8)) << "outside the board";
}

TEST(LibraryBoardWorldTest, IsNoneWithoutTheLibrary)
{
    std::string problem;
    EXPECT_EQ(LibraryBoardWorld::Open(L"C:\\no\\such\\folder", problem), nullptr);
    EXPECT_EQ(problem, "找不到驱动程序库 C:\\no\\such\\folder\\ONDRELDRV.dll");
}

}  // namespace
}  // namespace switchboard
