// Whole calls, tick by tick, through start-up, the status refresh and call control, with the
// recording fake driver standing in for the board: the caller's and the users' actions are set
// on the fake between ticks, and each tick's actions are asserted in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/support/BoardFixture.h"

namespace switchboard {
namespace {

using testing::Calls;
using testing::PlayFileCall;
using testing::QueuePlayFileCall;

class CallFlowsEndToEndTest : public testing::BoardFixture {
protected:
    void Press(int ch, const std::string& key) { Line(ch).keys.push_back(key); }
    const std::string& Shown(int ch, int column) { return list.Cell(ch, column); }
};

TEST_F(CallFlowsEndToEndTest, AnOutsideCallerIsPutThroughToAnExtensionAndHangsUp)
{
    Start({2, 2, 1, 1});  // trunks 0 and 1; extensions 2000 (channel 2) and 2001 (channel 3)
    Line(0).lineVoltage = -48;
    EXPECT_EQ(DidInTick(), Calls{});
    EXPECT_EQ(Shown(0, ColumnState), "空闲");
    EXPECT_EQ(Shown(0, ColumnVoltage), "-48");

    // The trunk rings: caller ID read, line taken off hook.
    Line(0).lineState = kLineRinging;
    Line(0).callerIdResult = 1;
    Line(0).callerId = "13900001111";
    EXPECT_EQ(DidInTick(), (Calls{"DrvGetCallerId(0,32)", "DrvOffHook(0)"}));
    EXPECT_EQ(Rec(0).callerId, "13900001111");

    // Off hook: the welcome plays. The list still shows the ring, and its caller ID.
    Line(0).lineState = kLineOffHook;
    EXPECT_EQ(DidInTick(), (Calls{"DrvGetCallerId(0,32)", PlayFileCall(0, voice::Welcome),
                                  "DrvTrunkSetup(0,1)"}));
    EXPECT_EQ(Shown(0, ColumnCallerId), "13900001111");
    EXPECT_EQ(Shown(0, ColumnState), "播放欢迎词");

    Line(0).playing = 1;
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(0)"}));  // keys during the welcome are flushed
    Line(0).playing = 0;
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(0)", PlayFileCall(0, voice::Select)}));
    EXPECT_EQ(Rec(0).state, CallState::AwaitChoice);

    // A key during the menu prompt is shown and dropped; 9 once it has ended.
    Line(0).playing = 1;
    Press(0, "5");
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(0)"}));
    Line(0).playing = 0;
    Press(0, "9");
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(0)", PlayFileCall(0, voice::EnterCode)}));
    EXPECT_EQ(Rec(0).state, CallState::EnterExtension);
    EXPECT_EQ(Shown(0, ColumnDtmf), "5");

    // 2001#: the idle extension is rung with the caller's ID; the caller hears music.
    for (const char* key : {"2", "0", "0", "1"}) {
        Press(0, key);
        EXPECT_EQ(DidInTick(), Calls{});
    }
    Press(0, "#");
    EXPECT_EQ(DidInTick(), (Calls{R"(DrvRingStation(3,"13900001111"))", "DrvStopPlay(0)",
                                  "DrvClearPlayQueue(0)", QueuePlayFileCall(0, voice::Switchover),
                                  QueuePlayFileCall(0, voice::Background), "DrvPlayQueue(0)"}));
    EXPECT_EQ(Rec(0).state, CallState::TrunkRingback);
    EXPECT_EQ(Rec(0).peer, 3);
    EXPECT_EQ(Rec(3).peer, 0);
    EXPECT_EQ(Rec(0).dtmfText, "592001#");

    Line(3).ringing = 1;
    EXPECT_EQ(DidInTick(), Calls{});
    EXPECT_EQ(Rec(3).state, CallState::StationRinging);

    // The extension answers: music off, its recording restarted, the two joined.
    Line(3).ringing = 0;
    Line(3).offHook = 1;
    Line(3).lineState = kLineOffHook;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopPlay(0)", "DrvStopTone(3)",
                                  R"(DrvRecordFile(3,".\UserCh2001.wav","",1,-1,0,0))",
                                  "DrvConnect(3,10,0,10)"}));
    EXPECT_EQ(Rec(3).state, CallState::StationTalk);
    EXPECT_EQ(Rec(0).state, CallState::TrunkRingback) << "the lower channel follows next tick";
    EXPECT_EQ(DidInTick(), Calls{});
    EXPECT_EQ(Rec(0).state, CallState::TrunkTalk);
    EXPECT_EQ(Shown(3, ColumnState), "内线通话中");

    // The caller hangs up: the trunk is released, the extension clears down and hears the tone.
    // The released trunk has let go of the call, so the extension leaves it alone.
    Line(0).releaseCount = 2;
    Line(3).recording = 1;
    EXPECT_EQ(DidInTick(), (Calls{"DrvOnHook(0)", "DrvStopRecord(3)", "DrvDisconnect(3)",
                                  "DrvStartTone(3,1,0,0)"}));
    EXPECT_EQ(Rec(0).state, CallState::TrunkIdle);
    EXPECT_EQ(Rec(3).state, CallState::AwaitHangup);
    EXPECT_EQ(Rec(3).peer, -1);

    Line(0).releaseCount = 0;
    Line(0).lineState = kLineIdle;
    Line(3).offHook = 0;
    Line(3).lineState = kLineIdle;
    Line(3).recording = 0;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopTone(3)"}));
    EXPECT_EQ(Rec(3).state, CallState::StationIdle);
    DidInTick();
    for (int ch : {0, 3}) {
        EXPECT_EQ(Shown(ch, ColumnState), "空闲");
        EXPECT_EQ(Shown(ch, ColumnDtmf), "");
        EXPECT_EQ(Shown(ch, ColumnCallerId), "");
    }
    EXPECT_EQ(Rec(0).callerId, "13900001111") << "kept after the call";
}

TEST_F(CallFlowsEndToEndTest, AnExtensionRingsAnotherAndTheCallerHangsUpFirst)
{
    Start({1, 1});  // extensions 2000 and 2001
    Line(0).offHook = 1;
    Line(0).lineState = kLineOffHook;
    EXPECT_EQ(DidInTick(),
              (Calls{"DrvClearDtmf(0)", R"(DrvRecordFile(0,".\UserCh2000.wav","",1,0,0,0))"}));
    EXPECT_EQ(Rec(0).state, CallState::StationOffHook);

    Press(0, "2");
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(0)"}));
    EXPECT_EQ(Rec(0).state, CallState::DialingExtension);
    Press(0, "0");
    EXPECT_EQ(DidInTick(), Calls{});
    Press(0, "0");
    EXPECT_EQ(DidInTick(), Calls{});
    Press(0, "1");
    EXPECT_EQ(DidInTick(), (Calls{R"(DrvRingStation(1,"2000"))"}));
    EXPECT_EQ(Rec(0).state, CallState::StationRingback);
    EXPECT_EQ(Rec(0).peer, 1);
    EXPECT_EQ(Rec(1).peer, 0);

    Line(1).ringing = 1;
    EXPECT_EQ(DidInTick(), Calls{});
    EXPECT_EQ(Rec(1).state, CallState::StationRinging);

    // Answered: no connect between two extensions; the caller follows next tick.
    Line(1).ringing = 0;
    Line(1).offHook = 1;
    Line(1).lineState = kLineOffHook;
    EXPECT_EQ(DidInTick(),
              (Calls{"DrvStopTone(1)", R"(DrvRecordFile(1,".\UserCh2001.wav","",1,-1,0,0))"}));
    EXPECT_EQ(Rec(1).state, CallState::StationTalk);
    EXPECT_EQ(DidInTick(), Calls{});
    EXPECT_EQ(Rec(0).state, CallState::StationTalk);

    // The caller hangs up: both clear down to the tone; each goes idle once its handset is down.
    Line(0).offHook = 0;
    Line(0).lineState = kLineIdle;
    Line(0).recording = 1;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopRing(1)", "DrvRingDone(1)", "DrvDisconnect(1)",
                                  "DrvStartTone(1,1,0,0)", "DrvStopRecord(0)", "DrvDisconnect(0)",
                                  "DrvStartTone(0,1,0,0)"}));
    EXPECT_EQ(Rec(0).state, CallState::AwaitHangup);
    EXPECT_EQ(Rec(1).state, CallState::AwaitHangup);

    Line(0).recording = 0;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopTone(0)"}));
    EXPECT_EQ(Rec(0).state, CallState::StationIdle);
    EXPECT_EQ(Rec(1).state, CallState::AwaitHangup);

    Line(1).offHook = 0;
    Line(1).lineState = kLineIdle;
    Line(1).recording = 1;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopRecord(1)", "DrvStopTone(1)"}));
    EXPECT_EQ(Rec(1).state, CallState::StationIdle);
}

TEST_F(CallFlowsEndToEndTest, AnExtensionDialsOutOnTheFirstIdleTrunkAndHangsUp)
{
    Start({2, 1});  // trunk 0, extension 2000 on channel 1
    Line(1).offHook = 1;
    Line(1).lineState = kLineOffHook;
    EXPECT_EQ(DidInTick(),
              (Calls{"DrvClearDtmf(1)", R"(DrvRecordFile(1,".\UserCh2000.wav","",1,0,0,0))"}));

    Press(1, "0");
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(1)", "DrvOffHook(0)"}));
    EXPECT_EQ(Rec(1).state, CallState::DialingOut);
    EXPECT_EQ(Rec(1).peer, 0);
    EXPECT_EQ(Rec(0).state, CallState::TrunkTalk);
    EXPECT_EQ(Rec(0).peer, -1);
    EXPECT_EQ(Rec(1).dtmfText, "");

    for (const char* key : {"5", "5", "5"}) {
        Press(1, key);
        EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(1)"}));
    }
    Press(1, "#");
    EXPECT_EQ(DidInTick(), (Calls{"DrvClearDtmf(1)", R"(DrvDialOut(0,"555#","02012345678",0,0))",
                                  "DrvConnect(1,7,0,7)"}));
    EXPECT_EQ(Rec(1).state, CallState::StationTalk);
    EXPECT_EQ(Shown(1, ColumnState), "拨打外线中") << "the list shows the previous tick";
    DidInTick();
    EXPECT_EQ(Shown(1, ColumnState), "内线通话中");
    EXPECT_EQ(Shown(0, ColumnState), "外线通话中");

    Line(1).offHook = 0;
    Line(1).lineState = kLineIdle;
    Line(1).recording = 1;
    EXPECT_EQ(DidInTick(), (Calls{"DrvOnHook(0)", "DrvStopRecord(1)", "DrvDisconnect(1)",
                                  "DrvStartTone(1,1,0,0)"}));
    EXPECT_EQ(Rec(0).state, CallState::TrunkIdle);
    EXPECT_EQ(Rec(1).state, CallState::AwaitHangup);

    Line(1).recording = 0;
    EXPECT_EQ(DidInTick(), (Calls{"DrvStopTone(1)"}));
    EXPECT_EQ(Rec(1).state, CallState::StationIdle);
}

}  // namespace
}  // namespace switchboard
