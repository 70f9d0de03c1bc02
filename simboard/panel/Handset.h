#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "simboard/SimBoardWorld.h"
#include "simboard/panel/SoundDevice.h"

namespace switchboard {

// The phone panel's handset: the computer's speakers and microphone standing in for the party
// on one channel of the simulated board at a time. The holder's channel is heard on the
// speakers, and the microphone is its party's voice.
class Handset {
public:
    // The board must outlive the handset.
    Handset(SimBoardWorld& board, std::unique_ptr<SoundDevice> device);
    ~Handset();

    // Whether there is a device to use, and if not, why (UTF-8, for a tooltip).
    bool Usable() const { return device_->Problem().empty(); }
    std::string Problem() const { return device_->Problem(); }

    int Holder() const { return holder_; }
    // Gives the handset to `ch`, or puts it back (-1). False, with nothing changed, when the
    // device cannot be used or fails to open (then Usable() is false from now on).
    bool Take(int ch);

    // Brings the sound up to the board's present: what the holder heard goes to the speakers,
    // what the microphone captured becomes the holder's voice. Called often (kExchangePeriodMs)
    // while the handset is held, after the board's time has caught up with the clock.
    static constexpr int kExchangePeriodMs = 20;
    void Exchange();

    // Board to speaker, the longest seen while held, in milliseconds: the age of the sound when
    // it is taken from the board (the time between two exchanges) and the device's queue and
    // delay. 0 before anything played.
    double MeasuredLatencyMs() const;
    double LongestExchangeGapMs() const { return longestGapMs_; }

private:
    void PutBack();

    SimBoardWorld& board_;
    std::unique_ptr<SoundDevice> device_;
    int holder_ = -1;
    std::vector<std::int16_t> buffer_;
    std::chrono::steady_clock::time_point lastExchange_{};
    double longestGapMs_ = 0;
};

}  // namespace switchboard
