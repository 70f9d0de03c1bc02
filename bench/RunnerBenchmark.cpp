// How fast the scenario runner plays virtual time: an hour on the default board (4 trunks, 4
// extensions) idle and busy with calls, and on a full board of 128 trunks and 128 extensions.
// The "virtual_s_per_s" counter is virtual seconds played per real second (1000 means a
// thousand times faster than real time).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ProgramFolder.h"
#include "runner/ScenarioRunner.h"
#include "runner/ScenarioScript.h"
#include "simboard/SimBoard.h"

namespace {

using namespace switchboard;
using namespace switchboard::runner;
namespace fs = std::filesystem;

constexpr int kHourSeconds = 3600;

// A program folder laid out as the real one, with the project's prompts at ..\..\demowav\, so
// calls play and record real audio.
fs::path ProgramFolder()
{
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / "switchboard-runner-benchmark";
        fs::remove_all(root);
        std::string problem;
        const fs::path bin = LayOutProgramFolder(root, SWITCHBOARD_PROMPTS_DIR, problem);
        if (bin.empty()) std::cerr << problem << '\n';
        return bin;
    }();
    return folder;
}

std::vector<int> Board(int trunks, int extensions)
{
    std::vector<int> types(static_cast<std::size_t>(trunks), TypeTrunk);
    types.insert(types.end(), static_cast<std::size_t>(extensions), TypeStation);
    return types;
}

// An hour of calls: every trunk takes a call, goes through the menu to "its" extension, which
// answers and talks for a minute; then the caller hangs up and the extension after it.
std::string BusyHour(int trunks)
{
    std::string script = "start\n";
    int elapsed = 0;
    while (elapsed + 90 <= kHourSeconds) {
        std::string calls, nine, number, lift, hangupTrunk, hangupExtension;
        for (int trunk = 0; trunk < trunks; ++trunk) {
            const int extension = trunks + trunk;
            calls += "call " + std::to_string(trunk) + " 13800138000\n";
            nine += "keys " + std::to_string(trunk) + " 9\n";
            number +=
                "keys " + std::to_string(trunk) + " " + std::to_string(2000 + trunk) + "# 0\n";
            lift += "lift " + std::to_string(extension) + "\n";
            hangupTrunk += "hangup " + std::to_string(trunk) + "\n";
            hangupExtension += "hangup " + std::to_string(extension) + "\n";
        }
        script += calls + "wait 14\n" + nine + "wait 0.5\n" + number + "wait 3\n" + lift +
                  "wait 60\n" + hangupTrunk + "wait 2\n" + hangupExtension + "wait 10.5\n";
        elapsed += 90;
    }
    script += "wait " + std::to_string(kHourSeconds - elapsed) + "\n";
    return script;
}

void PlayHour(benchmark::State& state, int trunks, int extensions, const std::string& script)
{
    const fs::path folder = ProgramFolder();
    fs::current_path(folder);
    const ParsedScript parsed = ParseScript(script, trunks + extensions);
    if (parsed.error) {
        state.SkipWithError(parsed.error->message.c_str());
        return;
    }
    std::ostream discard(nullptr);
    const RunnerOptions options{"benchmark", folder.string(), false, "02012345678"};
    for (auto _ : state) {
        ScenarioRunner runner(std::make_unique<SimBoard>(Board(trunks, extensions)), options,
                              discard, discard);
        if (runner.Run(parsed.commands) != kScenarioPassed)
            state.SkipWithError("the script did not run through");
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(
        static_cast<double>(kHourSeconds), benchmark::Counter::kIsIterationInvariantRate);
}

void IdleHourDefaultBoard(benchmark::State& state) { PlayHour(state, 4, 4, "start\nwait 3600\n"); }
void BusyHourDefaultBoard(benchmark::State& state) { PlayHour(state, 4, 4, BusyHour(4)); }
void IdleHourFullBoard(benchmark::State& state) { PlayHour(state, 128, 128, "start\nwait 3600\n"); }
void BusyHourFullBoard(benchmark::State& state) { PlayHour(state, 128, 128, BusyHour(128)); }

BENCHMARK(IdleHourDefaultBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BusyHourDefaultBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleHourFullBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BusyHourFullBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
