// An extension in a call: ringing, answer, the caller waiting, talk, clear-down and hang-up.
#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/callcontrol/StationFixture.h"

namespace switchboard::testing {
namespace {

const std::string kNoAnswer = QueuePlayFileCall(0, voice::NoAnswer);
const std::string kRecordOffer = QueuePlayFileCall(0, voice::RecordOffer);

class StationCall : public StationFixture {
protected:
    // Trunk 0's caller put through to extension 2000, which rings.
    void RingStation2000ForTrunk0()
    {
        Line(kTrunk0).lineState = kLineOffHook;
        Line(kStation2000).ringing = 1;
        Link(kTrunk0, TrunkRingback, kStation2000, StationRinging);
    }
};

// Every call of one tick, polls included, for a station rung by the trunk above it: the order
// of the questions is behaviour too (the caller's line is not asked once the ring has timed out).
// The trunk then takes its own turn: a trunk caller is never left in the music once the ring is
// over (offered a message, or hung up when its line reads idle).
TEST_F(StationCall, RingingTickAsksAndActsInOrder)
{
    enum class Trunk { Waits, Follows, OfferedKeepsLink, OfferedUnlinked, HungUp };
    struct Case {
        const char* name;
        std::int64_t elapsed;
        int callerLine, offHook, ringing;
        CallState next;
        Calls calls;  // the station's part of the pass, from its own line-state read on
        Trunk trunk;  // where the trunk is after its own turn
    };
    const Calls unanswered{"DrvStopRing(0)", "DrvRingDone(0)", "DrvLineState(1)"};
    const Calls prompts{"DrvStopPlay(1)", "DrvClearPlayQueue(1)",
                        QueuePlayFileCall(1, voice::NoAnswer),
                        QueuePlayFileCall(1, voice::RecordOffer), "DrvPlayQueue(1)"};
    // clang-format off
    const Case cases[] = {
        {"still ringing", 14, 2, 0, 1, StationRinging,
         {"DrvLineState(0)", "DrvLineState(1)", "DrvGetDtmf(0,1,1)", "DrvIsOffHook(0)",
          "DrvIsOffHook(0)", "DrvIsRinging(0)"}, Trunk::Waits},
        {"answered", 14, 2, 1, 1, StationTalk,
         {"DrvLineState(0)", "DrvLineState(1)", "DrvGetDtmf(0,1,1)", "DrvIsOffHook(0)",
          "DrvStopPlay(1)", "DrvStopTone(0)", R"(DrvRecordFile(0,".\UserCh2000.wav","",1,-1,0,0))",
          "DrvConnect(0,10,1,10)", "DrvIsOffHook(0)"}, Trunk::Follows},
        // Stopped ringing unanswered, as after a line that dropped and came back between polls.
        {"ringing stopped, handset down", 3, 2, 0, 0, AwaitHangup,
         Then({"DrvLineState(0)", "DrvLineState(1)", "DrvGetDtmf(0,1,1)", "DrvIsOffHook(0)",
               "DrvIsOffHook(0)", "DrvIsRinging(0)"}, prompts), Trunk::OfferedUnlinked},
        {"15 s, caller on the line", 15, 2, 0, 1, StationIdle,
         Then(Then({"DrvLineState(0)"}, unanswered), Then(prompts, {"DrvDisconnect(0)"})),
         Trunk::OfferedKeepsLink},
        {"15 s, handset just lifted", 15, 2, 1, 1, StationIdle,
         Then(Then({"DrvLineState(0)"}, unanswered), Then(prompts, {"DrvDisconnect(0)"})),
         Trunk::OfferedKeepsLink},
        {"15 s, caller line not read", 15, -1, 0, 1, StationIdle,
         Then(Then({"DrvLineState(0)"}, unanswered), {"DrvDisconnect(0)"}), Trunk::OfferedUnlinked},
        {"15 s, caller gone", 15, 0, 0, 1, StationIdle,
         Then(Then({"DrvLineState(0)"}, unanswered), {"DrvDisconnect(0)"}), Trunk::HungUp},
        {"caller hangs up at 3 s", 3, 0, 0, 1, StationIdle,
         Then(Then({"DrvLineState(0)", "DrvLineState(1)"}, unanswered), {"DrvDisconnect(0)"}),
         Trunk::HungUp},
        {"clock set back", -20, 2, 0, 1, StationRinging,
         {"DrvLineState(0)", "DrvLineState(1)", "DrvGetDtmf(0,1,1)", "DrvIsOffHook(0)",
          "DrvIsOffHook(0)", "DrvIsRinging(0)"}, Trunk::Waits},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({1, 2});
        Line(1).lineState = c.callerLine;
        Line(1).playing = 1;  // music, then the prompts: the trunk's own turn stays quiet
        Line(0).offHook = c.offHook;
        Line(0).ringing = c.ringing;
        Link(0, StationRinging, 1, TrunkRingback);
        Rec(0).dtmfText = "7";
        const std::int64_t rangAt = clock.now;
        clock.Advance(c.elapsed);
        Step();

        // The trunk's own turn comes after the station's; only the station's part is compared.
        ASSERT_GE(driver.calls.size(), c.calls.size());
        const auto stationEnd = driver.calls.begin() + static_cast<std::ptrdiff_t>(c.calls.size());
        EXPECT_EQ(Calls(driver.calls.begin(), stationEnd), c.calls);
        EXPECT_EQ(driver.calls.at(c.calls.size()), "DrvLineState(1)");
        EXPECT_EQ(Rec(0).state, c.next);

        const bool ended = c.next == StationIdle;
        EXPECT_EQ(Rec(0).peer, ended ? -1 : 1);
        EXPECT_EQ(Rec(0).dtmfText, ended ? "" : "7");
        switch (c.trunk) {
        case Trunk::Waits:
            EXPECT_EQ(Rec(1).state, TrunkRingback);
            EXPECT_EQ(Rec(1).since, rangAt);
            break;
        case Trunk::Follows: EXPECT_EQ(Rec(1).state, TrunkTalk); break;
        case Trunk::OfferedKeepsLink:
        case Trunk::OfferedUnlinked:
            EXPECT_EQ(Rec(1).state, AwaitRecordStart);
            EXPECT_EQ(Rec(1).since, clock.now);
            EXPECT_EQ(Rec(1).peer, c.trunk == Trunk::OfferedKeepsLink ? 0 : -1);
            break;
        case Trunk::HungUp:
            EXPECT_EQ(Rec(1).state, TrunkIdle);
            EXPECT_EQ(Rec(1).since, rangAt);
            EXPECT_EQ(Only(driver.calls, {"DrvOnHook"}), Calls{"DrvOnHook(1)"});
            break;
        }
    }
}

TEST_F(StationCall, UnansweredRingHandsTheTrunkCallerToTheVoiceMessage)
{
    RingStation2000ForTrunk0();
    clock.Advance(15);
    StepFresh();
    EXPECT_EQ(Did(),
              (Calls{"DrvStopRing(2)", "DrvRingDone(2)", "DrvStopPlay(0)", "DrvClearPlayQueue(0)",
                     kNoAnswer, kRecordOffer, "DrvPlayQueue(0)", "DrvDisconnect(2)"}));
    EXPECT_EQ(Rec(kTrunk0).state, AwaitRecordStart);
    EXPECT_EQ(Rec(kTrunk0).lineState, kLineOffHook);
    EXPECT_EQ(Rec(kStation2000).state, StationIdle);
}

TEST_F(StationCall, HandsetLiftedAtFifteenSecondsIsANewOffHookNotAnAnswer)
{
    RingStation2000ForTrunk0();
    Line(kTrunk0).playing = 1;  // the trunk waits in its record offer meanwhile
    clock.Advance(15);
    Line(kStation2000).offHook = 1;
    Line(kStation2000).ringing = 0;
    Step();
    EXPECT_EQ(Rec(kStation2000).state, StationIdle);
    EXPECT_EQ(Only(driver.calls, {"DrvConnect"}), Calls{});
    StepFresh();
    EXPECT_EQ(Rec(kStation2000).state, StationOffHook);
    EXPECT_EQ(Only(driver.calls, {"DrvRecordFile"}),
              Calls{R"(DrvRecordFile(2,".\UserCh2000.wav","",1,0,0,0))"});
}

TEST_F(StationCall, AnswerOfATrunkCallerOfAnyTrunkTypeConnectsWithModeTen)
{
    for (int trunkType : {2, 3, 7}) {
        SCOPED_TRACE(trunkType);
        Start({trunkType, 2, 1, 1, 1});
        RingStation2000ForTrunk0();
        Line(kStation2000).offHook = 1;
        StepFresh();
        EXPECT_EQ(Did(), (Calls{"DrvStopPlay(0)", "DrvStopTone(2)",
                                R"(DrvRecordFile(2,".\UserCh2000.wav","",1,-1,0,0))",
                                "DrvConnect(2,10,0,10)"}));
        EXPECT_EQ(Rec(kStation2000).state, StationTalk);
        EXPECT_EQ(Rec(kStation2000).peer, kTrunk0);
    }
}

TEST_F(StationCall, ExtensionCallerIsAnsweredWithoutConnectAndFollowsByChannelOrder)
{
    struct Case {
        int caller, called;
        bool followsInSamePass;
    };
    // clang-format off
    const Case cases[] = {
        {kStation2000, kStation2001, false},  // the caller's turn came before the answer
        {kStation2002, kStation2001, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "caller " << c.caller << " called " << c.called);
        Start({2, 2, 1, 1, 1});
        for (int station : {kStation2000, kStation2001, kStation2002}) {
            Line(station) = FakeChannel();
            Line(station).type = TypeStation;
        }
        Line(c.caller).offHook = 1;
        Line(c.caller).lineState = kLineOffHook;
        Line(c.called).offHook = 1;
        Line(c.called).ringing = 1;
        Link(c.caller, StationRingback, c.called, StationRinging);
        StepFresh();
        const std::string called = std::to_string(c.called);
        const std::string recording = "DrvRecordFile(" + called + R"(,".\UserCh)" +
                                      std::to_string(Rec(c.called).extension) +
                                      R"(.wav","",1,-1,0,0))";
        EXPECT_EQ(Did(), (Calls{"DrvStopTone(" + called + ")", recording}));
        EXPECT_EQ(Rec(c.called).state, StationTalk);
        EXPECT_EQ(Rec(c.caller).state, c.followsInSamePass ? StationTalk : StationRingback);
        StepFresh();
        EXPECT_EQ(Did(), Calls{});
        EXPECT_EQ(Rec(c.caller).state, StationTalk);
        EXPECT_EQ(Rec(c.caller).peer, c.called);
        EXPECT_EQ(Rec(c.called).peer, c.caller);
    }
}

// A handset lifted just as a caller rang it, before the extension's own poll saw the ring (the
// board rings no lifted handset, and a lift ends a ring): the lift answers the call, by way of
// StationRinging, instead of leaving the caller waiting on an extension that went to dial.
TEST_F(StationCall, AHandsetLiftedJustAsACallerRangItAnswers)
{
    struct Case {
        const char* name;
        int caller;
        CallState callerState;
        Calls answer;  // the called extension's acts at the answer
        CallState callerThen;
    };
    // clang-format off
    const Case cases[] = {
        {"a trunk caller", kTrunk0, TrunkRingback,
         {"DrvStopPlay(0)", "DrvStopTone(2)", R"(DrvRecordFile(2,".\UserCh2000.wav","",1,-1,0,0))",
          "DrvConnect(2,10,0,10)"}, TrunkTalk},
        {"an extension caller", kStation2002, StationRingback,
         {"DrvStopTone(2)", R"(DrvRecordFile(2,".\UserCh2000.wav","",1,-1,0,0))"}, StationTalk},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({2, 2, 1, 1, 1});
        Line(c.caller).lineState = kLineOffHook;
        Line(c.caller).offHook = 1;
        Line(c.caller).playing = 1;
        Link(c.caller, c.callerState, kStation2000, StationIdle);  // the ring was just made
        Line(kStation2000).offHook = 1;                            // and the handset lifted
        StepFresh();
        EXPECT_EQ(Rec(kStation2000).state, StationRinging);
        EXPECT_EQ(Only(driver.calls, {"DrvRecordFile"}), Calls{}) << "the answer starts it";
        StepFresh();
        EXPECT_EQ(Did(), c.answer);
        EXPECT_EQ(Rec(kStation2000).state, StationTalk);
        EXPECT_EQ(Rec(kStation2000).peer, c.caller);
        StepFresh();
        EXPECT_EQ(Rec(c.caller).state, c.callerThen);
        EXPECT_EQ(Rec(c.caller).peer, kStation2000);
    }
}

// A trunk whose line is lost while it rings an extension has lost its caller. The ring that ends
// unanswered offers it no message (that would record an empty line over the last real one): the
// trunk's lost line takes it back to idle once the line is back, whichever of the two is polled
// first.
TEST_F(StationCall, ARingEndingUnansweredOffersNoMessageOnALostLine)
{
    struct Case {
        const char* name;
        std::vector<int> types;
        int trunk, station;
    };
    const Case cases[] = {
        {"the trunk polled first", {2, 1}, 0, 1},
        {"the extension polled first", {1, 2}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.types);
        Line(c.trunk).lineState = kLineLost;
        Line(c.trunk).playing = 1;
        Line(c.station).ringing = 1;
        Link(c.trunk, TrunkRingback, c.station, StationRinging);
        clock.Advance(15);
        Step();
        EXPECT_EQ(Rec(c.station).state, StationIdle);
        EXPECT_EQ(Rec(c.trunk).state, LineLost);
        Line(c.trunk).lineState = kLineOffHook;  // the line is back, the call on it gone
        Step();
        Step();
        EXPECT_EQ(Rec(c.trunk).state, TrunkIdle);
        EXPECT_EQ(Only(driver.calls, {"DrvQueuePlayFile", "DrvRecordFile"}), Calls{});
    }
}

TEST_F(StationCall, ExtensionCallerHangingUpEndsTheRing)
{
    // Its line already reads idle: the rung extension goes straight back to idle.
    Line(kStation2000).lineState = kLineIdle;
    Line(kStation2001).ringing = 1;
    Link(kStation2000, StationRingback, kStation2001, StationRinging);
    Step();
    EXPECT_EQ(Rec(kStation2001).state, StationIdle);
    EXPECT_EQ(Rec(kStation2001).peer, -1);

    // Its line still reads off hook: the caller stops the ring, the rung one sees it stopped.
    Start({2, 2, 1, 1, 1});
    Line(kStation2000).lineState = kLineOffHook;
    Line(kStation2001).ringing = 0;
    Link(kStation2000, StationRingback, kStation2001, StationRinging);
    StepFresh();
    EXPECT_EQ(Did(), (Calls{"DrvStopRing(3)", "DrvRingDone(3)"}));
    EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
    EXPECT_EQ(Rec(kStation2001).state, AwaitHangup);
    StepFresh();
    EXPECT_EQ(Did(),
              (Calls{"DrvDisconnect(2)", "DrvStopTone(2)", "DrvDisconnect(3)", "DrvStopTone(3)"}));
    EXPECT_EQ(Rec(kStation2000).state, StationIdle);
    EXPECT_EQ(Rec(kStation2001).state, StationIdle);
    EXPECT_EQ(Rec(kStation2001).peer, -1);
}

TEST_F(StationCall, CallerHangingUpAsTheCalledAnswersTalksOneTickThenClearsDown)
{
    Line(kStation2001).offHook = 1;
    Line(kStation2001).ringing = 1;
    Line(kStation2002).lineState = kLineOffHook;
    Link(kStation2002, StationRingback, kStation2001, StationRinging);
    Step();
    EXPECT_EQ(Rec(kStation2001).state, StationTalk);
    EXPECT_EQ(Rec(kStation2002).state, StationTalk);  // handset down, yet it follows
    StepFresh();
    EXPECT_EQ(Did(), (Calls{"DrvStopRing(3)", "DrvRingDone(3)", "DrvDisconnect(3)",
                            "DrvStartTone(3,1,0,0)", "DrvDisconnect(4)", "DrvStartTone(4,1,0,0)"}));
    EXPECT_EQ(Rec(kStation2001).state, AwaitHangup);
    EXPECT_EQ(Rec(kStation2001).peer, -1);
    EXPECT_EQ(Rec(kStation2002).state, AwaitHangup);
    EXPECT_EQ(Rec(kStation2002).peer, -1);
}

TEST_F(StationCall, HangingUpOnATrunkPutsItOnHookAndStopsWhatRuns)
{
    struct Case {
        int recording, playing;
        Calls stops;
    };
    // clang-format off
    const Case cases[] = {
        {1, 0, {"DrvStopRecord(2)"}},
        {0, 1, {"DrvStopPlay(2)"}},
        {3, 2, {"DrvStopRecord(2)", "DrvStopPlay(2)"}},
        {-1, -1, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "recording " << c.recording << " playing " << c.playing);
        Link(kTrunk0, TrunkTalk, kStation2000, StationTalk);
        Rec(kTrunk0).digits = "2000#";
        Rec(kTrunk0).dtmfText = "92000#";
        Line(kStation2000).offHook = 0;
        Line(kStation2000).recording = c.recording;
        Line(kStation2000).playing = c.playing;
        StepFresh();
        Calls expected{"DrvOnHook(0)"};
        expected.insert(expected.end(), c.stops.begin(), c.stops.end());
        expected.insert(expected.end(), {"DrvDisconnect(2)", "DrvStartTone(2,1,0,0)"});
        EXPECT_EQ(Did(), expected);
        EXPECT_EQ(Rec(kTrunk0).state, TrunkIdle);
        EXPECT_EQ(Rec(kTrunk0).peer, -1);
        EXPECT_EQ(Rec(kTrunk0).digits, "");
        EXPECT_EQ(Rec(kTrunk0).dtmfText, "");
        EXPECT_EQ(Rec(kStation2000).state, AwaitHangup);
        EXPECT_EQ(Rec(kStation2000).peer, -1);
    }
}

// The call goes on while the partner still names the station (a trunk seized to dial out names
// nobody, and counts while it stays in TrunkTalk). A partner that has let go of the call, and may
// be in another one, is gone: the station clears down its own side only and leaves that record
// alone.
TEST_F(StationCall, TalkClearsDownOnlyWhenTheHandsetGoesDownOrThePartnerHasGone)
{
    struct Case {
        const char* name;
        int partner;  // -1: none
        CallState partnerState;
        int partnersPeer;
        int offHook;
        CallState next;
        Calls did;
    };
    const Calls own{"DrvDisconnect(2)", "DrvStartTone(2,1,0,0)"};
    // clang-format off
    const Case cases[] = {
        {"dial-out trunk talking", kTrunk0, TrunkTalk, -1, 1, StationTalk, {}},
        {"trunk caller talking", kTrunk0, TrunkTalk, kStation2000, 1, StationTalk, {}},
        {"trunk released", kTrunk0, TrunkIdle, -1, 1, AwaitHangup, own},
        {"trunk in the menu again", kTrunk0, AwaitChoice, -1, 1, AwaitHangup, own},
        {"trunk talking for another extension", kTrunk0, TrunkTalk, kStation2002, 1, AwaitHangup,
         own},
        {"extension talking", kStation2001, StationTalk, kStation2000, 1, StationTalk, {}},
        {"extension hung up", kStation2001, AwaitHangup, kStation2000, 1, AwaitHangup,
         {"DrvStopRing(3)", "DrvRingDone(3)", "DrvDisconnect(3)", "DrvStartTone(3,1,0,0)", own[0],
          own[1]}},
        {"extension idle", kStation2001, StationIdle, -1, 1, AwaitHangup, own},
        {"extension talking with another", kStation2001, StationTalk, kStation2002, 1,
         AwaitHangup, own},
        {"no partner", -1, StationIdle, -1, 1, StationTalk, {}},
        {"no partner, handset down", -1, StationIdle, -1, 0, StationIdle, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({2, 2, 1, 1, 1});
        Line(kStation2000).offHook = c.offHook;
        Line(kTrunk0).lineState = kLineOffHook;
        const bool partnerUp = c.partner == kStation2001 && c.partnerState != StationIdle;
        Line(kStation2001).offHook = partnerUp ? 1 : 0;
        Put(kStation2000, StationTalk, c.partner);
        if (c.partner != -1) Put(c.partner, c.partnerState, c.partnersPeer);
        Line(kStation2002).offHook = c.partnersPeer == kStation2002 ? 1 : 0;
        if (c.partnersPeer == kStation2002) Put(kStation2002, StationTalk, c.partner);
        Line(kTrunk0).playing = 1;
        StepFresh();
        EXPECT_EQ(Rec(kStation2000).state, c.next);
        EXPECT_EQ(Did(), c.did);
        if (c.partnersPeer == kStation2002) {
            EXPECT_EQ(Rec(c.partner).peer, kStation2002) << "the other call is left alone";
            EXPECT_EQ(Rec(c.partner).state, c.partnerState);
        }
    }
}

TEST_F(StationCall, AwaitHangupWaitsForTheHandsetThenResetsTheStation)
{
    struct Case {
        const char* name;
        int offHook, recording, playing, peer;
        CallState next;
        Calls did;
    };
    // clang-format off
    const Case cases[] = {
        {"handset up", 1, 1, 1, kStation2001, AwaitHangup, {}},
        {"all running, linked", 0, 1, 1, kStation2001, StationIdle,
         {"DrvStopRecord(2)", "DrvStopPlay(2)", "DrvDisconnect(2)", "DrvStopTone(2)"}},
        {"nothing running", 0, 0, 0, -1, StationIdle, {"DrvStopTone(2)"}},
        {"answers below one", 0, -1, -2, -1, StationIdle, {"DrvStopTone(2)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(kStation2000, AwaitHangup, c.peer);
        Rec(kStation2000).digits = "20";
        Rec(kStation2000).dtmfText = "20";
        Line(kStation2000).offHook = c.offHook;
        Line(kStation2000).recording = c.recording;
        Line(kStation2000).playing = c.playing;
        Press(kStation2000, "9");
        StepFresh();
        EXPECT_EQ(Did(), c.did);
        EXPECT_EQ(Rec(kStation2000).state, c.next);
        const bool reset = c.next == StationIdle;
        EXPECT_EQ(Rec(kStation2000).digits, reset ? "" : "20");
        EXPECT_EQ(Rec(kStation2000).dtmfText, reset ? "" : "209");  // the key is echoed first
        EXPECT_EQ(Rec(kStation2000).peer, reset ? -1 : c.peer);
    }
}

TEST_F(StationCall, KeysDuringACallAreOnlyEchoed)
{
    // clang-format off
    const CallState states[] = {StationRinging, StationRingback,
                                StationTalk, AwaitHangup};
    for (CallState state : states) {
        SCOPED_TRACE(::testing::Message() << "state " << state);
        Start({2, 2, 1, 1, 1});
        // Each party's phone as its state has it: rung phones ring with the handset down.
        const bool rung = state == StationRinging;
        Line(kStation2000).offHook = rung ? 0 : 1;
        Line(kStation2000).ringing = rung ? 1 : 0;
        Line(kStation2000).lineState = rung ? kLineIdle : kLineOffHook;
        const bool partnerRung = state == StationRingback;
        const bool partnerUp = !partnerRung && state != AwaitHangup;
        Line(kStation2001).offHook = partnerUp ? 1 : 0;
        Line(kStation2001).ringing = partnerRung ? 1 : 0;
        Line(kStation2001).lineState = partnerUp ? kLineOffHook : kLineIdle;
        if (state == AwaitHangup) {
            Put(kStation2000, state);
        } else {
            const CallState partnerState = rung ? StationRingback
                                           : state == StationRingback ? StationRinging
                                                                                 : StationTalk;
            Link(kStation2000, state, kStation2001, partnerState);
        }
        Rec(kStation2000).dtmfText = "1";
        Press(kStation2000, "*");
        StepFresh();
        Press(kStation2000, "#");
        StepFresh();
        EXPECT_EQ(Did(), Calls{});
        EXPECT_EQ(Rec(kStation2000).state, state);
        EXPECT_EQ(Rec(kStation2000).dtmfText, "1*#");
    }
}

}  // namespace
}  // namespace switchboard::testing

// clang-format on