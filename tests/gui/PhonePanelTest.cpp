/*
 * Checks the phone panel and the texts its cards show. The text tests fill SimChannelState values
 * by hand and compare the returned strings, with no board or panel involved. The panel tests put a
 * PhonePanel over a SimBoard and look at it from the other side: the board's state after a click,
 * the card's labels after a direct board call. After such a direct call they run ShowState on the
 * card before they read it or press its buttons.
 */
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/window/BoardChoice.h"
#include "simboard/SimBoard.h"
#include "simboard/panel/ChannelStatusText.h"
#include "simboard/panel/PhonePanel.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/WavFile.h"

namespace switchboard::testing {
namespace {

// One row of the status table. `trunk` picks which of the two text functions gets the state;
// `name` becomes part of the test's name, so it must be unique and alphanumeric.
struct StatusCase {
    const char* name;
    SimChannelState channel;
    bool trunk;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of
// dumping the struct's bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// The numbers are filled in whatever the party, so a text that picks the wrong one is caught:
// RingingIn must show 13800138000, Dialled 88886666. The calling number for dialling out appears
// in no expected text.
SimChannelState Trunk(OutsideParty party)
{
    SimChannelState channel;
    channel.type = 2;
    channel.party = party;
    channel.callerId = "13800138000";
    channel.dialledDigits = "88886666";
    channel.dialCallingNumber = "01000000000";
    return channel;
}

// Playback, recording and a connection at once, so each line of the text has something to say. The
// paths have folders in front to show that only the part after the last backslash is kept, as in
// switchover.wav.
SimChannelState Busy()
{
    SimChannelState channel = Trunk(OutsideParty::Answered);
    channel.playing = true;
    channel.playingPath = "..\\..\\demowav\\switchover.wav";
    channel.queueRemaining = 1;
    channel.recording = true;
    channel.recordingPath = ".\\test.voc";
    channel.connectedTo = 4;
    return channel;
}

// The failure fields stay set while a new recording runs, which tests the precedence: with true
// the line reads 录音：test.voc, with false 录音失败：test.voc.
SimChannelState FailedRecording(bool recordingAgain)
{
    SimChannelState channel = Trunk(OutsideParty::Answered);
    channel.failedRecordingPath = ".\\test.voc";
    channel.failedRecordingReason = "File too large";
    channel.recording = recordingAgain;
    if (recordingAgain) channel.recordingPath = ".\\test.voc";
    return channel;
}

// ringText is set even when the phone does not ring, so the HandsetDown case also shows that the
// number is left out then.
SimChannelState Extension(bool offHook, bool ringing, bool tone, bool cut)
{
    SimChannelState channel;
    channel.type = 1;
    channel.offHook = offHook;
    channel.ringing = ringing;
    channel.ringText = "13800138000";
    channel.tone = tone;
    channel.cut = cut;
    return channel;
}

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextTest, SaysWhatTheBoardDoes)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(c.trunk ? TrunkStatusText(c.channel) : ExtensionStatusText(c.channel), c.expected);
}

// CutLine has the handset lifted as well, yet must read 线路中断: a cut line takes precedence over the
// handset's state.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusTextTest,
    ::testing::Values(StatusCase{"IdleTrunk", Trunk(OutsideParty::None), true,
                                 "空闲\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"Ringing", Trunk(OutsideParty::RingingIn), true,
                                 "来电振铃：13800138000\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"FarEndGone", Trunk(OutsideParty::HungUp), true,
                                 "对方已挂机（忙音）\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"DialledOut", Trunk(OutsideParty::Dialled), true,
                                 "外拨振铃：88886666\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"InACall", Busy(), true,
                                 "来电已接听：13800138000\n放音：switchover.wav（后续 1 个）\n"
                                 "录音：test.voc\n连接：通道 4"},
                      StatusCase{"RecordingFailed", FailedRecording(false), true,
                                 "来电已接听：13800138000\n放音：无\n录音失败：test.voc\n连接：无"},
                      StatusCase{"RecordingAgainAfterAFailure", FailedRecording(true), true,
                                 "来电已接听：13800138000\n放音：无\n录音：test.voc\n连接：无"},
                      StatusCase{"HandsetDown", Extension(false, false, false, false), false,
                                 "已挂机\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"ExtensionRinging", Extension(false, true, false, false), false,
                                 "振铃：13800138000\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"SignalTone", Extension(true, false, true, false), false,
                                 "已摘机，信号音\n放音：无\n录音：无\n连接：无"},
                      StatusCase{"CutLine", Extension(true, false, false, true), false,
                                 "线路中断\n放音：无\n录音：无\n连接：无"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// `joined` is the state of the channel at the other end; `callWithoutPath` is the number of an
// extension in a call that has no connection to this one.
struct HearingCase {
    const char* name;
    SimChannelState channel;
    SimChannelState joined;  // type -1: none
    const char* callWithoutPath;
    const char* expected;
};

void PrintTo(const HearingCase& c, std::ostream* out) { *out << c.name; }

// Takes the state by value and returns the changed copy, so these helpers can be nested around
// Trunk and Extension inside a case.
SimChannelState Playing(SimChannelState channel, const char* path)
{
    channel.playing = true;
    channel.playingPath = path;
    return channel;
}

// Sets one side only. A connected pair needs two calls, as in RingBack: the extension is joined to
// 0 and the trunk to 4.
SimChannelState JoinedTo(SimChannelState channel, int other)
{
    channel.connectedTo = other;
    return channel;
}

class HearingTextTest : public ::testing::TestWithParam<HearingCase> {};

TEST_P(HearingTextTest, SaysWhatThePartyHearsNow)
{
    const HearingCase& c = GetParam();
    EXPECT_EQ(HearingText(c.channel, c.joined.type < 0 ? nullptr : &c.joined, c.callWithoutPath),
              c.expected);
}

// The joined trunk's party decides the text: Dialled gives 回铃音, HungUp 忙音, Answered the call. The
// channel number in InACall comes from the listener's own connectedTo (2), not from the joined
// state's (4). A party that is not on the line hears nothing whatever is going on: NotAnsweredYet
// has a prompt playing and HandsetDown a tone, and both expect 无.
INSTANTIATE_TEST_SUITE_P(
    Cases, HearingTextTest,
    ::testing::Values(
        HearingCase{"Nothing", Trunk(OutsideParty::Answered), {}, "", "听到：无"},
        HearingCase{"APrompt",
                    Playing(Trunk(OutsideParty::Answered), "..\\..\\demowav\\welcome.wav"),
                    {},
                    "",
                    "听到：welcome.wav"},
        HearingCase{"NotAnsweredYet",
                    Playing(Trunk(OutsideParty::RingingIn), "welcome.wav"),
                    {},
                    "",
                    "听到：无"},
        HearingCase{"SignalTone", Extension(true, false, true, false), {}, "", "听到：信号音"},
        HearingCase{"RingBack", JoinedTo(Extension(true, false, false, false), 0),
                    JoinedTo(Trunk(OutsideParty::Dialled), 4), "", "听到：回铃音"},
        HearingCase{"FarEndGone", JoinedTo(Extension(true, false, false, false), 0),
                    JoinedTo(Trunk(OutsideParty::HungUp), 4), "", "听到：忙音"},
        HearingCase{"InACall", JoinedTo(Extension(true, false, false, false), 2),
                    JoinedTo(Trunk(OutsideParty::Answered), 4), "", "听到：通话: 通道 2"},
        HearingCase{"ThePromptAndTheTone",
                    Playing(Extension(true, false, true, false), "nouser1.wav"),
                    {},
                    "",
                    "听到：nouser1.wav，信号音"},
        HearingCase{"TwoExtensions",
                    Extension(true, false, false, false),
                    {},
                    "2001",
                    "听到：无通话路径（与分机 2001 之间没有连接）"},
        HearingCase{"HandsetDown", Extension(false, false, true, false), {}, "", "听到：无"}),
    [](const ::testing::TestParamInfo<HearingCase>& info) { return info.param.name; });

// The panel works on the board, so `board` is declared first: it is made before the panel and
// destroyed after it. Types {2, 1} make card 0 a trunk and card 1 an extension.
class PhonePanelTest : public ::testing::Test {
protected:
    SimBoard board{{2, 1}};
    std::unique_ptr<PhonePanel> panel{new PhonePanel(nullptr, board, ExtensionNumbersOf(board))};

    // Requires an enabled button because Click hands the event straight to the handler, which
    // would run for a disabled one too. A failed ASSERT leaves only this function, not the test
    // that called it.
    void Press(int ch, const char* label)
    {
        wxButton* button = FindButton(panel->Card(ch), label);
        ASSERT_NE(button, nullptr) << label;
        ASSERT_TRUE(button->IsEnabled()) << label;
        Click(*button);
    }
};

// Plays a call from both ends: the buttons act for the caller, DrvOffHook for the program.
TEST_F(PhonePanelTest, ACallerRingsATrunkAndHangsUp)
{
    ASSERT_EQ(panel->CardCount(), 2);
    Press(0, "来电");
    EXPECT_EQ(board.Channel(0).party, OutsideParty::RingingIn);
    EXPECT_EQ(board.Channel(0).callerId, "13800138000");
    // Nothing has called ShowState yet, so the click itself must have brought the card up to date.
    EXPECT_FALSE(FindButton(panel->Card(0), "来电")->IsEnabled());

    ASSERT_EQ(board.DrvOffHook(0), 0);  // the program answers
    // The answer went past the card, so the card is refreshed by hand before Press asks whether
    // its buttons are enabled.
    panel->Card(0).ShowState();
    Press(0, "5");
    EXPECT_EQ(board.Channel(0).dtmfWaiting, 1);
    Press(0, "对方挂机");
    EXPECT_EQ(board.Channel(0).party, OutsideParty::HungUp);
}

// There is no ShowState between the presses: each press has to leave the card ready for the next,
// as Press insists on finding an enabled button with the new label.
TEST_F(PhonePanelTest, AnExtensionUserLiftsTheHandsetDialsAndPutsItDown)
{
    EXPECT_FALSE(FindButton(panel->Card(1), "1")->IsEnabled());  // keys need a lifted handset
    Press(1, "摘机");
    EXPECT_TRUE(board.Channel(1).offHook);
    Press(1, "0");
    EXPECT_EQ(board.Channel(1).dtmfWaiting, 1);
    Press(1, "挂机");
    EXPECT_FALSE(board.Channel(1).offHook);

    Press(1, "断线");
    EXPECT_TRUE(board.Channel(1).cut);
    Press(1, "恢复线路");
    EXPECT_FALSE(board.Channel(1).cut);
}

// A folder of the test's own, for its voice files.
std::filesystem::path VoiceFolder()
{
    // The running test's name keeps tests of different names, run at the same time, from deleting
    // each other's files. current_test_info() is null outside a running test, so this may be
    // called only from within one.
    return std::filesystem::temp_directory_path() /
           (std::string("switchboard-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A person without a microphone still speaks: a card's party says a voice file chosen on the
// card, as the runner's `say` does, and the card shows what it says; pressed again, silence.
TEST_F(PhonePanelTest, ACardsPartySaysAChosenVoiceFileAndFallsSilentAgain)
{
    const std::filesystem::path folder = VoiceFolder();
    std::filesystem::create_directories(folder);
    WriteWav(folder / "hello.wav", 1);
    ChannelCard& card = panel->Card(1);
    // The choice of a file and the report of a problem both go through replaceable functions, so
    // the test answers without a person. The lambdas refer to locals of this test and must not be
    // called after it ends.
    card.chooseVoiceFile = [&] { return wxString::FromUTF8((folder / "hello.wav").string()); };
    std::vector<wxString> problems;
    card.showProblem = [&](const wxString& text) { problems.push_back(text); };

    ASSERT_NE(card.SayButton(), nullptr);
    Click(*card.SayButton());
    EXPECT_EQ(board.Channel(1).voicePath, (folder / "hello.wav").string());
    EXPECT_EQ(card.Saying().GetLabel().ToStdString(wxConvUTF8), "说：hello.wav");
    EXPECT_EQ(card.SayButton()->GetLabel().ToStdString(wxConvUTF8), "不说了");
    // The chooser would still return hello.wav, so an empty path here shows that the second press
    // stops the voice and does not choose again.
    Click(*card.SayButton());
    EXPECT_EQ(board.Channel(1).voicePath, "");
    EXPECT_EQ(card.Saying().GetLabel().ToStdString(wxConvUTF8), "说：无");
    EXPECT_TRUE(problems.empty());

    // Cancelling gives an empty string, which has to leave the party silent without being reported
    // as a problem.
    card.chooseVoiceFile = [] { return wxString(); };  // the person cancels
    Click(*card.SayButton());
    EXPECT_EQ(board.Channel(1).voicePath, "");
    EXPECT_TRUE(problems.empty());
    std::filesystem::remove_all(folder);
}

// Why a file cannot be said, where a person reads it.
TEST_F(PhonePanelTest, AVoiceFileThatCannotBeSaidIsRefusedWithTheReason)
{
    const std::filesystem::path folder = VoiceFolder();
    for (const UnsayableFile& c : MakeUnsayableFiles(folder)) {
        ChannelCard& card = panel->Card(0);
        // Each case gets a fresh list and a new showProblem with it, since the previous function
        // refers to a list that no longer exists.
        std::vector<std::string> problems;
        card.showProblem = [&](const wxString& text) {
            problems.push_back(text.ToStdString(wxConvUTF8));
        };
        const std::string path = (folder / c.file).string();
        // Called directly, past the button and its chooser. A refusal has three signs: false is
        // returned, the board's voice path stays empty, and exactly one message names both the
        // full path and the reason.
        EXPECT_FALSE(card.SayFile(wxString::FromUTF8(path))) << c.file;
        EXPECT_EQ(board.Channel(0).voicePath, "") << c.file;
        ASSERT_EQ(problems.size(), 1u) << c.file;
        EXPECT_NE(problems[0].find(path), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    }
    std::filesystem::remove_all(folder);
}

TEST_F(PhonePanelTest, AFailedRecordingIsShownOnItsCardWithTheReason)
{
    std::string recordingLine = "录音：无";
    // Establishes that the line reads 录音：无 at first, so the failure text below is a change.
    EXPECT_NE(panel->Card(1).Status().GetLabel().ToStdString(wxConvUTF8).find(recordingLine),
              std::string::npos);
    // Fails on purpose, because the folder does not exist. The call goes past the card, hence the
    // ShowState after it.
    ASSERT_NE(board.DrvRecordFile(1, "no\\such\\folder\\UserCh2000.wav", "", 1, 0, 0, 0), 0);
    panel->Card(1).ShowState();
    const wxStaticText& status = panel->Card(1).Status();
    EXPECT_NE(status.GetLabel().ToStdString(wxConvUTF8).find("录音失败：UserCh2000.wav"),
              std::string::npos)
        << status.GetLabel();
    // The label gives just the file name; the tooltip has the path as it was passed in, then the
    // system's reason on a second line.
    EXPECT_EQ(status.GetToolTipText().ToStdString(wxConvUTF8),
              "录音失败：no\\such\\folder\\UserCh2000.wav\n"
              "cannot create it: No such file or directory");
    // The other card stays without a tooltip: a failure belongs to its own channel.
    EXPECT_EQ(panel->Card(0).Status().GetToolTipText(), "");
}

TEST(SayingTextTest, SaysWhatThePartySays)
{
    struct Case {
        const char* voicePath;
        bool live;
        const char* expected;
    };
    // Both kinds of separator are cut off, so "..\\voices\\hello.wav" gives hello.wav and
    // "/tmp/hello.voc" gives hello.voc. Live voice with no file reads 话筒.
    for (const Case& c :
         {Case{"", false, "说：无"}, Case{"..\\voices\\hello.wav", false, "说：hello.wav"},
          Case{"/tmp/hello.voc", false, "说：hello.voc"}, Case{"", true, "说：话筒"}}) {
        SimChannelState channel;
        channel.voicePath = c.voicePath;
        channel.liveVoice = c.live;
        EXPECT_EQ(SayingText(channel), c.expected) << c.voicePath;
    }
}

// The handset's toggle in each card's row of buttons is as tall as the others, however soon the
// panel is measured after it is made (the theme's easing of a new style once made it any height
// between its own and theirs).
TEST(PhonePanelLayoutTest, TheHandsetButtonIsAsTallAsTheOtherButtonsOfItsRow)
{
    SimBoard board({2, 1});
    // Three fresh panels are each measured at once, with no event loop run in between, since a
    // height that depends on timing can be right once by chance.
    for (int start = 0; start < 3; ++start) {
        std::unique_ptr<PhonePanel> panel(
            new PhonePanel(nullptr, board, ExtensionNumbersOf(board)));
        for (int ch = 0; ch < panel->CardCount(); ++ch) {
            const wxWindow* cut = FindButton(panel->Card(ch), "断线");
            ASSERT_NE(cut, nullptr);
            EXPECT_EQ(panel->Card(ch).HandsetToggle()->GetSize().y, cut->GetSize().y)
                << "card " << ch << ", start " << start;
        }
    }
}

// The cards of a panel made narrower than one card stay whole (the window keeps one column's
// width); made wider, the panel takes as many columns as fit; never is a card squeezed.
TEST(PhonePanelLayoutTest, ThePanelReflowsItsCardsAsItIsResizedAndNeverSqueezesThem)
{
    SimBoard board({2, 2, 2, 2, 1, 1, 1, 1});
    std::unique_ptr<PhonePanel> panel(new PhonePanel(nullptr, board, ExtensionNumbersOf(board)));
    panel->Show();
    // Card and scroll bar are measured, not assumed, because both vary with the font and the
    // theme.
    const int card = panel->Card(0).GetBestSize().x;
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, panel.get());
    struct Case {
        int width;
        int columns;
    };
    // n columns need n cards, n + 1 gaps and the scroll bar: with a card of 200 px and a bar of
    // 15, four columns take 4 * (200 + 8) + 8 + 15 = 855. If the panel's own spacing grew beyond
    // this, the last column would no longer fit.
    const int gap = 8;
    // The widths alternate between narrow and wide (1, 4, 1, 3 columns), so one panel has to
    // reflow in both directions.
    for (const Case& c :
         {Case{card / 2, 1}, Case{4 * (card + gap) + gap + scrollBar, 4},
          Case{card + 2 * gap + scrollBar, 1}, Case{3 * (card + gap) + gap + scrollBar, 3}}) {
        panel->SetClientSize(c.width, 300);
        auto columns = [&] {
            // Cards of one column share a left edge, so the number of distinct x positions is the
            // number of columns.
            std::set<int> lefts;
            for (int ch = 0; ch < panel->CardCount(); ++ch)
                lefts.insert(panel->Card(ch).GetPosition().x);
            return static_cast<int>(lefts.size());
        };
        EXPECT_TRUE(WaitUntil([&] { return columns() == c.columns; }))
            << c.width << " px: " << columns() << " columns";
        // Read back instead of using c.width: at half a card the panel stays wider than was asked
        // for.
        const int inside = panel->GetClientSize().x;
        for (int ch = 0; ch < panel->CardCount(); ++ch) {
            const wxRect where = panel->Card(ch).GetRect();
            EXPECT_GE(where.width, panel->Card(ch).GetBestSize().x)
                << c.width << " px, card " << ch;
            EXPECT_GE(where.height, panel->Card(ch).GetBestSize().y)
                << c.width << " px, card " << ch;
            EXPECT_LE(where.GetRight(), inside) << c.width << " px, card " << ch;
        }
    }
}

// Shows `modal` modally, with its loop disabling every other top-level window as it starts (as
// MSW's does, with a wxWindowDisabler), and says whether `panel` took input a moment later.
bool EnabledBesideModal(wxDialog& modal, wxWindow& panel)
{
    // Declared outside the lambdas so that the disabling lasts from the first callback to the
    // second.
    std::unique_ptr<wxWindowDisabler> modalLoop;
    bool enabled = false;
    // The first callback runs once ShowModal's loop is handling events. The second is queued
    // behind anything the windows queued when they were disabled, so such reactions take effect
    // before the panel's state is read. Capturing locals by reference works because ShowModal does
    // not return until EndModal is called.
    modal.CallAfter([&] {
        modalLoop = std::make_unique<wxWindowDisabler>(&modal);
        modal.CallAfter([&] {
            enabled = panel.IsEnabled();
            // Destroying the disabler enables the windows again; this is done before the dialog
            // ends, so they can take input when it goes.
            modalLoop.reset();
            modal.EndModal(wxID_OK);
        });
    });
    modal.ShowModal();
    return enabled;
}

// The panel of a modal dialog must take clicks and keys while that dialog runs.
TEST(PhonePanelModalTest, IsEnabledAgainOnceItsDialogsModalLoopHasDisabledIt)
{
    SimBoard board({2, 1});
    wxDialog dialog(nullptr, wxID_ANY, "modal");
    // The dialog is the panel's parent and destroys it, so a bare pointer is enough. `board` is
    // declared first so that it outlives both.
    auto* panel = new PhonePanel(&dialog, board, ExtensionNumbersOf(board));
    panel->Show();
    EXPECT_TRUE(EnabledBesideModal(dialog, *panel));
    // A modal window of its own does not free a panel that is not its own.
    wxDialog other(nullptr, wxID_ANY, "another");
    // The false result also shows that the helper really disables the panel, so the true above
    // cannot come from a panel that was never disabled.
    EXPECT_FALSE(EnabledBesideModal(other, *panel));
}

#ifdef __WXGTK__
// GTK reports one shared default group for windows that were not put into a group, so two
// different groups mean that at least one of them was given its own. The groups are compared
// without running a modal loop.
TEST_F(PhonePanelTest, StaysUsableWhileTheProgramsDialogIsModal)
{
    // A modal GTK window blocks the windows of its own window group only.
    wxDialog dialog(nullptr, wxID_ANY, "modal");
    EXPECT_NE(gtk_window_get_group(GTK_WINDOW(panel->GetHandle())),
              gtk_window_get_group(GTK_WINDOW(dialog.GetHandle())));
}
#endif

}  // namespace
}  // namespace switchboard::testing
