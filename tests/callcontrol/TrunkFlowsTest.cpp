// The automated attendant on a trunk: answer, welcome, menu, voice message and goodbye.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "callcontrol/VoiceFiles.h"
#include "tests/callcontrol/TrunkFixture.h"

namespace switchboard::testing {
namespace {

constexpr int kTrunk = 0;

const std::string kWelcome = PlayFileCall(0, voice::Welcome);
const std::string kMenu = PlayFileCall(0, voice::Select);
const std::string kRecordOffer = PlayFileCall(0, voice::RecordOffer);
const std::string kByebye = PlayFileCall(0, voice::Byebye);
const std::string kEnterCode = PlayFileCall(0, voice::EnterCode);
const std::string kPlayMessage = PlayFileCall(0, voice::Message);
const char* const kRecordMessage = R"(DrvRecordFile(0,".\test.voc","",1,0,0,0))";
const std::string kQueueTimeout = QueuePlayFileCall(0, voice::Timeout);
const std::string kQueueByebye = QueuePlayFileCall(0, voice::Byebye);

class AttendantTest : public TrunkFixture {
protected:
    void SetUp() override { Start({TypeTrunk}); }
};

TEST_F(AttendantTest, RingingLineIsAnsweredWithItsCallerIdAndNoReleaseCheck)
{
    Line(kTrunk).lineState = kLineRinging;
    Line(kTrunk).callerIdResult = 1;
    Line(kTrunk).callerId = "13800138000";
    Line(kTrunk).releaseCount = 2;  // even a released far end is not looked at in this tick

    EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetCallerId(0,32)", "DrvOffHook(0)"}));
    EXPECT_EQ(Rec(kTrunk).state, CallState::PlayWelcome);
    EXPECT_EQ(Rec(kTrunk).callerId, "13800138000");
}

TEST_F(AttendantTest, AnsweredCallKeepsOnlyItsOwnCallerId)
{
    struct Case {
        const char* name;
        std::string earlier;
        int result;
        std::string offered;
        std::string kept;
    };
    // clang-format off
    const Case cases[] = {
        {"no caller id drops the previous caller's", "13800138000", 0, "ignored", ""},
        {"any nonzero result counts as read", "", -1, "021555", "021555"},
        {"a long caller id keeps 32 characters", "", 1, std::string(40, '7'),
         std::string(32, '7')},
        {"a character cut at the buffer's end is dropped", "", 1,
         "张三李四王五赵六钱七孙", "张三李四王五赵六钱七"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(kTrunk, CallState::TrunkIdle);
        Rec(kTrunk).callerId = c.earlier;
        Line(kTrunk).lineState = kLineRinging;
        Line(kTrunk).callerIdResult = c.result;
        Line(kTrunk).callerId = c.offered;
        Step();
        EXPECT_EQ(Rec(kTrunk).callerId, c.kept);
        EXPECT_EQ(Rec(kTrunk).state, CallState::PlayWelcome);
    }
}

TEST_F(AttendantTest, IdleTrunkWhoseLineIsNotRingingDoesNothing)
{
    Line(kTrunk).releaseCount = 2;
    for (int lineState : {0, 1, 2, 5, -1}) {
        SCOPED_TRACE(lineState);
        Line(kTrunk).lineState = lineState;
        EXPECT_EQ(StepCalls(kTrunk), Calls{});
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
    }
}

// A line that reads idle instead has lost its caller before the answer took (or dropped and
// came back between two polls): the trunk is hung up rather than waiting for ever.
TEST_F(AttendantTest, WelcomeStartsOnceTheLineIsOffHook)
{
    struct Case {
        int lineState;
        Calls trace;
        CallState next;
    };
    // clang-format off
    const Case cases[] = {
        {2, {kWelcome, "DrvTrunkSetup(0,1)", "DrvReleaseCount(0)"}, CallState::PlayPrompt},
        {3, {"DrvReleaseCount(0)"}, CallState::PlayWelcome},
        {0, {"DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"}, CallState::TrunkIdle},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineState);
        Put(kTrunk, CallState::PlayWelcome);
        Line(kTrunk).lineState = c.lineState;
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
    }
}

// Keys pressed before the menu starts are flushed on every tick, never read. A line that reads
// idle, or rings with a new call, has lost its caller: what plays stops and the trunk is hung up.
TEST_F(AttendantTest, MenuStartsWhenThePromptBeforeItHasEnded)
{
    struct Case {
        const char* name;
        int lineState;
        int playing;
        Calls trace;
        CallState next;
    };
    // clang-format off
    const Case cases[] = {
        {"line ringing: a new call where the caller was", 3, 0,
         {"DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"}, CallState::TrunkIdle},
        {"line idle", 0, 0, {"DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"},
         CallState::TrunkIdle},
        {"line idle, busy prompt playing", 0, 1,
         {"DrvIsPlaying(0)", "DrvStopPlay(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"},
         CallState::TrunkIdle},
        {"welcome still playing", 2, 1,
         {"DrvClearDtmf(0)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"}, CallState::PlayPrompt},
        {"nothing playing", 2, 0,
         {"DrvClearDtmf(0)", "DrvIsPlaying(0)", kMenu, "DrvReleaseCount(0)"},
         CallState::AwaitChoice},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(kTrunk, CallState::PlayPrompt);
        Rec(kTrunk).since = 0;
        Line(kTrunk).lineState = c.lineState;
        Line(kTrunk).playing = c.playing;
        Line(kTrunk).keys = {"5"};
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).since, c.next == CallState::AwaitChoice ? clock.now : 0);
        EXPECT_EQ(Rec(kTrunk).dtmfText, "");
        EXPECT_EQ(Rec(kTrunk).peer, -1);
    }
}

TEST_F(AttendantTest, MenuKeyReadWhileNothingPlaysIsTheChoice)
{
    struct Case {
        std::string key;
        std::string prompt;  // empty: no choice
        CallState next;
        bool stampsSince;
    };
    // clang-format off
    const Case cases[] = {
        {"0", kByebye, CallState::PlayGoodbye, false},
        {"1", kRecordOffer, CallState::AwaitRecordStart, true},
        {"2", kPlayMessage, CallState::PlayMessage, false},
        {"9", kEnterCode, CallState::EnterExtension, true},
        {"3", "", CallState::AwaitChoice, false},
        {"8", "", CallState::AwaitChoice, false},
        {"*", "", CallState::AwaitChoice, false},
        {"#", "", CallState::AwaitChoice, false},
        {"A", "", CallState::AwaitChoice, false},
        {"\xB0", "", CallState::AwaitChoice, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PutInCall(kTrunk, CallState::AwaitChoice);
        const std::int64_t menuStart = clock.now - 5;
        Rec(kTrunk).since = menuStart;
        Rec(kTrunk).dtmfText.clear();
        Line(kTrunk).keys = {c.key};

        Calls expected{"DrvGetDtmf(0,1,1)", "DrvClearDtmf(0)", "DrvIsPlaying(0)"};
        if (!c.prompt.empty()) expected.push_back(c.prompt);
        expected.push_back("DrvReleaseCount(0)");
        EXPECT_EQ(StepCalls(kTrunk), expected);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).since, c.stampsSince ? clock.now : menuStart);
        EXPECT_EQ(Rec(kTrunk).dtmfText, c.key);
    }
}

TEST_F(AttendantTest, MenuKeyReadWhileAPromptPlaysIsEchoedAndDropped)
{
    for (const char* key : {"0", "1", "2", "9"}) {
        SCOPED_TRACE(key);
        PutInCall(kTrunk, CallState::AwaitChoice);
        const std::int64_t menuStart = clock.now - 5;
        Rec(kTrunk).since = menuStart;
        Rec(kTrunk).dtmfText = "7";
        Line(kTrunk).playing = 1;
        Line(kTrunk).keys = {key};
        EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvClearDtmf(0)",
                                            "DrvIsPlaying(0)", "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, CallState::AwaitChoice);
        EXPECT_EQ(Rec(kTrunk).since, menuStart);
        EXPECT_EQ(Rec(kTrunk).dtmfText, std::string("7") + key);
    }
}

// With no line there is nobody to record: the offer plays and the menu stays, its time-out
// still counting from the menu prompt.
TEST_F(AttendantTest, RecordChoiceMovesOnOnlyWithALine)
{
    struct Case {
        int lineState;
        CallState next;
    };
    // clang-format off
    const Case cases[] = {{0, CallState::AwaitChoice},
                          {-1, CallState::AwaitChoice},
                          {2, CallState::AwaitRecordStart},
                          {3, CallState::AwaitRecordStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineState);
        Put(kTrunk, CallState::AwaitChoice);
        const std::int64_t menuStart = clock.now - 5;
        Rec(kTrunk).since = menuStart;
        Line(kTrunk).lineState = c.lineState;
        Line(kTrunk).keys = {"1"};
        EXPECT_EQ(StepCalls(kTrunk), (Calls{"DrvGetDtmf(0,1,1)", "DrvClearDtmf(0)",
                                            "DrvIsPlaying(0)", kRecordOffer,
                                            "DrvReleaseCount(0)"}));
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).since, c.next == CallState::AwaitChoice ? menuStart : clock.now);
    }
}

// A silent caller hears the goodbye 15 s after the menu prompt started, but never while a
// prompt plays or while the driver counts two signals or more.
TEST_F(AttendantTest, SilentCallerAtTheMenuIsTimedOut)
{
    const Calls goodbye{"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvSignalCount(0)",
                        "DrvStopPlay(0)", "DrvClearPlayQueue(0)", kQueueTimeout, kQueueByebye,
                        "DrvPlayQueue(0)", "DrvReleaseCount(0)"};
    struct Case {
        const char* name;
        int playing;
        int signalCount;
        std::int64_t elapsed;
        Calls trace;
        CallState next;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"prompt playing", 1, 0, 60,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"}, CallState::AwaitChoice},
        {"two signals", 0, 2, 60,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvSignalCount(0)", "DrvReleaseCount(0)"},
         CallState::AwaitChoice},
        {"14 s", 0, 1, 14,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvSignalCount(0)", "DrvReleaseCount(0)"},
         CallState::AwaitChoice},
        {"exactly 15 s", 0, 1, 15, goodbye, CallState::PlayGoodbye},
        {"long past", 0, 0, 600, goodbye, CallState::PlayGoodbye},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, CallState::AwaitChoice);
        Rec(kTrunk).since = clock.now - c.elapsed;
        Line(kTrunk).playing = c.playing;
        Line(kTrunk).signalCount = c.signalCount;
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
    }
}

// Recording starts at the first key, or once the offer has played. An offer still playing 15 s
// after the key gives way to the goodbye without being stopped.
TEST_F(AttendantTest, RecordOfferLeadsToTheRecordingOrTheGoodbye)
{
    struct Case {
        const char* name;
        std::string key;
        int playing;
        std::int64_t elapsed;
        Calls trace;
        CallState next;
    };
    // clang-format off
    const Case cases[] = {
        {"offer playing", "", 1, 14,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"},
         CallState::AwaitRecordStart},
        {"offer playing at 15 s", "", 1, 15,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvClearPlayQueue(0)", kQueueTimeout,
          kQueueByebye, "DrvPlayQueue(0)", "DrvReleaseCount(0)"},
         CallState::PlayGoodbye},
        {"key during the offer, even late", "4", 1, 30,
         {"DrvGetDtmf(0,1,1)", "DrvClearDtmf(0)", kRecordMessage, "DrvReleaseCount(0)"},
         CallState::RecordMessage},
        {"offer ended", "", 0, 30,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvClearDtmf(0)", kRecordMessage,
          "DrvReleaseCount(0)"},
         CallState::RecordMessage},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, CallState::AwaitRecordStart);
        Rec(kTrunk).since = clock.now - c.elapsed;
        Rec(kTrunk).dtmfText = "1";
        Line(kTrunk).playing = c.playing;
        if (!c.key.empty()) Line(kTrunk).keys = {c.key};
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).dtmfText, "1" + c.key);
    }
}

// A line that dropped and came back between two polls while the offer played reads idle (or
// rings already with the next call), and the board has stopped the offer: nobody is left to
// leave a message. Recording would keep the trunk
// for the board's whole recording limit and replace the last real message with silence, so the
// trunk is hung up, as in the welcome.
TEST_F(AttendantTest, RecordOfferOnALineThatReadsIdleHangsUpInsteadOfRecording)
{
    for (const int lineState : {kLineIdle, kLineRinging}) {
        for (const int playing : {0, 1}) {
            SCOPED_TRACE(lineState == kLineIdle ? "line idle" : "line ringing with a new call");
            SCOPED_TRACE(playing ? "something still plays" : "nothing plays");
            PutInCall(kTrunk, CallState::AwaitRecordStart);
            Line(kTrunk).lineState = lineState;
            Line(kTrunk).playing = playing;
            Calls expected = {"DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"};
            if (playing) expected.insert(expected.begin() + 1, "DrvStopPlay(0)");
            EXPECT_EQ(StepCalls(kTrunk), expected);
            EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
        }
    }
}

// Playback and recording both end at a key or by themselves, and the menu follows; the key is
// echoed but chooses nothing.
TEST_F(AttendantTest, MessagePlaybackAndRecordingEndAtAKeyOrByThemselves)
{
    struct Case {
        const char* name;
        CallState state;
        std::string key;
        int running;  // playing in PlayMessage, recording in RecordMessage
        Calls trace;
        CallState next;
    };
    // clang-format off
    const Case cases[] = {
        {"message playing", CallState::PlayMessage, "", 1,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"}, CallState::PlayMessage},
        {"key during the message", CallState::PlayMessage, "0", 1,
         {"DrvGetDtmf(0,1,1)", "DrvStopPlay(0)", "DrvReleaseCount(0)"}, CallState::PlayPrompt},
        {"message ended", CallState::PlayMessage, "", 0,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvStopPlay(0)", "DrvReleaseCount(0)"},
         CallState::PlayPrompt},
        {"recording", CallState::RecordMessage, "", 1,
         {"DrvGetDtmf(0,1,1)", "DrvIsRecording(0)", "DrvReleaseCount(0)"},
         CallState::RecordMessage},
        {"key during the recording", CallState::RecordMessage, "#", 1,
         {"DrvGetDtmf(0,1,1)", "DrvStopRecord(0)", "DrvReleaseCount(0)"}, CallState::PlayPrompt},
        {"recording ended by the driver", CallState::RecordMessage, "", 0,
         {"DrvGetDtmf(0,1,1)", "DrvIsRecording(0)", "DrvStopRecord(0)", "DrvReleaseCount(0)"},
         CallState::PlayPrompt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, c.state);
        Rec(kTrunk).dtmfText.clear();
        Line(kTrunk).playing = c.state == CallState::PlayMessage ? c.running : 0;
        Line(kTrunk).recording = c.state == CallState::RecordMessage ? c.running : 0;
        if (!c.key.empty()) Line(kTrunk).keys = {c.key};
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).dtmfText, c.key);
    }
}

// Keys during the goodbye are echoed and nothing more (no DTMF flush); the line is hung up once
// nothing plays, and a released far end is hung up once more in the same tick.
TEST_F(AttendantTest, GoodbyeHangsUpOnceNothingPlays)
{
    struct Case {
        const char* name;
        int playing;
        int releaseCount;
        Calls trace;
        CallState next;
        std::string dtmfText;
    };
    // clang-format off
    const Case cases[] = {
        {"goodbye playing", 1, 0, {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"},
         CallState::PlayGoodbye, "07"},
        {"goodbye ended", 0, 0,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)"},
         CallState::TrunkIdle, ""},
        {"goodbye ended, far end gone", 0, 2,
         {"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvOnHook(0)", "DrvReleaseCount(0)",
          "DrvIsPlaying(0)", "DrvIsRecording(0)", "DrvOnHook(0)"},
         CallState::TrunkIdle, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, CallState::PlayGoodbye, 3);
        Rec(kTrunk).dtmfText = "0";
        Rec(kTrunk).digits = "20";
        Rec(kTrunk).callerId = "13800138000";
        Line(kTrunk).playing = c.playing;
        Line(kTrunk).releaseCount = c.releaseCount;
        Line(kTrunk).keys = {"7"};
        EXPECT_EQ(StepCalls(kTrunk), c.trace);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
        EXPECT_EQ(Rec(kTrunk).dtmfText, c.dtmfText);
        if (c.next == CallState::TrunkIdle) {
            EXPECT_EQ(Rec(kTrunk).peer, -1);
            EXPECT_EQ(Rec(kTrunk).digits, "");
            EXPECT_EQ(Rec(kTrunk).callerId, "13800138000");
        }
    }
}

// The far end's release ends the call at the end of any tick, also the tick in which the
// handler has just moved the call on.
TEST_F(AttendantTest, FarEndReleaseEndsTheCallInEveryState)
{
    struct Case {
        const char* name;
        CallState state;
        std::string key;
        std::int64_t elapsed;
        int playing;
        int recording;
    };
    // clang-format off
    const Case cases[] = {
        {"welcome starting", CallState::PlayWelcome, "", 0, 1, 0},
        {"menu starting", CallState::PlayPrompt, "", 0, 0, 0},
        {"menu, key 0", CallState::AwaitChoice, "0", 0, 0, 0},
        {"menu, key 1", CallState::AwaitChoice, "1", 0, 0, 0},
        {"menu, key 2", CallState::AwaitChoice, "2", 0, 0, 0},
        {"menu, key 9", CallState::AwaitChoice, "9", 0, 0, 0},
        {"menu timed out", CallState::AwaitChoice, "", 15, 0, 0},
        {"record offer timed out", CallState::AwaitRecordStart, "", 15, 1, 0},
        {"recording starting", CallState::AwaitRecordStart, "5", 0, 0, 1},
        {"message playing", CallState::PlayMessage, "", 0, 1, 0},
        {"message ended by a key", CallState::PlayMessage, "3", 0, 0, 0},
        {"recording", CallState::RecordMessage, "", 0, 0, 1},
        {"goodbye playing", CallState::PlayGoodbye, "", 0, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, c.state, 2);
        Rec(kTrunk).since = clock.now - c.elapsed;
        Rec(kTrunk).dtmfText = "9";
        Rec(kTrunk).digits = "20";
        Line(kTrunk).releaseCount = 2;
        Line(kTrunk).playing = c.playing;
        Line(kTrunk).recording = c.recording;
        Line(kTrunk).keys.clear();
        if (!c.key.empty()) Line(kTrunk).keys = {c.key};

        const Calls tail = ReleaseCheckCalls(StepCalls(kTrunk), kTrunk);
        Calls expected{"DrvReleaseCount(0)", "DrvIsPlaying(0)"};
        if (c.playing) expected.push_back("DrvStopPlay(0)");
        expected.push_back("DrvIsRecording(0)");
        if (c.recording) expected.push_back("DrvStopRecord(0)");
        expected.push_back("DrvOnHook(0)");
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
        EXPECT_EQ(Rec(kTrunk).peer, -1);
        EXPECT_EQ(Rec(kTrunk).dtmfText, "");
        EXPECT_EQ(Rec(kTrunk).digits, "");
    }
}

TEST_F(AttendantTest, ReleaseCountBelowTwoKeepsTheCall)
{
    PutInCall(kTrunk, CallState::PlayMessage);
    Line(kTrunk).playing = 1;
    Line(kTrunk).releaseCount = 1;
    EXPECT_EQ(StepCalls(kTrunk),
              (Calls{"DrvGetDtmf(0,1,1)", "DrvIsPlaying(0)", "DrvReleaseCount(0)"}));
    EXPECT_EQ(Rec(kTrunk).state, CallState::PlayMessage);
}

// A clock set back before `since` gives a negative elapsed time: nothing is due until the clock
// reaches since + 15 again.
TEST_F(AttendantTest, TimeOutsWaitForTheClockToPassSincePlusFifteen)
{
    struct Case {
        CallState state;
        int playing;
    };
    // clang-format off
    const Case cases[] = {{CallState::AwaitChoice, 0},
                          {CallState::AwaitRecordStart, 1},
                          {CallState::EnterExtension, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        PutInCall(kTrunk, c.state);
        const std::int64_t since = Rec(kTrunk).since;
        Line(kTrunk).playing = c.playing;
        for (std::int64_t offset : {-100, -1, 0, 14}) {
            clock.now = since + offset;
            Step();
            EXPECT_EQ(Rec(kTrunk).state, c.state) << "at " << offset << " s";
        }
        clock.now = since + 15;
        Step();
        EXPECT_EQ(Rec(kTrunk).state, CallState::PlayGoodbye);
    }
}

// Keys that are no key: a count of zero leaves the buffer unread, a count of two or more acts
// on the first character and echoes what was delivered, a count without a character is no
// choice.
TEST_F(AttendantTest, OddDtmfReadsAtTheMenu)
{
    struct Case {
        const char* name;
        std::string delivered;
        std::optional<int> count;  // none: the length of what was delivered
        std::string dtmfText;
        CallState next;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"count zero with a character", "1", 0, "", CallState::AwaitChoice},
        {"two keys in one read", "93", std::nullopt, "93", CallState::EnterExtension},
        {"negative count", "1", -1, "", CallState::AwaitChoice},
        {"count above one for one key", "2", 3, "2", CallState::PlayMessage},
        {"count without a character", "", 2, "", CallState::AwaitChoice},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutInCall(kTrunk, CallState::AwaitChoice);
        Rec(kTrunk).dtmfText.clear();
        Line(kTrunk).keys.clear();
        if (!c.delivered.empty()) Line(kTrunk).keys = {c.delivered};
        Line(kTrunk).dtmfCount = c.count;
        Step();
        EXPECT_EQ(Rec(kTrunk).dtmfText, c.dtmfText);
        EXPECT_EQ(Rec(kTrunk).state, c.next);
    }
}

// One whole call, as the trunk's handler acts on it tick by tick: answer, welcome, menu, a
// message left, the message heard, and the goodbye.
TEST_F(AttendantTest, CallerLeavesAndHearsAMessageThenSaysGoodbye)
{
    FakeChannel& line = Line(kTrunk);
    Calls actions;
    auto tick = [&] { actions = Then(actions, Without(StepCalls(kTrunk), kPolls)); };

    line.lineState = kLineRinging;
    line.callerIdResult = 1;
    line.callerId = "13800138000";
    tick();  // answered
    line.lineState = kLineOffHook;
    line.playing = 1;
    tick();  // welcome
    tick();  // welcome still playing
    line.playing = 0;
    tick();  // menu
    line.keys = {"1"};
    tick();  // record offer
    line.playing = 1;
    tick();  // offer playing
    line.playing = 0;
    tick();  // recording starts
    line.recording = 1;
    tick();  // recording
    line.keys = {"#"};
    tick();  // recording ended by a key
    line.recording = 0;
    tick();  // menu again
    line.keys = {"2"};
    tick();  // playback
    line.playing = 1;
    tick();  // message playing
    line.playing = 0;
    tick();  // message ended
    tick();  // menu again
    EXPECT_EQ(Rec(kTrunk).dtmfText, "1#2");
    line.keys = {"0"};
    tick();  // goodbye
    line.playing = 1;
    tick();  // goodbye playing
    line.playing = 0;
    tick();  // hung up

    const Calls expected{
        "DrvGetCallerId(0,32)",
        "DrvOffHook(0)",
        kWelcome,
        "DrvTrunkSetup(0,1)",
        "DrvClearDtmf(0)",
        "DrvClearDtmf(0)",
        kMenu,
        "DrvGetDtmf(0,1,1)",
        "DrvClearDtmf(0)",
        kRecordOffer,
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvClearDtmf(0)",
        kRecordMessage,
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvStopRecord(0)",
        "DrvClearDtmf(0)",
        kMenu,
        "DrvGetDtmf(0,1,1)",
        "DrvClearDtmf(0)",
        kPlayMessage,
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvStopPlay(0)",
        "DrvClearDtmf(0)",
        kMenu,
        "DrvGetDtmf(0,1,1)",
        "DrvClearDtmf(0)",
        kByebye,
        "DrvGetDtmf(0,1,1)",
        "DrvGetDtmf(0,1,1)",
        "DrvOnHook(0)",
    };
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(Rec(kTrunk).state, CallState::TrunkIdle);
    EXPECT_EQ(Rec(kTrunk).dtmfText, "");
    EXPECT_EQ(Rec(kTrunk).callerId, "13800138000");
}

}  // namespace
}  // namespace switchboard::testing
