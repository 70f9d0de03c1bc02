// A recording's file: a WAV file holds 74 h 33 min at most, and one that reaches that is put in
// place whole, with a header that tells its true length, instead of one whose sizes wrapped.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFiles.h"

namespace switchboard::audio {
namespace {

class RecordingFileTest : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override
    {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("recording-file-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string PathOf(const char* name) { return (folder / name).string(); }
};

// Silence is skipped over, not written, so these files take next to no room on disk.
TEST_F(RecordingFileTest, AWavFileThatReachesItsLongestIsFullAndReadsBackWhole)
{
    std::string problem;
    auto file = RecordingFile::Create(PathOf("long.wav"), problem);
    ASSERT_NE(file, nullptr) << problem;
    EXPECT_EQ(file->Room(), kLongestWavSamples);
    file->WriteSilence(static_cast<std::size_t>(kLongestWavSamples / 2));
    file->WriteSilence(static_cast<std::size_t>(kLongestWavSamples / 2 - 5));
    EXPECT_FALSE(file->Full());
    const std::vector<std::int16_t> last(100, 1234);
    EXPECT_TRUE(file->Write(last.data(), last.size())) << "of what overflows, what fits is kept";
    EXPECT_TRUE(file->Full());
    file->WriteSilence(8000);
    EXPECT_TRUE(file->Write(last.data(), last.size())) << "a full file is not a failed one";
    EXPECT_EQ(file->Finish(), RecordingFile::End::InPlace);

    SF_INFO info{};
    SNDFILE* read = sf_open(PathOf("long.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(read, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, kLongestWavSamples);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<std::int16_t> end(10);
    ASSERT_EQ(sf_seek(read, kLongestWavSamples - 6, SEEK_SET), kLongestWavSamples - 6);
    EXPECT_EQ(sf_read_short(read, end.data(), 10), 6);
    EXPECT_EQ(end[0], 0);
    EXPECT_EQ(end[1], 1234);
    EXPECT_EQ(end[5], 1234);
    sf_close(read);
    EXPECT_EQ(ReadAudioInfo(PathOf("long.wav")).lengthMs, kLongestWavSamples / 8);
}

// The library reads a VOC file's length from the file itself: it has no such bound.
TEST_F(RecordingFileTest, AVocFileGoesOnPastWhatAWavFileHolds)
{
    std::string problem;
    auto file = RecordingFile::Create(PathOf("long.voc"), problem);
    ASSERT_NE(file, nullptr) << problem;
    const std::int64_t beyond = kLongestWavSamples + 8000;
    file->WriteSilence(static_cast<std::size_t>(beyond / 2));
    file->WriteSilence(static_cast<std::size_t>(beyond - beyond / 2 - 1));
    const std::int16_t sample = 77;
    EXPECT_TRUE(file->Write(&sample, 1));
    EXPECT_FALSE(file->Full());
    EXPECT_EQ(file->Finish(), RecordingFile::End::InPlace);
    EXPECT_EQ(ReadAudioInfo(PathOf("long.voc")).lengthMs, beyond / 8);
}

}  // namespace
}  // namespace switchboard::audio
