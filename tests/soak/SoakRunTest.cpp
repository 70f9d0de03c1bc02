// A soak that could not test the program does not pass, and says why: the figures of a run
// whose prompts play for no time, or whose recordings are all thrown away, find nothing.
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "soak/SoakRun.h"
#include "tests/soak/TrafficFolder.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif

namespace switchboard::testing {
namespace {

class SoakRunTest : public TrafficFolderTest {
protected:
    traffic::SoakOptions options = [] {
        traffic::SoakOptions small;
        small.virtualMs = 20 * 60'000;
        small.trunks = small.extensions = 4;
        small.seed = 11;
        return small;
    }();

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

// Callers key 2 before any message is left: the message file missing is no fault of the folder.
TEST_F(SoakRunTest, ARunThatTestedTheProgramPasses)
{
    const traffic::SoakReport report = traffic::RunSoak(options);
    EXPECT_EQ(report.untestable, "");
    EXPECT_TRUE(traffic::SoakPassed(report));
    EXPECT_GT(report.calls.messagesHeard + report.calls.recordingsChecked, 0);
}

TEST_F(SoakRunTest, PromptsThatCannotBeReadLeaveTheRunUntested)
{
    std::filesystem::remove_all(folder.parent_path().parent_path() / "demowav");
    const traffic::SoakReport report = traffic::RunSoak(options);
    EXPECT_FALSE(traffic::SoakPassed(report));
    EXPECT_EQ(report.virtualMs, 0) << "it does not start";
    EXPECT_TRUE(
        Contains(report.untestable, "the prompt \"..\\..\\demowav\\welcome.wav\" cannot be read ("))
        << report.untestable;
    std::ostringstream printed;
    traffic::PrintSoakReport(options, report, printed);
    EXPECT_TRUE(Contains(printed.str(), "\nnot tested: the prompt ")) << printed.str();
}

#ifndef _WIN32  // Windows has no per-process file-size limit to fail the writes with
TEST_F(SoakRunTest, RecordingsTheFolderDoesNotTakeLeaveTheRunUntested)
{
    traffic::SoakReport report;
    {
        const FileSizeLimit limit(1000);  // a header and hardly a sample more
        report = traffic::RunSoak(options);
    }
    EXPECT_FALSE(traffic::SoakPassed(report));
    EXPECT_TRUE(Contains(report.untestable, "failed (File too large)")) << report.untestable;
    EXPECT_LT(report.virtualMs, options.virtualMs) << "the run stops there";
}
#endif

}  // namespace
}  // namespace switchboard::testing
