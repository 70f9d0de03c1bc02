#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/BoardFixture.h"

namespace switchboard::testing {

// A started board whose trunk flows are driven one pass at a time, with the calls of one
// trunk's handler picked out of the pass.
class TrunkFixture : public BoardFixture {
protected:
    // Runs one pass of call control and returns the calls of `ch`'s handler in that pass.
    Calls StepCalls(int ch)
    {
        driver.ClearCalls();
        Step();
        return HandlerCalls(ch);
    }

    // Trunk handlers read no line state themselves, so a trunk's turn runs from the read of its
    // line up to the next read. A station's handler may read its caller's line; the trunks in
    // these tests come before their stations, so the first read of a trunk's line is its turn.
    Calls HandlerCalls(int ch) const
    {
        const std::string ownRead = "DrvLineState(" + std::to_string(ch) + ")";
        const auto& calls = driver.calls;
        auto turn = std::find(calls.begin(), calls.end(), ownRead);
        Calls handler;
        if (turn == calls.end()) return handler;
        for (auto call = turn + 1; call != calls.end(); ++call) {
            if (call->rfind("DrvLineState(", 0) == 0) break;
            handler.push_back(*call);
        }
        return handler;
    }

    // The calls from the last release check of `ch` on, to the end of `calls` (none when there
    // is no release check).
    static Calls ReleaseCheckCalls(const Calls& calls, int ch)
    {
        const std::string check = "DrvReleaseCount(" + std::to_string(ch) + ")";
        const auto last = std::find(calls.rbegin(), calls.rend(), check);
        if (last == calls.rend()) return {};
        return Calls(std::prev(last.base()), calls.end());
    }

    // Queues keys for the line, one per DTMF read.
    void PressKeys(int ch, const std::string& keys)
    {
        for (char key : keys) Line(ch).keys.push_back(std::string(1, key));
    }

    // Puts a trunk in a state of a call in progress: line off hook, nothing keyed yet.
    void PutInCall(int ch, CallState state, int peer = -1)
    {
        Put(ch, state, peer);
        Line(ch).lineState = kLineOffHook;
    }
};

}  // namespace switchboard::testing
