// switchboard-soak [--hours H] [--seed N] [--folder DIR]
//
// Runs the program on a simulated board of 128 trunks and 128 extensions under random traffic
// for H virtual hours (default 1; decimals allowed), the same run for the same seed (default 1),
// and checks the rules of the call flows after every poll. Prints the figures. Exit status: 0
// with no breach and no stuck channel, 1 otherwise (also for a run that could not test the
// program: prompts it cannot read, recordings its folder does not take), 2 for a command line
// that cannot run.
//
// The program folder is DIR, used as it is (a message left there before counts as the message
// in place), or by default a fresh one in the temporary folder, laid out as the real one with
// the prompts of ../../demowav beside this program; it is removed after a run that passed and
// kept, recordings and all, after one that did not. Without a temporary folder to use the run
// does not start.

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/ProgramFolder.h"
#include "soak/SoakRun.h"

namespace {

using namespace switchboard::traffic;

constexpr const char* kUsage = "usage: switchboard-soak [--hours H] [--seed N] [--folder DIR]";
constexpr double kLongestRunHours = 24.0 * 366;

int Refuse(const std::string& message)
{
    std::cerr << "switchboard-soak: " << message << '\n' << kUsage << '\n';
    return 2;
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

}  // namespace

int main(int argc, char** argv)
{
    SoakOptions options;
    double hours = 1.0;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i + 1 == argc) return Refuse("unexpected or incomplete argument \"" + argument + "\"");
        const std::string value = argv[++i];
        if (argument == "--hours") {
            if (!ParseNumber(value, hours) || !(hours > 0) || hours > kLongestRunHours)
                return Refuse("--hours needs a number of hours above 0, up to a year");
        } else if (argument == "--seed") {
            if (!ParseNumber(value, options.seed))
                return Refuse("--seed needs a whole number from 0 to 18446744073709551615");
        } else if (argument == "--folder") {
            if (value.empty()) return Refuse("--folder needs a folder");
            folder = value;
        } else {
            return Refuse("unexpected argument \"" + argument + "\"");
        }
    }
    options.virtualMs = std::llround(hours * 3'600'000.0);

    std::error_code error;
    std::filesystem::path programFolder;
    if (folder.empty()) {
        std::string problem;
        programFolder = switchboard::FreshProgramFolder(
            "switchboard-soak-" + std::to_string(options.seed), problem);
        if (programFolder.empty()) return Refuse(problem);
    } else {
        programFolder = std::filesystem::absolute(folder, error);
        if (error || !std::filesystem::is_directory(programFolder, error))
            return Refuse("the folder " + folder + " does not exist");
    }
    std::filesystem::current_path(programFolder, error);
    if (error) return Refuse("cannot enter the folder " + programFolder.string());

    options.progress = &std::cerr;
    const SoakReport report = RunSoak(options);
    PrintSoakReport(options, report, std::cout);
    const bool passed = SoakPassed(report);
    if (folder.empty()) {
        const std::filesystem::path root = programFolder.parent_path().parent_path();
        std::filesystem::current_path(root.parent_path(), error);
        if (passed) {
            std::filesystem::remove_all(root, error);
        } else {
            std::cout << "the program folder of the run is kept: " << programFolder.string()
                      << '\n';
        }
    }
    return passed ? 0 : 1;
}
