// How fast the simulated board runs virtual time: the runner plays scenarios on it far faster
// than real time, and the window polls it every 100 ms.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "simboard/SimBoard.h"

namespace switchboard {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// A folder of its own with one 3-second prompt, the current directory while it exists.
class BenchFolder {
public:
    BenchFolder() : previous_(std::filesystem::current_path())
    {
        std::random_device random;
        path_ =
            std::filesystem::temp_directory_path() / ("simboard-bench-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open("prompt.wav", SFM_WRITE, &info);
        std::vector<short> samples(24000, 1000);
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
    ~BenchFolder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// What one program tick asks of every channel.
void PollLikeTheProgram(SimBoard& board)
{
    char buffer[33];
    for (int ch = 0; ch < board.ChannelCount(); ++ch) {
        benchmark::DoNotOptimize(board.DrvLineState(ch));
        benchmark::DoNotOptimize(board.DrvLineVoltage(ch));
        if (board.DrvIsRecording(ch) > 0) {
            benchmark::DoNotOptimize(board.DrvRecordTime(ch));
            benchmark::DoNotOptimize(board.DrvRecordBytes(ch));
        }
        if (board.DrvIsPlaying(ch) > 0) {
            benchmark::DoNotOptimize(board.DrvPlayBytes(ch));
            benchmark::DoNotOptimize(board.DrvPlayTime(ch));
        }
        benchmark::DoNotOptimize(board.DrvReleaseCount(ch));
        benchmark::DoNotOptimize(board.DrvGetDtmf(ch, buffer, 1, 1));
    }
}

// An hour of idle ticks on the default board: the floor under every scenario.
void BM_DefaultBoardIdleHour(benchmark::State& state)
{
    for (auto _ : state) {
        SimBoard board(SimBoard::DefaultChannelTypes());
        for (std::int64_t t = kPollPeriodMs; t <= kHourMs; t += kPollPeriodMs) {
            board.AdvanceTo(t);
            PollLikeTheProgram(board);
        }
    }
}
BENCHMARK(BM_DefaultBoardIdleHour)->Unit(benchmark::kMillisecond);

// 256 trunks in calls, every one playing a queue of prompts over and over; `recording` of them
// record their line too. One iteration is one virtual minute of 100 ms ticks.
void BM_BusyBoardMinute(benchmark::State& state)
{
    BenchFolder folder;
    const int recording = static_cast<int>(state.range(0));
    SimBoard board(std::vector<int>(256, 2));
    for (int ch = 0; ch < 256; ++ch) {
        board.IncomingCall(ch, std::string("13800138000"));
        board.DrvOffHook(ch);
    }
    for (auto _ : state) {
        for (int ch = 0; ch < recording; ++ch) {
            board.DrvRecordFile(ch, (".\\rec" + std::to_string(ch) + ".wav").c_str(), "", 1, 0, 0,
                                0);
        }
        for (std::int64_t tick = 0; tick < 600; ++tick) {
            board.AdvanceTo(board.NowMs() + kPollPeriodMs);
            for (int ch = 0; ch < 256; ++ch) {
                if (board.DrvIsPlaying(ch) == 0) {
                    board.DrvClearPlayQueue(ch);
                    board.DrvQueuePlayFile(ch, ".\\prompt.wav", -1, 0);
                    board.DrvQueuePlayFile(ch, ".\\prompt.wav", -1, 0);
                    board.DrvPlayQueue(ch);
                }
            }
            PollLikeTheProgram(board);
        }
        for (int ch = 0; ch < recording; ++ch) board.DrvStopRecord(ch);
    }
    state.counters["x_real_time"] = benchmark::Counter(
        60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyBoardMinute)->Arg(0)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// The audio path of one tick: `heard` trunks whose callers hear a prompt, each joined to an
// extension whose user speaks a voice, taken every 100 ms as the phone panel's handset and the
// runner's `listen` take them. One iteration is one tick.
void BM_HeardLinesTick(benchmark::State& state)
{
    BenchFolder folder;
    const int heard = static_cast<int>(state.range(0));
    std::vector<int> types(128, 2);
    types.insert(types.end(), 128, 1);
    SimBoard board(types);
    for (int trunk = 0; trunk < heard; ++trunk) {
        const int station = 128 + trunk;
        board.IncomingCall(trunk, std::string("13800138000"));
        board.DrvOffHook(trunk);
        board.LiftHandset(station);
        board.Say(station, ".\\prompt.wav");
        board.DrvConnect(station, 10, trunk, 10);
        board.StartHearing(trunk);
    }
    std::vector<std::int16_t> buffer(800);
    for (auto _ : state) {
        board.AdvanceTo(board.NowMs() + kPollPeriodMs);
        for (int trunk = 0; trunk < heard; ++trunk) {
            if (board.DrvIsPlaying(trunk) == 0) board.DrvPlayFile(trunk, ".\\prompt.wav", -1, 0, 0);
            benchmark::DoNotOptimize(board.TakeHeard(trunk, buffer.data(), buffer.size()));
        }
    }
    state.counters["lines"] = heard;
}
BENCHMARK(BM_HeardLinesTick)->Arg(1)->Arg(16)->Arg(128);

// A burst of `keys` keys pressed at one go by an extension user whose line is heard: one
// iteration is one tick of that line's sound. The thousand ticks fall within the burst (a key
// sounds every 150 ms), so every tick renders key tones, and the cost of a tick must not grow
// with the keys still waiting to sound.
void BM_KeyBurstHeardTick(benchmark::State& state)
{
    SimBoard board({1, 2});
    board.LiftHandset(0);
    board.DrvConnect(0, 10, 1, 10);
    board.IncomingCall(1, std::string("13800138000"));
    board.DrvOffHook(1);
    board.StartHearing(1);
    board.PressKeys(0, std::string(static_cast<std::size_t>(state.range(0)), '5'));
    std::vector<std::int16_t> buffer(800);
    for (auto _ : state) {
        board.AdvanceTo(board.NowMs() + kPollPeriodMs);
        benchmark::DoNotOptimize(board.TakeHeard(1, buffer.data(), buffer.size()));
    }
}
BENCHMARK(BM_KeyBurstHeardTick)->Arg(1'000)->Arg(1'000'000)->Iterations(1'000);

}  // namespace
}  // namespace switchboard

BENCHMARK_MAIN();
