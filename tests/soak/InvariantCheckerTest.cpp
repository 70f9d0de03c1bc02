// Each rule of the soak's checker, shown catching its breach on a small board laid out by hand,
// and keeping quiet where the call flows allow what it sees.
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "soak/InvariantChecker.h"
#include "tests/simboard/SimBoardFixture.h"

namespace switchboard::testing {
namespace {

using traffic::Breach;
using traffic::CallBounds;
using traffic::InvariantChecker;

// Drives an InvariantChecker with situations laid out by hand and compares the rule it names after
// a poll with the one expected, "" meaning none. Each situation has two sides that must agree: Put
// writes the channel table as call control would, and the board calls set the lines. Poll then
// moves the board's time on and asks the checker. Some rules report at the first poll and others
// only at the second, which is why many tests poll twice. Since a breach ends a checker's run,
// going on after one takes NewChecker, or StartAfresh where the lines must be reset too.
constexpr int kTrunk = 0, kOtherTrunk = 1, kStation = 2, kOtherStation = 3;

// Trunks 0 and 1, extensions 2 and 3, a table set by hand, and a checker watching both.
class InvariantCheckerTest : public SimBoardTest {
protected:
    // The checker is built on this very table, so what a test writes here between polls is what
    // the next check sees.
    ChannelTable table;
    // Running totals of keys per channel, read by the checker through the callback given in
    // NewChecker. StartAfresh does not reset them, so a test that depends on them sets its own
    // starting value.
    long keys[4] = {};
    // The first two are the back-to-idle limits in milliseconds, for a trunk and for an extension.
    // The cases of ChannelWithNobodyLeftReturnsToIdleWithinItsBound repeat them as numbers, so
    // change both together.
    const CallBounds bounds{20'000, 15'300, 5'000};
    std::unique_ptr<InvariantChecker> checker;

    void SetUp() override
    {
        SimBoardTest::SetUp();
        table.channelCount = 4;
        for (int ch = 0; ch < 4; ++ch) {
            // The type has to be in the record before the idle state is chosen, because
            // IsStationType is asked about the record and not about the board.
            Rec(ch).type = static_cast<std::uint16_t>(board.View(ch).type);
            Put(ch, IsStationType(Rec(ch).type) ? CallState::StationIdle : CallState::TrunkIdle);
        }
        NewChecker();
    }
    void TearDown() override
    {
        // The checker is a member of this class and goes before what the base class holds, so the
        // board must stop reporting to it first.
        board.SetListener(nullptr);
        SimBoardTest::TearDown();
    }

    // A checker that has seen nothing yet (a breach ends a checker's run).
    void NewChecker()
    {
        // The assignment below destroys the old checker. Detaching it first means the board has no
        // pointer to it at that moment.
        board.SetListener(nullptr);
        checker =
            std::make_unique<InvariantChecker>(table, board, bounds, (folder / "test.voc").string(),
                                               [this](int ch) { return keys[ch]; });
        board.SetListener(checker.get());
    }

    // Every line back to idle, on the board and in the table, and a new checker.
    void StartAfresh()
    {
        for (int ch = 0; ch < 4; ++ch) {
            // The cut in the middle is what ends a call, a ring or a lifted handset left by the
            // last case; nothing here hangs up line by line. The restore before it makes it a real
            // cut even where the case had already cut the line.
            board.RestoreLine(ch);
            board.CutLine(ch);
            board.RestoreLine(ch);
            Put(ch, IsStationType(Rec(ch).type) ? CallState::StationIdle : CallState::TrunkIdle);
        }
        // Made last, so that the cuts and restores above are reported to the old checker and the
        // new one starts without them.
        NewChecker();
    }

    ChannelRecord& Rec(int ch) { return table.records[static_cast<std::size_t>(ch)]; }
    // Leaving out the peer clears the link, so a Put that should keep a call together must name
    // the partner again.
    void Put(int ch, CallState state, int peer = -1)
    {
        Rec(ch).state = state;
        Rec(ch).peer = peer;
    }

    // The checker after one more poll: the rule broken, or "" when none.
    std::string Poll(std::int64_t afterMs = 100)
    {
        // Time moves first, so whatever the board does in the interval has happened before the
        // checker compares board and table.
        AdvanceBy(afterMs);
        const std::optional<Breach>& breach = checker->AfterPoll(board.NowMs());
        return breach ? breach->rule : "";
    }
    int BreachChannel() const
    {
        // No channel is numbered -1, so a comparison with an expected channel also fails when
        // there was no breach at all.
        return checker->FirstBreach() ? checker->FirstBreach()->channel : -1;
    }
};

// The value -1 stands for no partner and passes, while -2 does not. Each case gets a single poll,
// which keeps the one-sided links to 0 and 3 short of the second poll at which mutual-link would
// report them.
TEST_F(InvariantCheckerTest, PeerOutsideTheBoardIsABreach)
{
    const struct {
        int peer;
        bool breach;
    } cases[] = {{-1, false}, {0, false}, {3, false}, {4, false}, {255, true}, {-2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer);
        table.channelCount = c.peer == 4 ? 5 : 4;  // a fifth channel makes 4 a channel of the board
        Rec(4).type = TypeRecording;
        NewChecker();
        Put(kOtherStation, CallState::AwaitHangup, c.peer);
        EXPECT_EQ(Poll(), c.breach ? "peer-range" : "");
    }
}

TEST_F(InvariantCheckerTest, OneSidedLinkIsAllowedForOnePollAndNoMore)
{
    Put(kStation, CallState::StationTalk, kOtherStation);
    Put(kOtherStation, CallState::StationTalk, kStation);
    EXPECT_EQ(Poll(), "");
    // The higher-numbered partner hangs up and clears the call down; the lower one follows at
    // its next poll, so one check may see the link one-sided...
    Put(kOtherStation, CallState::AwaitHangup, -1);
    EXPECT_EQ(Poll(), "");
    // ...but not two.
    EXPECT_EQ(Poll(), "mutual-link");
    // The breach is put on the channel that still names a partner, not on the one that cleared its
    // side.
    EXPECT_EQ(BreachChannel(), kStation);

    NewChecker();
    Put(kStation, CallState::StationTalk, kOtherStation);
    EXPECT_EQ(Poll(), "");
    Put(kStation, CallState::AwaitHangup, -1);  // followed in time
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(Poll(), "");
}

// The board is laid out as an answered call and the link starts out mutual, so the forgotten link
// is the one thing wrong at the end.
TEST_F(InvariantCheckerTest, TrunkCallerLeftRingingAnExtensionThatForgotItIsABreach)
{
    ASSERT_TRUE(board.IncomingCall(kTrunk, std::string("13800138000")));
    board.DrvOffHook(kTrunk);
    Put(kTrunk, CallState::TrunkRingback, kStation);
    Put(kStation, CallState::StationRinging, kTrunk);
    EXPECT_EQ(Poll(), "");
    Put(kStation, CallState::StationIdle, -1);  // back from a lost line, the link dropped
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(Poll(), "mutual-link");
    EXPECT_EQ(BreachChannel(), kTrunk);
}

TEST_F(InvariantCheckerTest, TrunkSeizedForDialOutIsNamedByItsStationAlone)
{
    ASSERT_TRUE(board.LiftHandset(kStation));
    board.DrvOffHook(kOtherTrunk);
    // The trunk names nobody while the station names it. Three quiet polls, one more than a broken
    // link needs to be reported, show that this one-sided link is allowed to last.
    Put(kOtherTrunk, CallState::TrunkTalk, -1);
    Put(kStation, CallState::StationTalk, kOtherTrunk);
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(Poll(), "");

    // The far end hangs up and the trunk is idle again: the station must follow.
    board.DrvOnHook(kOtherTrunk);
    // The link itself has not changed, but with the trunk idle it counts as broken from the next
    // poll on. The trunk goes on hook in the same step, or on-hook-when-idle would be reported
    // first.
    Put(kOtherTrunk, CallState::TrunkIdle);
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(Poll(), "mutual-link");
    EXPECT_EQ(BreachChannel(), kStation);
}

TEST_F(InvariantCheckerTest, IdleTrunkOffHookIsABreach)
{
    EXPECT_EQ(Poll(), "");
    board.DrvOffHook(kOtherTrunk);
    // This rule has no poll of grace: the first check after the trunk goes off hook reports it.
    EXPECT_EQ(Poll(), "on-hook-when-idle");
    EXPECT_EQ(BreachChannel(), kOtherTrunk);
}

// The board holds a call or a lifted handset while the table stays idle or lost, as if call
// control had not reacted. The first poll is allowed to pass, the second is not.
TEST_F(InvariantCheckerTest, CallNotTakenUpForTwoPollsIsABreach)
{
    const struct {
        const char* what;
        int ch;
        CallState state;
        std::function<void(SimBoard&)> call;
    } cases[] = {
        {"a call rings into a trunk that stays lost", kTrunk, CallState::LineLost,
         [](SimBoard& b) { b.IncomingCall(kTrunk, std::nullopt); }},
        {"a call rings into a trunk that stays idle", kTrunk, CallState::TrunkIdle,
         [](SimBoard& b) { b.IncomingCall(kTrunk, std::nullopt); }},
        {"a handset lifted on an extension that stays idle", kStation, CallState::StationIdle,
         [](SimBoard& b) { b.LiftHandset(kStation); }},
        {"a handset lifted on an extension that stays lost", kStation, CallState::LineLost,
         [](SimBoard& b) { b.LiftHandset(kStation); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a ringing trunk or a lifted handset on the board, which would
        // count against this one.
        StartAfresh();
        Put(c.ch, c.state);
        c.call(board);
        EXPECT_EQ(Poll(), "") << "a line that comes back answers at the poll after";
        EXPECT_EQ(Poll(), "answered");
        EXPECT_EQ(BreachChannel(), c.ch);
    }

    // Taken up at the second poll: no breach.
    StartAfresh();
    Put(kTrunk, CallState::LineLost);
    board.IncomingCall(kTrunk, std::nullopt);
    EXPECT_EQ(Poll(), "");
    board.DrvOffHook(kTrunk);
    Put(kTrunk, CallState::PlayWelcome);
    EXPECT_EQ(Poll(), "");
}

// A bound applies where the board shows nobody in the call. A caller who only rings does not count
// as somebody. A trunk with no partner of its own is still held if an extension names it, whether
// that extension is dialling or its line is lost.
TEST_F(InvariantCheckerTest, ChannelWithNobodyLeftReturnsToIdleWithinItsBound)
{
    const struct {
        const char* what;
        int ch;
        std::function<void()> layOut;
        std::int64_t bound;  // 0: no bound applies, whatever the time
    } cases[] = {
        {"a trunk left waiting at the menu with its line gone", kTrunk,
         [this] { Put(kTrunk, CallState::PlayPrompt); }, 20'000},
        {"a trunk held in a call by nobody", kTrunk,
         [this] {
             board.DrvOffHook(kTrunk);
             Put(kTrunk, CallState::TrunkTalk);
         },
         20'000},
        {"a trunk whose caller rings while the trunk is stuck", kTrunk,
         [this] {
             Put(kTrunk, CallState::AwaitChoice);
             board.IncomingCall(kTrunk, std::string("1"));
         },
         20'000},
        {"an extension ringing with nobody answering", kStation,
         [this] {
             board.DrvRingStation(kStation, "2001");
             Put(kStation, CallState::StationRinging);
         },
         15'300},
        {"an extension waiting for a handset that is down", kStation,
         [this] { Put(kStation, CallState::AwaitHangup); }, 15'300},
        {"a caller still at the menu", kTrunk,
         [this] {
             board.IncomingCall(kTrunk, std::string("1"));
             board.DrvOffHook(kTrunk);
             Put(kTrunk, CallState::AwaitChoice);
         },
         0},
        {"a trunk seized by an extension still dialling", kTrunk,
         [this] {
             board.DrvOffHook(kTrunk);
             board.LiftHandset(kStation);
             Put(kTrunk, CallState::TrunkTalk);
             Put(kStation, CallState::DialingOut, kTrunk);
         },
         0},
        {"a trunk seized by an extension whose line is lost", kTrunk,
         [this] {
             board.DrvOffHook(kTrunk);
             board.CutLine(kStation);
             Put(kTrunk, CallState::TrunkTalk);
             Put(kStation, CallState::LineLost, kTrunk);
         },
         0},
        {"a lost trunk", kTrunk,
         [this] {
             board.CutLine(kTrunk);
             Put(kTrunk, CallState::LineLost);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        c.layOut();
        EXPECT_EQ(Poll(), "");  // the spell starts here
        // An hour of virtual time in one step, far beyond either bound, shows that the spell is
        // not being timed at all.
        if (c.bound == 0) {
            EXPECT_EQ(Poll(3'600'000), "");
            continue;
        }
        // The spell began at the poll above, so this one falls exactly 20,000 or 15,300 ms into it
        // and is still allowed. The next, 100 ms later, is the first one past the bound.
        EXPECT_EQ(Poll(c.bound), "") << "at the bound itself";
        EXPECT_EQ(Poll(), "back-to-idle");
        EXPECT_EQ(BreachChannel(), c.ch);
    }
}

TEST_F(InvariantCheckerTest, DialingWithKeysFromBeforeTheLiftIsABreach)
{
    for (const bool keyAfterTheLift : {false, true}) {
        SCOPED_TRACE(keyAfterTheLift ? "a key after the lift" : "only keys from before");
        StartAfresh();
        keys[kStation] = 3;  // left from an earlier call
        EXPECT_EQ(Poll(), "");
        board.LiftHandset(kStation);
        keys[kStation] += 1;  // pressed between the lift and the poll that saw it: not this call's
        Put(kStation, CallState::StationOffHook);
        EXPECT_EQ(Poll(), "");
        // The poll that saw the lift did so with the count at 4, so dialling at 4 means no key
        // belongs to this call. One more key makes it 5 and the dialling is in order.
        if (keyAfterTheLift) keys[kStation] += 1;
        Put(kStation, CallState::DialingOut, kTrunk);
        // The trunk is laid out as properly seized, so that the keys are the only thing a rule
        // could object to.
        board.DrvOffHook(kTrunk);
        Put(kTrunk, CallState::TrunkTalk);
        EXPECT_EQ(Poll(), keyAfterTheLift ? "" : "keys-of-the-call");
    }
}

// Reports are handed to the checker directly, with a file written to match or contradict them. The
// wrong-rate file holds 16,000 times 0.5, again 8,000 samples, and the two-channel one has 8,000
// per channel, so the length alone would not give them away. The removed file is no breach,
// because its report says it was not put in place.
TEST_F(InvariantCheckerTest, FinishedRecordingMustReadBackWhole)
{
    const std::filesystem::path file = folder / "UserCh2000.wav";
    const struct {
        const char* what;
        std::function<void()> write;
        std::int64_t samples;
        bool inPlace;
        bool breach;
    } cases[] = {
        {"whole", [&] { WriteAudioFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0); },
         8000, true, false},
        {"shorter than written",
         [&] { WriteAudioFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5); }, 8000, true,
         true},
        {"another rate",
         [&] { WriteAudioFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 0.5); }, 8000, true,
         true},
        {"two channels",
         [&] { WriteAudioFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 1.0); }, 8000, true,
         true},
        {"not audio", [&] { std::ofstream(file) << "RIFF, but no more"; }, 8000, true, true},
        {"thrown away, so not in place", [&] { std::filesystem::remove(file); }, 8000, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewChecker();
        c.write();
        checker->RecordingFinished(
            {kStation, ".\\UserCh2000.wav", file.string(), c.samples, c.inPlace});
        EXPECT_EQ(Poll(), c.breach ? "recording-whole" : "");
    }
}

// A caller on trunk 0 leaves a message through the board: 2 s of it, put in place.
class MessageTest : public InvariantCheckerTest {
protected:
    // The recording is stopped while the caller is still on the line, which makes it a message of
    // worth. The table is not touched and still says idle, so the trunk must be back on hook
    // before the next Poll.
    void LeaveMessage(int trunk, std::int64_t ms)
    {
        board.IncomingCall(trunk, std::string("13800138000"));
        board.DrvOffHook(trunk);
        board.DrvRecordFile(trunk, ".\\test.voc", "", 1, 0, 0, 0);
        AdvanceBy(ms);
        board.DrvStopRecord(trunk);
        board.FarEndHangup(trunk);
        board.DrvOnHook(trunk);
    }
};

TEST_F(MessageTest, MessagePlayedIsTheOneInPlace)
{
    LeaveMessage(kTrunk, 2000);
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(checker->Figures().messagesLeft, 1);
    // The board itself reports this playback to the checker, and the message heard is counted from
    // that.
    board.DrvPlayFile(kOtherTrunk, ".\\test.voc", -1, 0, 0);
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(checker->Figures().messagesHeard, 1);

    // A file read while half of it was written would play shorter than the message in place.
    checker->PlaybackStarted(kOtherTrunk, ".\\test.voc", 900);
    EXPECT_EQ(Poll(), "message-whole");
}

// Worth is not length: the one-second message with a caller on the line may replace the two-second
// one, while a recording made with nobody there may not.
TEST_F(MessageTest, GoodMessageIsNeverReplacedByAWorseOne)
{
    const struct {
        const char* what;
        std::function<void()> next;
        const char* breach;
    } cases[] = {
        {"a better one", [this] { LeaveMessage(kOtherTrunk, 1000); }, ""},
        {"one recorded with nobody on the line",
         [this] {
             board.DrvRecordFile(kOtherTrunk, ".\\test.voc", "", 1, 0, 0, 0);
             AdvanceBy(1000);
             board.DrvStopRecord(kOtherTrunk);
         },
         "message-kept"},
        {"an empty one, reported by hand",
         [this] {
             checker->RecordingFinished(
                 {kOtherTrunk, ".\\test.voc", (folder / "test.voc").string(), 0, true});
         },
         "message-kept"},
        {"one that failed and left the good one alone",
         [this] {
             checker->RecordingFinished(
                 {kOtherTrunk, ".\\test.voc", (folder / "test.voc").string(), 800, false});
         },
         ""},
        {"one that failed but cut the good one short",
         [this] {
             // At 8,000 samples a second, 0.1 s is the 800 samples of the report, so the file
             // agrees with the failed recording. That recording was not put in place, though, so
             // the file is held against the two-second message and found short.
             WriteAudioFile(folder / "test.voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, 8000, 1, 0.1);
             checker->RecordingFinished(
                 {kOtherTrunk, ".\\test.voc", (folder / "test.voc").string(), 800, false});
         },
         "recording-whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file outlives a checker, so both are replaced to start each case with no message
        // before the good one.
        std::filesystem::remove(folder / "test.voc");
        NewChecker();
        LeaveMessage(kTrunk, 2000);
        EXPECT_EQ(Poll(), "");
        c.next();
        EXPECT_EQ(Poll(), c.breach);
    }

    // With no good message before it, an empty one replaces nothing of worth.
    std::filesystem::remove(folder / "test.voc");
    NewChecker();
    board.DrvRecordFile(kOtherTrunk, ".\\test.voc", "", 1, 0, 0, 0);
    AdvanceBy(500);
    board.DrvStopRecord(kOtherTrunk);
    EXPECT_EQ(Poll(), "");
}

// Calls are counted from how the states differ between polls, so each stage of the call gets a
// poll of its own, starting from idle.
TEST_F(InvariantCheckerTest, CountsCallsFromTheFlowsTransitions)
{
    EXPECT_EQ(Poll(), "");
    Put(kTrunk, CallState::PlayWelcome);
    board.IncomingCall(kTrunk, std::nullopt);
    board.DrvOffHook(kTrunk);
    EXPECT_EQ(Poll(), "");
    Put(kTrunk, CallState::TrunkRingback, kStation);
    Put(kStation, CallState::StationRinging, kTrunk);
    EXPECT_EQ(Poll(), "");
    board.LiftHandset(kStation);
    Put(kTrunk, CallState::TrunkTalk, kStation);
    Put(kStation, CallState::StationTalk, kTrunk);
    EXPECT_EQ(Poll(), "");
    EXPECT_EQ(checker->Figures().outsideCallsAnswered, 1);
    EXPECT_EQ(checker->Figures().transfers, 1);
    // The extension is talking, but its partner is a trunk, so the call counts as a transfer and
    // not as an internal one.
    EXPECT_EQ(checker->Figures().internalCalls, 0);
}

}  // namespace
}  // namespace switchboard::testing
