// The board the program chooses, with the driver trace that SWITCHBOARD_TRACE asks for.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "app/window/BoardChoice.h"
#include "app/window/DriverTraceFile.h"
#include "tests/gui/GuiTestSupport.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/FileSizeLimit.h"
#endif

namespace switchboard::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class BoardChoiceTest : public ::testing::Test {
protected:
    // A folder of this process's own: CTest runs the cases in parallel processes, and other
    // builds on the machine run them too.
    fs::path folder = fs::temp_directory_path() /
                      ("switchboard-board-choice-test-" + std::to_string(wxGetProcessId()));
    fs::path tracePath = folder / "driver trace.txt";
    ScopedVariable layout{"SWITCHBOARD_SIM_CHANNELS", "2,1"};

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(BoardChoiceTest, TheTraceAppendsEveryDriverCallWithItsWallClockTime)
{
    std::ofstream(tracePath) << "an earlier run\n";
    const ScopedVariable trace("SWITCHBOARD_TRACE", tracePath.string().c_str());
    ChosenBoard chosen = ChooseBoard(wxGetCwd());
    EXPECT_EQ(chosen.warning, "");

    std::int16_t count = 0;
    EXPECT_EQ(chosen.driver->DrvOpen("", ""), 0);
    EXPECT_EQ(chosen.driver->DrvGetChannelCount(&count), 0);
    // The program keeps its board in a ChosenBoard that is moved into place: the trace follows.
    ChosenBoard kept = std::move(chosen);
    EXPECT_EQ(kept.driver->DrvLineState(1), kLineIdle);
    // Each line is in the file as soon as its call has returned.
    const std::vector<std::string> lines = Lines(tracePath);
    kept = ChosenBoard();

    const std::string time = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "an earlier run");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(time + R"(DrvOpen\("",""\) = 0)")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(time + R"(DrvGetChannelCount\(\) = 0 2)")))
        << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(time + R"(DrvLineState\(1\) = 0)")))
        << lines[3];
    // Today's local date leads each line (unless the test ran across midnight).
    const std::string today = WallClockText(std::chrono::system_clock::now()).substr(0, 10);
    EXPECT_EQ(lines[3].substr(0, 10), today);
}

TEST_F(BoardChoiceTest, TheWallClockTextHasItsMilliseconds)
{
    const auto at =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'007));
    const std::string text = WallClockText(at);
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.007)")))
        << text;
    // A thousand milliseconds carry into the seconds.
    EXPECT_EQ(
        WallClockText(at + std::chrono::milliseconds(993)),
        WallClockText(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'001))));
}

// A file that cannot be written is said, with why, and the program runs on without a trace. A
// named pipe is refused at once: opening it would wait for a reader before the window appears.
TEST_F(BoardChoiceTest, ATraceThatCannotBeOpenedIsSaidAndLeftOut)
{
    struct Case {
        fs::path path;
        std::string why;
    };
    std::vector<Case> cases = {
        {folder, "这是文件夹"},
        {folder / "no such folder" / "trace.txt", "No such file or directory"},
    };
#ifndef _WIN32
    const fs::path pipe = folder / "trace pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, "这是命名管道"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const ScopedVariable trace("SWITCHBOARD_TRACE", c.path.string().c_str());
        const ChosenBoard chosen = ChooseBoard(wxGetCwd());
        EXPECT_EQ(chosen.warning, "驱动调用记录文件“" + c.path.string() + "”打不开（" + c.why +
                                      "）：程序照常运行，但不记录驱动调用（SWITCHBOARD_TRACE）");
        EXPECT_EQ(chosen.traceFile, nullptr);
        EXPECT_FALSE(chosen.takeProblem);
        EXPECT_EQ(chosen.driver->DrvOpen("", ""), 0);
    }
}

#ifndef _WIN32
// A full disk ends the trace where it is: said once, and the program's calls go on.
TEST_F(BoardChoiceTest, ATraceThatCanNoLongerBeWrittenIsSaidOnceAndTheProgramRunsOn)
{
    const ScopedVariable trace("SWITCHBOARD_TRACE", tracePath.string().c_str());
    ChosenBoard chosen = ChooseBoard(wxGetCwd());
    ASSERT_TRUE(chosen.takeProblem);
    EXPECT_EQ(chosen.takeProblem(), "");
    {
        const FileSizeLimit fullDisk(200);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(chosen.driver->DrvLineState(1), kLineIdle);
    }
    EXPECT_EQ(chosen.takeProblem(),
              "驱动调用记录写不进文件“" + tracePath.string() +
                  "”（File too large）：此后的调用不再记录，程序照常运行（SWITCHBOARD_TRACE）");
    EXPECT_EQ(chosen.takeProblem(), "") << "said once";
    EXPECT_EQ(chosen.driver->DrvLineState(1), kLineIdle);
    // The trace holds the lines that fitted, and nothing after the failure.
    const std::vector<std::string> lines = Lines(tracePath);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LE(fs::file_size(tracePath), 200u);
    EXPECT_NE(lines[0].find("DrvLineState(1) = 0"), std::string::npos);
}
#endif

// A library missing from the program folder is what a newcomer without a board meets first:
// the box says how to run on the simulated board, with the launcher when it is there. Every
// other problem is said as the binding words it.
TEST(LibraryProblemMessageTest, SaysHowToReachTheSimulatedBoardWhenTheLibraryIsMissing)
{
    const std::string missing = "找不到驱动程序库 C:\\程序\\bin\\x86\\ONDRELDRV.dll";
    const std::string copyIt = "\n\n请把板卡厂商提供的 ONDRELDRV.dll 复制到本程序所在的文件夹。";
    const std::string typed =
        "在命令提示符中进入本程序所在的文件夹，先输入 set SWITCHBOARD_BOARD=sim，"
        "再运行 switchboard.exe";
    const std::string bitness = "驱动程序库 ONDRELDRV.dll 是 32 位的，本程序是 64 位的：……";
    const struct {
        LibraryLoadFailure failure;
        bool launcherBeside;
        std::string message;
    } cases[] = {
        {{LibraryProblem::Missing, missing},
         true,
         missing + copyIt + "\n\n没有板卡时，可以在模拟板卡上运行本程序：双击本程序旁边的 " +
             "simulated-board.cmd（或" + typed + "）。"},
        {{LibraryProblem::Missing, missing},
         false,
         missing + copyIt + "\n\n没有板卡时，可以在模拟板卡上运行本程序：" + typed + "。"},
        {{LibraryProblem::WrongBitness, bitness}, true, bitness},
        {{LibraryProblem::NotALibrary, "ONDRELDRV.dll 不是 Windows 的 DLL 文件"},
         true,
         "ONDRELDRV.dll 不是 Windows 的 DLL 文件"},
        {{LibraryProblem::MissingExports, "缺少导出"}, false, "缺少导出"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryProblemMessage(c.failure, c.launcherBeside), c.message);
}

}  // namespace
}  // namespace switchboard::testing
