/*
 * Checks ParseScript and ParseSecondsAsMs on text alone: no board is built and no command is run.
 * The script tests pass text and a default board size, then look at either the parsed commands or
 * the error, which carries a line number and a message. ParseOne is the short way for single valid
 * lines; the tests of refusals and line numbers call ParseScript directly because they need the
 * whole result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/ScenarioScript.h"

namespace switchboard::runner {
namespace {

// Scripts without a board command may thus name channels 0 to 7; the refusals of channels 8 and 9
// below depend on it.
constexpr int kDefaultBoard = 8;

ScriptCommand ParseOne(const std::string& line)
{
    const ParsedScript parsed = ParseScript(line, kDefaultBoard);
    EXPECT_FALSE(parsed.error) << line << ": " << (parsed.error ? parsed.error->message : "");
    EXPECT_EQ(parsed.commands.size(), 1u) << line;
    // The EXPECTs above record a failure but let the function go on, so an empty result must be
    // handled here: front() on an empty vector is undefined.
    return parsed.commands.empty() ? ScriptCommand{} : parsed.commands.front();
}

TEST(ScenarioScriptTest, ReadsTheArgumentsOfEachCommand)
{
    const ScriptCommand wait = ParseOne("wait 2.25");
    EXPECT_EQ(wait.kind, CommandKind::Wait);
    EXPECT_EQ(wait.durationMs, 2250);

    const ScriptCommand keys = ParseOne("keys 4 0*#9");
    EXPECT_EQ(keys.channel, 4);
    EXPECT_EQ(keys.text, "0*#9");
    EXPECT_EQ(keys.durationMs, kDefaultKeyGapMs);
    // An explicit gap of 0 stays 0 and is not taken for a missing argument, which would give the
    // default gap.
    EXPECT_EQ(ParseOne("keys 4 12 0").durationMs, 0);

    const ScriptCommand anonymous = ParseOne("call 0 -");
    // A lone dash stands for a call without caller ID: the flag is set and the text stays empty,
    // so the dash does not pass as a number.
    EXPECT_TRUE(anonymous.noCallerId);
    EXPECT_EQ(anonymous.text, "");
    EXPECT_FALSE(ParseOne("call 0 13800138000").noCallerId);

    const ScriptCommand until = ParseOne("until 3 AwaitChoice");
    // State names become numbers during parsing: AwaitChoice is 4 here and AwaitHangup is 20
    // further down, so renumbering the states breaks these lines.
    EXPECT_EQ(until.state, 4);
    EXPECT_EQ(until.durationMs, kDefaultUntilLimitMs);
    // The word quiet takes the place of a state name and sets a flag instead; the seconds after it
    // are still the limit.
    EXPECT_TRUE(ParseOne("until 3 quiet 2").untilQuiet);
    EXPECT_EQ(ParseOne("until 3 quiet 2").durationMs, 2000);

    // The rest of the line is the expected text, trimmed; "" is the empty cell.
    const ScriptCommand cell = ParseOne("expect 5 3   内线 通话中  ");
    EXPECT_EQ(cell.column, 3);
    EXPECT_EQ(cell.text, "内线 通话中");
    EXPECT_EQ(ParseOne("expect 5 10 \"\"").text, "");

    const ScriptCommand connected = ParseOne("expect-board 4 connected 0");
    EXPECT_EQ(connected.check, BoardCheck::Connected);
    EXPECT_EQ(connected.otherChannel, 0);
    EXPECT_EQ(ParseOne("expect-board 4 playing ..\\..\\demowav\\select.wav").text,
              "..\\..\\demowav\\select.wav");
    EXPECT_EQ(ParseOne("expect-state 7 AwaitHangup").state, 20);
    EXPECT_EQ(ParseOne("open-error 找不到 板卡").text, "找不到 板卡");
}

TEST(ScenarioScriptTest, SkipsBlankLinesAndCommentsAndKeepsLineNumbers)
{
    const ParsedScript parsed =
        ParseScript("# a scenario\n\n  start\r\n   # indented comment\nwait 1\n", kDefaultBoard);
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[0].line, 3);
    EXPECT_EQ(parsed.commands[0].source, "start");
    EXPECT_EQ(parsed.commands[1].line, 5);
}

TEST(ScenarioScriptTest, BoardSetsTheChannelsLaterLinesMayName)
{
    // Ten types give channels 0 to 9, so call 9 passes although the default board would refuse it.
    // Two types leave channels 0 and 1, so call 2 is refused, on its own line and not on the
    // board's.
    const ParsedScript wider =
        ParseScript("board 2,2,2,2,2,2,2,2,2,1\ncall 9 123\n", kDefaultBoard);
    EXPECT_FALSE(wider.error);
    const ParsedScript narrower = ParseScript("board 2,1\ncall 2 123\n", kDefaultBoard);
    ASSERT_TRUE(narrower.error);
    EXPECT_EQ(narrower.error->line, 2);
}

TEST(ScenarioScriptTest, RefusesWhatCannotRunNamingTheLine)
{
    struct Case {
        const char* script;
        int line;
        // A part of the error text, looked for anywhere in it, so a row may give just the words
        // that matter.
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"start\ndial 4 2001\n", 2, "unknown command \"dial\""},
        {"call 8 1\n", 1, "channel 8 is outside the board (channels 0 to 7)"},
        {"lift four\n", 1, "channel \"four\" is not a channel number"},
        {"lift -1\n", 1, "is not a channel number"},
        {"lift\n", 1, "missing the channel"},
        {"call 0\n", 1, "missing the caller ID"},
        {"keys 4\n", 1, "missing the keys"},
        {"keys 4 12a\n", 1, "not a key"},
        {"keys 4 12 x\n", 1, "\"x\" is not a number of seconds"},
        {"wait\n", 1, "missing the seconds"},
        {"wait -1\n", 1, "is not a number of seconds"},
        {"wait 0.0001\n", 1, "is not a number of seconds"},
        {"wait 1s\n", 1, "is not a number of seconds"},
        {"start now\n", 1, "unexpected \"now\""},
        {"until 0 Talking\n", 1, "unknown call state \"Talking\""},
        {"expect 0 11 x\n", 1, "column \"11\" is not a column"},
        {"expect 0 3\n", 1, "missing the expected text"},
        {"expect-state 0\n", 1, "missing the call state"},
        {"expect-board 0 humming\n", 1, "unknown board check \"humming\""},
        {"expect-board 0 playing\n", 1, "missing FILE"},
        {"expect-board 0 connected 9\n", 1, "channel 9 is outside the board"},
        {"expect-board 0 tone loud\n", 1, "unexpected \"loud\""},
        {"expect-file\n", 1, "missing the file path"},
        {"say 0\n", 1, "missing the audio file"},
        {"open-error\n", 1, "missing the error text"},
        {"board 2,x\n", 1, "bad channel types \"2,x\""},
        {"start\nwait 1\nboard 2,1\n", 3, "board after start"},
        {"start\nclose\nstart\n", 3, "start after close"},
        {"start\n\nwait 86400.001\n", 3, "86400.001 s is more than one virtual day (86400 s)"},
        {"wait 99999999\n", 1, "99999999 s is more than one virtual day"},
        {"until 0 TrunkIdle 31536000\n", 1, "31536000 s is more than one virtual day"},
        {"keys 4 1 100000\n", 1, "100000 s is more than one virtual day"},
        {"keys 4 123 43200.001\n", 1, "the keys would take 86400.002 s, more than one virtual day (86400 s)"},
        // Nothing to run: line 0, the script as a whole.
        {"", 0, "the script holds no command"},
        {"\xEF\xBB\xBF# a comment\n\n   \n", 0, "the script holds no command"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ParsedScript parsed = ParseScript(c.script, kDefaultBoard);
        // The lines below dereference the error, so the test must stop here if a script parses;
        // the rows after that one are then not tried.
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
            << c.script << " gave: " << parsed.error->message;
    }
}

TEST(ScenarioScriptTest, AcceptsUpToOneVirtualDayPerCommand)
{
    // The limit is inclusive. Three keys have two gaps, so the last line takes 2 x 43200 = 86400
    // s, while the 43200.001 of the refusals comes to 86400.002 s.
    const ParsedScript parsed =
        ParseScript("wait 86400\nuntil 0 TrunkIdle 86400\nkeys 4 123 43200\n", kDefaultBoard);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_EQ(parsed.commands.size(), 3u);
    // For keys, durationMs is the gap and not the total, so this bound is loose for the third
    // command.
    for (const ScriptCommand& command : parsed.commands)
        EXPECT_LE(command.durationMs, kLongestCommandMs);
}

// A script saved with a byte-order mark reads as without one: the mark is no part of the
// first command, and the line numbers stay.
TEST(ScenarioScriptTest, SkipsAByteOrderMark)
{
    for (const char* script :
         {"\xEF\xBB\xBFstart\nwait 1\n", "\xEF\xBB\xBF# comment\nstart\nwait 1\n"}) {
        const ParsedScript parsed = ParseScript(script, kDefaultBoard);
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        ASSERT_EQ(parsed.commands.size(), 2u);
        EXPECT_EQ(parsed.commands[0].kind, CommandKind::Start);
        EXPECT_EQ(parsed.commands[1].line, parsed.commands[0].line + 1);
    }
    const ParsedScript later = ParseScript("start\n\xEF\xBB\xBFwait 1\n", kDefaultBoard);
    ASSERT_TRUE(later.error) << "only at the start of the script";
    EXPECT_EQ(later.error->line, 2);
}

TEST(ScenarioScriptTest, ReadsSecondsToTheMillisecond)
{
    struct Case {
        const char* text;
        std::int64_t ms;
    };
    // clang-format off
    const Case valid[] = {
        {"0", 0}, {"15", 15000}, {"0.1", 100}, {".5", 500}, {"2.", 2000}, {"1.234", 1234},
    };
    // clang-format on
    for (const Case& c : valid)
        EXPECT_EQ(ParseSecondsAsMs(c.text), std::optional<std::int64_t>(c.ms)) << c.text;
    // A digit on one side of the point is enough, but a bare point is refused. So is 0.0005, finer
    // than a millisecond: it is not rounded.
    for (const char* text : {"", ".", "-1", "+1", "1e3", "1.2.3", "1,5", "0.0005"})
        EXPECT_FALSE(ParseSecondsAsMs(text)) << text;
}

}  // namespace
}  // namespace switchboard::runner
