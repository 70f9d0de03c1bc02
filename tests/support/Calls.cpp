/*
 * Filters and joins lists of recorded call texts by plain prefix comparison. The results are new
 * lists, so the recorded one stays intact for further picks.
 */
#include "tests/support/Calls.h"

#include <algorithm>

namespace switchboard::testing {

namespace {
bool StartsWithOneOf(const std::string& call, const CallStarts& starts)
{
    return std::any_of(starts.begin(), starts.end(), [&](std::string_view start) {
        // substr stops at the end of a call shorter than `start`, which then simply differs.
        // "DrvStopPlay(3" also matches "DrvStopPlay(30)".
        return std::string_view(call).substr(0, start.size()) == start;
    });
}
}  // namespace

Calls Only(const Calls& calls, const CallStarts& starts)
{
    Calls picked;
    for (const std::string& call : calls)
        if (StartsWithOneOf(call, starts)) picked.push_back(call);
    return picked;
}

Calls Without(const Calls& calls, const CallStarts& starts)
{
    Calls picked;
    for (const std::string& call : calls)
        if (!StartsWithOneOf(call, starts)) picked.push_back(call);
    return picked;
}

Calls Then(Calls calls, const Calls& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

}  // namespace switchboard::testing
