#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simboard/SimBoard.h"

namespace switchboard::testing {

// What a test reads back from an audio file.
struct AudioFileFacts {
    bool readable = false;
    int format = 0;  // SF_FORMAT_* major type
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::vector<short> samples;  // first channel
};

inline AudioFileFacts ReadAudioFile(const std::filesystem::path& path)
{
    AudioFileFacts facts;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (file == nullptr) return facts;
    facts.readable = true;
    facts.format = info.format & SF_FORMAT_TYPEMASK;
    facts.sampleRate = info.samplerate;
    facts.channels = info.channels;
    facts.frames = info.frames;
    std::vector<short> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels)) {
        facts.samples.push_back(frames[i]);
    }
    return facts;
}

// Writes `seconds` of a steady tone; `format` e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline void WriteAudioFile(const std::filesystem::path& path, int format, int rate, int channels,
                           double seconds, short level = 8000)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<short> data(frames * static_cast<std::size_t>(channels), level);
    sf_writef_short(file, data.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

// A board in a fresh temporary folder that is the current directory for the test, so paths
// given the way the program gives them (".\test.voc") land in it.
class SimBoardTest : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::filesystem::path previousFolder;
    SimBoard board{{2, 2, 1, 1}};  // trunks 0 and 1, extensions 2 and 3

    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("simboard-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder / "prompts");
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void AdvanceBy(std::int64_t ms) { board.AdvanceTo(board.NowMs() + ms); }

    // Folder entries whose names start with `prefix` (to find left-over temporary files).
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

    // Answers an incoming call on `trunk` the way the program does.
    void AnsweredCall(int trunk)
    {
        ASSERT_TRUE(board.IncomingCall(trunk, std::string("13800138000")));
        ASSERT_EQ(board.DrvOffHook(trunk), 0);
    }
};

}  // namespace switchboard::testing
