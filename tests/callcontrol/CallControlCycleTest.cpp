/*
 * Runs the call-control pass one poll at a time against a fake driver and checks two things: the
 * driver calls it makes, in order, and what it leaves in each channel's record. A test lays out
 * channel types with Start, puts records into a chosen state, sets what the fake line will report,
 * then calls Step. The cases centre on losing a line and getting it back, by a later line read or
 * by a release count. Setup has to follow Start, and the call log has to be cleared wherever a
 * later step is judged alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/BoardFixture.h"

namespace switchboard {
namespace {

using testing::Calls;
using testing::Only;
using CallControlCycleTest = testing::BoardFixture;

constexpr int kLost = 4;

TEST_F(CallControlCycleTest, AnEmptyBoardMakesNoCalls)
{
    Start({});
    Step();
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(CallControlCycleTest, RecordingAbsentAndUnknownChannelsAreNeverPolled)
{
    Start({0, 255, 8, 254});
    // A lost line would move a polled channel to LineLost, so the untouched records below show
    // that the channel was skipped before its line was read.
    Line(0).lineState = kLost;
    Step();
    EXPECT_TRUE(driver.calls.empty());
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(Rec(ch).lineState, kLineNotRead);
        EXPECT_EQ(Rec(ch).state, 0);
    }
}

TEST_F(CallControlCycleTest, UndefinedStatesOnlyReadTheLine)
{
    Start({2, 1});
    Rec(0).state = 21;
    Rec(1).state = CallState::AwaitExtensionAnswer;
    Line(0).lineState = 7;  // a line state we give no meaning to
    Step();
    EXPECT_EQ(driver.calls, (Calls{"DrvLineState(0)", "DrvLineState(1)"}));
    EXPECT_EQ(Rec(0).lineState, 7);
    EXPECT_EQ(Rec(0).state, 21);
    EXPECT_EQ(Rec(1).state, CallState::AwaitExtensionAnswer);
}

TEST_F(CallControlCycleTest, ALineStateIsStoredAsItsLow16Bits)
{
    Start({2});
    // State 21 does nothing of its own, so the move to LineLost can only come from the stored
    // value: 0x10004 & 0xFFFF is 4.
    Rec(0).state = 21;
    Line(0).lineState = 0x10004;  // low 16 bits: 4, a lost line
    Step();
    EXPECT_EQ(Rec(0).lineState, kLost);
    EXPECT_EQ(Rec(0).state, CallState::LineLost);
}

TEST_F(CallControlCycleTest, ALostLineTakesAnyStateToLineLostAndOnlyChecksForARelease)
{
    struct Case {
        int type;
        CallState state;
        // Trunk and digital channels ask for the release count in the same step that enters
        // LineLost; stations stop after the line read.
        Calls calls;
    };
    // clang-format off
    const Case cases[] = {
        {TypeTrunk, CallState::AwaitChoice, {"DrvLineState(0)", "DrvReleaseCount(0)"}},
        {TypeDigital, CallState::TrunkTalk, {"DrvLineState(0)", "DrvReleaseCount(0)"}},
        {TypeStation, CallState::StationTalk, {"DrvLineState(0)"}},
        {TypeStation, CallState::StationIdle, {"DrvLineState(0)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        driver.ClearCalls();
        Line(0).type = c.type;
        Start({c.type});
        Put(0, c.state, -1);
        Rec(0).dtmfText = "12";
        Line(0).lineState = kLost;
        Step();
        EXPECT_EQ(Rec(0).state, CallState::LineLost) << c.state;
        EXPECT_EQ(driver.calls, c.calls) << c.state;
        EXPECT_EQ(Rec(0).dtmfText, "12") << "nothing is reset while the line is lost";
    }
}

// A lost line ends at the first poll that reads anything but lost: a line that comes back with
// a call already ringing on it (or off hook) must not keep the trunk lost while it never reads
// idle.
TEST_F(CallControlCycleTest, ALostTrunkComesBackAsAnIdleTrunkAtTheFirstReadThatIsNotLost)
{
    for (int lineBack : {0, 2, 3}) {
        SCOPED_TRACE(lineBack);
        Start({2, 1});
        Put(0, CallState::TrunkTalk, 1);
        Rec(0).digits = "20";
        Rec(0).dtmfText = "9";
        Rec(0).callerId = "13900001111";
        Line(0).lineState = kLost;
        Step();
        // The first step enters LineLost and this one polls a channel already in it, showing that
        // the peer survives repeated lost reads.
        Step();
        EXPECT_EQ(Rec(0).state, CallState::LineLost);
        EXPECT_EQ(Rec(0).peer, 1);

        Line(0).lineState = lineBack;
        // Without this, index 1 below would pick a call from the earlier lost steps instead of the
        // recovering one.
        driver.ClearCalls();
        Step();
        EXPECT_EQ(Rec(0).state, CallState::TrunkIdle);
        EXPECT_EQ(Rec(0).peer, -1);
        EXPECT_EQ(Rec(0).digits, "");
        EXPECT_EQ(Rec(0).dtmfText, "");
        // The caller id outlives the reset that empties digits and dtmfText.
        EXPECT_EQ(Rec(0).callerId, "13900001111");
        EXPECT_EQ(driver.calls.at(1), "DrvReleaseCount(0)");  // in that same tick
    }
}

TEST_F(CallControlCycleTest, ACallRingingAsTheLineComesBackIsAnsweredAtTheNextPoll)
{
    Start({2});
    Put(0, CallState::LineLost);
    Line(0).lineState = kLineRinging;
    // This step only leaves LineLost. The ringing line is acted on from TrunkIdle, so going off
    // hook takes a second poll.
    Step();
    EXPECT_EQ(Rec(0).state, CallState::TrunkIdle);
    EXPECT_TRUE(Only(driver.calls, {"DrvOffHook"}).empty());
    Step();
    EXPECT_EQ(Only(driver.calls, {"DrvOffHook"}), Calls{"DrvOffHook(0)"});
    EXPECT_EQ(Rec(0).state, CallState::PlayWelcome);
}

TEST_F(CallControlCycleTest, ALostStationComesBackAsAnIdleStationWithoutAReleaseCheck)
{
    Start({1, 1});
    Put(0, CallState::StationTalk, 1);
    Rec(0).digits = "2";
    Rec(0).dtmfText = "5";
    Line(0).lineState = kLost;
    Step();
    EXPECT_EQ(Rec(0).state, CallState::LineLost);
    Line(0).lineState = kLineOffHook;  // back with the handset up: seen as a lift at the next poll
    driver.ClearCalls();
    Step();
    EXPECT_EQ(Rec(0).state, CallState::StationIdle);
    EXPECT_EQ(Rec(0).peer, -1);
    EXPECT_EQ(Rec(0).digits, "");
    EXPECT_EQ(Rec(0).dtmfText, "");
    EXPECT_TRUE(Only(driver.calls, {"DrvReleaseCount"}).empty());
    EXPECT_EQ(Rec(1).state, CallState::StationIdle) << "the peer's record is not touched";
}

TEST_F(CallControlCycleTest, AReleasedFarEndIsHungUpAndReset)
{
    struct Case {
        int releaseCount;
        int playing;
        int recording;
        Calls calls;
    };
    // clang-format off
    const Case cases[] = {
        {1, 1, 1, {"DrvLineState(0)", "DrvReleaseCount(0)"}},
        {2, 0, 0, {"DrvLineState(0)", "DrvReleaseCount(0)", "DrvIsPlaying(0)", "DrvIsRecording(0)",
                   "DrvOnHook(0)"}},
        {5, 1, 1, {"DrvLineState(0)", "DrvReleaseCount(0)", "DrvIsPlaying(0)", "DrvStopPlay(0)",
                   "DrvIsRecording(0)", "DrvStopRecord(0)", "DrvOnHook(0)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Start({2});
        Put(0, CallState::LineLost, 3);
        Rec(0).since = 42;
        Rec(0).dtmfText = "1";
        Rec(0).digits = "2";
        Rec(0).callerId = "8001";
        // The line stays lost, so a return to TrunkIdle here comes from the release count and not
        // from a recovered line read.
        Line(0).lineState = kLost;
        Line(0).releaseCount = c.releaseCount;
        Line(0).playing = c.playing;
        Line(0).recording = c.recording;
        Step();
        EXPECT_EQ(driver.calls, c.calls) << c.releaseCount;
        const bool released = c.releaseCount >= 2;
        EXPECT_EQ(Rec(0).state, released ? CallState::TrunkIdle : CallState::LineLost);
        EXPECT_EQ(Rec(0).peer, released ? -1 : 3);
        EXPECT_EQ(Rec(0).dtmfText, released ? "" : "1");
        EXPECT_EQ(Rec(0).digits, released ? "" : "2");
        EXPECT_EQ(Rec(0).callerId, "8001");
        EXPECT_EQ(Rec(0).since, 42);
    }
}

TEST_F(CallControlCycleTest, ThePassVisitsChannelsInAscendingOrder)
{
    Start({2, 0, 1, 2});
    // State 21 adds no calls beyond the line read, which leaves the log as a plain list of visits.
    // Channel 1 has type 0 and is missing from it.
    for (int ch : {0, 2, 3}) Rec(ch).state = 21;
    Step();
    EXPECT_EQ(driver.calls, (Calls{"DrvLineState(0)", "DrvLineState(2)", "DrvLineState(3)"}));
}

}  // namespace
}  // namespace switchboard
