#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "app/window/BoardChoice.h"
#include "app/window/SwitchboardDialog.h"
#include "simboard/SimBoard.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/FakeDriver.h"

namespace switchboard::testing {
namespace {

std::string Utf8(const wxString& text) { return text.ToStdString(wxConvUTF8); }

struct Warning {
    std::string text, caption;
};

// A dialog on a given board, with the warning box replaced by a recorder.
class DialogTest : public ::testing::Test {
protected:
    std::vector<Warning> warnings;
    std::unique_ptr<SwitchboardDialog> dialog;

    void Open(BoardDriver& driver, std::function<void()> beforeTick = {})
    {
        dialog = std::make_unique<SwitchboardDialog>(nullptr, driver, std::move(beforeTick));
        dialog->showWarning = [this](const wxString& text, const wxString& caption) {
            warnings.push_back({Utf8(text), Utf8(caption)});
        };
    }
    void PressStart() { Click(dialog->StartButton()); }
    void PressEscape()
    {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dialog.get());
        dialog->GetEventHandler()->ProcessEvent(escape);
    }
    std::string Cell(int row, int column) { return dialog->ChannelList().CellText(row, column); }
};

TEST_F(DialogTest, OpensAsTheMainWindowWithElevenColumnsAndNoRows)
{
    FakeDriver driver;
    Open(driver);

    EXPECT_EQ(Utf8(dialog->GetTitle()), "岚拓外线＋内线演示");
    EXPECT_EQ(dialog->GetClientSize(), dialog->ConvertDialogToPixels(wxSize(497, 223)));
    const long style = dialog->GetWindowStyleFlag();
    EXPECT_FALSE(style & (wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX));
    EXPECT_TRUE(style & wxCLOSE_BOX);

    wxButton& start = dialog->StartButton();
    EXPECT_EQ(start.GetId(), 1002);
    EXPECT_EQ(Utf8(start.GetLabel()), "启       动");
    EXPECT_TRUE(start.IsEnabled());
    EXPECT_EQ(dialog->GetDefaultItem(), &start);
    EXPECT_EQ(start.GetPosition(), dialog->ConvertDialogToPixels(wxPoint(210, 195)));

    ChannelListCtrl& list = dialog->ChannelList();
    EXPECT_EQ(list.GetId(), 1001);
    EXPECT_TRUE(list.HasFlag(wxLC_REPORT) && list.HasFlag(wxLC_SINGLE_SEL));
    EXPECT_TRUE(list.HasFlag(wxLC_HRULES) && list.HasFlag(wxLC_VRULES));
    EXPECT_EQ(list.GetPosition(), dialog->ConvertDialogToPixels(wxPoint(7, 7)));
    EXPECT_EQ(list.GetSize(), dialog->ConvertDialogToPixels(wxSize(483, 157)));
    EXPECT_EQ(list.GetItemCount(), 0);

    struct Column {
        const char* heading;
        int alignment;
        int width;
    };
    // clang-format off
    const Column expected[] = {
        {"通道", wxLIST_FORMAT_RIGHT, 20},    {"类型", wxLIST_FORMAT_LEFT, 60},
        {"分机号", wxLIST_FORMAT_LEFT, 40},   {"状态", wxLIST_FORMAT_LEFT, 120},
        {"Dtmf接收", wxLIST_FORMAT_LEFT, 100}, {"电压", wxLIST_FORMAT_LEFT, 38},
        {"主叫", wxLIST_FORMAT_LEFT, 100},    {"录音时间", wxLIST_FORMAT_LEFT, 60},
        {"录音字节", wxLIST_FORMAT_LEFT, 60}, {"放音时间", wxLIST_FORMAT_LEFT, 60},
        {"放音字节", wxLIST_FORMAT_LEFT, 60},
    };
    // clang-format on
    ASSERT_EQ(list.GetColumnCount(), 11);
    for (int column = 0; column < 11; ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list.GetColumn(column, item));
        EXPECT_EQ(Utf8(item.GetText()), expected[column].heading) << "column " << column;
        EXPECT_EQ(item.GetAlign(), expected[column].alignment) << "column " << column;
        EXPECT_EQ(list.GetColumnWidth(column), expected[column].width) << "column " << column;
    }
}

TEST_F(DialogTest, StartOnTheSimulatedBoardFillsOneRowPerChannelAndStartsPolling)
{
    SimBoard board({2, 2, 1, 1, 0, 255});
    Open(board);
    PressStart();

    ChannelListCtrl& list = dialog->ChannelList();
    ASSERT_EQ(list.GetItemCount(), 6);
    const char* const expected[6][3] = {
        {"0", "模拟外线", ""},     {"1", "模拟外线", ""},         {"2", "模拟坐席", "2000"},
        {"3", "模拟坐席", "2001"}, {"4", TypeDisplayText(0), ""}, {"5", TypeDisplayText(255), ""},
    };
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Utf8(list.GetItemText(row, column)), expected[row][column])
                << "row " << row << " column " << column;

    EXPECT_FALSE(dialog->StartButton().IsEnabled());
    EXPECT_TRUE(dialog->PollTimerRunning());
    EXPECT_TRUE(warnings.empty());
    // Prompts and recordings resolve against the program's folder.
    EXPECT_EQ(wxGetCwd(), wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}

TEST_F(DialogTest, AFailedOpenShowsTheDriversTextAndKeepsStartEnabled)
{
    SimBoard board({2, 1}, "板卡未找到");
    Open(board);
    PressStart();

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "板卡未找到");
    EXPECT_EQ(warnings[0].caption, Utf8(wxTheApp->GetAppName()));
    EXPECT_TRUE(dialog->StartButton().IsEnabled());
    EXPECT_FALSE(dialog->PollTimerRunning());
    EXPECT_EQ(dialog->ChannelList().GetItemCount(), 0);

    // Pressing again tries again; once the board opens, the list fills from empty.
    PressStart();
    EXPECT_EQ(warnings.size(), 2u);
    board.SetOpenError("");
    PressStart();
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(dialog->ChannelList().GetItemCount(), 2);
    EXPECT_FALSE(dialog->StartButton().IsEnabled());
}

// The board writes at most 127 bytes of its text; whatever arrives is shown, never an empty box:
// a byte that is not UTF-8 as an octal escape. A character cut at the limit is left out.
TEST_F(DialogTest, AFailedOpenShowsADriversTextThatIsNotValidUtf8)
{
    std::string board43, board42;  // "板" is three bytes: E6 9D BF
    for (int i = 0; i < 43; ++i) board43 += "板";
    for (int i = 0; i < 42; ++i) board42 += "板";
    const struct {
        std::string text, shown;
    } cases[] = {
        {"\xFF板卡未找到", "\\377板卡未找到"},
        // A path keeps its backslashes, beside a byte that is not UTF-8 too.
        {"找不到驱动程序库 C:\\板卡\\ONDRELDRV.dll", "找不到驱动程序库 C:\\板卡\\ONDRELDRV.dll"},
        {"C:\\\xFF\\", "C:\\\\377\\"},
        {board43, board42},  // 42 whole characters and the first byte of one
    };
    for (const auto& c : cases) {
        SimBoard board({2, 1}, c.text);
        Open(board);
        warnings.clear();
        PressStart();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, c.shown);
    }
}

// The driver library's binding knows more than the 127 bytes of the driver's error text (a
// long path, what to do): the box shows the whole of it, and the driver's text when it has
// nothing more to say.
TEST_F(DialogTest, AFailedOpenShowsTheBoardsWholeTextWhenItHasOne)
{
    std::string whole = "找不到驱动程序库 C:\\";
    for (int i = 0; i < 60; ++i) whole += "板";
    whole += "\\ONDRELDRV.dll\n\n没有板卡时……";
    SimBoard board({2, 1}, "板卡未找到");
    Open(board);
    std::string told = whole;
    dialog->openFailureText = [&told] { return told; };

    PressStart();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, whole);
    told.clear();
    PressStart();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].text, "板卡未找到");
}

// A layout that cannot be used gives the default board, and the window says so, not only the
// terminal: in a warning box, once the window is up.
TEST_F(DialogTest, ABadChannelLayoutIsShownInAWarningOnceTheWindowIsUp)
{
    const ScopedVariable layout("SWITCHBOARD_SIM_CHANNELS", "2,x,1");
    const ChosenBoard board = ChooseBoard(wxGetCwd());
    Open(*board.driver, board.beforeTick);
    AttachBoard(*dialog, board);
    EXPECT_TRUE(warnings.empty()) << "not before the window is up";

    dialog->Show();
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text,
              "SWITCHBOARD_SIM_CHANNELS: channel layout \"2,x,1\": \"x\" is not a channel type "
              "code (0 to 65535); using the default layout 2,2,2,2,1,1,1,1");
    EXPECT_EQ(warnings[0].caption, Utf8(wxTheApp->GetAppName()));

    PressStart();
    EXPECT_EQ(dialog->ChannelList().GetItemCount(), 8) << "the default board";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(warnings.size(), 1u) << "said once";
    dialog->Close();
    dialog.reset();  // before the board it drives
}

// A problem that arises while the board runs (a trace the disk no longer takes) is shown once,
// after the tick that found it, and the ticks go on.
TEST_F(DialogTest, AProblemWhileRunningIsShownOnceAfterItsTick)
{
    SimBoard board({2, 1});
    Open(board);
    int asked = 0;
    dialog->WarnOfProblemsWhileRunning(
        [&asked] { return ++asked == 2 ? std::string("记录写不进") : std::string(); });
    PressStart();
    for (int tick = 0; tick < 4; ++tick) dialog->PollTick();
    EXPECT_TRUE(warnings.empty()) << "not inside a tick";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked, 4);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "记录写不进");
    EXPECT_EQ(warnings[0].caption, Utf8(wxTheApp->GetAppName()));
    dialog->Close();
    dialog.reset();  // before the board it drives
}

TEST_F(DialogTest, AGoodChannelLayoutGivesNoWarning)
{
    const ScopedVariable layout("SWITCHBOARD_SIM_CHANNELS", "2,1");
    const ChosenBoard board = ChooseBoard(wxGetCwd());
    Open(*board.driver, board.beforeTick);
    AttachBoard(*dialog, board);
    dialog->Show();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(warnings.empty());
    dialog.reset();  // before the board it drives
}

// How the dialog is closed, and whether Start was pressed (and the open worked) before it.
struct CloseCase {
    const char* name;
    bool pressStart;
    int openResult;
    bool byEscape;
    int expectedCloses;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class DialogCloseTest : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogCloseTest, ClosesTheDriverOnceOnlyIfStartWasPressed)
{
    const CloseCase& c = GetParam();
    FakeDriver driver;
    driver.SetTypes({2, 1});
    driver.openResult = c.openResult;
    driver.errorText = "no board";
    Open(driver);
    if (c.pressStart) PressStart();

    if (c.byEscape)
        PressEscape();
    else
        dialog->Close();

    EXPECT_EQ(Only(driver.calls, {"DrvClose"}).size(), static_cast<std::size_t>(c.expectedCloses));
    if (c.expectedCloses > 0) {
        EXPECT_EQ(driver.calls.back(), "DrvClose()");
    }
    EXPECT_FALSE(dialog->PollTimerRunning());
    EXPECT_EQ(dialog->ChannelList().GetItemCount(), 0);
    EXPECT_FALSE(dialog->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCloseTest,
                         ::testing::Values(CloseCase{"BeforeStart", false, 0, false, 0},
                                           CloseCase{"AfterStart", true, 0, false, 1},
                                           CloseCase{"AfterFailedOpen", true, 1, false, 1},
                                           CloseCase{"EscapeBeforeStart", false, 0, true, 0},
                                           CloseCase{"EscapeAfterStart", true, 0, true, 1}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return info.param.name;
                         });

TEST_F(DialogTest, TicksShowACallInProgress)
{
    SimBoard board({2, 1});
    std::int64_t boardTime = 0;
    Open(board, [&] { board.AdvanceTo(boardTime += 100); });
    PressStart();
    dialog->PollTick();
    EXPECT_EQ(Cell(0, ColumnState), StateDisplayText(CallState::TrunkIdle));
    EXPECT_EQ(Cell(1, ColumnState), StateDisplayText(CallState::StationIdle));

    ASSERT_TRUE(board.IncomingCall(0, std::string("13800138000")));
    for (int tick = 0; tick < 10; ++tick) dialog->PollTick();

    const ChannelRecord& trunk = dialog->Table().records[0];
    EXPECT_NE(trunk.state, CallState::TrunkIdle);
    EXPECT_EQ(Cell(0, ColumnState), StateDisplayText(trunk.state));
    EXPECT_EQ(Cell(0, ColumnCallerId), "13800138000");
    EXPECT_EQ(Utf8(dialog->ChannelList().GetItemText(0, ColumnState)),
              StateDisplayText(trunk.state));
    EXPECT_NE(Cell(0, ColumnPlayBytes), "");  // the welcome plays
}

}  // namespace
}  // namespace switchboard::testing
