// A trunk caller keys an extension number and is put through: lookup, ring, busy, no such user,
// the time-out of the number, and the trunk's side of the ringing and the conversation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/callcontrol/TrunkFixture.h"

namespace switchboard::testing {
namespace {

constexpr int kTrunk = 0;
constexpr int kStation2000 = 1;
constexpr int kStation2001 = 2;
constexpr int kNoStation = -1;

const std::string kNoUser = PlayFileCall(0, voice::NoUser);
const std::string kBusy = PlayFileCall(0, voice::Busy);
const std::string kQueueTimeout = QueuePlayFileCall(0, voice::Timeout);
const std::string kQueueByebye = QueuePlayFileCall(0, voice::Byebye);
const std::string kQueueSwitchover = QueuePlayFileCall(0, voice::Switchover);
const std::string kQueueBackground = QueuePlayFileCall(0, voice::Background);

// A trunk on channel 0 and three extensions after it: 2000 on 1, 2001 on 2, 2002 on 3. The
// extensions come after the trunk, so within a pass the trunk sees their states as the test set
// them.
class TransferTest : public TrunkFixture {
protected:
    void SetUp() override
    {
        Start({TypeTrunk, TypeStation, TypeStation, TypeStation});
        ASSERT_EQ(Rec(kStation2001).extension, 2001);
        PutInCall(kTrunk, CallState::EnterExtension);
        Rec(kTrunk).callerId = "13800138000";
    }

    // Keys the whole number, one key per tick.
    void KeyNumber(const std::string& keys)
    {
        PressKeys(kTrunk, keys);
        for (std::size_t i = 0; i < keys.size(); ++i) Step();
    }
};

TEST_F(TransferTest, NumberIsReadFromItsLeadingDigitsWithinItsFirst21Characters)
{
    struct Case {
        const char* name;
        std::string keys;
        int rung;
    };
    // clang-format off
    const Case cases[] = {
        {"plain", "2001#", kStation2001},
        {"first extension", "2000#", kStation2000},
        {"leading zero", "02001#", kStation2001},
        {"star ends the digits", "2001*5#", kStation2001},
        {"letter ends the digits", "2001A#", kStation2001},
        {"star first", "*2001#", kNoStation},
        {"non-ASCII first", "\xB0" "2001#", kNoStation},
        {"hash alone is 0", "#", kNoStation},
        {"65536 more than 2001", "67537#", kNoStation},
        {"21 characters, the rest ignored", std::string(17, '0') + "2001" + "9#", kStation2001},
        {"22 characters cut to 200", std::string(18, '0') + "2001#", kNoStation},
        {"40 digits cut to zeros", std::string(36, '0') + "2001#", kNoStation},
        {"40 nines, too large for any integer", std::string(40, '9') + "#", kNoStation},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, CallState::EnterExtension);
        Rec(kTrunk).dtmfText.clear();
        for (int station : {kStation2000, kStation2001}) Put(station, CallState::StationIdle);
        driver.ClearCalls();

        KeyNumber(c.keys);

        EXPECT_EQ(Rec(kTrunk).dtmfText, c.keys);
        EXPECT_EQ(Rec(kTrunk).digits, "");
        const auto rings = Only(driver.calls, {"DrvRingStation"});
        if (c.rung == kNoStation) {
            EXPECT_EQ(rings, Calls{});
            EXPECT_EQ(Only(driver.calls, {kNoUser}), Calls{kNoUser});
            EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
        } else {
            EXPECT_EQ(rings,
                      Calls{"DrvRingStation(" + std::to_string(c.rung) + ",\"13800138000\")"});
            EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkRingback);
            EXPECT_EQ(Rec(kTrunk).peer, c.rung);
        }
    }
}

TEST_F(TransferTest, DigitsCollectWithoutRenewingTheTimeOrStoppingThePrompt)
{
    Line(kTrunk).playing = 1;
    const std::int64_t entered = Rec(kTrunk).since;
    Line(kTrunk).keys = {"2"};
    clock.Advance(4);
    EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
    EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
    EXPECT_EQ(Rec(kTrunk).digits, "2");
    EXPECT_EQ(Rec(kTrunk).dtmfText, "2");
    EXPECT_EQ(Rec(kTrunk).since, entered);
}

// The idle extension is rung with the caller's ID, the two are linked both ways, and the caller
// hears the switch-over message and then music. The extension's own handler starts its ringing.
TEST_F(TransferTest, IdleExtensionIsRungWhileTheCallerHearsMusic)
{
    for (const std::string callerId : {"13800138000", ""}) {
        SCOPED_TRACE(callerId);
        PutInCall(kTrunk, CallState::EnterExtension);
        Rec(kTrunk).callerId = callerId;
        Rec(kTrunk).digits = "2001";
        Put(kStation2001, CallState::StationIdle);
        Rec(kStation2001).since = 0;
        clock.Advance(7);
        Line(kTrunk).keys = {"#"};

        EXPECT_EQ(StepCalls(kTrunk),
                  (Calls{"DrvGetDtmf(0,1,1)", "DrvRingStation(2,\"" + callerId + "\")",
                         "DrvStopPlay(0)", "DrvClearPlayQueue(0)", kQueueSwitchover,
                         kQueueBackground, "DrvPlayQueue(0)", "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkRingback);
        EXPECT_EQ(Rec(kTrunk).peer, kStation2001);
        EXPECT_EQ(Rec(kTrunk).digits, "");
        EXPECT_EQ(Rec(kStation2001).peer, kTrunk);
        EXPECT_EQ(Rec(kStation2001).since, clock.now);
        EXPECT_EQ(Rec(kStation2001).state, CallState::StationIdle);
    }
}

TEST_F(TransferTest, ExtensionInAnyOtherStateIsBusyAndTheMenuFollows)
{
    // clang-format off
    const CallState busyStates[] = {
        CallState::StationOffHook,   CallState::DialingOut,  CallState::StationRinging,
        CallState::StationRingback, CallState::StationTalk, CallState::DialingExtension,
        CallState::AwaitHangup,
    };
    // clang-format on
    for (CallState state : busyStates) {
        SCOPED_TRACE(state);
        PutInCall(kTrunk, CallState::EnterExtension);
        Rec(kTrunk).digits = "2001";
        Line(kTrunk).keys = {"#"};
        Line(kTrunk).playing = 0;
        Put(kStation2001, state);
        Line(kStation2001).offHook = 1;

        EXPECT_EQ(StepCalls(kTrunk),
                  (Calls{"DrvGetDtmf(0,1,1)", "DrvStopPlay(0)", kBusy, "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, CallState::PlayPrompt);
        EXPECT_EQ(Rec(kTrunk).digits, "");
        EXPECT_EQ(Rec(kTrunk).peer, -1);
        EXPECT_EQ(Only(driver.calls, {"DrvRingStation"}), Calls{});

        Step();  // the busy prompt has ended: the menu again
        EXPECT_EQ(Rec(kTrunk).state, CallState::AwaitChoice);
    }
}

// An unknown number gives the caller a fresh 15 s to key another.
TEST_F(TransferTest, NoSuchUserRestartsTheFifteenSeconds)
{
    clock.Advance(10);
    Rec(kTrunk).digits = "2999";
    Line(kTrunk).keys = {"#"};
    EXPECT_EQ(StepCalls(kTrunk),
              (Calls{"DrvGetDtmf(0,1,1)", "DrvStopPlay(0)", kNoUser, "DrvReleaseCount(0)"}));
    EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
    EXPECT_EQ(Rec(kTrunk).digits, "");
    EXPECT_EQ(Rec(kTrunk).since, clock.now);

    clock.Advance(14);
    Step();
    EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
    clock.Advance(1);
    Step();
    EXPECT_EQ(Rec(kTrunk).state, CallState::PlayGoodbye);
}

// The 15 s cover the whole number. The time-out tick reads no key and runs no release check.
TEST_F(TransferTest, SlowNumberIsTimedOutAndItsDigitsDiscarded)
{
    KeyNumber("20");
    clock.Advance(14);
    KeyNumber("0");
    clock.Advance(1);
    Line(kTrunk).keys = {"1"};
    Line(kTrunk).releaseCount = 2;

    EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvStopPlay(0)", "DrvClearPlayQueue(0)", kQueueTimeout,
                                        kQueueByebye, "DrvPlayQueue(0)"}));
    EXPECT_EQ(Rec(kTrunk).state, CallState::PlayGoodbye);
    EXPECT_EQ(Rec(kTrunk).digits, "");
    EXPECT_EQ(Rec(kTrunk).dtmfText, "200");
    EXPECT_EQ(Line(kTrunk).keys.size(), 1u);
}

// Number entry takes any nonzero count as a key, a negative one included (the menu does not).
TEST_F(TransferTest, ANegativeCountIsStillAKeyDuringNumberEntry)
{
    Rec(kTrunk).digits = "200";
    Line(kTrunk).keys = {"1"};
    Line(kTrunk).dtmfCount = -1;
    Step();
    EXPECT_EQ(Rec(kTrunk).digits, "2001");
    EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
}

TEST_F(TransferTest, ReadThatDeliversNoCharacterAddsNothingToTheNumber)
{
    Rec(kTrunk).digits = "20";
    Rec(kTrunk).dtmfText = "920";
    Line(kTrunk).dtmfCount = 2;
    EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
    EXPECT_EQ(Rec(kTrunk).digits, "20");
    EXPECT_EQ(Rec(kTrunk).dtmfText, "920");

    // Two characters in one read: the first is the key, both are shown.
    Line(kTrunk).dtmfCount.reset();
    Line(kTrunk).keys = {"01"};
    Step();
    EXPECT_EQ(Rec(kTrunk).digits, "200");
    EXPECT_EQ(Rec(kTrunk).dtmfText, "92001");
}

class TransferWithoutStationsTest : public TrunkFixture {
protected:
    void SetUp() override { Start({TypeTrunk, TypeTrunk}); }
};

TEST_F(TransferWithoutStationsTest, EveryNumberIsNoSuchUser)
{
    for (const std::string keys : {"2000#", "0#", "#"}) {
        SCOPED_TRACE(keys);
        PutInCall(kTrunk, CallState::EnterExtension);
        driver.ClearCalls();
        PressKeys(kTrunk, keys);
        for (std::size_t i = 0; i < keys.size(); ++i) Step();
        EXPECT_EQ(Only(driver.calls, {kNoUser}), Calls{kNoUser});
        EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
    }
}

TEST_F(TransferTest, CallerFollowsTheExtensionIntoTheCall)
{
    struct Case {
        CallState station;
        CallState trunk;
    };
    // clang-format off
    const Case cases[] = {{CallState::StationIdle, CallState::TrunkRingback},
                          {CallState::StationRinging, CallState::TrunkRingback},
                          {CallState::StationTalk, CallState::TrunkTalk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        PutInCall(kTrunk, CallState::TrunkRingback, kStation2001);
        Put(kStation2001, c.station, kTrunk);
        Line(kStation2001).offHook = c.station == CallState::StationTalk ? 1 : 0;
        Line(kStation2001).ringing = c.station == CallState::StationRinging ? 1 : 0;
        EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, c.trunk);
        EXPECT_EQ(Rec(kTrunk).peer, kStation2001);
    }
}

// A ringback without a peer that names a channel of the board has nothing to follow: it only
// echoes keys and watches for the far end's release.
TEST_F(TransferTest, RingbackWithoutAValidPeerTouchesNoOtherChannel)
{
    for (int peer : {-1, -7, 4, 255, 300}) {
        SCOPED_TRACE(peer);
        PutInCall(kTrunk, CallState::TrunkRingback, peer);
        // A record past the board's channels is no station, whatever it holds.
        if (peer >= 0 && peer < kMaxChannels) Rec(peer).state = CallState::StationTalk;
        Rec(kTrunk).dtmfText.clear();
        Line(kTrunk).keys = {"5"};
        EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkRingback);
        EXPECT_EQ(Rec(kTrunk).dtmfText, "5");

        Line(kTrunk).releaseCount = 2;
        Step();
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
        Line(kTrunk).releaseCount = 0;
        for (const std::string& call : driver.calls)
            EXPECT_EQ(call.find("(-"), std::string::npos) << call;
    }
}

TEST_F(TransferTest, KeysWhileRingingOrTalkingOnlyGrowTheShownDigits)
{
    for (CallState state : {CallState::TrunkRingback, CallState::TrunkTalk}) {
        SCOPED_TRACE(state);
        const bool talking = state == CallState::TrunkTalk;
        PutInCall(kTrunk, state, kStation2001);
        Put(kStation2001, talking ? CallState::StationTalk : CallState::StationRinging, kTrunk);
        Line(kStation2001).offHook = talking ? 1 : 0;
        Line(kStation2001).ringing = talking ? 0 : 1;
        Rec(kTrunk).dtmfText = "92001#";
        Rec(kTrunk).digits.clear();
        PressKeys(kTrunk, "5*");
        Line(kTrunk).playing = 1;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).dtmfText, "92001#5*");
        EXPECT_EQ(Rec(kTrunk).digits, "");
        EXPECT_EQ(Rec(kTrunk).state, state);
    }
}

// The far end's release ends the call in the transfer states too, also in the tick that has
// just rung the extension. The extension learns of it through its own handler.
TEST_F(TransferTest, FarEndReleaseEndsTheCall)
{
    struct Case {
        const char* name;
        CallState state;
        std::string key;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"keying", CallState::EnterExtension, "2"},
        {"ringing the extension", CallState::EnterExtension, "#"},
        {"no such user", CallState::EnterExtension, "#"},
        {"ringback", CallState::TrunkRingback, ""},
        {"talk", CallState::TrunkTalk, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, c.state, c.state == CallState::EnterExtension ? -1 : kStation2001);
        Put(kStation2001, CallState::StationIdle);
        Rec(kTrunk).digits = std::string(c.name) == "no such user" ? "2999" : "2001";
        Line(kTrunk).keys.clear();
        if (!c.key.empty()) Line(kTrunk).keys = {c.key};
        Line(kTrunk).playing = 1;
        Line(kTrunk).releaseCount = 2;

        EXPECT_EQ(ReleaseCheckCalls(StepCalls(kTrunk), kTrunk),
                  (Calls{"DrvReleaseCount(0)", "DrvIsPlaying(0)", "DrvStopPlay(0)",
                         "DrvIsRecording(0)", "DrvOnHook(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
        EXPECT_EQ(Rec(kTrunk).peer, -1);
        EXPECT_EQ(Rec(kTrunk).digits, "");
        EXPECT_EQ(Rec(kTrunk).dtmfText, "");
    }
}

// One whole transfer from the menu, as the trunk's handler acts on it: key 9, the number, the
// ring with music, the extension answering, and the caller hanging up.
TEST_F(TransferTest, CallerIsPutThroughFromTheMenu)
{
    PutInCall(kTrunk, CallState::AwaitChoice);
    Calls actions;
    auto tick = [&] { actions = Then(actions, Without(StepCalls(kTrunk), kPolls)); };

    Line(kTrunk).keys = {"9"};
    tick();
    EXPECT_EQ(Rec(kTrunk).state, CallState::EnterExtension);
    Line(kTrunk).playing = 1;
    clock.Advance(3);
    KeyNumber("2001");
    clock.Advance(3);
    Line(kTrunk).keys = {"#"};
    tick();
    EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkRingback);
    tick();
    Rec(kStation2001).state = CallState::StationTalk;  // answered, as the extension's flow does
    Line(kStation2001).offHook = 1;
    tick();
    EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkTalk);
    Line(kTrunk).releaseCount = 2;
    Line(kTrunk).playing = 0;
    tick();

    const Calls expected{
        "DrvGetDtmf(0,1,1)",
        "DrvClearDtmf(0)",
        PlayFileCall(0, voice::EnterCode),
        "DrvGetDtmf(0,1,1)",
        "DrvRingStation(2,\"13800138000\")",
        "DrvStopPlay(0)",
        "DrvClearPlayQueue(0)",
        kQueueSwitchover,
        kQueueBackground,
        "DrvPlayQueue(0)",
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvOnHook(0)",
    };
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
}

}  // namespace
}  // namespace switchboard::testing
