// switchboard-sim [--trace] [--folder DIR] [--board dll] SCRIPT
// switchboard-sim --check-board
//
// Plays a scenario script against the real start-up, status refresh and call control on the
// simulated board, in virtual time and without a window. Exit status: 0 when every expect held,
// 1 at the first that did not, 2 when the script (or the command line) cannot run. With
// --board dll (Windows builds) the board is the simulated one built as the driver library,
// ONDRELDRV.dll beside the runner, driven through the program's binding.
//
// The program folder is DIR, or by default a fresh one of the run's own in the temporary folder,
// laid out as the runner's own folder (the prompts at ..\..\demowav\), and named on the
// output: a script never replaces the recordings the window left beside the program.
//
// --check-board (Windows builds) checks the board through the driver library beside the runner
// without ringing, dialling, playing or recording anything (runner/BoardCheck.h): 0 when the
// board opened and closed again, 1 when not.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/CallingNumber.h"
#include "app/OwnFolder.h"
#include "app/ProgramFolder.h"
#include "runner/CommandLine.h"
#include "runner/LibraryCheck.h"
#include "runner/ProgramText.h"
#include "runner/ScenarioBoard.h"
#include "runner/ScenarioRunner.h"
#include "runner/ScenarioScript.h"
#include "simboard/SimBoard.h"

namespace {

using namespace switchboard;

int Refuse(const std::string& message)
{
    std::cerr << "switchboard-sim: " << message << '\n' << runner::kUsage << '\n';
    return runner::kCannotRun;
}

// The board the script runs on, laid out by the environment as the program's is; null, with
// the reason in `problem`, when the driver library cannot be used.
std::unique_ptr<runner::ScenarioBoard> MakeBoard(bool driverLibrary, std::string& problem)
{
    if (driverLibrary) {
#ifdef _WIN32
        auto board = runner::LibraryScenarioBoard(OwnFolder().wstring(), problem);
        if (!board) problem = "--board dll: " + problem;
        return board;
#else
        problem = "--board dll: the driver library exists only in Windows builds";
        return nullptr;
#endif
    }
    std::unique_ptr<SimBoard> board = MakeSimBoardFromEnvironment(&problem);
    if (!problem.empty()) std::cerr << "switchboard-sim: " << problem << '\n';
    problem.clear();
    return runner::LinkedScenarioBoard(std::move(board));
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const runner::Utf8Console console;

    std::string problem;
    const std::optional<runner::CommandLine> commandLine =
        runner::ParseCommandLine(runner::Utf8Arguments(argc, argv), problem);
    if (!commandLine) return Refuse(problem);
    if (commandLine->checkBoard) {
#ifdef _WIN32
        return runner::RunBoardCheck(OwnFolder(), std::cout, std::cerr);
#else
        return Refuse("--check-board: the driver library exists only in Windows builds");
#endif
    }
    const std::string& scriptPath = commandLine->scriptPath;
    const std::optional<std::string> scriptText = runner::ReadScriptFile(scriptPath, problem);
    if (!scriptText) return Refuse(problem);

    std::error_code error;
    std::filesystem::path programFolder;
    if (commandLine->folder) {
        const std::string& folder = *commandLine->folder;
        programFolder = std::filesystem::absolute(std::filesystem::u8path(folder), error);
        if (error || !std::filesystem::is_directory(programFolder, error))
            return Refuse("the folder " + folder + " does not exist");
    }

    std::unique_ptr<runner::ScenarioBoard> board = MakeBoard(commandLine->driverLibrary, problem);
    if (!board) return Refuse(problem);

    const runner::ParsedScript script =
        runner::ParseScript(*scriptText, board->World().ChannelCount());
    if (script.error) {
        std::cerr << scriptPath;
        if (script.error->line > 0) std::cerr << ':' << script.error->line;
        std::cerr << ": " << script.error->message << '\n';
        return runner::kCannotRun;
    }

    if (!commandLine->folder) {
        const std::string name = std::filesystem::u8path(scriptPath).stem().u8string();
        programFolder = FreshProgramFolder("switchboard-sim-" + name, problem);
        if (programFolder.empty()) return Refuse(problem);
        std::cout << "the program folder of this run: " << programFolder.u8string() << '\n';
    }
    // The program folder is the current directory for the whole run, so the voices a script
    // gives (`say`) resolve against it before Start as after.
    std::filesystem::current_path(programFolder, error);
    if (error) return Refuse("cannot enter the folder " + programFolder.u8string());

    runner::RunnerOptions options;
    options.trace = commandLine->trace;
    options.scriptName = scriptPath;
    options.folder = programFolder.u8string();
    options.callingNumber = CallingNumberFromSetting(std::getenv("SWITCHBOARD_CALLING_NUMBER"));
    runner::ScenarioRunner scenario(std::move(board), options, std::cout, std::cerr);
    const int status = scenario.Run(script.commands);
    std::cout.flush();
    return status;
}
