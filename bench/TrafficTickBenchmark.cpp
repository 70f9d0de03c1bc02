// One poll tick of the program (status refresh, then call control) on the simulated board of 128
// trunks and 128 extensions, under the traffic generator's outside world at its usual rates: the
// program's cost with a real board model behind it, calls at every stage on the board. The
// outside world's acts and the board's time between two ticks are left out of the time of
// "Tick" and counted in "WholePoll", which is what a soak pays for each 100 ms of virtual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CallingNumber.h"
#include "app/ProgramFolder.h"
#include "app/ProgramSession.h"
#include "app/TextListView.h"
#include "app/VirtualClock.h"
#include "bench/BudgetCounter.h"
#include "simboard/SimBoard.h"
#include "soak/TrafficGenerator.h"

namespace switchboard {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kWarmUpMs = 10 * 60'000;  // long enough for calls at every stage

// A program folder laid out as the real one, with the project's prompts at ..\\..\\demowav\\.
fs::path ProgramFolder()
{
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / "switchboard-traffic-benchmark";
        fs::remove_all(root);
        std::string problem;
        return LayOutProgramFolder(root, SWITCHBOARD_PROMPTS_DIR, problem);
    }();
    return folder;
}

std::vector<int> FullBoard()
{
    std::vector<int> types;
    for (int ch = 0; ch < 256; ++ch) types.push_back(ch % 2 == 0 ? TypeTrunk : TypeStation);
    return types;
}

struct BusyBoard {
    SimBoard board{FullBoard()};
    VirtualClock clock{[this] { return board.NowMs(); }};
    TextListView list;
    ProgramSession session{board, clock, list, kDefaultCallingNumber};
    traffic::TrafficGenerator outside{
        board, traffic::TrafficSettings{}, 1, {"..\\..\\demowav\\welcome.wav"}, kPollPeriodMs};
    std::int64_t pollMs = 0;

    BusyBoard()
    {
        fs::current_path(ProgramFolder());
        session.Start();
        while (pollMs < kWarmUpMs) {
            AdvanceToNextPoll();
            session.Tick();
        }
    }
    void AdvanceToNextPoll()
    {
        pollMs += kPollPeriodMs;
        outside.RunBefore(pollMs);
        board.AdvanceTo(pollMs);
    }
};

void Tick(benchmark::State& state)
{
    BusyBoard busy;
    for (auto _ : state) {
        busy.AdvanceToNextPoll();
        const auto start = std::chrono::steady_clock::now();
        busy.session.Tick();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["of_budget"] = ShareOfBudget();
}
BENCHMARK(Tick)->UseManualTime();

void WholePoll(benchmark::State& state)
{
    BusyBoard busy;
    for (auto _ : state) {
        busy.AdvanceToNextPoll();
        busy.session.Tick();
    }
    state.counters["of_budget"] = ShareOfBudget();
}
BENCHMARK(WholePoll);

}  // namespace
}  // namespace switchboard

BENCHMARK_MAIN();
