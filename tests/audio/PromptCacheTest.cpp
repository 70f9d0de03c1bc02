// The prompt cache: a file is read once and decoded once, a replaced file is read again once the
// cache is told, and a file that cannot be read is reported once but tried again each time.
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/PromptCache.h"

namespace switchboard::audio {
namespace {

// A fresh folder that is the current directory for the test, since keys are made against it.
class PromptCacheTest : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::filesystem::path previousFolder;
    PromptCache cache;

    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("prompt-cache-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // `ms` of a steady level at the line rate, replacing whatever was there.
    static void WritePrompt(const std::string& name, int ms, short level)
    {
        SF_INFO info{};
        info.samplerate = kLineRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(name.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<short> samples(static_cast<std::size_t>(ms * kLineRate / 1000), level);
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
};

TEST_F(PromptCacheTest, ReadsAFileOnceAndDecodesItOnce)
{
    WritePrompt("menu.wav", 500, 1000);
    const std::string key = PromptCache::KeyFor("menu.wav");
    EXPECT_EQ(cache.InfoFor(key).lengthMs, 500);
    const auto samples = cache.SamplesFor(key);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->size(), 4000u);

    // Changed without the cache being told: it still gives the file as it first read it.
    WritePrompt("menu.wav", 1000, 2000);
    EXPECT_EQ(cache.InfoFor(key).lengthMs, 500);
    EXPECT_EQ(cache.SamplesFor(key), samples);
}

TEST_F(PromptCacheTest, ReadsAReplacedFileAgainOnceForgotten)
{
    WritePrompt("message.wav", 500, 1000);
    const std::string key = PromptCache::KeyFor("message.wav");
    const auto before = cache.SamplesFor(key);
    ASSERT_NE(before, nullptr);

    WritePrompt("message.wav", 1000, 2000);
    cache.Forget(key);
    EXPECT_EQ(cache.InfoFor(key).lengthMs, 1000);
    const auto after = cache.SamplesFor(key);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->size(), 8000u);
    EXPECT_EQ(after->front(), 2000);
    // A line still playing the old recording keeps it whole.
    EXPECT_EQ(before->size(), 4000u);
    EXPECT_EQ(before->front(), 1000);
}

TEST_F(PromptCacheTest, ReportsAnUnreadableFileOnceAndTriesItAgainEachTime)
{
    struct Case {
        const char* what;
        const char* name;
        void (*make)(const char* name);
    };
    const Case cases[] = {
        {"missing", "missing.wav", [](const char*) {}},
        {"not audio", "notes.wav", [](const char* name) { std::ofstream(name) << "not a sound"; }},
        {"a folder", "folder.wav",
         [](const char* name) { std::filesystem::create_directory(name); }},
    };
    for (const Case& unreadable : cases) {
        SCOPED_TRACE(unreadable.what);
        unreadable.make(unreadable.name);
        const std::string key = PromptCache::KeyFor(unreadable.name);
        const AudioInfo info = cache.InfoFor(key);
        EXPECT_EQ(info.lengthMs, 0);
        EXPECT_FALSE(info.problem.empty());
        EXPECT_EQ(cache.SamplesFor(key), nullptr);
        EXPECT_TRUE(cache.FirstTimeUnreadable(key));
        EXPECT_FALSE(cache.FirstTimeUnreadable(key));
        EXPECT_FALSE(cache.FirstTimeUnreadable(key));
    }

    // Not remembered as unreadable: once a readable file is there, it plays.
    WritePrompt("missing.wav", 500, 1000);
    EXPECT_EQ(cache.InfoFor(PromptCache::KeyFor("missing.wav")).lengthMs, 500);
    EXPECT_NE(cache.SamplesFor(PromptCache::KeyFor("missing.wav")), nullptr);
}

TEST_F(PromptCacheTest, KeysAFileByWhereItIsNotByHowItIsSpelled)
{
    std::filesystem::create_directory("prompts");
    const std::string key = PromptCache::KeyFor("menu.wav");
    EXPECT_EQ(key, (std::filesystem::current_path() / "menu.wav").u8string());
    EXPECT_EQ(PromptCache::KeyFor("prompts/../menu.wav"), key);
    EXPECT_EQ(PromptCache::KeyFor("./menu.wav"), key);

    // The same name from another current directory is another file.
    std::filesystem::current_path("prompts");
    EXPECT_NE(PromptCache::KeyFor("menu.wav"), key);
}

}  // namespace
}  // namespace switchboard::audio
