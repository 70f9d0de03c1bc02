#pragma once

#include <benchmark/benchmark.h>

namespace switchboard {

// The share of the poll's 100 ms that one iteration takes, from the library's CPU time. The
// library prints an inverted rate as a time: "55.2us" reads 55.2 millionths of the budget
// (0.0055%), "1.2ms" 1.2 thousandths (0.12%).
inline benchmark::Counter ShareOfBudget()
{
    return benchmark::Counter(
        0.1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace switchboard
