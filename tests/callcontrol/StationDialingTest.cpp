// An extension from idle to a call: off hook, dial-out on a trunk and dialling another extension.
#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/callcontrol/StationFixture.h"

namespace switchboard::testing {
namespace {

// Drives a station's call control tick by tick: each test sets up channel records and simulated
// lines, runs passes and compares the resulting driver calls and records. The tests follow a call
// from the lifted handset through its first key, where 0 leads to a trunk and 2 starts an
// extension number, on to talk, ringback, a tone or a time-out. Channels are handled in rising
// order within a pass, so the channel numbers given to trunks and stations matter. Lines and keys
// must be set before the step, and StepFresh empties the call log first, so Did shows that pass
// alone.
class StationDialing : public StationFixture {
protected:
    // Station 2000 off hook and waiting for its first key.
    void LiftStation2000()
    {
        Line(kStation2000).offHook = 1;
        Put(kStation2000, StationOffHook);
    }
};

// The rows cover the four combinations of handset and ring. The handset is acted on before the
// ring and does not shut it out, which is why the last row both starts the recording and ends in
// StationRinging.
TEST_F(StationDialing, IdleStationStartsItsRecordingWhenLiftedAndRingsWhenRung)
{
    struct Case {
        int offHook, ringing;
        CallState state;
        Calls did;
    };
    // Keys queued before the lift was seen belong to no call: they are dropped first.
    const Calls lift{"DrvClearDtmf(2)", R"(DrvRecordFile(2,".\UserCh2000.wav","",1,0,0,0))"};
    // clang-format off
    const Case cases[] = {
        {0, 0, StationIdle, {}},
        {1, 0, StationOffHook, lift},
        {0, 1, StationRinging, {}},
        // Lifted and rung in one tick: recorded, and the ring wins.
        {1, 1, StationRinging, lift},
    };
    // clang-format on
    for (const Case& c : cases) {
        Put(kStation2000, StationIdle);
        // Zeroed so that a new time stamp stands out: only a row that leaves StationIdle may set
        // it to the current time.
        Rec(kStation2000).since = 0;
        Line(kStation2000).offHook = c.offHook;
        Line(kStation2000).ringing = c.ringing;
        StepFresh();
        SCOPED_TRACE(::testing::Message() << "offHook " << c.offHook << " ringing " << c.ringing);
        EXPECT_EQ(Rec(kStation2000).state, c.state);
        EXPECT_EQ(Did(), c.did);
        // The handset is asked once, then the ring.
        EXPECT_EQ(Only(driver.calls, {"DrvIsOffHook(2)", "DrvIsRinging(2)"}),
                  (Calls{"DrvIsOffHook(2)", "DrvIsRinging(2)"}));
        const bool stamped = c.offHook != 0 || c.ringing != 0;
        EXPECT_EQ(Rec(kStation2000).since, stamped ? clock.now : 0);
    }
}

TEST_F(StationDialing, KeyZeroSeizesATrunkAndHashDialsTheKeysAfterIt)
{
    LiftStation2000();
    Press(kStation2000, "0");
    StepFresh();
    EXPECT_EQ(Did(), (Calls{"DrvClearDtmf(2)", "DrvOffHook(0)"}));
    EXPECT_EQ(Rec(kStation2000).state, DialingOut);
    EXPECT_EQ(Rec(kStation2000).peer, kTrunk0);
    // The 0 that asks for the trunk is not part of the number. Seizure empties dtmfText, so the
    // keys below dial as 555# and not 0555#.
    EXPECT_EQ(Rec(kStation2000).dtmfText, "");
    EXPECT_EQ(Rec(kTrunk0).state, TrunkTalk);
    // The link goes one way while the station dials: it names the trunk, but the trunk names no
    // peer. The release tests further down rely on this to tell a trunk held for dialling from one
    // that serves a put-through caller.
    EXPECT_EQ(Rec(kTrunk0).peer, -1);

    for (const char* key : {"5", "5", "5"}) {
        Press(kStation2000, key);
        StepFresh();
        EXPECT_EQ(Did(), Calls{"DrvClearDtmf(2)"});
    }
    EXPECT_EQ(Rec(kStation2000).state, DialingOut);

    Press(kStation2000, "#");
    StepFresh();
    // The collected text goes out in one call with its closing # included, and the two channels
    // are connected only after that. The station enters StationTalk in the same tick, without
    // waiting for the far end to answer.
    EXPECT_EQ(Did(), (Calls{"DrvClearDtmf(2)", R"(DrvDialOut(0,"555#","02012345678",0,0))",
                            "DrvConnect(2,7,0,7)"}));
    EXPECT_EQ(Rec(kStation2000).state, StationTalk);
    EXPECT_EQ(Rec(kStation2000).peer, kTrunk0);
    EXPECT_EQ(Rec(kStation2000).dtmfText, "555#");
}

// Station 0 below two trunks, so that no trunk handler runs before the seizure.
class TrunkSeizure : public BoardFixture {};

TEST_F(TrunkSeizure, TakesTheFirstIdleTrunkInPoolOrderOrPlaysDialOutBusy)
{
    struct Case {
        const char* name;
        CallState trunk1, trunk2;
        bool poolReversed;
        // The line state held in trunk 1's record, as opposed to the one its simulated line
        // reports. The row with 3 shows that an idle trunk is seized whatever this field holds.
        std::uint16_t trunk1LineRead;
        int seized;  // -1: none idle
    };
    // clang-format off
    const Case cases[] = {
        {"both idle", TrunkIdle, TrunkIdle, false, 0, 1},
        {"first busy", PlayWelcome, TrunkIdle, false, 0, 2},
        {"pool order, not channel order", TrunkIdle, TrunkIdle, true, 0, 2},
        {"line state not looked at", TrunkIdle, TrunkIdle, false, 3, 1},
        {"none idle", TrunkTalk, LineLost, false, 0, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One type per channel: 1 is a station and 2 a trunk, the same codes as in the fixture's
        // own board. With the station on channel 0, its handler sees the trunks exactly as the
        // lines below set them.
        Start({1, 2, 2});
        // Both trunks are idle in this row, so only the search order can make trunk 2 the one
        // seized.
        if (c.poolReversed) table.trunkPool = {2, 1};
        Put(1, c.trunk1);
        Put(2, c.trunk2);
        // A busy trunk's line is not idle, or it would be hung up as a caller gone.
        Line(1).lineState = c.trunk1 == TrunkIdle ? kLineIdle : kLineRinging;
        Line(2).lineState = c.trunk2 == TrunkIdle ? kLineIdle : kLineRinging;
        Rec(1).lineState = c.trunk1LineRead;
        Line(0).offHook = 1;
        Put(0, StationOffHook);
        Line(0).keys = {"0"};
        Step();

        if (c.seized == -1) {
            EXPECT_EQ(Only(driver.calls, {"DrvOffHook"}), Calls{});
            EXPECT_EQ(Only(driver.calls, {"DrvPlayFile"}),
                      Calls{PlayFileCall(0, voice::DialOutBusy)});
            EXPECT_EQ(Rec(0).state, AwaitHangup);
            EXPECT_EQ(Rec(0).peer, -1);
            EXPECT_EQ(Rec(0).dtmfText, "0");  // kept until the handset goes down
            continue;
        }
        EXPECT_EQ(Only(driver.calls, {"DrvOffHook"}),
                  Calls{"DrvOffHook(" + std::to_string(c.seized) + ")"});
        EXPECT_EQ(Rec(c.seized).state, TrunkTalk);
        EXPECT_EQ(Rec(0).peer, c.seized);
        EXPECT_EQ(Rec(0).state, DialingOut);
        // The trunk that was passed over must keep its state. With trunk 1 in PlayWelcome, trunk 2
        // is seized and trunk 1 has to be in PlayWelcome still.
        const int other = c.seized == 1 ? 2 : 1;
        EXPECT_EQ(Rec(other).state, c.seized == 1 ? c.trunk2 : c.trunk1);
    }
}

TEST_F(StationDialing, KeysAfterDialOutBusyAreKeptUntilTheHandsetGoesDown)
{
    Put(kTrunk0, TrunkTalk);
    Put(kTrunk1, PlayGoodbye);
    // The trunks run before the station here. A goodbye that is still playing keeps trunk 1
    // occupied, so the station finds no idle trunk when it reads the 0.
    Line(kTrunk1).playing = 1;
    LiftStation2000();
    Press(kStation2000, "0");
    Step();
    Press(kStation2000, "5");
    Step();
    EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
    EXPECT_EQ(Rec(kStation2000).dtmfText, "05");
}

// The fourth key completes the number and triggers the lookup. Keys 2, 0, 0, 1 look up 2001, while
// 2, A, 0, 1 looks up 2 and finds nobody. A busy extension ends in AwaitHangup, but an unknown
// number puts the caller back in StationOffHook to try again.
TEST_F(StationDialing, ExtensionNumberRingsAnIdleExtensionOrGivesToneOrNoSuchUser)
{
    struct Case {
        const char* keys;      // one key a tick, after the first key 2
        CallState called2001;  // the state of extension 2001
        CallState state;       // of the caller after the last key
        Calls lastTick;
        std::string dtmfText;
    };
    const std::string noUser = PlayFileCall(2, voice::NoUserStation);
    // clang-format off
    const Case cases[] = {
        {"001", StationIdle, StationRingback,
         {R"(DrvRingStation(3,"2000"))"}, "2001"},
        {"001", StationTalk, AwaitHangup, {"DrvStartTone(2,1,0,0)"}, "2001"},
        {"001", AwaitHangup, AwaitHangup, {"DrvStartTone(2,1,0,0)"}, "2001"},
        // The caller's own number is busy.
        {"000", StationIdle, AwaitHangup, {"DrvStartTone(2,1,0,0)"}, "2000"},
        {"999", StationIdle, StationOffHook, {"DrvStopPlay(2)", noUser}, "2999"},
        // Only the leading digits count: 2*01 is 2, which no extension has.
        {"*01", StationIdle, StationOffHook, {"DrvStopPlay(2)", noUser}, "2*01"},
        {"A01", StationIdle, StationOffHook, {"DrvStopPlay(2)", noUser}, "2A01"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each row needs a new board, because a row that rings leaves the two stations linked as
        // peers.
        Start({2, 2, 1, 1, 1});
        Put(kStation2001, c.called2001);
        // The handset has to agree with the state. Station 2001 is handled after the caller in
        // each of these passes, and a mismatch would make its own handler change the state that
        // the last check expects untouched.
        Line(kStation2001).offHook = c.called2001 == StationIdle ? 0 : 1;
        LiftStation2000();
        Press(kStation2000, "2");
        StepFresh();
        EXPECT_EQ(Did(), Calls{"DrvClearDtmf(2)"});
        EXPECT_EQ(Rec(kStation2000).state, DialingExtension);
        EXPECT_EQ(Rec(kStation2000).digits, "2");

        const std::string keys = c.keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Press(kStation2000, keys.substr(i, 1));
            StepFresh();
            if (i + 1 < keys.size()) {
                EXPECT_EQ(Did(), Calls{});  // no DTMF clear while dialling an extension
                EXPECT_EQ(Rec(kStation2000).state, DialingExtension);
            }
        }
        EXPECT_EQ(Did(), c.lastTick);
        EXPECT_EQ(Rec(kStation2000).state, c.state);
        // The two key records part here: digits holds just the number being entered and is emptied
        // whatever the lookup gives, while dtmfText keeps the keys for display.
        EXPECT_EQ(Rec(kStation2000).digits, "");
        EXPECT_EQ(Rec(kStation2000).dtmfText, c.dtmfText);
        const bool rang = c.state == StationRingback;
        EXPECT_EQ(Rec(kStation2000).peer, rang ? kStation2001 : -1);
        EXPECT_EQ(Rec(kStation2001).peer, rang ? kStation2000 : -1);
        EXPECT_EQ(Rec(kStation2001).state, c.called2001);  // the rung one moves by itself
    }
}

TEST_F(StationDialing, RungExtensionEntersRingingInTheSamePassOnlyWhenHigher)
{
    Put(kStation2001, StationIdle);
    Rec(kStation2001).since = 0;
    // The caller is on channel 4 and the rung extension on channel 3, so 2001 has already had its
    // turn when the fourth key arrives.
    Line(kStation2002).offHook = 1;
    Put(kStation2002, DialingExtension);
    Rec(kStation2002).digits = "200";
    Press(kStation2002, "1");
    Step();
    EXPECT_EQ(Rec(kStation2002).state, StationRingback);
    EXPECT_EQ(Only(driver.calls, {"DrvRingStation"}), Calls{R"(DrvRingStation(3,"2002"))"});
    // Station 3 was handled before the ring, so it notices on the next tick.
    EXPECT_EQ(Rec(kStation2001).state, StationIdle);
    Line(kStation2001).ringing = 1;
    Step();
    EXPECT_EQ(Rec(kStation2001).state, StationRinging);
    EXPECT_EQ(Rec(kStation2001).since, clock.now);

    // The other way round: the lower caller rings the higher one in one pass.
    Start({2, 2, 1, 1, 1});
    Line(kStation2001).ringing = 0;
    // Setting this before the step is harmless to the order being tested: channel 2 completes the
    // number first, and channel 4 sees the ring later in the same pass. The peer check then shows
    // that entering StationRinging keeps the caller's link.
    Line(kStation2002).ringing = 1;  // the board rings it as soon as it is asked to
    Line(kStation2000).offHook = 1;
    Put(kStation2000, DialingExtension);
    Rec(kStation2000).digits = "200";
    Press(kStation2000, "2");
    Step();
    EXPECT_EQ(Rec(kStation2000).state, StationRingback);
    EXPECT_EQ(Rec(kStation2002).state, StationRinging);
    EXPECT_EQ(Rec(kStation2002).peer, kStation2000);
}

TEST_F(StationDialing, NoSuchUserLeavesTheStationDialingAgainFromItsLastKey)
{
    LiftStation2000();
    // dtmfText and digits are set apart on purpose, so the final text can be traced: 2, then the 9
    // that completes 2999, then 2001 gives 292001. The failed number empties digits but not
    // dtmfText.
    Rec(kStation2000).dtmfText = "2";
    Rec(kStation2000).state = DialingExtension;
    Rec(kStation2000).digits = "299";
    clock.Advance(10);
    Press(kStation2000, "9");
    Step();
    ASSERT_EQ(Rec(kStation2000).state, StationOffHook);
    EXPECT_EQ(Rec(kStation2000).since, clock.now);
    // A new number: 2, 0, 0, 1 rings 2001.
    for (const char* key : {"2", "0", "0", "1"}) {
        Press(kStation2000, key);
        Step();
    }
    EXPECT_EQ(Rec(kStation2000).state, StationRingback);
    EXPECT_EQ(Rec(kStation2000).dtmfText, "292001");
}

TEST_F(StationDialing, AnyOtherFirstKeyGivesTheTone)
{
    // A sample of keys other than 0 and 2, the two that start a call. It includes a letter and a
    // control character, so the refusal does not depend on the key being a digit.
    for (const char* key : {"1", "3", "5", "9", "*", "#", "A", "\x7f"}) {
        SCOPED_TRACE(key);
        LiftStation2000();
        Rec(kStation2000).dtmfText.clear();
        Press(kStation2000, key);
        StepFresh();
        EXPECT_EQ(Did(), (Calls{"DrvClearDtmf(2)", "DrvStartTone(2,1,0,0)"}));
        EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
        EXPECT_EQ(Rec(kStation2000).dtmfText, key);
    }
}

TEST_F(StationDialing, ThirtySecondsWithoutAKeyGiveTheToneAndHandsetDownGivesNone)
{
    struct Case {
        CallState state;
        // Signed, because a clock set back gives a negative time. That must count as less than 30
        // and not wrap round to a huge value, which would end the call at once.
        std::int64_t elapsed;
        int offHook;
        CallState next;
        Calls did;
    };
    const Calls tone{"DrvStartTone(2,1,0,0)"};
    // clang-format off
    const Case cases[] = {
        {StationOffHook, 29, 1, StationOffHook, {}},
        {StationOffHook, 30, 1, AwaitHangup, tone},
        {StationOffHook, 31, 0, AwaitHangup, tone},  // time-out tested first
        {StationOffHook, 5, 0, AwaitHangup, {}},
        {StationOffHook, -40, 1, StationOffHook, {}},  // clock set back
        {DialingExtension, 29, 1, DialingExtension, {}},
        {DialingExtension, 30, 1, AwaitHangup, tone},
        {DialingExtension, 30, 0, AwaitHangup, tone},
        {DialingExtension, 0, 0, AwaitHangup, {}},
        {DialingExtension, -40, 1, DialingExtension, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " elapsed " << c.elapsed
                                          << " offHook " << c.offHook);
        Put(kStation2000, c.state);
        Rec(kStation2000).digits = c.state == DialingExtension ? "2" : "";
        Line(kStation2000).offHook = c.offHook;
        // A waiting key is not read on a tick that times out or finds the handset down.
        const bool leaves = c.next != c.state;
        Line(kStation2000).keys.clear();
        if (leaves) Press(kStation2000, "5");
        // The clock moves after the state has been put, so the row's seconds are the time spent in
        // that state. The limit is inclusive: 29 stays and 30 leaves.
        clock.Advance(c.elapsed);
        StepFresh();
        EXPECT_EQ(Rec(kStation2000).state, c.next);
        EXPECT_EQ(Did(), c.did);
        EXPECT_EQ(Line(kStation2000).keys.size(), leaves ? 1u : 0u);
    }
}

TEST_F(StationDialing, AKeyAfter29SecondsRestartsTheThirty)
{
    // Off hook, 2 at 29 s, 0 at 58 s, nothing more: the tone comes at 88 s, not before.
    Line(kStation2000).offHook = 1;
    // The lift goes through the idle handler here instead of being put by hand, so the first
    // thirty seconds run from the time stamp that call control sets itself.
    Step();
    ASSERT_EQ(Rec(kStation2000).state, StationOffHook);
    for (const char* key : {"2", "0"}) {
        clock.Advance(29);
        Press(kStation2000, key);
        Step();
        ASSERT_EQ(Rec(kStation2000).state, DialingExtension) << key;
        EXPECT_EQ(Rec(kStation2000).since, clock.now);
    }
    clock.Advance(29);
    StepFresh();
    EXPECT_EQ(Rec(kStation2000).state, DialingExtension);
    clock.Advance(1);
    StepFresh();
    EXPECT_EQ(Did(), Calls{"DrvStartTone(2,1,0,0)"});
    EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
}

// Dialling out: the station lets go of its trunk when it goes quiet or hangs up before '#'.
class DialingOutRelease : public StationDialing {
protected:
    void SeizeTrunk0()
    {
        Line(kStation2000).offHook = 1;
        Put(kStation2000, DialingOut, kTrunk0);
        Put(kTrunk0, TrunkTalk);
        // Marker values. They vanish when the station releases the trunk and survive when it
        // leaves the trunk alone, which the checks on digits and dtmfText use.
        Rec(kTrunk0).digits = "x";
        Rec(kTrunk0).dtmfText = "y";
    }
};

TEST_F(DialingOutRelease, TimeOutAndHandsetDownHangUpTheTrunk)
{
    struct Case {
        const char* name;
        std::int64_t elapsed;
        int offHook;
        CallState trunkBefore;
        int trunkPeer;
        Calls did;
    };
    // clang-format off
    const Case cases[] = {
        {"time-out: tone first", 30, 1, TrunkTalk, -1, {"DrvStartTone(2,1,0,0)", "DrvOnHook(0)"}},
        {"time-out with handset down", 45, 0, TrunkTalk, -1, {"DrvStartTone(2,1,0,0)", "DrvOnHook(0)"}},
        {"handset down: no tone", 3, 0, TrunkTalk, -1, {"DrvOnHook(0)"}},
        // A trunk that has moved on may serve another call and is left alone.
        {"trunk already idle", 3, 0, TrunkIdle, -1, {}},
        {"trunk answering a new caller", 30, 1, PlayWelcome, -1, {"DrvStartTone(2,1,0,0)"}},
        {"trunk talking with a caller put through", 30, 1, TrunkTalk, kStation2001,
         {"DrvStartTone(2,1,0,0)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeizeTrunk0();
        Rec(kTrunk0).state = c.trunkBefore;
        Rec(kTrunk0).peer = c.trunkPeer;
        if (c.trunkPeer != -1)
            Link(kStation2001, StationTalk, kTrunk0, TrunkTalk);
        else
            Put(kStation2001, StationIdle);
        Line(kStation2001).offHook = c.trunkPeer != -1 ? 1 : 0;
        // The line is matched to the trunk's state because the trunk's handler runs first. An idle
        // line under a busy trunk would make that handler hang up, and a DrvOnHook(0) would no
        // longer prove that the station did it.
        Line(kTrunk0).lineState = c.trunkBefore == TrunkIdle   ? kLineIdle
                                  : c.trunkBefore == TrunkTalk ? kLineOffHook
                                                               : kLineRinging;
        Line(kStation2000).offHook = c.offHook;
        // If it were read, this # would complete the number and dial out. The time-out and handset
        // tests must therefore come before the key read.
        Line(kStation2000).keys = {"#"};
        clock.Advance(c.elapsed);
        StepFresh();
        EXPECT_EQ(Did(), c.did);
        EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
        EXPECT_EQ(Rec(kStation2000).peer, -1);
        EXPECT_EQ(Line(kStation2000).keys.size(), 1u);  // the '#' is never read
        // Both conditions matter for the release: the trunk must still be in TrunkTalk and must
        // have no peer. The station's own peer field is not enough, as it can still name a trunk
        // that has since taken another call.
        if (c.trunkBefore == TrunkTalk && c.trunkPeer == -1) {
            EXPECT_EQ(Rec(kTrunk0).state, TrunkIdle);
            EXPECT_EQ(Rec(kTrunk0).digits, "");
            EXPECT_EQ(Rec(kTrunk0).dtmfText, "");
        } else {
            EXPECT_EQ(Rec(kTrunk0).digits, "x");
        }
    }
}

// Keys arrive at 29, 58 and 87 seconds, and each moves the start of the wait. The station is
// therefore still dialling at 116 seconds and times out at 117, which also frees its trunk.
TEST_F(DialingOutRelease, EveryKeyRestartsTheThirtySeconds)
{
    SeizeTrunk0();
    for (int i = 0; i < 3; ++i) {
        clock.Advance(29);
        Press(kStation2000, "7");
        Step();
        ASSERT_EQ(Rec(kStation2000).state, DialingOut);
        EXPECT_EQ(Rec(kStation2000).since, clock.now);
    }
    clock.Advance(29);
    Step();
    EXPECT_EQ(Rec(kStation2000).state, DialingOut);
    clock.Advance(1);
    Step();
    EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
    EXPECT_EQ(Rec(kTrunk0).state, TrunkIdle);
}

}  // namespace
}  // namespace switchboard::testing
