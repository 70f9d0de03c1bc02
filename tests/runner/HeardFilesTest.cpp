// The files of `listen`: one that fills up (a WAV file holds 74 h 33 min) is put in place whole
// and ends its listen with a note, instead of growing into a file whose header lies.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFiles.h"
#include "runner/HeardFiles.h"
#include "simboard/SimBoard.h"

namespace switchboard::runner {
namespace {

TEST(HeardFilesTest, AListenThatFillsItsFileEndsThereWithANote)
{
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("heard-files-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);
    const std::string long_ = (folder / "long.wav").string();
    const std::string other = (folder / "other.wav").string();

    SimBoard board({2, 1});  // nobody on either line: silence, which takes no room on disk
    HeardFiles heard;
    std::string problem;
    ASSERT_TRUE(heard.Add(board, 1, long_, 3, problem)) << problem;
    const std::int64_t fullMs = audio::kLongestWavSamples / 8;
    std::vector<std::string> notes;
    // In steps the board keeps what the party heard for (a minute), as the runner's ticks are.
    for (std::int64_t ms = 0; ms < fullMs - 30'000; ms += 50'000) {
        board.AdvanceTo(ms);
        for (std::string& note : heard.CatchUp(board)) notes.push_back(note);
    }
    EXPECT_TRUE(notes.empty());
    ASSERT_TRUE(heard.Add(board, 1, other, 9, problem)) << problem;  // a second file, later
    board.AdvanceTo(fullMs + 30'000);
    notes = heard.CatchUp(board);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "the listen at line 3 into \"" + long_ +
                            "\" reached the most a WAV file holds (74 h 33 min 55 s) and ended "
                            "there; the file holds it whole");
    EXPECT_EQ(audio::ReadAudioInfo(long_).lengthMs, fullMs);
    ASSERT_EQ(heard.Files().size(), 1u) << "the other listen goes on";
    EXPECT_EQ(heard.Files()[0].line, 9);
    EXPECT_TRUE(heard.Finish(board).empty());
    EXPECT_GT(audio::ReadAudioInfo(other).lengthMs, 0);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace switchboard::runner
