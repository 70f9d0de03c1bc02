/*
 * Checks how the runner's arguments become options and how its script file is read. Parsing and
 * reading both yield nothing on failure and leave the reason in the caller's `problem`. The tests
 * compare that text word for word, so a reworded message must change here too. Only the last test
 * touches the disk; the paths given to the parser are never created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/CommandLine.h"

namespace switchboard::runner {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, ReadsTheOptionsAndTheScript)
{
    std::string problem;
    // ASSERT, not EXPECT, since the result is dereferenced next.
    const auto plain = ParseCommandLine({"demo.scn"}, problem);
    ASSERT_TRUE(plain) << problem;
    EXPECT_FALSE(plain->trace);
    EXPECT_FALSE(plain->folder);
    EXPECT_EQ(plain->scriptPath, "demo.scn");

    const auto full = ParseCommandLine({"--trace", "--folder", "run/bin", "demo.scn"}, problem);
    ASSERT_TRUE(full) << problem;
    EXPECT_TRUE(full->trace);
    EXPECT_EQ(full->folder, std::optional<std::string>("run/bin"));
    EXPECT_FALSE(full->driverLibrary);

    const auto library = ParseCommandLine({"--board", "dll", "demo.scn"}, problem);
    ASSERT_TRUE(library) << problem;
    EXPECT_TRUE(library->driverLibrary);
    EXPECT_EQ(library->scriptPath, "demo.scn");
    EXPECT_FALSE(library->checkBoard);

    // The one form that needs no script; an empty argument list is refused below.
    const auto check = ParseCommandLine({"--check-board"}, problem);
    ASSERT_TRUE(check) << problem;
    EXPECT_TRUE(check->checkBoard);
}

TEST(CommandLineTest, RefusesWhatCannotRun)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    // An empty folder name counts as missing, just like `--folder` in last place. Of two scripts,
    // the second is the one reported.
    const Case cases[] = {
        {{}, "no script given"},
        {{"--trace"}, "no script given"},
        {{"--folder", "", "demo.scn"}, "--folder needs a folder"},
        {{"demo.scn", "--folder"}, "--folder needs a folder"},
        {{"--quiet", "demo.scn"}, "unexpected argument \"--quiet\""},
        {{"a.scn", "b.scn"}, "unexpected argument \"b.scn\""},
        {{"--board", "sim", "demo.scn"},
         "--board takes dll (the simulated board as the driver library)"},
        {{"demo.scn", "--board"}, "--board takes dll (the simulated board as the driver library)"},
        // The check is of the board beside the runner, never of a script's.
        {{"--check-board", "demo.scn"}, "--check-board takes no other argument"},
        {{"--board", "dll", "--check-board"}, "--check-board takes no other argument"},
        {{"--check-board", "--trace"}, "--check-board takes no other argument"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the previous one cannot pass.
        std::string problem;
        EXPECT_FALSE(ParseCommandLine(c.arguments, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(CommandLineTest, ReadsTheScriptFileButNoFolder)
{
    const fs::path folder = fs::temp_directory_path() / "switchboard-command-line-test";
    // The name is fixed, so clear what an interrupted run may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The byte order mark and CRLFs must come back unchanged; binary mode keeps them so on disk.
    const std::string script = "\xEF\xBB\xBFstart\r\nwait 1\r\n";
    // The temporary stream closes at the semicolon, so the bytes are written before the read.
    std::ofstream((folder / "a.scn").string(), std::ios::binary) << script;

    std::string problem;
    EXPECT_EQ(ReadScriptFile((folder / "a.scn").string(), problem),
              std::optional<std::string>(script));
    EXPECT_FALSE(ReadScriptFile(folder.string(), problem));
    EXPECT_EQ(problem, "the script " + folder.string() + " is a folder, not a file");
    EXPECT_FALSE(ReadScriptFile((folder / "missing.scn").string(), problem));
    EXPECT_EQ(problem, "cannot read the script " + (folder / "missing.scn").string());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace switchboard::runner
