#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "soak/CallBounds.h"
#include "soak/InvariantChecker.h"
#include "soak/TrafficGenerator.h"
#include "soak/TrafficSettings.h"

namespace switchboard::traffic {

struct SoakOptions {
    std::int64_t virtualMs = 3'600'000;
    std::uint64_t seed = 1;
    int trunks = 128;
    int extensions = 128;
    TrafficSettings settings;
    std::ostream* progress = nullptr;  // a line every virtual hour, when given
};

struct SoakReport {
    TrafficCounts traffic;
    CallFigures calls;
    CallBounds bounds;
    std::optional<Breach> breach;
    // Why the run could not test the program, when it could not: a prompt it cannot read, a
    // recording the folder did not take. The run stops there and does not pass.
    std::string untestable;
    std::string breachActions;       // the last acts on the channel of the breach and on its peer
    long failedRecordings = 0;       // recordings the board threw away (the file before them kept)
    std::vector<std::string> stuck;  // channels not idle once everyone had left and the bounds
                                     // had passed, each with its state
    std::int64_t virtualMs = 0;
    double realSeconds = 0;
    std::uint64_t digest = 0;  // of every act of the outside world
};

// A run of the program on a simulated board under the generator's traffic, the rules checked
// after every poll. The board alternates trunks and extensions (trunks on even channels), so
// every pair of kinds meets in both channel orders. The current directory is the program folder:
// the prompts are read from ..\..\demowav\ as the program reads them, and the recordings land in
// it. After the traffic, everyone leaves and the run goes on until the longest bound has passed;
// channels that are not idle then are stuck. A run whose prompts cannot be read does not start;
// one stops at the first recording thrown away or prompt that cannot be read.
SoakReport RunSoak(const SoakOptions& options);

// No breach, no stuck channel, and nothing left untested.
bool SoakPassed(const SoakReport& report);

void PrintSoakReport(const SoakOptions& options, const SoakReport& report, std::ostream& out);

}  // namespace switchboard::traffic
