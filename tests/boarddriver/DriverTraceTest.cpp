// The text of a driver call, shared by the fake driver and the trace, and the tracing driver
// that passes every call on and writes it with its result and what it put in a buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "boarddriver/DriverCallText.h"
#include "boarddriver/TracingDriver.h"
#include "callcontrol/VoiceFiles.h"
#include "tests/support/FakeDriver.h"

namespace switchboard {
namespace {

using testing::FakeDriver;

TEST(DriverCallText, WritesTheArgumentsTheProgramGaveAndNoBuffers)
{
    char buffer[kDtmfBufferSize] = {};
    std::int16_t count = 0;
    struct Case {
        std::string text;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {DriverCallText("DrvClose", {}), "DrvClose()"},
        {DriverCallText("DrvOpen", {"", ""}), R"(DrvOpen("",""))"},
        {DriverCallText("DrvPlayFile", {0, voice::Select, -1, 0, 0}),
         R"(DrvPlayFile(0,"..\..\demowav\select.wav",-1,0,0))"},
        {DriverCallText("DrvRingStation", {2, static_cast<const char*>(nullptr)}),
         "DrvRingStation(2,NULL)"},
        {DriverCallText("DrvRingStation", {2, "say \"hi\"\n"}),
         R"(DrvRingStation(2,"say "hi"\x0A"))"},
        {DriverCallText("DrvGetDtmf", {0, buffer, 1, 1}), "DrvGetDtmf(0,1,1)"},
        {DriverCallText("DrvGetCallerId", {255, buffer, 32}), "DrvGetCallerId(255,32)"},
        {DriverCallText("DrvGetErrorText", {buffer, 128}), "DrvGetErrorText(128)"},
        {DriverCallText("DrvGetChannelCount", {&count}), "DrvGetChannelCount()"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(QuotedDriverText, StopsAtTheFirstZeroOrTheGivenLength)
{
    EXPECT_EQ(QuotedDriverText("2001#"), "\"2001#\"");
    EXPECT_EQ(QuotedDriverText("2001#", 3), "\"200\"");
    const char zeroInside[] = {'2', '0', '\0', '0', '1'};
    EXPECT_EQ(QuotedDriverText(zeroInside, sizeof zeroInside), "\"20\"");
    EXPECT_EQ(QuotedDriverText("\x7f\t\xE5\xAE\x8B"), "\"\\x7F\\x09\xE5\xAE\x8B\"");
    EXPECT_EQ(QuotedDriverText(nullptr), "NULL");
}

class TracingDriverTest : public ::testing::Test {
protected:
    FakeDriver board;
    std::ostringstream out;
    int ticks = 0;
    TracingDriver tracer{board, out, [this] { return std::to_string(++ticks) + ".000"; }};
};

TEST_F(TracingDriverTest, WritesEachCallWithTheTimeItStartedAndItsResult)
{
    board.Channel(1).lineState = kLineRinging;
    EXPECT_EQ(tracer.DrvLineState(1), kLineRinging);
    EXPECT_EQ(tracer.DrvDialOut(0, "555#", "02012345678", 0, 0), 0);
    EXPECT_EQ(tracer.DrvRingStation(4, nullptr), 0);
    EXPECT_EQ(out.str(),
              "1.000 DrvLineState(1) = 3\n"
              "2.000 DrvDialOut(0,\"555#\",\"02012345678\",0,0) = 0\n"
              "3.000 DrvRingStation(4,NULL) = 0\n");
    // The calls reach the board as they were made: the trace's call is the fake's.
    EXPECT_EQ(board.calls,
              (testing::Calls{"DrvLineState(1)", R"(DrvDialOut(0,"555#","02012345678",0,0))",
                              "DrvRingStation(4,NULL)"}));
}

// A careless driver may fill a buffer to its last byte without a terminating zero: the trace
// reads no further than the buffer the program gives (the sanitizers would see it).
TEST_F(TracingDriverTest, ShowsWhatTheDriverPutInABufferReadingNoFurther)
{
    board.channelCount = 5;
    board.Channel(0).keys = {std::string(40, '7')};
    board.Channel(0).callerIdResult = 1;
    board.Channel(0).callerId = std::string(40, '8');
    board.errorTextFillsBuffer = true;

    std::int16_t count = 0;
    EXPECT_EQ(tracer.DrvGetChannelCount(&count), 0);
    EXPECT_EQ(count, 5);
    char digits[kDtmfBufferSize] = {};
    EXPECT_EQ(tracer.DrvGetDtmf(0, digits, 1, 1), 40);
    char callerId[33] = {};
    EXPECT_EQ(tracer.DrvGetCallerId(0, callerId, 32), 1);
    char errorText[128];
    EXPECT_EQ(tracer.DrvGetErrorText(errorText, 128), 0);
    std::fill(std::begin(digits), std::end(digits), '\0');  // as the program clears it
    EXPECT_EQ(tracer.DrvGetDtmf(1, digits, 1, 1), 0);

    std::istringstream lines(out.str());
    std::string line;
    const std::string expected[] = {
        "1.000 DrvGetChannelCount() = 0 5",
        "2.000 DrvGetDtmf(0,1,1) = 40 \"" + std::string(kDtmfBufferSize, '7') + "\"",
        "3.000 DrvGetCallerId(0,32) = 1 \"" + std::string(32, '8') + "\"",
        "4.000 DrvGetErrorText(128) = 0 \"" + std::string(128, 'E') + "\"",
        "5.000 DrvGetDtmf(1,1,1) = 0 \"\"",
    };
    for (const std::string& want : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, want);
    }
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(TracingDriver, CanOwnTheDriverItPassesCallsTo)
{
    auto board = std::make_unique<FakeDriver>();
    FakeDriver& fake = *board;
    std::ostringstream out;
    TracingDriver tracer(std::move(board), out, [] { return std::string("12.300"); });
    tracer.DrvClose();
    EXPECT_EQ(out.str(), "12.300 DrvClose() = 0\n");
    EXPECT_EQ(fake.calls, testing::Calls{"DrvClose()"});
}

}  // namespace
}  // namespace switchboard
