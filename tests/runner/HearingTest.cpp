// What the parties of a call hear and say, through the scenario runner and the files it
// writes: `listen` for what a party hears, the board's recordings for what a line carried.
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/ProgramFolder.h"
#include "runner/ScenarioRunner.h"
#include "runner/ScenarioScript.h"
#include "simboard/SimBoard.h"
#include "tests/simboard/SimBoardFixture.h"
#include "tests/support/SignalAnalysis.h"

namespace switchboard::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRate = 8000;
constexpr std::size_t kFrame = 400;  // 50 ms: every tone of the board starts on a poll, 100 ms

class HearingTest : public ::testing::Test {
protected:
    fs::path root, folder, previousFolder;

    void SetUp() override
    {
        previousFolder = fs::current_path();
        std::random_device random;
        root = fs::temp_directory_path() /
               ("hearing-test-" + std::to_string(random()) + std::to_string(random()));
        std::string problem;
        folder = LayOutProgramFolder(root, SWITCHBOARD_PROMPTS_DIR, problem);
        ASSERT_FALSE(folder.empty()) << problem;
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previousFolder);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Runs a script on the default board in the program folder; it must pass.
    void Run(const std::string& script)
    {
        const runner::ParsedScript parsed = runner::ParseScript(script, 8);
        ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
        std::ostringstream out, err;
        runner::ScenarioRunner scenario(std::make_unique<SimBoard>(SimBoard::DefaultChannelTypes()),
                                        {"test.scn", folder.string(), false, "02012345678"}, out,
                                        err);
        ASSERT_EQ(scenario.Run(parsed.commands), runner::kScenarioPassed) << err.str() << out.str();
    }

    Samples Read(const fs::path& path)
    {
        const AudioFileFacts facts = ReadAudioFile(path);
        EXPECT_TRUE(facts.readable) << path;
        EXPECT_EQ(facts.sampleRate, 8000) << path;
        EXPECT_EQ(facts.channels, 1) << path;
        return facts.samples;
    }
    Samples Prompt(const char* name) { return Read(fs::path(SWITCHBOARD_PROMPTS_DIR) / name); }

    // A steady sine as a party's voice, in the program folder.
    void WriteSine(const char* name, double frequency)
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((folder / name).string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(kRate);  // one second: a whole number of cycles
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(
                std::lround(6000 * std::sin(2 * 3.14159265358979323846 * frequency *
                                            static_cast<double>(i) / kRate)));
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }

    // For each 50 ms frame from `from` on: does it carry the 450 Hz of the board's tones?
    static std::vector<bool> ToneFrames(const Samples& heard, std::size_t from, std::size_t frames)
    {
        std::vector<bool> on;
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t at = from + f * kFrame;
            const double share = ToneShare(heard, at, kFrame, 450);
            // Either the tone and nothing else, or silence: nothing in between.
            EXPECT_TRUE(share > 0.9 || Energy(heard, at, kFrame) == 0)
                << "frame at " << at << ": share " << share;
            on.push_back(share > 0.9);
        }
        return on;
    }

    // The first frame at or after `from` that carries the tone.
    static std::size_t FirstToneFrame(const Samples& heard, std::size_t from)
    {
        for (std::size_t at = from; at + kFrame <= heard.size(); at += kFrame)
            if (ToneShare(heard, at, kFrame, 450) > 0.9) return at;
        return heard.size();
    }
};

TEST_F(HearingTest, TheCallerHearsTheWelcomeAndThenTheMenu)
{
    Run("start\nwait 0.1\nlisten 0 caller.wav\nwait 0.5\ncall 0 13800138000\n"
        "until 0 AwaitChoice 10\nuntil 0 quiet 15\nwait 0.5\n");
    const Samples heard = Read(folder / "caller.wav");
    const Samples welcome = Prompt("welcome.wav");
    const Samples menu = Prompt("select.wav");

    const auto welcomeAt = FindExactly(heard, welcome);
    ASSERT_TRUE(welcomeAt) << "the welcome is heard as the file holds it";
    EXPECT_EQ(Energy(heard, 0, *welcomeAt), 0) << "nothing before the answer";
    const std::size_t welcomeEnd = *welcomeAt + welcome.size();
    const auto menuAt = FindExactly(heard, menu, welcomeEnd);
    ASSERT_TRUE(menuAt) << "then the menu";
    // The program starts the menu at its first poll after the welcome has ended.
    EXPECT_LE(*menuAt - welcomeEnd, 100 * kRate / 1000);
    EXPECT_EQ(Energy(heard, welcomeEnd, *menuAt - welcomeEnd), 0);
    EXPECT_EQ(Energy(heard, *menuAt + menu.size(), heard.size() - *menuAt - menu.size()), 0);
}

TEST_F(HearingTest, AMessageLeftBySpeakingAFileIsHeardBackWithKeyTwo)
{
    Run("start\nwait 0.1\ncall 0 13800138000\nuntil 0 AwaitChoice 10\nuntil 0 quiet 15\n"
        "say 0 ../../demowav/nouser.wav\nkeys 0 1\nuntil 0 RecordMessage 10\nwait 4\n"
        "keys 0 #\nuntil 0 AwaitChoice 2\nuntil 0 quiet 15\n"
        "listen 0 caller.wav\nkeys 0 2\nwait 0.2\nuntil 0 AwaitChoice 10\n");
    const Samples message = Read(folder / "test.voc");
    ASSERT_GT(message.size(), 4 * kRate);
    // The message holds the caller's words, and the key that ended it as its last sound.
    const Samples voice = Prompt("nouser.wav");
    const std::size_t words = message.size() - kRate / 5;
    EXPECT_GT(MatchInLoop(voice, message, 0, words).correlation, 0.999);
    EXPECT_GT(ToneShare(message, message.size() - 400, 400, 941) +
                  ToneShare(message, message.size() - 400, 400, 1477),
              0.5)
        << "#: 941 Hz and 1477 Hz";

    const Samples heard = Read(folder / "caller.wav");
    const auto heardAt = FindExactly(heard, message);
    ASSERT_TRUE(heardAt) << "key 2 plays the message as it was recorded";
    EXPECT_GT(MatchInLoop(voice, heard, *heardAt, words).correlation, 0.999);
}

TEST_F(HearingTest, AnExtensionDiallingOutHearsRingBackUntilTheAnswerAndThenTheParty)
{
    Run("start\nwait 0.1\nlift 4\nwait 0.2\nkeys 4 0\nwait 0.2\nkeys 4 5551234#\n"
        "listen 4 extension.wav\nwait 12\nsay 0 ../../demowav/welcome.wav\nlift 0\nwait 3\n");
    const Samples heard = Read(folder / "extension.wav");
    const std::size_t ringBack = FirstToneFrame(heard, 0);
    ASSERT_LT(ringBack, 3 * kFrame) << "the ring-back starts with the dialling";
    EXPECT_EQ(Energy(heard, 0, ringBack), 0);
    // 1 s on, 4 s off, from the dialling to the answer, about 12 s later.
    const std::size_t frames = (12 * kRate - ringBack) / kFrame - 2;
    const std::vector<bool> on = ToneFrames(heard, ringBack, frames);
    for (std::size_t f = 0; f < on.size(); ++f)
        EXPECT_EQ(on[f], f % 100 < 20) << "frame " << f << " of the ring-back";
    EXPECT_GT(ToneShare(heard, ringBack, 8 * kFrame, 450),
              20 * ToneShare(heard, ringBack, 8 * kFrame, 400) + 0.9)
        << "450 Hz, not a neighbour";

    // After the answer: the party's words, and no ring-back.
    const std::size_t answered = 12 * kRate + kRate / 5;
    const std::size_t talk = heard.size() - answered - kRate / 5;
    EXPECT_GT(MatchInLoop(Prompt("welcome.wav"), heard, answered, talk).correlation, 0.999);
}

// The caller is put through to extension 2001; each speaks a tone of its own as its words.
TEST_F(HearingTest, ConnectedPartiesHearEachOtherAndTheExtensionRecordsBoth)
{
    WriteSine("caller.wav", 600);
    WriteSine("user.wav", 1000);
    Run("start\nwait 0.1\ncall 0 13800138000\nuntil 0 AwaitChoice 10\nuntil 0 quiet 15\n"
        "keys 0 9\nwait 0.3\nkeys 0 2001# 0\nuntil 5 StationRinging 5\nsay 0 caller.wav\nsay 5 "
        "user.wav\n"
        "lift 5\nwait 0.3\nexpect-board 5 connected 0\n"
        "listen 0 heard-by-caller.wav\nlisten 5 heard-by-user.wav\nwait 2\nkeys 0 5\nwait 2\n"
        "hangup 5\nwait 0.3\n");
    const Samples byCaller = Read(folder / "heard-by-caller.wav");
    const Samples byUser = Read(folder / "heard-by-user.wav");
    const Samples recorded = Read(folder / "UserCh2001.wav");
    ASSERT_GE(byCaller.size(), 4 * kRate);
    ASSERT_GE(byUser.size(), 4 * kRate);
    ASSERT_GE(recorded.size(), 4 * kRate);

    EXPECT_GT(ToneShare(byCaller, 0, kRate, 1000), 0.99) << "the caller hears the user";
    EXPECT_GT(ToneShare(byUser, 0, kRate, 600), 0.99) << "the user hears the caller";
    // The key the caller pressed 2 s on: 770 Hz and 1336 Hz for 100 ms, over the caller's words.
    const std::size_t key = 2 * kRate;
    EXPECT_GT(ToneShare(byUser, key, 800, 770), 0.15);
    EXPECT_GT(ToneShare(byUser, key, 800, 1336), 0.15);
    EXPECT_LT(ToneShare(byUser, key + 1600, 800, 770), 0.01) << "for 100 ms only";
    EXPECT_GT(ToneShare(byUser, key + 1600, 800, 600), 0.99);

    // The extension's recording, restarted at the answer, holds both parties at equal level.
    for (std::size_t at : {kRate / 2, 3 * kRate}) {
        EXPECT_NEAR(ToneShare(recorded, at, kRate / 2, 600), 0.5, 0.02) << at;
        EXPECT_NEAR(ToneShare(recorded, at, kRate / 2, 1000), 0.5, 0.02) << at;
    }
}

TEST_F(HearingTest, TheSignalToneIs450HzOnAndOffEvery350Ms)
{
    // Any first key but 0 and 2 gives the signal tone.
    Run("start\nwait 0.1\nlift 4\nwait 0.2\nlisten 4 extension.wav\nkeys 4 5\nwait 4\n");
    const Samples heard = Read(folder / "extension.wav");
    const std::size_t tone = FirstToneFrame(heard, 0);
    ASSERT_LT(tone, 3 * kFrame);
    EXPECT_EQ(Energy(heard, 0, tone), 0);
    // 350 ms on, 350 ms off: 7 frames of 50 ms each.
    const std::vector<bool> on = ToneFrames(heard, tone, (3 * kRate) / kFrame);
    for (std::size_t f = 0; f < on.size(); ++f) EXPECT_EQ(on[f], f % 14 < 7) << "frame " << f;
    EXPECT_GT(ToneShare(heard, tone, 7 * kFrame, 450), 0.99);
    EXPECT_LT(ToneShare(heard, tone, 7 * kFrame, 500), 0.05);
}

// No connect operation joins two extensions, and the board invents none.
TEST_F(HearingTest, TwoExtensionsInACallHearNothingOfEachOther)
{
    WriteSine("a.wav", 600);
    WriteSine("b.wav", 1000);
    Run("start\nwait 0.1\nsay 4 a.wav\nsay 5 b.wav\nlift 4\nwait 0.2\nkeys 4 2001\n"
        "until 5 StationRinging 5\nlift 5\nwait 0.3\nexpect-state 4 StationTalk\n"
        "expect-state 5 StationTalk\nlisten 4 heard-by-a.wav\nlisten 5 heard-by-b.wav\nwait 2\n");
    for (const char* name : {"heard-by-a.wav", "heard-by-b.wav"}) {
        const Samples heard = Read(folder / name);
        EXPECT_EQ(heard.size(), 2 * kRate) << name;
        EXPECT_EQ(Energy(heard, 0, heard.size()), 0) << name;
    }
}

}  // namespace
}  // namespace switchboard::testing
