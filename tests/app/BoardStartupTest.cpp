/*
 * Checks how StartBoard brings up a board through a fake driver and fills a channel table and an
 * in-memory list from it. A test sets what the driver will report, calls StartBoard, then compares
 * the driver's call log, the table or the list cells with fixed values. A second start within a
 * test works on what the first one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoardStartup.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/MemoryListView.h"

namespace switchboard {
namespace {

using testing::Calls;
using testing::FakeDriver;
using testing::MemoryListView;
using testing::Only;

class BoardStartupTest : public ::testing::Test {
protected:
    FakeDriver driver;
    MemoryListView list;
    ChannelTable table;
};

TEST_F(BoardStartupTest, CallsTheDriverInTheStartUpOrder)
{
    driver.SetTypes({2, 1, 0});
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    // The log is compared whole, so an extra, missing or swapped call fails. Only the station,
    // channel 1, gets DrvStationSetup, before its DTMF is cleared; DrvBoardSetup waits for the
    // last channel.
    EXPECT_EQ(driver.calls,
              (Calls{R"(DrvOpen("",""))", "DrvGetChannelCount()", "DrvGetChannelType(0)",
                     "DrvClearDtmf(0)", "DrvChannelSetupA(0,1)", "DrvChannelSetupB(0,1)",
                     "DrvGetChannelType(1)", "DrvStationSetup(1,18)", "DrvClearDtmf(1)",
                     "DrvChannelSetupA(1,1)", "DrvChannelSetupB(1,1)", "DrvGetChannelType(2)",
                     "DrvClearDtmf(2)", "DrvChannelSetupA(2,1)", "DrvChannelSetupB(2,1)",
                     "DrvBoardSetup(0,7)"}));
}

TEST_F(BoardStartupTest, ClassifiesNumbersAndListsEveryChannel)
{
    driver.SetTypes({2, 1, 1, 0, 1, 7, 255, 8});
    // The low byte of 256 is 0, the type of a recording channel, so cutting the type to 8 bits
    // would list this channel as 模拟录音.
    driver.Channel(7).type = 256;  // reported as 256: not a type we know
    ASSERT_TRUE(StartBoard(table, driver, list).opened);

    ASSERT_EQ(table.channelCount, 8);
    // Type 7 joins the trunk pool beside type 2. The pools hold channel numbers in ascending order
    // without gaps, so channel 4, the third station, sits at stationPool[2].
    EXPECT_EQ(table.trunkCount, 2);
    EXPECT_EQ(table.trunkPool[0], 0);
    EXPECT_EQ(table.trunkPool[1], 5);
    EXPECT_EQ(table.stationCount, 3);
    EXPECT_EQ(table.stationPool[0], 1);
    EXPECT_EQ(table.stationPool[1], 2);
    EXPECT_EQ(table.stationPool[2], 4);

    struct Row {
        const char* number;
        const char* type;
        const char* extension;
    };
    // clang-format off
    const Row rows[] = {
        {"0", "模拟外线", ""},   {"1", "模拟坐席", "2000"}, {"2", "模拟坐席", "2001"},
        {"3", "模拟录音", ""},   {"4", "模拟坐席", "2002"}, {"5", "数字通道", ""},
        {"6", "没有安装", ""},   {"7", "未知", ""},
    };
    // clang-format on
    ASSERT_EQ(list.rows.size(), 8u);
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(list.Cell(ch, 0), rows[ch].number);
        EXPECT_EQ(list.Cell(ch, 1), rows[ch].type);
        EXPECT_EQ(list.Cell(ch, 2), rows[ch].extension);
        for (int column = 3; column < kColumnCount; ++column) EXPECT_EQ(list.Cell(ch, column), "");
    }

    // An extension is 2000 plus the place in the station pool, not the channel number: channel 4
    // gets 2002, not 2004.
    EXPECT_EQ(table.records[1].extension, 2000);
    EXPECT_EQ(table.records[2].extension, 2001);
    EXPECT_EQ(table.records[4].extension, 2002);
    for (int ch : {0, 5}) EXPECT_EQ(table.records[ch].state, CallState::TrunkIdle);
    for (int ch : {1, 2, 4}) EXPECT_EQ(table.records[ch].state, CallState::StationIdle);
    EXPECT_EQ(table.records[7].type, 256);
    // The start values hold for all eight channels, also those in no pool. A peer cannot start at
    // 0, which is a valid channel number.
    for (int ch = 0; ch < 8; ++ch) {
        const ChannelRecord& record = table.records[ch];
        EXPECT_EQ(record.lineState, kLineNotRead);
        EXPECT_EQ(record.peer, -1);
        EXPECT_EQ(record.since, 0);
        EXPECT_EQ(record.shownVoltage, 0);
        EXPECT_TRUE(record.digits.empty() && record.dtmfText.empty() && record.callerId.empty());
    }
}

TEST_F(BoardStartupTest, UsesTheLow16BitsOfTheType)
{
    // 0x10001 keeps 0x0001 and 0x70002 keeps 0x0002; with the upper bits left in, neither would
    // equal its type constant.
    driver.SetTypes({0x10001, 0x70002});
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    EXPECT_EQ(table.records[0].type, TypeStation);
    EXPECT_EQ(table.records[1].type, TypeTrunk);
    EXPECT_EQ(table.stationCount, 1);
    EXPECT_EQ(table.trunkCount, 1);
}

TEST_F(BoardStartupTest, AFailedOpenReturnsTheDriversTextAndDoesNothingElse)
{
    driver.SetTypes({2, 1});
    table.trunkCount = 5;  // left from nowhere: the pools are cleared before the open
    table.stationPool[3] = 9;
    // A negative result is a failure here and 1 is one in the next two tests, so a check for one
    // sign would miss the other.
    driver.openResult = -3;
    driver.errorText = "板卡未找到";

    const StartResult result = StartBoard(table, driver, list);

    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.errorText, "板卡未找到");
    EXPECT_EQ(driver.calls, (Calls{R"(DrvOpen("",""))", "DrvGetErrorText(128)"}));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(table.trunkCount, 0);
    EXPECT_EQ(table.stationPool[3], 0);
}

TEST_F(BoardStartupTest, AnErrorTextThatFillsTheWholeBufferIsCutTo127Bytes)
{
    driver.openResult = 1;
    driver.errorTextFillsBuffer = true;
    const StartResult result = StartBoard(table, driver, list);
    // With the 128-byte buffer full, the last byte has to go to the terminating zero, which leaves
    // 127 characters.
    EXPECT_EQ(result.errorText, std::string(127, 'E'));
}

TEST_F(BoardStartupTest, AStartAfterAFailedOpenFillsAnEmptyList)
{
    driver.SetTypes({2, 1});
    driver.openResult = 1;
    ASSERT_FALSE(StartBoard(table, driver, list).opened);
    driver.openResult = 0;
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    EXPECT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(table.trunkCount, 1);
    EXPECT_EQ(table.stationCount, 1);
}

TEST_F(BoardStartupTest, ChannelCountsOutsideTheBoardsCapacity)
{
    struct Case {
        std::int16_t reported;
        int used;
    };
    // The driver's count is held to 0 through 256: 300 becomes 256 and -5 becomes 0, while the two
    // limits pass unchanged. With no channels the board setup call is still made.
    for (const Case c : {Case{300, 256}, Case{256, 256}, Case{0, 0}, Case{-5, 0}}) {
        FakeDriver board;
        MemoryListView rows;
        ChannelTable fresh;
        board.channelCount = c.reported;
        ASSERT_TRUE(StartBoard(fresh, board, rows).opened);
        EXPECT_EQ(fresh.channelCount, c.used) << c.reported;
        EXPECT_EQ(static_cast<int>(rows.rows.size()), c.used) << c.reported;
        EXPECT_EQ(board.calls.back(), "DrvBoardSetup(0,7)") << c.reported;
        // Channels from 256 upward are never touched.
        EXPECT_TRUE(Only(board.calls, {"DrvGetChannelType(256)"}).empty());
    }
}

TEST_F(BoardStartupTest, APoolOf256MembersIsCountedWhole)
{
    driver.SetTypes(std::vector<int>(256, TypeStation));
    ASSERT_TRUE(StartBoard(table, driver, list).opened);
    // A byte cannot hold 256, so a count kept in 8 bits would come out as 0. The last member has
    // index 255 and extension 2000 + 255 = 2255.
    EXPECT_EQ(table.stationCount, 256);
    EXPECT_EQ(table.stationPool[255], 255);
    EXPECT_EQ(table.records[255].extension, 2255);
    EXPECT_EQ(list.Cell(255, 2), "2255");
}

}  // namespace
}  // namespace switchboard
