// One poll tick (status refresh, then call control) on a full 256-channel board: 128 trunks and
// 128 extensions, with a driver that answers at once. The driver traffic is the floor; the
// counters below show how many calls and heap allocations a tick makes beside it, how many
// driver calls an idle trunk and an idle extension cost per tick, and the tick's share of the
// 100 ms between two ticks ("of_budget", see BudgetCounter.h).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/CallingNumber.h"
#include "app/ProgramSession.h"
#include "bench/BudgetCounter.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every heap allocation; the matching deletes hand the memory back to free(), which GCC
// cannot see through and would warn about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace switchboard {
namespace {

constexpr int kChannels = 256;

// Answers every question from arrays and counts the calls; acting calls do nothing.
class InstantDriver : public BoardDriver {
public:
    std::array<int, kChannels> type{}, lineState{}, playing{}, recording{}, offHook{};
    int counter = 0;  // advances the counters, so a busy board's columns change every tick
    long calls = 0;
    std::array<long, kChannels> callsOn{};  // the calls that name a channel, by channel

    int DrvOpen(const char*, const char*) override { return Count(0); }
    int DrvGetErrorText(char*, int) override { return Count(0); }
    int DrvGetChannelCount(std::int16_t* count) override
    {
        *count = kChannels;
        return Count(0);
    }
    int DrvGetChannelType(int ch) override { return CountOn(ch, type[ch]); }
    int DrvStationSetup(int ch, int) override { return CountOn(ch, 0); }
    int DrvChannelSetupA(int ch, int) override { return CountOn(ch, 0); }
    int DrvChannelSetupB(int ch, int) override { return CountOn(ch, 0); }
    int DrvBoardSetup(int, int) override { return Count(0); }
    int DrvTrunkSetup(int ch, int) override { return CountOn(ch, 0); }
    int DrvClose() override { return Count(0); }
    int DrvLineState(int ch) override { return CountOn(ch, lineState[ch]); }
    int DrvReleaseCount(int ch) override { return CountOn(ch, 0); }
    int DrvSignalCount(int ch) override { return CountOn(ch, 0); }
    int DrvOffHook(int ch) override { return CountOn(ch, 0); }
    int DrvOnHook(int ch) override { return CountOn(ch, 0); }
    int DrvGetDtmf(int ch, char*, int, int) override { return CountOn(ch, 0); }
    int DrvClearDtmf(int ch) override { return CountOn(ch, 0); }
    int DrvGetCallerId(int ch, char*, int) override { return CountOn(ch, 0); }
    int DrvPlayFile(int ch, const char*, int, int, int) override { return CountOn(ch, 0); }
    int DrvClearPlayQueue(int ch) override { return CountOn(ch, 0); }
    int DrvQueuePlayFile(int ch, const char*, int, int) override { return CountOn(ch, 0); }
    int DrvPlayQueue(int ch) override { return CountOn(ch, 0); }
    int DrvRecordFile(int ch, const char*, const char*, int, int, int, int) override
    {
        return CountOn(ch, 0);
    }
    int DrvStopPlay(int ch) override { return CountOn(ch, 0); }
    int DrvStopRecord(int ch) override { return CountOn(ch, 0); }
    int DrvStopTone(int ch) override { return CountOn(ch, 0); }
    int DrvIsPlaying(int ch) override { return CountOn(ch, playing[ch]); }
    int DrvIsRecording(int ch) override { return CountOn(ch, recording[ch]); }
    int DrvIsOffHook(int ch) override { return CountOn(ch, offHook[ch]); }
    int DrvIsRinging(int ch) override { return CountOn(ch, 0); }
    int DrvPlayTime(int ch) override { return CountOn(ch, counter / 10); }
    int DrvPlayBytes(int ch) override { return CountOn(ch, counter * 1600); }
    int DrvRecordTime(int ch) override { return CountOn(ch, counter / 10); }
    int DrvRecordBytes(int ch) override { return CountOn(ch, counter * 1600); }
    int DrvLineVoltage(int ch) override { return CountOn(ch, lineState[ch] == 0 ? -48 : -8); }
    int DrvStartTone(int ch, int, int, int) override { return CountOn(ch, 0); }
    int DrvRingStation(int ch, const char*) override { return CountOn(ch, 0); }
    int DrvStopRing(int ch) override { return CountOn(ch, 0); }
    int DrvRingDone(int ch) override { return CountOn(ch, 0); }
    int DrvConnect(int ch, int, int, int) override { return CountOn(ch, 0); }
    int DrvDisconnect(int ch) override { return CountOn(ch, 0); }
    int DrvDialOut(int ch, const char*, const char*, int, int) override { return CountOn(ch, 0); }

private:
    int Count(int answer)
    {
        ++calls;
        return answer;
    }
    int CountOn(int ch, int answer)
    {
        ++callsOn[static_cast<std::size_t>(ch)];
        return Count(answer);
    }
};

// The list as plain cells in memory.
class CellList : public ChannelListView {
public:
    std::vector<std::array<std::string, kColumnCount>> rows;
    long writes = 0;
    void InsertRow(int row, const std::string& text) override
    {
        rows.insert(rows.begin() + row, std::array<std::string, kColumnCount>{});
        rows[static_cast<std::size_t>(row)][0] = text;
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        ++writes;
        rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    std::string CellText(int row, int column) const override
    {
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    void DeleteAllRows() override { rows.clear(); }
};

class FixedClock : public Clock {
public:
    std::int64_t Now() const override { return 1'000'000; }
};

struct Board {
    InstantDriver driver;
    CellList list;
    FixedClock clock;
    ProgramSession session{driver, clock, list, kDefaultCallingNumber};
    ChannelTable& table = session.Table();

    // Trunks on even channels, extensions on odd ones.
    Board()
    {
        for (int ch = 0; ch < kChannels; ++ch)
            driver.type[ch] = ch % 2 == 0 ? TypeTrunk : TypeStation;
        session.Start();
    }
    void Tick() { session.Tick(); }
    // Every trunk talks to the extension after it; both play and record.
    void MakeEveryChannelActive()
    {
        for (int ch = 0; ch < kChannels; ch += 2) {
            table.records[ch].state = CallState::TrunkTalk;
            table.records[ch].peer = ch + 1;
            table.records[ch + 1].state = CallState::StationTalk;
            table.records[ch + 1].peer = ch;
            driver.lineState[ch] = 2;
            driver.lineState[ch + 1] = 2;
            driver.offHook[ch + 1] = 1;
        }
        for (int ch = 0; ch < kChannels; ++ch) driver.playing[ch] = driver.recording[ch] = 1;
    }
};

// Driver calls per tick on the channels of one kind, each.
double CallsPerChannelTick(const Board& board, const std::array<long, kChannels>& before,
                           std::uint16_t type, double ticks)
{
    long calls = 0;
    int channels = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (board.table.records[static_cast<std::size_t>(ch)].type != type) continue;
        calls += board.driver.callsOn[static_cast<std::size_t>(ch)] -
                 before[static_cast<std::size_t>(ch)];
        ++channels;
    }
    return static_cast<double>(calls) / channels / ticks;
}

void BM_IdleTick(benchmark::State& state)
{
    Board board;
    board.Tick();  // fills the list once
    // Counted over ticks of our own, away from the benchmark library's own allocations.
    constexpr int kCountedTicks = 1000;
    const long allocationsBefore = allocations.load();
    for (int i = 0; i < kCountedTicks; ++i) board.Tick();
    const long allocationsInTicks = allocations.load() - allocationsBefore;

    const long callsBefore = board.driver.calls;
    const std::array<long, kChannels> callsOnBefore = board.driver.callsOn;
    const long writesBefore = board.list.writes;
    for (auto _ : state) board.Tick();
    const double ticks = static_cast<double>(state.iterations());
    state.counters["driver_calls_per_tick"] =
        static_cast<double>(board.driver.calls - callsBefore) / ticks;
    state.counters["calls_per_idle_trunk"] =
        CallsPerChannelTick(board, callsOnBefore, TypeTrunk, ticks);
    state.counters["calls_per_idle_extension"] =
        CallsPerChannelTick(board, callsOnBefore, TypeStation, ticks);
    state.counters["of_budget"] = ShareOfBudget();
    state.counters["cell_writes_per_tick"] =
        static_cast<double>(board.list.writes - writesBefore) / ticks;
    state.counters["allocations_per_tick"] =
        static_cast<double>(allocationsInTicks) / kCountedTicks;
}
BENCHMARK(BM_IdleTick);

void BM_EveryChannelActiveTick(benchmark::State& state)
{
    Board board;
    board.MakeEveryChannelActive();
    board.Tick();
    const long callsBefore = board.driver.calls;
    const long writesBefore = board.list.writes;
    for (auto _ : state) {
        ++board.driver.counter;
        board.Tick();
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["driver_calls_per_tick"] =
        static_cast<double>(board.driver.calls - callsBefore) / ticks;
    state.counters["cell_writes_per_tick"] =
        static_cast<double>(board.list.writes - writesBefore) / ticks;
    state.counters["of_budget"] = ShareOfBudget();
}
BENCHMARK(BM_EveryChannelActiveTick);

}  // namespace
}  // namespace switchboard

BENCHMARK_MAIN();
