/*
 * Checks what a StatusRefresh tick asks the driver and what it writes into the list. A test starts
 * a board, usually runs one refresh to get past the first idle texts, changes the fake channel or
 * the table record, and refreshes again to compare the cells and calls that follow. Cells carry
 * state between ticks, because keys, caller ID and counters are checked against what is already
 * shown; the voltage is remembered in the record instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoardStartup.h"
#include "app/StatusRefresh.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/MemoryListView.h"

namespace switchboard {
namespace {

using testing::Calls;
using testing::FakeChannel;
using testing::FakeDriver;
using testing::MemoryListView;
using testing::Only;
using Writes = std::vector<MemoryListView::Write>;

class StatusRefreshTest : public ::testing::Test {
protected:
    FakeDriver driver;
    MemoryListView list;
    ChannelTable table;

    // Calls and writes of the startup itself are dropped, so a test sees only those of the
    // refresh. The return type has to be void for ASSERT_TRUE to compile.
    void Start(const std::vector<int>& types)
    {
        driver.SetTypes(types);
        ASSERT_TRUE(StartBoard(table, driver, list).opened);
        driver.ClearCalls();
        list.writes.clear();
    }
    void Refresh() { StatusRefresh(table, driver, list); }
    // A refresh whose writes alone are looked at.
    Writes RefreshWrites()
    {
        // This also drops writes a test made itself while preparing cells.
        list.writes.clear();
        Refresh();
        return list.writes;
    }
};

TEST_F(StatusRefreshTest, FirstTickShowsIdleAndClearsTheCallColumnsInOrder)
{
    Start({2, 1});
    // Column 3 is empty after startup, so the first tick counts as a change to idle. It blanks six
    // call columns, even empty ones, but not column 5, the voltage, and finishes one channel
    // before it begins the next.
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 3, "空闲"},
                                       {0, 6, ""},
                                       {0, 4, ""},
                                       {0, 9, ""},
                                       {0, 10, ""},
                                       {0, 7, ""},
                                       {0, 8, ""},
                                       {1, 3, "空闲"},
                                       {1, 6, ""},
                                       {1, 4, ""},
                                       {1, 9, ""},
                                       {1, 10, ""},
                                       {1, 7, ""},
                                       {1, 8, ""}}));
}

TEST_F(StatusRefreshTest, AQuietBoardIsAskedThreeQuestionsPerChannelAndNothingIsWritten)
{
    Start({2, 1});
    Refresh();
    driver.ClearCalls();
    EXPECT_TRUE(RefreshWrites().empty());
    // Caller ID, times and byte counts cost no call on a quiet line; they are asked for only while
    // it rings, records or plays.
    EXPECT_EQ(driver.calls, (Calls{"DrvLineVoltage(0)", "DrvIsRecording(0)", "DrvIsPlaying(0)",
                                   "DrvLineVoltage(1)", "DrvIsRecording(1)", "DrvIsPlaying(1)"}));
}

TEST_F(StatusRefreshTest, RecordingAbsentAndUnknownChannelsAreNeverTouched)
{
    // Types 0, 255 and 8 are skipped before any driver call, so their rows keep just the texts
    // from startup.
    Start({0, 255, 8});
    Refresh();
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_TRUE(list.writes.empty());
    EXPECT_EQ(list.Cell(0, 1), "模拟录音");
    EXPECT_EQ(list.Cell(2, 1), "未知");
}

TEST_F(StatusRefreshTest, AStateChangeWritesItsTextAndClearsOnlyOnTheWayBackToIdle)
{
    Start({2});
    Refresh();
    table.records[0].state = CallState::AwaitChoice;
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 3, "等待按键选择"}}));

    table.records[0].state = 21;
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 3, "未定义"}}));

    // Back to idle with keys still in dtmfText: the column is cleared, then rewritten.
    table.records[0].state = CallState::TrunkIdle;
    table.records[0].dtmfText = "9";
    list.SetCellText(0, 4, "9");
    list.SetCellText(0, 7, "12");
    // The clearing has to come before the keys are compared. The other way round, "9" would match
    // the cell, then be wiped, and the column would stay blank until the next tick.
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 3, "空闲"},
                                       {0, 6, ""},
                                       {0, 4, ""},
                                       {0, 9, ""},
                                       {0, 10, ""},
                                       {0, 7, ""},
                                       {0, 8, ""},
                                       {0, 4, "9"}}));
}

TEST_F(StatusRefreshTest, ShowsTheKeysReceived)
{
    Start({2});
    Refresh();
    table.records[0].dtmfText = "12#";
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 4, "12#"}}));
    EXPECT_TRUE(RefreshWrites().empty());
}

TEST_F(StatusRefreshTest, AsksForTheCallerIdOnlyWhileTheLineRingsAndTheCellIsEmpty)
{
    Start({2});
    Refresh();
    driver.Channel(0).callerIdResult = 1;
    driver.Channel(0).callerId = "13900001111";

    driver.ClearCalls();
    Refresh();  // not ringing
    EXPECT_TRUE(Only(driver.calls, {"DrvGetCallerId"}).empty());

    table.records[0].lineState = kLineRinging;
    driver.Channel(0).callerIdResult = 0;  // nothing yet: asked again next tick
    Refresh();
    Refresh();
    EXPECT_EQ(Only(driver.calls, {"DrvGetCallerId"}),
              (Calls{"DrvGetCallerId(0,32)", "DrvGetCallerId(0,32)"}));
    EXPECT_EQ(list.Cell(0, 6), "");

    driver.Channel(0).callerIdResult = 1;
    driver.ClearCalls();
    Refresh();
    Refresh();
    // Two ticks make one request: the first fills the cell, and a filled cell stops the asking
    // though the line still rings.
    EXPECT_EQ(Only(driver.calls, {"DrvGetCallerId"}), (Calls{"DrvGetCallerId(0,32)"}));
    EXPECT_EQ(list.Cell(0, 6), "13900001111");
}

TEST_F(StatusRefreshTest, CallerIdsOfEveryShapeAreShownWithinTheirBuffer)
{
    // 32 digits fill the buffer with no room for a terminating zero, and all 32 must still be
    // shown, unlike the driver's error text, which gives up its last byte.
    const std::string thirtyTwo(32, '7');
    struct Case {
        std::string fromDriver;
        std::string shown;
    };
    // clang-format off
    const Case cases[] = {
        {thirtyTwo, thirtyTwo},
        {thirtyTwo + "99", thirtyTwo},          // the driver is held to its 32 bytes
        {"\xd5\xc5\xc8\xfd", "\xd5\xc5\xc8\xfd"},  // bytes that are not ASCII pass unchanged
        // Ten characters of three bytes and two bytes of an eleventh, cut by the buffer's end:
        // the broken one is dropped, not shown as escaped bytes.
        {"张三李四王五赵六钱七孙", "张三李四王五赵六钱七"},
        // The same bytes ending a text that does not fill the buffer were not cut: they stay,
        // and so do wrong bytes in the middle of a text that fills it.
        {"王五赵六钱七\xe5\xad", "王五赵六钱七\xe5\xad"},
        {"\xe5\xad" + std::string(30, '7'), "\xe5\xad" + std::string(30, '7')},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A filled cell would stop the next request, so a case needs its own list. The line
        // already rings on the first tick, where the caller ID must be written after the idle
        // clearing to survive it.
        FakeDriver board;
        MemoryListView rows;
        ChannelTable fresh;
        board.SetTypes({2});
        ASSERT_TRUE(StartBoard(fresh, board, rows).opened);
        fresh.records[0].lineState = kLineRinging;
        board.Channel(0).callerIdResult = 1;
        board.Channel(0).callerId = c.fromDriver;
        StatusRefresh(fresh, board, rows);
        EXPECT_EQ(rows.Cell(0, 6), c.shown);
    }
}

TEST_F(StatusRefreshTest, ShowsTheVoltageWhenItChanges)
{
    Start({2});
    Refresh();  // 0 volts: equal to the start value, nothing shown
    EXPECT_EQ(list.Cell(0, 5), "");
    driver.Channel(0).lineVoltage = -48;
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 5, "-48"}}));
    EXPECT_EQ(table.records[0].shownVoltage, -48);
    EXPECT_TRUE(RefreshWrites().empty());
    // The voltage is compared with shownVoltage and not with the cell, so 0 is left out at the
    // start but written once -48 has been shown.
    driver.Channel(0).lineVoltage = 0;
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 5, "0"}}));
}

TEST_F(StatusRefreshTest, ShowsRecordingCountersWhileRecordingAndKeepsThemAfter)
{
    Start({1});
    Refresh();
    FakeChannel& line = driver.Channel(0);
    line.recording = 1;
    line.recordTime = 0;
    line.recordBytes = 0;
    driver.ClearCalls();
    EXPECT_TRUE(RefreshWrites().empty());  // 0 against an empty cell: nothing to write
    EXPECT_EQ(driver.calls, (Calls{"DrvLineVoltage(0)", "DrvIsRecording(0)", "DrvRecordTime(0)",
                                   "DrvRecordBytes(0)", "DrvIsPlaying(0)"}));

    line.recordTime = 3;
    line.recordBytes = 48000;
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 7, "3"}, {0, 8, "48000"}}));

    line.recording = 0;
    // The record has been idle all along; only the change into idle blanks the columns, so the
    // last counters stay readable after recording stops.
    EXPECT_TRUE(RefreshWrites().empty());
    EXPECT_EQ(list.Cell(0, 7), "3");
}

TEST_F(StatusRefreshTest, ShowsPlayingCountersBytesFirst)
{
    Start({2});
    Refresh();
    FakeChannel& line = driver.Channel(0);
    line.playing = 1;
    line.playTime = 2;
    line.playBytes = 32000;
    driver.ClearCalls();
    // Bytes are fetched and written before the time here, the reverse of the recording counters.
    EXPECT_EQ(RefreshWrites(), (Writes{{0, 10, "32000"}, {0, 9, "2"}}));
    EXPECT_EQ(driver.calls, (Calls{"DrvLineVoltage(0)", "DrvIsRecording(0)", "DrvIsPlaying(0)",
                                   "DrvPlayBytes(0)", "DrvPlayTime(0)"}));
}

TEST_F(StatusRefreshTest, ComparesCountersByTheCellsLeadingNumber)
{
    Start({2});
    Refresh();
    driver.Channel(0).playing = 1;
    struct Case {
        const char* cell;
        int value;
        bool written;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0, false},   {"", 0, false},    {"abc", 0, false}, {" 12", 12, false},
        {"+5", 5, false},  {"-7", -7, false}, {"12x", 12, false}, {"12", 13, true},
        {"-7", 7, true},   {"99999999999999999999999", 5, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both cells get the same text and both counters the same value, so a case gives two
        // writes or none. "12x" reads as 12 and is left standing against 12, "-7" keeps its sign
        // and differs from 7, and the long run of nines, too big for an int, must still count as
        // different from 5.
        list.SetCellText(0, 9, c.cell);
        list.SetCellText(0, 10, c.cell);
        driver.Channel(0).playTime = c.value;
        driver.Channel(0).playBytes = c.value;
        const Writes writes = RefreshWrites();
        EXPECT_EQ(writes.size(), c.written ? 2u : 0u) << '"' << c.cell << "\" against " << c.value;
        if (c.written) {
            EXPECT_EQ(list.Cell(0, 9), std::to_string(c.value));
        }
    }
}

}  // namespace
}  // namespace switchboard
