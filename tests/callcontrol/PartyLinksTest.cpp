// The links between the parties of a call: nobody is left waiting for a party that has gone, and
// a party that has let go of a call is never reached into again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/callcontrol/StationFixture.h"

namespace switchboard::testing {
namespace {

constexpr int kLost = 4;

const Calls kOfferOnTrunk0{"DrvStopPlay(0)", "DrvClearPlayQueue(0)",
                           QueuePlayFileCall(0, voice::NoAnswer),
                           QueuePlayFileCall(0, voice::RecordOffer), "DrvPlayQueue(0)"};

class PartyLinks : public StationFixture {
protected:
    // Station 2000 lost while in `state` with `peer`; its line reads idle again at the next pass.
    void LoseStation2000(CallState state, int peer)
    {
        Line(kStation2000).offHook = 0;
        Line(kStation2000).lineState = kLost;
        Put(kStation2000, state, peer);
        Step();
        ASSERT_EQ(Rec(kStation2000).state, LineLost);
        Line(kStation2000).lineState = kLineIdle;
        Line(kStation2000).recording = 1;
        Line(kStation2000).playing = 1;
    }
};

// When the station's line comes back, the party its call left waiting is released the way that
// party expects; a party that has moved on to another call is left alone.
TEST_F(PartyLinks, AStationBackFromALostLineReleasesThePartiesItLeftWaiting)
{
    struct Case {
        const char* name;
        int other;
        CallState otherState;
        int othersPeer;
        int othersLine;
        Calls did;  // up to the station's own recording and playback stopping
        CallState otherAfter;
        int othersPeerAfter;
    };
    const Calls hangUp{"DrvOnHook(0)"};
    const Calls clearDown{"DrvStopRing(3)", "DrvRingDone(3)", "DrvDisconnect(3)",
                          "DrvStartTone(3,1,0,0)"};
    // clang-format off
    const Case cases[] = {
        {"trunk seized to dial out", kTrunk0, TrunkTalk, -1, 2, hangUp, TrunkIdle, -1},
        {"trunk caller in the call", kTrunk0, TrunkTalk, kStation2000, 2, hangUp, TrunkIdle, -1},
        {"trunk caller it was ringing", kTrunk0, TrunkRingback, kStation2000, 2, kOfferOnTrunk0,
         AwaitRecordStart, -1},
        {"trunk caller gone from an idle line", kTrunk0, TrunkRingback, kStation2000, 0,
         {"DrvStopPlay(0)", "DrvOnHook(0)"}, TrunkIdle, -1},
        {"extension in the call", kStation2001, StationTalk, kStation2000, 2, clearDown,
         AwaitHangup, -1},
        // Its handset is down, so at its own turn it hangs up at once.
        {"extension it was ringing", kStation2001, StationRinging, kStation2000, 0,
         Then(clearDown, {"DrvStopRecord(2)", "DrvStopPlay(2)", "DrvStopTone(3)"}), StationIdle,
         -1},
        {"trunk now in another call", kTrunk0, TrunkTalk, kStation2002, 2, {}, TrunkTalk,
         kStation2002},
        {"trunk now ringing another extension", kTrunk0, TrunkRingback, kStation2002, 2, {},
         TrunkRingback, kStation2002},
        {"extension now in another call", kStation2001, StationTalk, kStation2002, 2, {},
         StationTalk, kStation2002},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({2, 2, 1, 1, 1});
        for (int ch = 0; ch < 5; ++ch) {
            Line(ch) = FakeChannel();
            Line(ch).type = ch < 2 ? TypeTrunk : TypeStation;
        }
        Line(kTrunk0).playing = 1;  // music or a prompt on the trunk
        LoseStation2000(c.otherState == TrunkTalk && c.othersPeer == -1 ? DialingOut : StationTalk,
                        c.other);
        Put(c.other, c.otherState, c.othersPeer);
        Line(c.other).lineState = c.othersLine;
        const bool otherUp = c.other == kStation2001 && c.otherState == StationTalk;
        Line(kStation2001).offHook = otherUp ? 1 : 0;
        Line(kStation2001).ringing = c.otherState == StationRinging ? 1 : 0;
        if (c.othersPeer == kStation2002) {
            Put(kStation2002, c.otherState == TrunkRingback ? StationRinging : StationTalk,
                c.other);
            Line(kStation2002).offHook = c.otherState == TrunkRingback ? 0 : 1;
            Line(kStation2002).ringing = c.otherState == TrunkRingback ? 1 : 0;
        }

        StepFresh();
        const Calls ownStops{"DrvStopRecord(2)", "DrvStopPlay(2)"};
        EXPECT_EQ(Did(), c.otherAfter == StationIdle ? c.did : Then(c.did, ownStops));
        EXPECT_EQ(Rec(kStation2000).state, StationIdle);
        EXPECT_EQ(Rec(kStation2000).peer, -1);
        EXPECT_EQ(Rec(c.other).state, c.otherAfter);
        EXPECT_EQ(Rec(c.other).peer, c.othersPeerAfter);
        if (c.otherAfter == AwaitRecordStart) {
            EXPECT_EQ(Rec(c.other).since, clock.now);
        }
    }
}

// The caller's line is asked before the prompts, so that a caller who has gone is not offered a
// message nobody would leave.
TEST_F(PartyLinks, TheRungTrunksLineIsAskedBeforeItIsOfferedAMessage)
{
    Line(kTrunk0).lineState = kLineOffHook;
    Line(kTrunk0).playing = 1;
    LoseStation2000(StationRinging, kTrunk0);
    Put(kTrunk0, TrunkRingback, kStation2000);
    driver.ClearCalls();
    Step();
    const Calls expected = Then(Then({"DrvLineState(2)", "DrvLineState(0)"}, kOfferOnTrunk0),
                                {"DrvIsRecording(2)", "DrvStopRecord(2)", "DrvIsPlaying(2)",
                                 "DrvStopPlay(2)", "DrvLineState(3)"});
    const auto from = std::find(driver.calls.begin(), driver.calls.end(), "DrvLineState(2)");
    EXPECT_EQ(Calls(from, from + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

// A trunk that the lost station had seized may have been released and seized again by another
// extension meanwhile; that extension's call is not hung up.
TEST_F(PartyLinks, ATrunkSeizedAgainByAnotherExtensionIsNotHungUp)
{
    LoseStation2000(DialingOut, kTrunk0);
    Put(kTrunk0, TrunkTalk);
    Line(kTrunk0).lineState = kLineOffHook;
    Put(kStation2001, DialingOut, kTrunk0);
    Line(kStation2001).offHook = 1;
    StepFresh();
    EXPECT_EQ(Did(), (Calls{"DrvStopRecord(2)", "DrvStopPlay(2)"}));
    EXPECT_EQ(Rec(kTrunk0).state, TrunkTalk);
    EXPECT_EQ(Rec(kStation2001).peer, kTrunk0);
}

// A trunk caller whose extension has let go of the ring (it ended, or the extension took another
// call) hears the no-answer prompt and the offer, instead of music for ever; one whose line
// reads idle has gone and is hung up.
TEST_F(PartyLinks, ARingbackWhoseExtensionHasLetGoEndsAtOnce)
{
    struct Case {
        const char* name;
        CallState stationState;
        int stationsPeer;
        int trunkLine;
        Calls did;
        CallState trunkAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"still ringing for it", StationRinging, kTrunk0, 2, {}, TrunkRingback},
        {"ring ended, caller there", StationIdle, -1, 2, kOfferOnTrunk0, AwaitRecordStart},
        {"ring ended, line idle", StationIdle, -1, 0, {"DrvStopPlay(0)", "DrvOnHook(0)"},
         TrunkIdle},
        {"talking with another trunk", StationTalk, kTrunk1, 2, kOfferOnTrunk0, AwaitRecordStart},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({2, 2, 1, 1, 1});
        Put(kTrunk0, TrunkRingback, kStation2000);
        Line(kTrunk0).lineState = c.trunkLine;
        Line(kTrunk0).playing = 1;
        Put(kStation2000, c.stationState, c.stationsPeer);
        Line(kStation2000).ringing = c.stationState == StationRinging ? 1 : 0;
        Line(kStation2000).offHook = c.stationState == StationTalk ? 1 : 0;
        if (c.stationsPeer == kTrunk1) Put(kTrunk1, TrunkTalk, kStation2000);
        Line(kTrunk1).lineState = kLineOffHook;
        StepFresh();
        EXPECT_EQ(Did(), c.did);
        EXPECT_EQ(Rec(kTrunk0).state, c.trunkAfter);
        if (c.trunkAfter != TrunkRingback) {
            EXPECT_EQ(Rec(kTrunk0).peer, -1);
        }
        EXPECT_EQ(Rec(kStation2000).state, c.stationState);
    }
}

// A rung extension whose caller has let go of the ring (released, or gone on to another call)
// stops ringing at once, as for a caller whose line reads idle; the caller's record, and its
// line, are not looked at again.
TEST_F(PartyLinks, ARingWhoseCallerHasLetGoEndsWithoutTouchingTheCaller)
{
    for (CallState callerState : {TrunkIdle, AwaitChoice}) {
        SCOPED_TRACE(callerState);
        Put(kStation2000, StationRinging, kTrunk0);
        Line(kStation2000).ringing = 1;
        Put(kTrunk0, callerState);
        Rec(kTrunk0).since = 7;
        Line(kTrunk0).lineState = callerState == TrunkIdle ? kLineIdle : kLineOffHook;
        Line(kTrunk0).playing = 1;
        StepFresh();
        EXPECT_EQ(Did(), (Calls{"DrvStopRing(2)", "DrvRingDone(2)", "DrvDisconnect(2)"}));
        EXPECT_EQ(Only(driver.calls, {"DrvLineState(0)"}).size(), 1u) << "only its own poll";
        EXPECT_EQ(Rec(kStation2000).state, StationIdle);
        EXPECT_EQ(Rec(kStation2000).peer, -1);
        EXPECT_EQ(Rec(kTrunk0).state, callerState);
        EXPECT_EQ(Rec(kTrunk0).since, 7);
    }
}

// An extension caller whose called extension has let go of the ring does not follow that
// extension into its next call, and hanging up does not stop that extension's ringing.
TEST_F(PartyLinks, ARingbackOfAnExtensionFollowsOnlyTheExtensionItRang)
{
    Put(kStation2000, StationRingback, kStation2001);
    Line(kStation2000).offHook = 1;
    Put(kStation2001, StationTalk, kTrunk0);  // answered a trunk caller instead
    Line(kStation2001).offHook = 1;
    Put(kTrunk0, TrunkTalk, kStation2001);
    Line(kTrunk0).lineState = kLineOffHook;
    StepFresh();
    EXPECT_EQ(Rec(kStation2000).state, StationRingback);
    EXPECT_EQ(Rec(kStation2000).peer, -1);

    Line(kStation2000).offHook = 0;
    StepFresh();
    EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
    EXPECT_TRUE(Only(driver.calls, {"DrvStopRing"}).empty());
    EXPECT_EQ(Rec(kStation2001).state, StationTalk);
}

// A trunk seized to dial out whose far end went before the number was complete has left
// TrunkTalk and may serve another call: the dialling extension forgets it at once, and neither
// its '#' nor its time-out reaches that trunk again.
TEST_F(PartyLinks, ADialOutForgetsATrunkThatWasReleased)
{
    Line(kStation2000).offHook = 1;
    Put(kStation2000, DialingOut, kTrunk0);
    Put(kTrunk0, TrunkTalk);
    Line(kTrunk0).lineState = kLineOffHook;
    Line(kTrunk0).releaseCount = 2;
    StepFresh();
    EXPECT_EQ(Rec(kTrunk0).state, TrunkIdle);
    EXPECT_EQ(Rec(kStation2000).peer, -1);
    EXPECT_EQ(Rec(kStation2000).state, DialingOut);

    // Another caller takes the trunk; the extension's '#' dials nothing on it.
    Line(kTrunk0).releaseCount = 0;
    Line(kTrunk0).playing = 1;
    Put(kTrunk0, PlayPrompt);
    Press(kStation2000, "#");
    StepFresh();
    EXPECT_TRUE(Only(driver.calls, {"DrvDialOut"}).empty());
    EXPECT_TRUE(Only(driver.calls, {"DrvConnect"}).empty());
    EXPECT_EQ(Rec(kTrunk0).state, PlayPrompt);
}

}  // namespace
}  // namespace switchboard::testing
