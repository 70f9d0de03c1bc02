// The program and its phone panel on a desktop as a new user meets them: a screen of the size
// SWITCHBOARD_TEST_SCREEN names (1366x768 unless it names another; with-xvfb.sh --screen gives
// it) with the openbox window manager, the main dialog modal, the mouse and the keyboard driven
// with xdotool as a person would use them.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/window/BoardChoice.h"
#include "simboard/panel/PhonePanel.h"
#include "tests/gui/GtkView.h"
#include "tests/gui/GuiTestSupport.h"

namespace switchboard::testing {
namespace {

PhonePanel* FindPanel()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* panel = dynamic_cast<PhonePanel*>(window)) return panel;
    return nullptr;
}

void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void ClickAt(const wxRect& where)
{
    Xdotool("mousemove " + std::to_string(where.x + where.width / 2) + " " +
            std::to_string(where.y + where.height / 2) + " click 1");
}

wxSize ExpectedScreen()
{
    const char* named = std::getenv("SWITCHBOARD_TEST_SCREEN");
    wxSize size(1366, 768);
    if (named != nullptr) std::sscanf(named, "%dx%d", &size.x, &size.y);
    return size;
}

// One step of a person's use: true once done; asked again 100 ms later until then, for at most
// kStepDeadline (then the test fails), so a step waits for what it needs rather than for a time.
using Step = std::function<bool(SwitchboardDialog&)>;
constexpr auto kStepDeadline = std::chrono::seconds(15);

Step Do(std::function<void(SwitchboardDialog&)> action)
{
    return [action](SwitchboardDialog& dialog) {
        action(dialog);
        return true;
    };
}

Step WaitFor(std::function<bool()> condition)
{
    return [condition](SwitchboardDialog&) { return condition(); };
}

// For something that must not happen: time for it to happen.
Step Pause(int ticks)
{
    auto left = std::make_shared<int>(ticks);
    return [left](SwitchboardDialog&) { return --*left <= 0; };
}

// Both windows shown, framed and placed: their places unchanged over half a second.
Step WaitUntilPlaced()
{
    struct Seen {
        wxRect dialog, panel;
        int unchanged = 0;
    };
    auto seen = std::make_shared<Seen>();
    return [seen](SwitchboardDialog& dialog) {
        PhonePanel* panel = FindPanel();
        if (panel == nullptr || !panel->IsShownOnScreen() || !dialog.IsShownOnScreen())
            return false;
        const wxRect dialogNow = dialog.GetScreenRect(), panelNow = panel->GetScreenRect();
        seen->unchanged =
            dialogNow == seen->dialog && panelNow == seen->panel ? seen->unchanged + 1 : 0;
        seen->dialog = dialogNow;
        seen->panel = panelNow;
        return seen->unchanged >= 5;
    };
}

// The program as it starts on the default simulated board; `steps` run one after another while
// its dialog is modal (as it is in the program), and the dialog then ends.
void WhileTheProgramRuns(const std::vector<Step>& steps, SimBoardWorld** world = nullptr)
{
    wxSetEnv("SWITCHBOARD_SIM_CHANNELS", "2,2,2,2,1,1,1,1");
    const ChosenBoard board = ChooseBoard(wxGetCwd());
    if (world != nullptr) *world = dynamic_cast<SimBoardWorld*>(board.driver.get());
    SwitchboardDialog dialog(nullptr, *board.driver, board.beforeTick);
    AttachBoard(dialog, board);
    std::size_t next = 0;
    auto stepStarted = std::chrono::steady_clock::now();
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (next < steps.size() && !::testing::Test::HasFatalFailure()) {
            if (steps[next](dialog)) {
                ++next;
                stepStarted = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - stepStarted > kStepDeadline) {
                ADD_FAILURE() << "step " << next << " did not come about";
                next = steps.size();
            }
        } else {
            timer.Stop();
            dialog.EndModal(0);
        }
    });
    timer.Start(100);
    dialog.ShowModal();
}

TEST(DesktopTest, TypingIntoATrunksCallerIdReachesItWhileTheDialogIsModal)
{
    wxTextCtrl* field = nullptr;
    bool typed = false;
    WhileTheProgramRuns({
        WaitUntilPlaced(),
        Do([&](SwitchboardDialog&) {
            field = FindPanel()->Card(1).CallerIdField();
            ClickAt(field->GetScreenRect());
            Xdotool("key ctrl+a BackSpace type 13912345678");
        }),
        WaitFor([&] { return typed = field->GetValue() == "13912345678"; }),
    });
    EXPECT_TRUE(typed);
}

TEST(DesktopTest, TheDefaultBoardsEightCardsFitA1366x768ScreenWithoutScrolling)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(wxDisplay(0u).GetGeometry().GetSize(), wxSize(1366, 768))
        << "run under with-xvfb.sh --screen 1366x768";
    std::vector<wxRect> cards;
    std::vector<wxString> titles;
    WhileTheProgramRuns({
        WaitUntilPlaced(),
        Do([&](SwitchboardDialog&) {
            PhonePanel* panel = FindPanel();
            for (int ch = 0; ch < panel->CardCount(); ++ch) {
                cards.push_back(panel->Card(ch).GetScreenRect());
                titles.push_back(panel->Card(ch).GetChildren().empty()
                                     ? wxString()
                                     : panel->Card(ch).GetChildren()[0]->GetLabel());
            }
            const wxRect inside(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize());
            for (const wxRect& card : cards) {
                EXPECT_TRUE(inside.Contains(card)) << "a card hidden below the fold";
                EXPECT_TRUE(screen.Contains(card)) << "a card off the screen";
            }
        }),
    });
    ASSERT_EQ(cards.size(), 8u);
    // The trunks in one column, the extensions beside them.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cards[static_cast<std::size_t>(row)].y,
                  cards[static_cast<std::size_t>(row) + 4].y);
        EXPECT_LT(cards[static_cast<std::size_t>(row)].x,
                  cards[static_cast<std::size_t>(row) + 4].x);
    }
    EXPECT_TRUE(titles[5].ToStdString(wxConvUTF8).rfind("分机 2001", 0) == 0) << titles[5];
}

// At every screen size from 1024x768 up (CTest runs this at three): both windows on the screen,
// the panel never over the Start button or the list's first columns, every card whole within
// the panel's width, the two side by side where both fit; and the panel stays above the dialog
// when a click on Start brings the dialog to the front.
TEST(DesktopPlacementTest, StartTheListsFirstColumnsAndEveryCardCanBeReachedWithoutMovingAWindow)
{
    ASSERT_EQ(wxDisplay(0u).GetGeometry().GetSize(), ExpectedScreen());
    const wxRect screen = wxDisplay(0u).GetClientArea();
    wxTextCtrl* field = nullptr;
    bool typed = false;
    WhileTheProgramRuns({
        WaitUntilPlaced(),
        Do([&](SwitchboardDialog& dialog) {
            PhonePanel* panel = FindPanel();
            const wxRect panelRect = panel->GetScreenRect();
            const wxRect dialogRect = dialog.GetScreenRect();
            EXPECT_TRUE(screen.Contains(panelRect)) << "the panel off the screen";
            EXPECT_TRUE(screen.Contains(dialogRect)) << "the dialog off the screen";
            EXPECT_FALSE(panelRect.Intersects(dialog.StartButton().GetScreenRect()))
                << "the panel over the Start button";
            ChannelListCtrl& list = dialog.ChannelList();
            int firstColumns = 0;
            for (int column = 0; column < 3; ++column) firstColumns += list.GetColumnWidth(column);
            const wxRect listStart(list.GetScreenPosition(),
                                   wxSize(firstColumns, list.GetSize().y));
            EXPECT_FALSE(panelRect.Intersects(listStart)) << "the panel over the list's start";
            if (dialogRect.width + panelRect.width <= screen.width) {
                EXPECT_FALSE(panelRect.Intersects(dialogRect)) << "not side by side";
            }

            const wxRect inside(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize());
            for (int ch = 0; ch < panel->CardCount(); ++ch) {
                const ChannelCard& card = panel->Card(ch);
                const wxRect cardRect = card.GetScreenRect();
                EXPECT_GE(cardRect.x, inside.x) << "card " << ch;
                EXPECT_LE(cardRect.GetRight(), inside.GetRight()) << "card " << ch;
                EXPECT_GE(cardRect.width, card.GetBestSize().x) << "card " << ch << " squeezed";
                EXPECT_GE(cardRect.height, card.GetBestSize().y) << "card " << ch << " squeezed";
            }
            ClickAt(dialog.StartButton().GetScreenRect());
        }),
        WaitFor([] { return FindPanel() != nullptr; }),
        [&](SwitchboardDialog& dialog) { return dialog.PollTimerRunning(); },
        Do([&](SwitchboardDialog&) {
            field = FindPanel()->Card(0).CallerIdField();
            ClickAt(field->GetScreenRect());
            Xdotool("key ctrl+a BackSpace type 13912345678");
        }),
        WaitFor([&] { return typed = field->GetValue() == "13912345678"; }),
    });
    EXPECT_TRUE(typed) << "the dialog stands over the first card";
}

// The panel lives as long as the board: its close box (here Alt+F4, which openbox takes as a
// click on it) minimises it, and it comes back as a minimised window does.
TEST(DesktopTest, ThePanelsCloseBoxMinimisesItAndItComesBack)
{
    WhileTheProgramRuns({
        WaitUntilPlaced(),
        Do([](SwitchboardDialog&) { ClickAt(FindPanel()->Card(0).Status().GetScreenRect()); }),
        WaitFor([] { return FindPanel()->IsActive(); }),
        Do([](SwitchboardDialog&) { Xdotool("key alt+F4"); }),
        WaitFor([] { return FindPanel()->IsIconized(); }),
        Do([](SwitchboardDialog&) {
            Xdotool("windowactivate " + std::to_string(XWindowId(*FindPanel())));
        }),
        WaitFor([] { return !FindPanel()->IsIconized() && FindPanel()->IsShownOnScreen(); }),
    });
}

// After a call the keyboard focus rests where a key does no harm, the trunk's caller ID field:
// the space bar must not cut the line. The call is made with the trunk card's call button; the
// caller may press a key or hang up with the card's button; the call ends. (Where the focus
// would go by itself depends on the toolkit: here, nowhere.)
TEST(DesktopTest, AfterACallTheSpaceBarDoesNotCutTheLine)
{
    for (const char* lastClicked : {"来电", "5", "对方挂机"}) {
        SCOPED_TRACE(lastClicked);
        SimBoardWorld* world = nullptr;
        bool cut = false;
        bool focusOnTheField = false;
        auto button = [](const char* label) { return FindButton(FindPanel()->Card(0), label); };
        WhileTheProgramRuns(
            {
                WaitUntilPlaced(),
                Do([](SwitchboardDialog& dialog) { Click(dialog.StartButton()); }),
                Do([&](SwitchboardDialog&) { ClickAt(button("来电")->GetScreenRect()); }),
                WaitFor([&] { return button("5")->IsEnabled(); }),  // the program answered
                Do([&](SwitchboardDialog&) {
                    if (std::string(lastClicked) != "来电")
                        ClickAt(button(lastClicked)->GetScreenRect());
                }),
                WaitFor([&] {
                    return wxWindow::FindFocus() == button(lastClicked) ||
                           !button(lastClicked)->IsEnabled();
                }),
                Do([&](SwitchboardDialog&) {
                    if (button("对方挂机")->IsEnabled()) world->FarEndHangup(0);
                }),
                WaitFor([&] { return !button("5")->IsEnabled(); }),
                // The program has hung up too: the line is free again.
                WaitFor([&] { return button("来电")->IsEnabled(); }),
                Do([&](SwitchboardDialog&) {
                    focusOnTheField = wxWindow::FindFocus() == FindPanel()->Card(0).CallerIdField();
                    Xdotool("key space");
                }),
                Pause(5),
                Do([&](SwitchboardDialog&) { cut = world->Channel(0).cut; }),
            },
            &world);
        EXPECT_FALSE(cut) << "the space bar cut the line";
        EXPECT_TRUE(focusOnTheField) << "the keyboard went nowhere, or somewhere harmful";
    }
}

// A button relabelled as the board changes shows its new label: the lifted handset's button read
// 挂机 to the program but was blank on the screen.
TEST(DesktopTest, ARelabelledButtonShowsItsNewLabel)
{
    wxButton* handset = nullptr;
    bool shown = false;
    WhileTheProgramRuns({
        WaitUntilPlaced(),
        Do([&](SwitchboardDialog& dialog) {
            Click(dialog.StartButton());
            handset = FindButton(FindPanel()->Card(4), "摘机");
            ClickAt(handset->GetScreenRect());
        }),
        WaitFor([&] { return handset->GetLabel() == wxString::FromUTF8("挂机"); }),
        WaitFor([&] {
            return shown =
                       LabelWidthInside(*handset) >= handset->GetTextExtent(handset->GetLabel()).x;
        }),
    });
    EXPECT_TRUE(shown) << "a blank button";
}

}  // namespace
}  // namespace switchboard::testing
