/*
 * Turns the runner's arguments into a CommandLine and loads the text of the script it names. Both
 * functions fail the same way: nullopt, with one sentence in `problem`, which stays untouched on
 * success. Parsing is one pass from left to right that stops at the first bad argument; rules on
 * how arguments combine wait until the pass is over.
 */
#include "runner/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>

namespace switchboard::runner {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& problem)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--trace") {
            line.trace = true;
        } else if (argument == "--folder") {
            // An empty name would silently mean the current directory: it names no folder.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                problem = "--folder needs a folder";
                return std::nullopt;
            }
            line.folder = arguments[++i];
        } else if (argument == "--board") {
            // The value has to be exactly "dll", and the ++i below steps over it so that the next
            // turn does not take it for the script.
            if (i + 1 == arguments.size() || arguments[i + 1] != "dll") {
                problem = "--board takes dll (the simulated board as the driver library)";
                return std::nullopt;
            }
            line.driverLibrary = true;
            ++i;
        } else if (argument == "--check-board") {
            line.checkBoard = true;
        } else if (argument.rfind("--", 0) == 0 || !line.scriptPath.empty()) {
            // An unknown option and a second script both end here. Only a leading "--" marks an
            // option, so "-x" is taken as a script name.
            problem = "unexpected argument \"" + argument + "\"";
            return std::nullopt;
        } else {
            line.scriptPath = argument;
        }
    }
    // The check runs on the board beside the runner, never on a script's simulated one.
    if (line.checkBoard && arguments.size() > 1) {
        problem = "--check-board takes no other argument";
        return std::nullopt;
    }
    if (line.scriptPath.empty() && !line.checkBoard) {
        problem = "no script given";
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& problem)
{
    // A folder opens as a file here and reads as an empty script, which would pass.
    const std::filesystem::path filePath = std::filesystem::u8path(path);
    // With an error code, a path that does not exist gives false instead of throwing, and the open
    // below reports it.
    std::error_code error;
    if (std::filesystem::is_directory(filePath, error)) {
        problem = "the script " + path + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream file(filePath, std::ios::binary);
    if (!file) {
        problem = "cannot read the script " + path;
        return std::nullopt;
    }
    // The iterators read from the stream's buffer directly, so a read that fails midway can arrive
    // as an exception instead of a stream state.
    try {
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        problem = "cannot read the script " + path;
        return std::nullopt;
    }
}

}  // namespace switchboard::runner
