// How long the phone panel's handset takes from the board to the speaker, on this computer's
// default sound device: a caller on trunk 0 hears the welcome prompt through the real handset
// path (the board rendering what it heard, the exchange every 20 ms, the device's queue and its
// own delay) for a few seconds of wall-clock time, and the longest latency seen is printed.
//
//   build/bin/handset_latency [SECONDS]
//
// A machine without sound hardware can lend it a device that discards what it plays, with an
// ALSA configuration of `pcm.!default { type null }` in ~/.asoundrc.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "simboard/SimBoard.h"
#include "simboard/panel/Handset.h"

int main(int argc, char** argv)
{
    using namespace switchboard;
    using Clock = std::chrono::steady_clock;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    SimBoard board(SimBoard::DefaultChannelTypes());
    Handset handset(board, OpenDefaultSoundDevice());
    if (!handset.Usable()) {
        std::printf("no sound: %s\n", handset.Problem().c_str());
        return 1;
    }
    std::filesystem::current_path(SWITCHBOARD_PROMPTS_DIR);
    board.IncomingCall(0, std::string("13800138000"));
    board.DrvOffHook(0);
    board.DrvQueuePlayFile(0, "welcome.wav", -1, 0);
    board.DrvQueuePlayFile(0, "select.wav", -1, 0);
    board.DrvPlayQueue(0);
    if (!handset.Take(0)) {
        std::printf("the device does not open: %s\n", handset.Problem().c_str());
        return 1;
    }
    const auto origin = Clock::now();
    auto next = origin;
    while (Clock::now() - origin < std::chrono::duration<double>(seconds)) {
        next += std::chrono::milliseconds(Handset::kExchangePeriodMs);
        std::this_thread::sleep_until(next);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin);
        board.AdvanceTo(elapsed.count());
        handset.Exchange();
    }
    std::printf(
        "board to speaker, longest: %.1f ms (between exchanges %.1f ms; queue and "
        "device %.1f ms)\n",
        handset.MeasuredLatencyMs(), handset.LongestExchangeGapMs(),
        handset.MeasuredLatencyMs() - handset.LongestExchangeGapMs());
    return 0;
}
