// What the station flows make of odd input: stale or foreign peers, strange keys and counts, and
// a clock set back.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/callcontrol/StationFixture.h"

namespace switchboard::testing {
namespace {

class StationBadInput : public StationFixture {
protected:
    // Every channel that a call of this tick names lies on the board.
    void ExpectOnlyBoardChannels() const
    {
        for (const std::string& call : driver.calls) {
            const std::size_t open = call.find('(');
            const std::string args = call.substr(open + 1);
            std::vector<int> fields;
            for (std::size_t from = 0; from != std::string::npos;) {
                fields.push_back(std::atoi(args.c_str() + from));
                const std::size_t comma = args.find(',', from);
                from = comma == std::string::npos ? comma : comma + 1;
            }
            std::vector<int> channels{fields.front()};
            if (call.rfind("DrvConnect(", 0) == 0) channels.push_back(fields.at(2));
            for (int number : channels) {
                EXPECT_TRUE(number >= 0 && number < table.channelCount) << call;
            }
        }
    }
};

// A peer that names no channel in use counts as no peer: the station neither reads a record
// nor hands that number to the driver, and still ends up where its own phone takes it.
TEST_F(StationBadInput, PeerOutsideTheBoardIsNoPeer)
{
    struct Case {
        const char* name;
        CallState state;
        int offHook, ringing;
        std::int64_t elapsed;
        const char* key;  // nullptr: none
        CallState next;
        Calls did;        // with a stale peer (anything but -1)
        Calls didNoPeer;  // with peer -1
    };
    const std::string answerRecording = R"(DrvRecordFile(2,".\UserCh2000.wav","",1,-1,0,0))";
    // clang-format off
    const Case cases[] = {
        {"ringing, answered", StationRinging, 1, 1, 3, nullptr, StationTalk,
         {"DrvStopTone(2)", answerRecording}, {"DrvStopTone(2)", answerRecording}},
        {"ringing, waits for the time-out", StationRinging, 0, 1, 14, nullptr,
         StationRinging, {}, {}},
        {"ringing, 15 s", StationRinging, 0, 1, 15, nullptr, StationIdle,
         {"DrvStopRing(2)", "DrvRingDone(2)", "DrvDisconnect(2)"},
         {"DrvStopRing(2)", "DrvRingDone(2)"}},
        {"ringback, waiting", StationRingback, 1, 0, 99, nullptr, StationRingback,
         {}, {}},
        {"ringback, handset down", StationRingback, 0, 0, 0, nullptr, AwaitHangup,
         {}, {}},
        {"talk, handset up", StationTalk, 1, 0, 0, nullptr, StationTalk, {}, {}},
        {"talk, handset down", StationTalk, 0, 0, 0, nullptr, StationIdle, {}, {}},
        {"dialling out, #", DialingOut, 1, 0, 0, "#", StationTalk,
         {"DrvClearDtmf(2)"}, {"DrvClearDtmf(2)"}},
        {"dialling out, 30 s", DialingOut, 1, 0, 30, nullptr, AwaitHangup,
         {"DrvStartTone(2,1,0,0)"}, {"DrvStartTone(2,1,0,0)"}},
        {"dialling out, handset down", DialingOut, 0, 0, 0, nullptr, AwaitHangup,
         {}, {}},
        {"awaiting hang-up", AwaitHangup, 0, 0, 0, nullptr, StationIdle,
         {"DrvDisconnect(2)", "DrvStopTone(2)"}, {"DrvStopTone(2)"}},
    };
    // clang-format on
    // 5 is the channel count here; 200 lies inside the table but beyond the board.
    for (int peer : {-1, 5, 200, 300, 999, -7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", peer " << peer);
            Put(kStation2000, c.state, peer);
            Line(kStation2000).offHook = c.offHook;
            Line(kStation2000).ringing = c.ringing;
            Line(kStation2000).keys.clear();
            if (c.key) Press(kStation2000, c.key);
            clock.Advance(c.elapsed);
            StepFresh();
            EXPECT_EQ(Rec(kStation2000).state, c.next);
            EXPECT_EQ(Did(), peer == -1 ? c.didNoPeer : c.did);
            ExpectOnlyBoardChannels();
        }
    }
}

// A ring that nobody on this board made: it is answered without a connect, and ends when the
// handset goes down.
TEST_F(StationBadInput, RingFromNoPartyOfOursIsAnsweredAndHungUp)
{
    Line(kStation2000).ringing = 1;
    Step();
    ASSERT_EQ(Rec(kStation2000).state, StationRinging);
    ASSERT_EQ(Rec(kStation2000).peer, -1);
    Line(kStation2000).offHook = 1;
    StepFresh();
    EXPECT_EQ(Did(),
              (Calls{"DrvStopTone(2)", R"(DrvRecordFile(2,".\UserCh2000.wav","",1,-1,0,0))"}));
    EXPECT_EQ(Rec(kStation2000).state, StationTalk);
    Line(kStation2000).offHook = 0;
    Line(kStation2000).ringing = 0;
    StepFresh();
    EXPECT_EQ(Rec(kStation2000).state, StationIdle);
    EXPECT_EQ(Did(), Calls{});
}

TEST_F(StationBadInput, OddKeysAndCountsActOnTheFirstCharacterOnly)
{
    struct Case {
        const char* name;
        CallState state;
        const char* digitsBefore;
        std::string keys;  // what the driver writes into the buffer
        int count;         // what it returns
        CallState next;
        std::string digits, dtmfText;
    };
    // clang-format off
    const Case cases[] = {
        {"off hook, count 2, 0 first", StationOffHook, "", "05", 2, DialingOut, "", ""},
        {"off hook, count 2, 2 first", StationOffHook, "", "25", 2, DialingExtension,
         "2", "25"},
        {"off hook, count 1 but no key", StationOffHook, "", "", 1, AwaitHangup, "", ""},
        {"off hook, a key written but none counted", StationOffHook, "", "2", 0,
         StationOffHook, "", ""},
        // Off hook counts a key from 1 up; dialling an extension counts any nonzero result.
        {"off hook, negative count", StationOffHook, "", "0", -1, StationOffHook, "", ""},
        {"dialling, negative count", DialingExtension, "20", "0", -1, DialingExtension, "200",
         "0"},
        {"dialling, count 2", DialingExtension, "20", "01", 2, DialingExtension, "200",
         "0"},
        {"dialling, a key written but none counted", DialingExtension, "200", "1", 0,
         DialingExtension, "200", ""},
        {"dialling, a letter", DialingExtension, "20", "D", 1, DialingExtension, "20D",
         "D"},
        {"dialling out, count 3", DialingOut, "", "12#", 3, DialingOut, "", "12#"},
        {"hang-up, 40 characters unterminated", AwaitHangup, "", std::string(40, '7'), 40,
         AwaitHangup, "", std::string(32, '7')},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({2, 2, 1, 1, 1});
        Line(kStation2000).offHook = 1;
        Put(kStation2000, c.state, c.state == DialingOut ? kTrunk0 : -1);
        if (c.state == DialingOut) Rec(kTrunk0).state = TrunkTalk;
        Rec(kStation2000).digits = c.digitsBefore;
        Line(kStation2000).keys.clear();
        if (!c.keys.empty()) Press(kStation2000, c.keys);
        Line(kStation2000).dtmfCount = c.count;
        Step();
        Line(kStation2000).dtmfCount.reset();
        EXPECT_EQ(Rec(kStation2000).state, c.next);
        EXPECT_EQ(Rec(kStation2000).digits, c.digits);
        EXPECT_EQ(Rec(kStation2000).dtmfText, c.dtmfText);
    }
}

TEST_F(StationBadInput, KeysThatDeliverNothingNeverFillTheNumber)
{
    Line(kStation2000).offHook = 1;
    Put(kStation2000, DialingExtension);
    Rec(kStation2000).digits = "200";
    Line(kStation2000).dtmfCount = 1;  // counts a key, writes none
    for (int i = 0; i < 5; ++i) StepFresh();
    EXPECT_EQ(Rec(kStation2000).digits, "200");
    EXPECT_EQ(Rec(kStation2000).state, DialingExtension);
    EXPECT_EQ(Only(driver.calls, {"DrvPlayFile"}), Calls{});
}

// Every timed wait counts from `since`; a clock set back before it waits until the threshold
// has passed after `since` again.
TEST_F(StationBadInput, ClockSetBackDelaysEveryTimeOut)
{
    struct Case {
        CallState state;
        std::int64_t threshold;
    };
    // clang-format off
    const Case cases[] = {
        {StationOffHook, 30},
        {DialingOut, 30},
        {DialingExtension, 30},
        {StationRinging, 15},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state);
        Start({2, 2, 1, 1, 1});
        Line(kStation2000).offHook = c.state == StationRinging ? 0 : 1;
        Line(kStation2000).ringing = 1;
        Put(kStation2000, c.state, c.state == DialingOut ? kTrunk0 : -1);
        Rec(kStation2000).digits = c.state == DialingExtension ? "2" : "";
        const std::int64_t since = clock.now;
        clock.now = since - 3600;
        Step();
        EXPECT_EQ(Rec(kStation2000).state, c.state);
        clock.now = since + c.threshold - 1;
        Step();
        EXPECT_EQ(Rec(kStation2000).state, c.state);
        clock.now = since + c.threshold;
        Step();
        EXPECT_NE(Rec(kStation2000).state, c.state);
    }
}

}  // namespace
}  // namespace switchboard::testing
