// The program and its phone panel on a desktop as a new user meets them: a 1366x768 screen with
// the openbox window manager (run by with-xvfb.sh --screen 1366x768 --openbox), the main dialog
// modal, the mouse and the keyboard driven with xdotool as a person would use them.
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

// The program as it starts on the default simulated board; `steps` run one after another, a
// second apart, while its dialog is modal (as it is in the program), and the dialog then ends.
void WhileTheProgramRuns(const std::vector<std::function<void(SwitchboardDialog&)>>& steps)
{
    wxSetEnv("SWITCHBOARD_SIM_CHANNELS", "2,2,2,2,1,1,1,1");
    const ChosenBoard board = ChooseBoard(wxGetCwd());
    SwitchboardDialog dialog(nullptr, *board.driver, board.beforeTick);
    AttachBoard(dialog, board);
    std::size_t next = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (next < steps.size()) {
            steps[next++](dialog);
        } else {
            timer.Stop();
            dialog.EndModal(0);
        }
    });
    timer.Start(1000);
    dialog.ShowModal();
}

TEST(DesktopTest, TypingIntoATrunksCallerIdReachesItWhileTheDialogIsModal)
{
    wxTextCtrl* field = nullptr;
    wxString typed;
    WhileTheProgramRuns({
        [&](SwitchboardDialog&) {
            PhonePanel* panel = FindPanel();
            ASSERT_NE(panel, nullptr);
            field = panel->Card(1).CallerIdField();
            const wxRect where = field->GetScreenRect();
            Xdotool("mousemove " + std::to_string(where.x + where.width / 2) + " " +
                    std::to_string(where.y + where.height / 2) + " click 1");
        },
        [&](SwitchboardDialog&) { Xdotool("key ctrl+a BackSpace type 13912345678"); },
        [&](SwitchboardDialog&) { typed = field->GetValue(); },
    });
    EXPECT_EQ(typed, "13912345678");
}

TEST(DesktopTest, TheDefaultBoardsEightCardsFitA1366x768ScreenWithoutScrolling)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(wxDisplay(0u).GetGeometry().GetSize(), wxSize(1366, 768))
        << "run under with-xvfb.sh --screen 1366x768";
    std::vector<wxRect> cards;
    std::vector<wxString> titles;
    WhileTheProgramRuns({
        [](SwitchboardDialog&) {},
        [&](SwitchboardDialog&) {
            PhonePanel* panel = FindPanel();
            ASSERT_NE(panel, nullptr);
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
        },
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

}  // namespace
}  // namespace switchboard::testing
