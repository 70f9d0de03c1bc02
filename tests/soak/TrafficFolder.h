#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "app/ProgramFolder.h"

namespace switchboard::testing {

// A fresh program folder laid out as the real one (LayOutProgramFolder), made the current
// directory for the test. EnterFreshFolder() makes another beside it, for a run that must start
// from nothing again.
class TrafficFolderTest : public ::testing::Test {
protected:
    std::filesystem::path root, folder, previousFolder;

    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::random_device random;
        root = std::filesystem::temp_directory_path() /
               ("traffic-test-" + std::to_string(random()) + std::to_string(random()));
        EnterFreshFolder();
    }
    void EnterFreshFolder()
    {
        std::string problem;
        folder = LayOutProgramFolder(root / ("run" + std::to_string(++runs_)),
                                     SWITCHBOARD_PROMPTS_DIR, problem);
        ASSERT_FALSE(folder.empty()) << problem;
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

private:
    int runs_ = 0;
};

}  // namespace switchboard::testing
