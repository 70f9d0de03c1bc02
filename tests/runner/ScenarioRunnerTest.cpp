#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"
#include "runner/ScenarioRunner.h"
#include "runner/ScenarioScript.h"
#include "simboard/SimBoard.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif
#include "tests/support/WavFile.h"

namespace switchboard::runner {
namespace {

namespace fs = std::filesystem;

using testing::MakeUnsayableFiles;
using testing::UnsayableFile;
using testing::WriteWav;

// A program folder of its own, two levels below a demowav folder with a welcome prompt, as
// the real layout is; the test runs in it.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path folder;
    fs::path previousDirectory;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("switchboard-runner-test-" + std::string(info->name()));
        fs::remove_all(root);
        folder = root / "build" / "bin";
        fs::create_directories(folder);
        fs::create_directories(root / "demowav");
        WriteWav(root / "demowav" / "welcome.wav", 3);
        WriteWav(folder / "voice.wav", 2);
        previousDirectory = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previousDirectory);
        fs::remove_all(root);
    }

    struct Result {
        int status = -1;
        std::string out, err;
        std::int64_t endMs = 0;
    };

    Result Run(const std::string& script, bool trace = false)
    {
        Result result;
        const ParsedScript parsed = ParseScript(script, 8);
        if (parsed.error) {
            result.err = parsed.error->message;
            result.status = kCannotRun;
            return result;
        }
        std::ostringstream out, err;
        RunnerOptions options{"test.scn", folder.string(), trace, "02012345678"};
        ScenarioRunner runner(std::make_unique<SimBoard>(SimBoard::DefaultChannelTypes()), options,
                              out, err);
        result.status = runner.Run(parsed.commands);
        result.out = out.str();
        result.err = err.str();
        result.endMs = runner.Board().NowMs();
        return result;
    }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

[[maybe_unused]] std::string Contents(const fs::path& path)  // not every platform uses it
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

TEST_F(ScenarioRunnerTest, TicksFallEveryTenthOfASecondAfterStart)
{
    // Start pressed at 0.250: the first tick is at 0.350, none before.
    const Result result = Run("wait 0.25\nstart\nwait 0.3\n", true);
    ASSERT_EQ(result.status, kScenarioPassed) << result.err;
    EXPECT_FALSE(Contains(result.out, "0.250 DrvLineVoltage(0)"));
    EXPECT_TRUE(Contains(result.out, "0.350 DrvLineVoltage(0) = -48\n"));
    EXPECT_TRUE(Contains(result.out, "0.450 DrvLineState(0) = 0\n"));
    EXPECT_TRUE(Contains(result.out, "0.550 DrvLineState(7) = 0\n"));
    EXPECT_FALSE(Contains(result.out, "0.650"));
}

// The comment above a step is printed once, ahead of the next list shown, so a demo narrates
// itself; a comment block followed by a blank line belongs to no step.
TEST_F(ScenarioRunnerTest, ShowPrintsTheLatestStepsCommentAheadOfTheList)
{
    const Result result =
        Run("# The demo.\n\n# Start: every channel idle.\n# Two lines.\nstart\n"
            "wait 0.1\nshow\nshow\n");
    ASSERT_EQ(result.status, kScenarioPassed) << result.err;
    EXPECT_FALSE(Contains(result.out, "The demo."));
    const std::string narrated = "# Start: every channel idle.\n# Two lines.\n--- 0.100 s ---\n";
    EXPECT_EQ(result.out.find(narrated), 0u) << result.out;
    EXPECT_EQ(result.out.find("Two lines.", narrated.size()), std::string::npos);
}

TEST_F(ScenarioRunnerTest, ACommandActsAfterTheTickOfItsInstant)
{
    // At 0.1 the first tick writes the state column; the expect at that instant sees it.
    EXPECT_EQ(Run("start\nwait 0.1\nexpect 0 3 空闲\n").status, kScenarioPassed);
    EXPECT_EQ(Run("start\nwait 0.09\nexpect 0 3 \"\"\n").status, kScenarioPassed);
}

TEST_F(ScenarioRunnerTest, KeysAreSpacedByTheGapWithNothingAfterTheLast)
{
    const std::string lifted = "start\nlift 4\nwait 0.2\n";
    EXPECT_EQ(Run(lifted + "keys 4 2000\n").endMs, 200 + 1500);
    EXPECT_EQ(Run(lifted + "keys 4 2000 0.25\n").endMs, 200 + 750);
    EXPECT_EQ(Run(lifted + "keys 4 2000 0\n").endMs, 200);
    // Four keys 0.5 s apart reach the extension one by one; 2000 rings channel 4 itself: busy.
    EXPECT_EQ(
        Run(lifted + "keys 4 2000\nwait 0.2\nexpect 4 4 2000\nexpect-state 4 AwaitHangup\n").status,
        kScenarioPassed);
}

TEST_F(ScenarioRunnerTest, UntilReturnsAtOnceWhenTheConditionHolds)
{
    const Result held = Run("start\nwait 0.1\nuntil 0 TrunkIdle\n");
    EXPECT_EQ(held.status, kScenarioPassed);
    EXPECT_EQ(held.endMs, 100);

    const Result reached = Run("start\nwait 0.1\ncall 0 1\nuntil 0 PlayPrompt 1\n");
    EXPECT_EQ(reached.status, kScenarioPassed) << reached.err;
    EXPECT_EQ(reached.endMs, 300);  // answered at 0.2, the welcome started at 0.3
}

TEST_F(ScenarioRunnerTest, UntilThatTimesOutFailsLikeAnExpect)
{
    const Result result = Run("start\nwait 0.1\n\nuntil 4 StationTalk 2\nexpect 0 3 never\n");
    EXPECT_EQ(result.status, kExpectFailed);
    EXPECT_EQ(result.endMs, 2100);
    EXPECT_TRUE(Contains(result.err, "test.scn:4: until 4 StationTalk 2\n")) << result.err;
    EXPECT_TRUE(Contains(result.err, "expected: StationTalk within 2.000 s")) << result.err;
    EXPECT_TRUE(Contains(result.err, "found:    StationIdle at 2.100 s")) << result.err;
}

TEST_F(ScenarioRunnerTest, AFailedExpectStopsTheRunAndSaysWhatItFound)
{
    const Result result = Run("start\nwait 0.1\nexpect 4 2 2001\nwait 5\n");
    EXPECT_EQ(result.status, kExpectFailed);
    EXPECT_EQ(result.endMs, 100);
    EXPECT_EQ(result.err,
              "test.scn:3: expect 4 2 2001\n  expected: \"2001\"\n  found:    \"2000\"\n");
    EXPECT_EQ(Run("expect 0 0 0\n").status, kExpectFailed);  // no rows before Start
    EXPECT_EQ(Run("expect-state 0 TrunkIdle\n").status, kExpectFailed);
}

TEST_F(ScenarioRunnerTest, PlayingMatchesByFileNameOrByTheWholePath)
{
    const std::string answered = "start\nwait 0.1\ncall 0 1\nwait 0.2\n";
    for (const char* file :
         {"welcome.wav", "..\\..\\demowav\\welcome.wav", "../../demowav/welcome.wav"})
        EXPECT_EQ(Run(answered + "expect-board 0 playing " + file + "\n").status, kScenarioPassed)
            << file;
    for (const char* file : {"select.wav", "demowav/welcome.wav", "elcome.wav"})
        EXPECT_EQ(Run(answered + "expect-board 0 playing " + file + "\n").status, kExpectFailed)
            << file;
}

TEST_F(ScenarioRunnerTest, RecordingsAreCheckedInTheProgramFolder)
{
    const std::string script =
        "start\nwait 0.1\nlift 4\nwait 0.2\nexpect-board 4 recording .\\UserCh2000.wav\n"
        "say 4 voice.wav\nwait 1\nhangup 4\nwait 0.2\nexpect-file UserCh2000.wav\n";
    EXPECT_EQ(Run(script).status, kScenarioPassed);
    EXPECT_TRUE(fs::is_regular_file(folder / "UserCh2000.wav"));
    const Result missing = Run("start\nexpect-file test.voc\n");
    EXPECT_EQ(missing.status, kExpectFailed);
    EXPECT_TRUE(Contains(missing.err, "found:    no such file"));
}

TEST_F(ScenarioRunnerTest, ASayOfAFileThatCannotBeReadCannotRunAndSaysWhy)
{
    for (const UnsayableFile& c : MakeUnsayableFiles(folder)) {
        const Result result = Run(std::string("start\n\nsay 0 ") + c.file + "\n");
        EXPECT_EQ(result.status, kCannotRun) << c.file;
        EXPECT_EQ(result.err.rfind("test.scn:3: cannot read the audio file \"" +
                                       std::string(c.file) + "\" (" + c.why,
                                   0),
                  0u)
            << result.err;
    }
}

// A listen's file is put in place when the listen ends, over whatever has that name by then.
// So a listen into a file that someone writes or plays, now or later in the run, cannot run:
// the files are compared as files, however the script spells them.
TEST_F(ScenarioRunnerTest, AListenIntoAFileInUseCannotRun)
{
    struct Case {
        const char* script;
        const char* refusal;  // of the last line
    };
    const Case cases[] = {
        {"start\nlisten 0 a.wav\nlisten 1 sub/../.\\a.wav\n", "the listen of line 2 writes it"},
        {"start\nlisten 0 .\\test.voc\n", "it is the voice message"},
        {"start\nlisten 0 ../../demowav/welcome.wav\n", "it is a prompt the program plays"},
        {"start\nlisten 0 ..\\..\\demowav\\Byebye.voc\n", "it is a prompt the program plays"},
        {"start\nlisten 0 switchover.wav\n", "it is a prompt the program plays"},
        {"start\nwait 0.1\ncall 0 1\nwait 0.2\nlisten 1 ../../demowav/welcome.wav\n",
         "it plays on channel 0"},
        {"start\nsay 4 voice.wav\nlisten 0 ./voice.wav\n", "the party on channel 4 speaks it"},
        {"start\nwait 0.1\nlift 4\nwait 0.2\nlisten 5 UserCh2000.wav\n",
         "a recording on channel 4 writes it"},
        {"start\nlisten 0 UserCh2003.wav\n", "the program records an extension's calls into"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.script);
        EXPECT_EQ(result.status, kCannotRun) << c.script;
        const std::string last = std::to_string(Occurrences(c.script, "\n"));
        EXPECT_EQ(result.err.rfind("test.scn:" + last + ": cannot listen into \"", 0), 0u)
            << result.err;
        EXPECT_TRUE(Contains(result.err, std::string("\": ") + c.refusal)) << result.err;
    }
    EXPECT_FALSE(fs::exists(folder / "test.voc"));
    EXPECT_FALSE(fs::exists(folder / "UserCh2003.wav"));
}

// The first listen keeps its file whole: the second, refused, does not cut it to its own length.
TEST_F(ScenarioRunnerTest, AListenRefusedLeavesTheFileOfTheFirstWhole)
{
    const Result result = Run("start\nwait 0.1\nlisten 0 a.wav\nwait 3\nlisten 1 a.wav\nwait 1\n");
    EXPECT_EQ(result.status, kCannotRun);
    EXPECT_EQ(audio::ReadAudioInfo((folder / "a.wav").string()).lengthMs, 3000);
}

// Success shows on the output too, not only in the exit status.
TEST_F(ScenarioRunnerTest, ARunThatPassedEndsWithALineThatSaysSo)
{
    const Result passed =
        Run("start\nwait 0.1\nexpect 0 3 空闲\nuntil 0 TrunkIdle\nexpect-state 4 "
            "StationIdle\nwait 1.5\n");
    ASSERT_EQ(passed.status, kScenarioPassed) << passed.err;
    EXPECT_EQ(passed.out, "test.scn: passed, 3 expectations held, 1.600 s of virtual time\n");
    EXPECT_TRUE(Contains(Run("wait 0.5\n").out, "test.scn: passed, 0 expectations held, 0.500 s"));
    EXPECT_FALSE(Contains(Run("start\nwait 0.1\nexpect 0 3 通话\n").out, "passed"));
    EXPECT_FALSE(Contains(Run("start\nsay 0 nowhere.wav\n").out, "passed"));
}

// Only the welcome is in the folder: the menu prompt plays for no time, and the runner says so
// on standard error once, however often it is played.
TEST_F(ScenarioRunnerTest, APromptThatCannotBeReadIsSaidOncePerFile)
{
    const std::string call = "call 0 1\nuntil 0 AwaitChoice 10\nhangup 0\nuntil 0 TrunkIdle 10\n";
    const Result result = Run("start\nwait 0.1\n" + call + call);
    ASSERT_EQ(result.status, kScenarioPassed) << result.err;
    EXPECT_EQ(Occurrences(result.err, "select.wav"), 1) << result.err;
    EXPECT_TRUE(Contains(result.err, "switchboard-sim: 3.") &&
                Contains(result.err,
                         ": cannot read the audio file \"..\\..\\demowav\\select.wav\" "
                         "(No such file or directory); it plays for no time\n"))
        << result.err;
    EXPECT_FALSE(Contains(result.err, "welcome.wav"));
}

#ifndef _WIN32  // Windows has no per-process file-size limit to fail the writes with
// The disk fills while a caller leaves a message: the runner notes it, the recording ends there
// and the call goes back to the menu as after any recording, and the message before it is kept.
TEST_F(ScenarioRunnerTest, AMessageTheDiskRefusesIsNotedAndTheOneBeforeItIsKept)
{
    WriteWav(folder / "test.voc", 2);
    const std::string before = Contents(folder / "test.voc");
    Result result;
    {
        const testing::FileSizeLimit limit(30'000);  // the first second of the message fits
        result =
            Run("start\nwait 0.1\ncall 0 1\nuntil 0 AwaitChoice 10\nsay 0 voice.wav\nkeys 0 1\n"
                "until 0 RecordMessage 10\nwait 1.5\nexpect-board 0 recording test.voc\n"
                "until 0 AwaitChoice 5\nexpect 0 7 1\n");
    }
    ASSERT_EQ(result.status, kScenarioPassed) << result.err << result.out;
    EXPECT_TRUE(Contains(result.out, "note: ") &&
                Contains(result.out,
                         ", channel 0: the recording \".\\test.voc\" failed "
                         "(File too large); an earlier file of that name is left as "
                         "it was\n"))
        << result.out;
    EXPECT_EQ(Contents(folder / "test.voc"), before);
}
#endif

TEST_F(ScenarioRunnerTest, AnActionWithoutEffectIsNotedAndTheRunGoesOn)
{
    const Result result = Run("start\nwait 0.1\nhangup 0\nkeys 4 1\nexpect 0 3 空闲\n");
    EXPECT_EQ(result.status, kScenarioPassed);
    EXPECT_TRUE(Contains(result.out, "note: test.scn:3: hangup 0: no effect")) << result.out;
    EXPECT_TRUE(Contains(result.out, "note: test.scn:4: keys 4 1: no effect")) << result.out;
}

TEST_F(ScenarioRunnerTest, AnOpenErrorFailsTheNextOpenOnly)
{
    const Result result = Run("open-error 没有板卡\nstart\nwait 1\nclose\n", true);
    EXPECT_EQ(result.status, kScenarioPassed);
    EXPECT_TRUE(Contains(result.out, "message box (switchboard): 没有板卡  [OK]\n"));
    EXPECT_FALSE(Contains(result.out, "DrvLineState"));  // no timer after a failed open
    EXPECT_TRUE(Contains(result.out, "0.000 DrvGetErrorText(128) = 0 \"没有板卡\"\n"));
    EXPECT_TRUE(Contains(result.out, "1.000 DrvClose() = 0\n"));  // Start was pressed

    const Result again = Run("open-error 没有板卡\nstart\nstart\nwait 0.1\nexpect 0 3 空闲\n");
    EXPECT_EQ(again.status, kScenarioPassed) << again.err;
}

TEST_F(ScenarioRunnerTest, CloseClosesTheDriverOnlyOnceStartWasPressed)
{
    EXPECT_FALSE(Contains(Run("wait 1\nclose\n", true).out, "DrvClose"));
    const Result started = Run("start\nwait 0.2\nclose\nwait 1\nshow\n", true);
    EXPECT_TRUE(Contains(started.out, "0.200 DrvClose() = 0\n"));
    EXPECT_FALSE(Contains(started.out, "0.300"));  // no ticks after the window closed
}

// Each call as the tests compare calls, then its result and what it put in a buffer.
TEST_F(ScenarioRunnerTest, TraceShowsEveryCallWithItsArgumentsAndResult)
{
    const Result result =
        Run("start\nwait 0.1\ncall 0 13800138000\nuntil 0 AwaitChoice\nkeys 0 5\nwait 0.1\n", true);
    EXPECT_TRUE(
        Contains(result.out, "0.000 DrvOpen(\"\",\"\") = 0\n0.000 DrvGetChannelCount() = 0 8\n"));
    EXPECT_TRUE(Contains(result.out, "0.000 DrvStationSetup(4,18) = 0\n"));
    EXPECT_TRUE(Contains(result.out, "0.200 DrvGetCallerId(0,32) = 11 \"13800138000\"\n"));
    EXPECT_TRUE(
        Contains(result.out, "0.300 DrvPlayFile(0,\"..\\..\\demowav\\welcome.wav\",-1,0,0) = 0\n"));
    EXPECT_TRUE(Contains(result.out, " DrvGetDtmf(0,1,1) = 1 \"5\"\n"));
}

TEST_F(ScenarioRunnerTest, BoardLaysOutTheChannelsBeforeStart)
{
    const Result result =
        Run("wait 0.5\nboard 1,2\nstart\nwait 0.1\nexpect 0 2 2000\nexpect 1 1 模拟外线\n");
    EXPECT_EQ(result.status, kScenarioPassed) << result.err;
    EXPECT_EQ(result.endMs, 600);  // the new board keeps the time
}

}  // namespace
}  // namespace switchboard::runner
