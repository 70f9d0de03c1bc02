// One poll tick (status refresh, then call control) on a full 256-channel board: 128 trunks and
// 128 extensions, with a driver that answers at once. The driver traffic is the floor; the
// counters below show how many calls and heap allocations a tick makes beside it.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/RunningBoard.h"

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

    int DrvOpen(const char*, const char*) override { return Count(0); }
    int DrvGetErrorText(char*, int) override { return Count(0); }
    int DrvGetChannelCount(std::int16_t* count) override
    {
        *count = kChannels;
        return Count(0);
    }
    int DrvGetChannelType(int ch) override { return Count(type[ch]); }
    int DrvStationSetup(int, int) override { return Count(0); }
    int DrvChannelSetupA(int, int) override { return Count(0); }
    int DrvChannelSetupB(int, int) override { return Count(0); }
    int DrvBoardSetup(int, int) override { return Count(0); }
    int DrvTrunkSetup(int, int) override { return Count(0); }
    int DrvClose() override { return Count(0); }
    int DrvLineState(int ch) override { return Count(lineState[ch]); }
    int DrvReleaseCount(int) override { return Count(0); }
    int DrvSignalCount(int) override { return Count(0); }
    int DrvOffHook(int) override { return Count(0); }
    int DrvOnHook(int) override { return Count(0); }
    int DrvGetDtmf(int, char*, int, int) override { return Count(0); }
    int DrvClearDtmf(int) override { return Count(0); }
    int DrvGetCallerId(int, char*, int) override { return Count(0); }
    int DrvPlayFile(int, const char*, int, int, int) override { return Count(0); }
    int DrvClearPlayQueue(int) override { return Count(0); }
    int DrvQueuePlayFile(int, const char*, int, int) override { return Count(0); }
    int DrvPlayQueue(int) override { return Count(0); }
    int DrvRecordFile(int, const char*, const char*, int, int, int, int) override
    {
        return Count(0);
    }
    int DrvStopPlay(int) override { return Count(0); }
    int DrvStopRecord(int) override { return Count(0); }
    int DrvStopTone(int) override { return Count(0); }
    int DrvIsPlaying(int ch) override { return Count(playing[ch]); }
    int DrvIsRecording(int ch) override { return Count(recording[ch]); }
    int DrvIsOffHook(int ch) override { return Count(offHook[ch]); }
    int DrvIsRinging(int) override { return Count(0); }
    int DrvPlayTime(int) override { return Count(counter / 10); }
    int DrvPlayBytes(int) override { return Count(counter * 1600); }
    int DrvRecordTime(int) override { return Count(counter / 10); }
    int DrvRecordBytes(int) override { return Count(counter * 1600); }
    int DrvLineVoltage(int ch) override { return Count(lineState[ch] == 0 ? -48 : -8); }
    int DrvStartTone(int, int, int, int) override { return Count(0); }
    int DrvRingStation(int, const char*) override { return Count(0); }
    int DrvStopRing(int) override { return Count(0); }
    int DrvRingDone(int) override { return Count(0); }
    int DrvConnect(int, int, int, int) override { return Count(0); }
    int DrvDisconnect(int) override { return Count(0); }
    int DrvDialOut(int, const char*, const char*, int, int) override { return Count(0); }

private:
    int Count(int answer)
    {
        ++calls;
        return answer;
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
    RunningBoard running{driver, clock, list, "01000000000"};
    ChannelTable& table = running.Table();

    // Trunks on even channels, extensions on odd ones.
    Board()
    {
        for (int ch = 0; ch < kChannels; ++ch)
            driver.type[ch] = ch % 2 == 0 ? TypeTrunk : TypeStation;
        running.Start();
    }
    void Tick() { running.Tick(); }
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
    const long writesBefore = board.list.writes;
    for (auto _ : state) board.Tick();
    const double ticks = static_cast<double>(state.iterations());
    state.counters["driver_calls_per_tick"] =
        static_cast<double>(board.driver.calls - callsBefore) / ticks;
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
}
BENCHMARK(BM_EveryChannelActiveTick);

}  // namespace
}  // namespace switchboard

BENCHMARK_MAIN();
