#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace switchboard::testing {

// A fresh program folder laid out as the real one (root/build/bin, the prompts at
// ..\..\demowav\, the two prompts of the program folder copied in), made the current directory
// for the test. EnterFreshFolder() makes another beside it, for a run that must start from
// nothing again.
class TrafficFolderTest : public ::testing::Test {
protected:
    std::filesystem::path root, folder, previousFolder;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        previousFolder = fs::current_path();
        std::random_device random;
        root = fs::temp_directory_path() /
               ("traffic-test-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root / "build");
        fs::create_directory_symlink(SWITCHBOARD_PROMPTS_DIR, root / "demowav");
        EnterFreshFolder();
    }
    void EnterFreshFolder()
    {
        namespace fs = std::filesystem;
        folder = root / "build" / ("bin" + std::to_string(++folders_));
        fs::create_directories(folder);
        const fs::path prompts = SWITCHBOARD_PROMPTS_DIR;
        for (const char* name : {"switchover.wav", "background.wav"})
            fs::copy_file(prompts / name, folder / name);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

private:
    int folders_ = 0;
};

}  // namespace switchboard::testing
