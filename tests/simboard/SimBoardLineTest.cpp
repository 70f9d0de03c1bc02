// Lines in time: trunk calls, extension handsets, keys, cut lines and dial-out.
#include <cstring>
#include <string>

#include "tests/simboard/SimBoardFixture.h"

namespace switchboard::testing {
namespace {

// Reads the number through DrvGetCallerId and hands back its return value through `result` when
// the caller wants it. The buffer is one byte larger than the length passed and starts zeroed, so
// a call that writes nothing gives an empty string.
std::string CallerIdOf(SimBoard& board, int ch, int* result = nullptr)
{
    char buffer[33] = {};
    const int got = board.DrvGetCallerId(ch, buffer, 32);
    if (result != nullptr) *result = got;
    return buffer;
}

// Takes trunk 0 through one whole incoming call: idle, ringing, answered, far end gone, back on
// hook. Each block starts from the state the one before it left, so the blocks can't be reordered.
TEST_F(SimBoardTest, TrunkCallRingsAnswersAndReleasesInSteps)
{
    EXPECT_EQ(board.DrvLineState(0), kLineIdle);
    EXPECT_EQ(board.DrvLineVoltage(0), -48);

    ASSERT_TRUE(board.IncomingCall(0, std::string("13800138000")));
    EXPECT_EQ(board.DrvLineState(0), kLineRinging);
    EXPECT_GT(board.DrvIsRinging(0), 0);
    EXPECT_EQ(board.DrvLineVoltage(0), 75);
    int result = 0;
    EXPECT_EQ(CallerIdOf(board, 0, &result), "13800138000");
    EXPECT_NE(result, 0);
    EXPECT_FALSE(board.IncomingCall(0, std::string("1"))) << "a ringing line takes no second call";

    // The answer is at once; the caller ID stays readable through the call.
    ASSERT_EQ(board.DrvOffHook(0), 0);
    EXPECT_EQ(board.DrvLineState(0), kLineOffHook);
    EXPECT_EQ(board.DrvIsRinging(0), 0);
    EXPECT_EQ(board.DrvLineVoltage(0), -8);
    EXPECT_EQ(board.Channel(0).party, OutsideParty::Answered);
    AdvanceBy(5000);
    EXPECT_EQ(CallerIdOf(board, 0), "13800138000");
    // Zero after five seconds of talk, so the counts checked below can come only from the hang-up.
    EXPECT_EQ(board.DrvReleaseCount(0), 0);

    ASSERT_TRUE(board.FarEndHangup(0));
    EXPECT_FALSE(board.FarEndHangup(0)) << "the far end is already gone";
    EXPECT_EQ(board.DrvLineState(0), kLineOffHook) << "the program still holds the line";
    // The count goes up at 400 ms and again at 800 ms after the hang-up, then stays at 2. The
    // entries at 399 and 799 pin the last millisecond before each rise, and 5000 shows that no
    // third one follows.
    const struct {
        std::int64_t afterMs;
        int count;
    } steps[] = {{0, 0}, {399, 0}, {400, 1}, {799, 1}, {800, 2}, {5000, 2}};
    // AdvanceTo takes a point on the board's clock, not a duration. That clock has already moved
    // 5000 ms during the call, so each offset is added to the moment of the hang-up.
    const std::int64_t hungUpAt = board.NowMs();
    for (const auto& step : steps) {
        board.AdvanceTo(hungUpAt + step.afterMs);
        EXPECT_EQ(board.DrvReleaseCount(0), step.count) << step.afterMs << " ms after the hang-up";
    }

    // Going on hook ends the call for the board: it resets the release count, the caller ID and
    // the party together, and the trunk can then ring again.
    ASSERT_EQ(board.DrvOnHook(0), 0);
    EXPECT_EQ(board.DrvReleaseCount(0), 0);
    EXPECT_EQ(board.DrvLineState(0), kLineIdle);
    // `result` still holds the nonzero value from the first read, so the zero expected next must
    // have been written by this one.
    EXPECT_EQ(CallerIdOf(board, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(board.Channel(0).party, OutsideParty::None);
    EXPECT_TRUE(board.IncomingCall(0, std::nullopt)) << "the line takes the next call";
}

// Hanging up during the ringing differs from hanging up after the answer: the trunk goes idle at
// once, without DrvOnHook, because the program has not taken the line.
TEST_F(SimBoardTest, CallerWhoHangsUpBeforeTheAnswerTakesTheLineAndNumberBack)
{
    ASSERT_TRUE(board.IncomingCall(1, std::string("02087654321")));
    ASSERT_TRUE(board.FarEndHangup(1));
    EXPECT_EQ(board.DrvLineState(1), kLineIdle);
    EXPECT_EQ(board.DrvIsRinging(1), 0);
    EXPECT_EQ(CallerIdOf(board, 1), "");
    EXPECT_EQ(board.DrvReleaseCount(1), 0);
}

TEST_F(SimBoardTest, CallWithoutCallerIdReadsNothing)
{
    ASSERT_TRUE(board.IncomingCall(0, std::nullopt));
    // Starts at 1 so that the 0 expected below must come from the call.
    int result = 1;
    EXPECT_EQ(CallerIdOf(board, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(board.Channel(0).hasCallerId);
}

// The refusals up to channel 9, which is beyond the fixture's four channels, need an untouched
// board. The last two need the handset of extension 2 lifted, so the lift has to stay between
// them.
TEST_F(SimBoardTest, ControlsWithoutEffectSayNo)
{
    EXPECT_FALSE(board.FarEndHangup(0)) << "hang-up on an idle trunk";
    EXPECT_FALSE(board.AnswerDialOut(0)) << "nobody was dialled";
    EXPECT_FALSE(board.PressKeys(0, "1")) << "nobody on the trunk";
    EXPECT_FALSE(board.PressKeys(2, "1")) << "handset down";
    EXPECT_FALSE(board.PutDownHandset(2)) << "already down";
    EXPECT_FALSE(board.IncomingCall(2, std::nullopt)) << "an extension is no trunk";
    EXPECT_FALSE(board.LiftHandset(0)) << "a trunk has no handset";
    EXPECT_FALSE(board.RestoreLine(0)) << "not cut";
    EXPECT_FALSE(board.IncomingCall(9, std::nullopt)) << "no such channel";
    ASSERT_TRUE(board.LiftHandset(2));
    EXPECT_FALSE(board.LiftHandset(2)) << "already lifted";
    // The string is refused as a whole: '1' alone would be a valid key, yet nothing is waiting
    // afterwards.
    EXPECT_FALSE(board.PressKeys(2, "1x")) << "not a key";
    EXPECT_EQ(board.Channel(2).dtmfWaiting, 0);
}

TEST_F(SimBoardTest, KeysQueueInOrderAndAreReadOneAtATime)
{
    AnsweredCall(0);
    ASSERT_TRUE(board.PressKeys(0, "9*"));
    ASSERT_TRUE(board.PressKeys(0, "#"));
    EXPECT_EQ(board.Channel(0).dtmfWaiting, 3);

    std::string read;
    for (int i = 0; i < 3; ++i) {
        char buffer[33];
        // Filled with 'x' so that the terminator after the single key must have been written by
        // DrvGetDtmf.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(board.DrvGetDtmf(0, buffer, 1, 1), 1);
        EXPECT_EQ(buffer[1], '\0');
        read += buffer[0];
    }
    EXPECT_EQ(read, "9*#");
    // A nonzero first byte shows that a read from an empty queue still writes an empty string.
    char buffer[33] = {'x'};
    EXPECT_EQ(board.DrvGetDtmf(0, buffer, 1, 1), 0);
    EXPECT_EQ(buffer[0], '\0');

    ASSERT_TRUE(board.PressKeys(0, "12"));
    EXPECT_EQ(board.DrvClearDtmf(0), 0);
    EXPECT_EQ(board.DrvGetDtmf(0, buffer, 1, 1), 0);
}

TEST_F(SimBoardTest, ExtensionHandsetRingingAndTone)
{
    EXPECT_EQ(board.DrvLineState(2), kLineIdle);
    EXPECT_EQ(board.DrvLineVoltage(2), -48);

    ASSERT_EQ(board.DrvRingStation(2, "13800138000"), 0);
    EXPECT_GT(board.DrvIsRinging(2), 0);
    EXPECT_EQ(board.DrvLineState(2), kLineIdle) << "a ringing extension reads idle";
    EXPECT_EQ(board.Channel(2).ringText, "13800138000");
    EXPECT_EQ(board.DrvLineVoltage(2), 75);

    ASSERT_TRUE(board.LiftHandset(2));  // lifting answers: the ringing stops
    EXPECT_EQ(board.DrvIsRinging(2), 0);
    EXPECT_GT(board.DrvIsOffHook(2), 0);
    EXPECT_EQ(board.DrvLineState(2), kLineOffHook);
    EXPECT_EQ(board.DrvLineVoltage(2), -8);

    EXPECT_NE(board.DrvRingStation(2, "2001"), 0);
    EXPECT_EQ(board.DrvIsRinging(2), 0) << "a lifted handset does not ring";

    EXPECT_EQ(board.DrvStartTone(2, 1, 0, 0), 0);
    EXPECT_TRUE(board.Channel(2).tone);
    EXPECT_EQ(board.DrvStopTone(2), 0);
    EXPECT_FALSE(board.Channel(2).tone);

    ASSERT_TRUE(board.PutDownHandset(2));
    EXPECT_EQ(board.DrvIsOffHook(2), 0);
    EXPECT_EQ(board.DrvLineState(2), kLineIdle);

    // The other way for ringing to end: the program stops it while the handset is down, which also
    // empties the ring text.
    ASSERT_EQ(board.DrvRingStation(3, "2000"), 0);
    EXPECT_EQ(board.DrvStopRing(3), 0);
    EXPECT_EQ(board.DrvRingDone(3), 0);
    EXPECT_EQ(board.DrvIsRinging(3), 0);
    EXPECT_EQ(board.Channel(3).ringText, "");
}

TEST_F(SimBoardTest, CutLineReadsLostAndComesBackFullyIdle)
{
    // Gives the trunk a call, a waiting key, a partner, a recording and a tone, so that the checks
    // after the restore show each of them gone.
    AnsweredCall(0);
    ASSERT_TRUE(board.PressKeys(0, "5"));
    ASSERT_EQ(board.DrvConnect(2, 10, 0, 10), 0);
    ASSERT_EQ(board.DrvRecordFile(0, ".\\cut.wav", "", 1, 0, 0, 0), 0);
    ASSERT_EQ(board.DrvStartTone(0, 1, 0, 0), 0);

    ASSERT_TRUE(board.CutLine(0));
    EXPECT_FALSE(board.CutLine(0));
    EXPECT_EQ(board.DrvLineState(0), kLineLost);
    EXPECT_EQ(board.DrvLineVoltage(0), 0);
    EXPECT_EQ(board.Channel(0).party, OutsideParty::None);
    EXPECT_FALSE(board.IncomingCall(0, std::nullopt)) << "no call reaches a cut line";

    ASSERT_TRUE(board.LiftHandset(3));
    ASSERT_TRUE(board.CutLine(3));
    EXPECT_EQ(board.DrvLineState(3), kLineLost);

    // Two seconds is well past the 800 ms at which a hang-up reaches its full release count, so
    // the 0 read after the restore shows that the cut call left none.
    AdvanceBy(2000);
    ASSERT_TRUE(board.RestoreLine(0));
    const SimChannelState trunk = board.Channel(0);
    EXPECT_EQ(trunk.lineState, kLineIdle);
    EXPECT_FALSE(trunk.offHook);
    EXPECT_FALSE(trunk.tone);
    EXPECT_FALSE(trunk.recording);
    EXPECT_EQ(trunk.connectedTo, -1);
    EXPECT_EQ(board.Channel(2).connectedTo, -1) << "the partner is parted too";
    EXPECT_EQ(trunk.dtmfWaiting, 0);
    EXPECT_EQ(board.DrvReleaseCount(0), 0);
    EXPECT_EQ(board.DrvLineVoltage(0), -48);
    EXPECT_TRUE(std::filesystem::exists(folder / "cut.wav")) << "the recording was finished";

    ASSERT_TRUE(board.RestoreLine(3));
    EXPECT_EQ(board.DrvLineState(3), kLineIdle) << "the handset is back on hook";
}

TEST_F(SimBoardTest, DialOutRingsTheOutsidePartyWhoAnswersKeysAndHangsUp)
{
    EXPECT_NE(board.DrvDialOut(1, "555#", "02012345678", 0, 0), 0) << "the trunk is not seized";
    EXPECT_EQ(board.Channel(1).party, OutsideParty::None);

    ASSERT_EQ(board.DrvOffHook(1), 0);
    EXPECT_EQ(board.DrvLineState(1), kLineOffHook);
    // The trailing '#' is dropped from dialledDigits but kept in dialledRaw: "555#" gives "555"
    // and "555#".
    ASSERT_EQ(board.DrvDialOut(1, "555#", "02012345678", 0, 0), 0);
    // This is a copy taken before the answer, so later checks ask the board again.
    SimChannelState trunk = board.Channel(1);
    EXPECT_EQ(trunk.party, OutsideParty::Dialled);
    EXPECT_EQ(trunk.dialledDigits, "555");
    EXPECT_EQ(trunk.dialledRaw, "555#");
    EXPECT_EQ(trunk.dialCallingNumber, "02012345678");
    EXPECT_FALSE(board.PressKeys(1, "1")) << "the called party has not answered";

    ASSERT_TRUE(board.AnswerDialOut(1));
    EXPECT_FALSE(board.AnswerDialOut(1));
    EXPECT_EQ(board.Channel(1).party, OutsideParty::AnsweredDialOut);
    ASSERT_TRUE(board.PressKeys(1, "7"));
    char buffer[33] = {};
    ASSERT_EQ(board.DrvGetDtmf(1, buffer, 1, 1), 1);
    EXPECT_STREQ(buffer, "7");

    ASSERT_TRUE(board.FarEndHangup(1));
    AdvanceBy(800);
    EXPECT_EQ(board.DrvReleaseCount(1), 2);
    ASSERT_EQ(board.DrvOnHook(1), 0);
    EXPECT_EQ(board.DrvReleaseCount(1), 0);
    EXPECT_EQ(board.Channel(1).dialledDigits, "555") << "the last dial-out stays visible";
}

// FarEndHangup also works on a party that is only dialled, and the release count then rises as
// after an answered call: 1000 ms is past both steps, giving 2.
TEST_F(SimBoardTest, DialledPartyMayHangUpWithoutAnswering)
{
    ASSERT_EQ(board.DrvOffHook(0), 0);
    ASSERT_EQ(board.DrvDialOut(0, "8", "02012345678", 0, 0), 0);
    ASSERT_TRUE(board.FarEndHangup(0));
    AdvanceBy(1000);
    EXPECT_EQ(board.DrvReleaseCount(0), 2);
}

TEST_F(SimBoardTest, ConnectJoinsAndDisconnectParts)
{
    ASSERT_EQ(board.DrvConnect(2, 7, 0, 7), 0);
    EXPECT_EQ(board.Channel(2).connectedTo, 0);
    EXPECT_EQ(board.Channel(0).connectedTo, 2);

    // No DrvDisconnect comes first: the new connection itself drops the old one on both sides, so
    // channel 0 points to 3 and channel 2 reads -1, which means no partner.
    ASSERT_EQ(board.DrvConnect(3, 10, 0, 10), 0);  // the trunk moves on to another extension
    EXPECT_EQ(board.Channel(0).connectedTo, 3);
    EXPECT_EQ(board.Channel(2).connectedTo, -1);

    // Naming one end is enough to part both.
    ASSERT_EQ(board.DrvDisconnect(3), 0);
    EXPECT_EQ(board.Channel(3).connectedTo, -1);
    EXPECT_EQ(board.Channel(0).connectedTo, -1);
}

}  // namespace
}  // namespace switchboard::testing
