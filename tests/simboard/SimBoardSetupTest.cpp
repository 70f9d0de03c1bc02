// Opening the board, its layout from the environment, and calls the board refuses.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/VirtualClock.h"
#include "tests/simboard/SimBoardFixture.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace switchboard::testing {
namespace {

#ifdef _WIN32
// Builds simulated boards and checks their starting state and their refusals. The environment
// tests run in a fixture that clears the two board variables before each test and restores them
// afterwards, so MakeSimBoardFromEnvironment sees only what the test itself sets. The other tests
// need no environment: they pass type codes straight to SimBoard, or texts straight to
// ParseChannelLayout. Refusals are checked twice over, by the returned value and by what the call
// left untouched.
std::wstring Wide(const char* utf8)
{
    // One wide unit per UTF-8 byte is always room enough: a character of four bytes becomes two
    // units, shorter ones become one. The resize then trims to the count really written; for an
    // empty text that count is 0.
    std::wstring wide(std::strlen(utf8), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(std::strlen(utf8)), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}
#endif

// The variable as a person sets it; on Windows in wide characters, as the board reads it.
void SetVariable(const char* name, const char* value)
{
#ifdef _WIN32
    // The Windows runtime removes a variable that is given an empty value, so null is passed on as
    // an empty text.
    _wputenv_s(Wide(name).c_str(), Wide(value != nullptr ? value : "").c_str());
#else
    if (value != nullptr) {
        // The 1 lets setenv replace a value that is already there.
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

// Sets the board's variables for one test and puts back what was there.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"SWITCHBOARD_SIM_CHANNELS", "SWITCHBOARD_SIM_OPEN_ERROR"}) {
            const char* value = std::getenv(name);
            // The value is copied before the variable is cleared, because the pointer from getenv
            // may not survive a change to the environment. The flag keeps a variable that was set
            // but empty apart from one that was not set.
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
            SetVariable(name, nullptr);
        }
    }
    void TearDown() override
    {
        for (const auto& variable : saved) {
            SetVariable(variable.name, variable.wasSet ? variable.value.c_str() : nullptr);
        }
    }
    struct Saved {
        // Points at a string literal from SetUp, so it stays valid without a copy.
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

std::vector<int> TypesOf(SimBoard& board)
{
    // Starts at 0 so that a failed count call gives an empty list instead of a loop over a random
    // number. The check is an EXPECT because ASSERT macros cannot be used in a function that
    // returns a value.
    std::int16_t count = 0;
    EXPECT_EQ(board.DrvGetChannelCount(&count), 0);
    std::vector<int> types;
    for (int ch = 0; ch < count; ++ch) types.push_back(board.DrvGetChannelType(ch));
    return types;
}

TEST_F(EnvironmentTest, DefaultBoardIsFourTrunksAndFourExtensionsThatOpen)
{
    // Starts non-empty to prove that a successful call clears the text rather than leaving it
    // alone.
    std::string problem = "stale";
    auto board = MakeSimBoardFromEnvironment(&problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(TypesOf(*board), (std::vector<int>{2, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(board->DrvOpen("", ""), 0);
    EXPECT_TRUE(board->IsOpen());
}

TEST_F(EnvironmentTest, LayoutAndOpenErrorComeFromTheEnvironment)
{
    SetVariable("SWITCHBOARD_SIM_CHANNELS", "2, 1,7,255,0,9");
    SetVariable("SWITCHBOARD_SIM_OPEN_ERROR", "板卡未找到");
    std::string problem;
    auto board = MakeSimBoardFromEnvironment(&problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(TypesOf(*board), (std::vector<int>{2, 1, 7, 255, 0, 9}));

    EXPECT_NE(board->DrvOpen("", ""), 0);
    EXPECT_FALSE(board->IsOpen());
    char text[128];
    // The fill leaves no zero in the buffer, so the comparison below holds only if the board ends
    // the text itself.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(board->DrvGetErrorText(text, 128), 0);
    EXPECT_STREQ(text, "板卡未找到");

    // The same board now opens: the error is looked up at each DrvOpen, not fixed when the board
    // is made.
    board->SetOpenError("");
    EXPECT_EQ(board->DrvOpen("", ""), 0);
}

TEST_F(EnvironmentTest, MalformedLayoutFallsBackToTheDefaultAndSaysWhy)
{
    SetVariable("SWITCHBOARD_SIM_CHANNELS", "2,x,1");
    std::string problem;
    auto board = MakeSimBoardFromEnvironment(&problem);
    // One bad entry discards the whole layout; the board does not keep the valid 2 and 1 around
    // it.
    EXPECT_EQ(TypesOf(*board), SimBoard::DefaultChannelTypes());
    EXPECT_NE(problem.find("SWITCHBOARD_SIM_CHANNELS"), std::string::npos) << problem;
    EXPECT_NE(problem.find("\"x\""), std::string::npos) << problem;
}

TEST(ChannelLayoutTest, ParsesTypeCodesAndRefusesAnythingElse)
{
    // Makes 257 entries, one plus 256 more. Each is a valid code, so only their number can be the
    // reason for the refusal.
    const std::string tooMany = [] {
        std::string text = "1";
        for (int i = 0; i < 256; ++i) text += ",1";
        return text;
    }();
    const struct {
        std::string text;
        bool valid;
        std::vector<int> types;
    } cases[] = {
        {"2,2,2,2,1,1,1,1", true, {2, 2, 2, 2, 1, 1, 1, 1}},
        {" 3 ,\t1", true, {3, 1}},
        {"65535", true, {65535}},
        {"", false, {}},
        {"2,,1", false, {}},
        {"2,1,", false, {}},
        {"-1", false, {}},
        {"65536", false, {}},
        {"1x", false, {}},
        {"99999999999999999999", false, {}},
        {tooMany, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        // The 42 is a marker: a failed parse must leave it in place, and a successful one must
        // replace it rather than append to it.
        std::vector<int> types = {42};
        std::string problem;
        EXPECT_EQ(ParseChannelLayout(c.text, types, problem), c.valid);
        EXPECT_EQ(types, c.valid ? c.types : std::vector<int>{42}) << "left alone on failure";
        EXPECT_EQ(problem.empty(), c.valid);
    }
}

TEST(VirtualClockTest, GivesWholeSecondsOfTheBoardsTime)
{
    SimBoard board({2});
    // The clock reads the board through a reference, so the board is declared first and outlives
    // it.
    VirtualClock clock([&board] { return board.NowMs(); });
    // Later checks compare with this reading, so they do not depend on where the clock's seconds
    // begin. Part seconds are dropped: 999 ms still reads as start, 1000 ms as start + 1.
    const std::int64_t start = clock.Now();
    board.AdvanceTo(999);
    EXPECT_EQ(clock.Now(), start);
    board.AdvanceTo(1000);
    EXPECT_EQ(clock.Now(), start + 1);
    board.AdvanceTo(500);  // time never runs back
    EXPECT_EQ(board.NowMs(), 1000);
    EXPECT_EQ(clock.Now(), start + 1);
}

TEST(SimBoardBuffersTest, CallerIdAndErrorTextRespectTheirSizes)
{
    SimBoard board({2}, "0123456789");
    ASSERT_TRUE(board.IncomingCall(0, std::string("13800138000")));

    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The size here does not count the closing zero: with 4, the board writes four characters and
    // a zero, five bytes in all. The result is non-zero even though the buffer was written.
    EXPECT_NE(board.DrvGetCallerId(0, buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 5), std::string("1380\0", 5)) << "size characters, then a zero";
    EXPECT_EQ(buffer[5], 'x');

    board.DrvOpen("", "");
    std::memset(buffer, 'x', sizeof buffer);
    // Here the size does count the closing zero, so the same 4 yields three characters, and the
    // call returns 0.
    EXPECT_EQ(board.DrvGetErrorText(buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 4), std::string("012\0", 4))
        << "size - 1 characters, then a zero";
    EXPECT_EQ(buffer[4], 'x');
}

TEST(SimBoardRefusalTest, OutOfRangeChannelsAndNullBuffersChangeNothing)
{
    SimBoard board({2, 1});
    // One byte more than the 32 passed to DrvGetCallerId, for the zero it adds after them.
    char buffer[33] = {};
    // Valid channels are 0 and 1, so these are the nearest number on either side and one far
    // beyond.
    for (int ch : {-1, 2, 1000}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(board.DrvGetChannelType(ch), -1);
        EXPECT_EQ(board.DrvLineState(ch), -1);
        EXPECT_EQ(board.DrvReleaseCount(ch), -1);
        EXPECT_EQ(board.DrvSignalCount(ch), -1);
        EXPECT_EQ(board.DrvOffHook(ch), -1);
        EXPECT_EQ(board.DrvOnHook(ch), -1);
        EXPECT_EQ(board.DrvGetDtmf(ch, buffer, 1, 1), -1);
        EXPECT_EQ(board.DrvGetCallerId(ch, buffer, 32), -1);
        EXPECT_EQ(board.DrvPlayFile(ch, "x.wav", -1, 0, 0), -1);
        EXPECT_EQ(board.DrvQueuePlayFile(ch, "x.wav", -1, 0), -1);
        EXPECT_EQ(board.DrvPlayQueue(ch), -1);
        EXPECT_EQ(board.DrvRecordFile(ch, "x.wav", "", 1, 0, 0, 0), -1);
        EXPECT_EQ(board.DrvIsPlaying(ch), -1);
        EXPECT_EQ(board.DrvIsRecording(ch), -1);
        EXPECT_EQ(board.DrvIsOffHook(ch), -1);
        EXPECT_EQ(board.DrvIsRinging(ch), -1);
        EXPECT_EQ(board.DrvPlayTime(ch), -1);
        EXPECT_EQ(board.DrvRecordBytes(ch), -1);
        EXPECT_EQ(board.DrvLineVoltage(ch), -1);
        EXPECT_EQ(board.DrvStartTone(ch, 1, 0, 0), -1);
        EXPECT_EQ(board.DrvRingStation(ch, "1"), -1);
        // Each end of a connection is tried as the bad one, with a valid channel at the other.
        EXPECT_EQ(board.DrvConnect(1, 10, ch, 10), -1);
        EXPECT_EQ(board.DrvConnect(ch, 10, 0, 10), -1);
        EXPECT_EQ(board.DrvDisconnect(ch), -1);
        EXPECT_EQ(board.DrvDialOut(ch, "1#", "02012345678", 0, 0), -1);
        EXPECT_EQ(board.Channel(ch).type, -1);
    }
    // The refused connections named channel 1 as their valid end, and must not have left it half
    // joined.
    EXPECT_EQ(board.Channel(1).connectedTo, -1);

    // Gives channel 0 a caller number and a waiting key, so that the calls below are refused for
    // their null pointer and not because there is nothing to fetch.
    ASSERT_TRUE(board.IncomingCall(0, std::string("123")));
    ASSERT_EQ(board.DrvOffHook(0), 0);
    ASSERT_TRUE(board.PressKeys(0, "5"));
    EXPECT_EQ(board.DrvGetDtmf(0, nullptr, 1, 1), -1);
    EXPECT_EQ(board.Channel(0).dtmfWaiting, 1) << "the key is still there";
    EXPECT_EQ(board.DrvGetCallerId(0, nullptr, 32), -1);
    EXPECT_EQ(board.DrvGetErrorText(nullptr, 128), -1);
    EXPECT_EQ(board.DrvGetChannelCount(nullptr), -1);
    EXPECT_EQ(board.DrvPlayFile(0, nullptr, -1, 0, 0), -1);
    EXPECT_EQ(board.DrvQueuePlayFile(0, nullptr, -1, 0), -1);
    EXPECT_EQ(board.DrvRecordFile(0, nullptr, "", 1, 0, 0, 0), -1);
    EXPECT_EQ(board.DrvRingStation(1, nullptr), -1);
    EXPECT_EQ(board.DrvIsRinging(1), 0);
    // Puts the line back on hook first, so the dial-out is not tried on a call still in progress.
    EXPECT_EQ(board.DrvOnHook(0), 0);
    EXPECT_EQ(board.DrvDialOut(0, nullptr, "02012345678", 0, 0), -1);
}

TEST(SimBoardOtherChannelsTest, DigitalTrunksCallWithoutVoltageAndOtherTypesStayIdle)
{
    SimBoard board({5, 0, 255, 9});
    // Type 5 takes a call and rings like a trunk, yet its line voltage stays 0, so voltage cannot
    // serve as the sign of ringing there.
    ASSERT_TRUE(board.IncomingCall(0, std::string("8")));
    EXPECT_EQ(board.DrvLineState(0), kLineRinging);
    EXPECT_EQ(board.DrvLineVoltage(0), 0);
    for (int ch : {1, 2, 3}) {
        SCOPED_TRACE(ch);
        // Types 0, 255 and 9 refuse every outside event tried here, and the line state and signal
        // count show that the refusals left no trace.
        EXPECT_FALSE(board.IncomingCall(ch, std::nullopt));
        EXPECT_FALSE(board.LiftHandset(ch));
        EXPECT_FALSE(board.CutLine(ch));
        EXPECT_EQ(board.DrvLineState(ch), kLineIdle);
        EXPECT_EQ(board.DrvSignalCount(ch), 0);
    }
}

}  // namespace
}  // namespace switchboard::testing
