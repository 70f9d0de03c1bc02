#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simboard/SimBoard.h"
#include "soak/TrafficSettings.h"

namespace switchboard::traffic {

// What the outside world did over a run.
struct TrafficCounts {
    long outsideCalls = 0;         // calls that rang an outside line
    long callsGivenUpRinging = 0;  // of those, hung up before the board answered
    long extensionLifts = 0;       // extension users who lifted to make a call
    long ringsAnswered = 0;        // extension users who answered a ring
    long dialOutsRung = 0;         // numbers the board dialled that rang at the far end
    long dialOutsAnswered = 0;
    long keysPressed = 0;
    long hangUps = 0;                 // callers, called parties and extension users, at any moment
    long lineCuts = 0;                // lines lost (faults injected)
    long cutsRestoredBeforePoll = 0;  // of those, back with no poll in between
};

class TrafficWorld;

// The outside world of a simulated board, deterministic from a seed: callers on the outside
// lines, the people at the extensions, the parties the board dials, and lines that are lost and
// come back. Each acts at instants of its own, to the millisecond, between the program's polls
// and several within one poll, and reacts to what the board shows it (what plays on its line,
// a ringing phone, a dial-out) after a delay of its own, as a person would.
//
// The program polls at whole multiples of `tickMs` from time 0; a line lost "before the next
// poll" comes back before the next such multiple. `voices` are paths, as the program spells
// them, of audio files that people speak.
class TrafficGenerator {
public:
    TrafficGenerator(SimBoard& board, const TrafficSettings& settings, std::uint64_t seed,
                     std::vector<std::string> voices, std::int64_t tickMs);
    ~TrafficGenerator();
    TrafficGenerator(const TrafficGenerator&) = delete;
    TrafficGenerator& operator=(const TrafficGenerator&) = delete;

    // Runs every act due before `ms`, moving the board's time to each act's instant first.
    void RunBefore(std::int64_t ms);
    // Everyone leaves now: callers hang up, handsets go down, lost lines come back. Nothing
    // happens after this.
    void WindDown();

    const TrafficCounts& Counts() const;
    // Keys the board took from the party on a channel, since the start.
    long KeysPressed(int ch) const;
    // The last acts on a channel, one a line, oldest first.
    std::string RecentActions(int ch) const;
    // Changes with every act, its time and its channel: equal digests, equal runs.
    std::uint64_t Digest() const;

private:
    std::unique_ptr<TrafficWorld> world_;
};

}  // namespace switchboard::traffic
