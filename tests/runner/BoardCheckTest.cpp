// The board check that whoever brings up a real board runs beside its library: what it says,
// and that it never makes the board ring, dial, play, record or change its setup.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runner/BoardCheck.h"
#include "tests/support/FakeDriver.h"

namespace switchboard::runner {
namespace {

using testing::Calls;
using testing::FakeDriver;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct Check {
    int status;
    std::string report;
};

Check RunCheck(FakeDriver& driver, const LibraryFindings& library = {})
{
    std::ostringstream report;
    int conventionAsked = 0;
    const int status = CheckBoard(
        library, driver,
        [&conventionAsked] {
            ++conventionAsked;
            return std::string("__stdcall");
        },
        report);
    EXPECT_EQ(conventionAsked, library.problem.empty() ? 1 : 0);
    return {status, report.str()};
}

TEST(BoardCheckTest, ReadsEveryChannelAndClosesTheBoardWithoutActingOnIt)
{
    FakeDriver driver;
    driver.SetTypes({2, 1, 255});
    driver.Channel(0).lineState = 3;
    driver.Channel(0).lineVoltage = -48;
    driver.Channel(1).lineState = 2;
    driver.Channel(1).lineVoltage = 12;

    const Check check = RunCheck(driver);
    EXPECT_EQ(check.status, 0);
    // These calls only, in this order: nothing that rings, dials, plays, records or sets up.
    EXPECT_EQ(driver.calls,
              (Calls{"DrvOpen(\"\",\"\")", "DrvGetChannelCount()", "DrvGetChannelType(0)",
                     "DrvLineState(0)", "DrvLineVoltage(0)", "DrvGetChannelType(1)",
                     "DrvLineState(1)", "DrvLineVoltage(1)", "DrvGetChannelType(2)",
                     "DrvLineState(2)", "DrvLineVoltage(2)", "DrvClose()"}));
    for (const char* line : {
             "打开板卡：DrvOpen(\"\",\"\") = 0，成功\n",
             "通道数：DrvGetChannelCount = 0，3 个通道\n",
             "通道 0：类型 2（模拟外线），线路状态 3（振铃），线路电压 -48\n",
             "通道 1：类型 1（模拟坐席），线路状态 2（摘机），线路电压 12\n",
             "通道 2：类型 255（没有安装），线路状态 0（空闲），线路电压 0\n",
             "关闭板卡：DrvClose() = 0\n调用约定：__stdcall\n",
             "结果：板卡已打开并关闭，3 个通道（外线 1 个，内线 1 个）。\n",
         })
        EXPECT_TRUE(Contains(check.report, line)) << line << "\nin:\n" << check.report;
}

TEST(BoardCheckTest, AFailedOpenIsReportedWithTheDriversTextAndNothingMoreIsCalled)
{
    FakeDriver driver;
    driver.SetTypes({2, 1});
    driver.openResult = 7;
    driver.errorText = "板卡未找到";

    const Check check = RunCheck(driver);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(driver.calls, (Calls{"DrvOpen(\"\",\"\")", "DrvGetErrorText(128)"}));
    EXPECT_TRUE(Contains(check.report,
                         "打开板卡：DrvOpen(\"\",\"\") = 7，失败\n"
                         "错误文本：DrvGetErrorText = 0，\"板卡未找到\"\n"
                         "调用约定：__stdcall\n\n结果：板卡没有打开。\n"))
        << check.report;
}

// A library that cannot be used is never called: the report lists what was found of it.
TEST(BoardCheckTest, ALibraryThatCannotBeUsedIsListedAndTheBoardLeftAlone)
{
    FakeDriver driver;
    LibraryFindings library;
    library.about = {"驱动程序库：C:\\板卡\\ONDRELDRV.dll"};
    library.exports = {
        {1, "DrvOpen", true}, {76, "DrvGetErrorText", false}, {202, "DrvRingStation", false}};
    library.otherExports = {"300", "301 DrvVersion"};
    library.problem = "驱动程序库 ONDRELDRV.dll 缺少导出 76（DrvGetErrorText）等 2 个";

    const Check check = RunCheck(driver, library);
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(
        check.report,
        "驱动程序库：C:\\板卡\\ONDRELDRV.dll\n"
        "\n程序调用的导出：3 个，缺少 2 个\n"
        "    1  DrvOpen             有\n"
        "   76  DrvGetErrorText     缺少\n"
        "  202  DrvRingStation      缺少\n"
        "库中的其他导出：300，301 DrvVersion\n"
        "\n不能使用驱动程序库：驱动程序库 ONDRELDRV.dll 缺少导出 76（DrvGetErrorText）等 2 个\n"
        "\n结果：没有打开板卡。\n");
}

// The count comes from the board: more channels than the program drives are listed up to its
// limit, and a negative count lists none, as Start takes them.
TEST(BoardCheckTest, TheChannelsListedAreThoseTheProgramWouldDrive)
{
    const struct {
        std::int16_t count;
        int listed;
        bool limitSaid;
    } cases[] = {{0, 0, false}, {-3, 0, false}, {256, 256, false}, {257, 256, true}};
    for (const auto& c : cases) {
        FakeDriver driver;
        driver.channelCount = c.count;
        const Check check = RunCheck(driver);
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(testing::Only(driver.calls, {"DrvLineState("}).size(),
                  static_cast<std::size_t>(c.listed));
        EXPECT_EQ(Contains(check.report, "只列出前 256 个"), c.limitSaid) << c.count;
        EXPECT_TRUE(Contains(check.report, "结果：板卡已打开并关闭，" + std::to_string(c.listed)))
            << c.count;
    }
}

TEST(BoardCheckTest, NamesTheLineStates)
{
    EXPECT_EQ(LineStateText(0), "0（空闲）");
    EXPECT_EQ(LineStateText(2), "2（摘机）");
    EXPECT_EQ(LineStateText(3), "3（振铃）");
    EXPECT_EQ(LineStateText(4), "4（断线）");
    EXPECT_EQ(LineStateText(1), "1（未知）");
    EXPECT_EQ(LineStateText(-1), "-1（未知）");
}

}  // namespace
}  // namespace switchboard::runner
