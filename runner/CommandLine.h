#pragma once

#include <optional>
#include <string>
#include <vector>

namespace switchboard::runner {

// switchboard-sim [--trace] [--folder DIR] [--board dll] SCRIPT
// switchboard-sim --check-board
struct CommandLine {
    bool trace = false;
    std::optional<std::string> folder;  // --folder DIR; none: the runner's own folder
    bool driverLibrary = false;         // --board dll: the simulated board as the driver library
    std::string scriptPath;
    bool checkBoard = false;  // --check-board: the board check (BoardCheck.h), with no script
};

inline constexpr const char* kUsage =
    "usage: switchboard-sim [--trace] [--folder DIR] [--board dll] SCRIPT\n"
    "       switchboard-sim --check-board";

// Reads the arguments that follow the program's name. Nullopt, with the reason in `problem`,
// for a command line that cannot run (an unknown option, a second script, no script, a missing
// or empty folder name, --check-board with anything else).
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& problem);

// The whole text of the script at `path`. Nullopt, with the reason in `problem`, when it is a
// folder or cannot be read.
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& problem);

}  // namespace switchboard::runner
