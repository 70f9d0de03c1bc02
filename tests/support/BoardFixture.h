#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProgramSession.h"
#include "callcontrol/ChannelTable.h"
#include "tests/support/Calls.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/MemoryListView.h"

namespace switchboard::testing {

inline constexpr const char* kTestCallingNumber = "02012345678";

// A started board with a recording fake driver, an in-memory list and a settable clock.
// Start(types) presses Start; Tick() runs one poll tick; Step() runs call control alone; Did()
// is what the program did in the calls since they were last cleared.
class BoardFixture : public ::testing::Test {
protected:
    FakeDriver driver;
    MemoryListView list;
    FakeClock clock;
    ProgramSession session{driver, clock, list, kTestCallingNumber};
    ChannelTable& table = session.Table();

    void Start(const std::vector<int>& types)
    {
        driver.SetTypes(types);
        const StartResult result = session.Start();
        ASSERT_TRUE(result.opened);
        driver.ClearCalls();
    }
    void Tick() { session.Tick(); }
    void Step() { session.Control().CallControlStep(); }

    // The calls without the polls and the key reads.
    Calls Did() const { return Without(Without(driver.calls, kPolls), kKeyReads); }
    // One poll tick, and what the program did in it.
    Calls DidInTick()
    {
        driver.ClearCalls();
        Tick();
        return Did();
    }

    ChannelRecord& Rec(int ch) { return table.records.at(static_cast<std::size_t>(ch)); }
    FakeChannel& Line(int ch) { return driver.Channel(ch); }

    // Puts a channel in a state, as an earlier tick would have left it.
    void Put(int ch, CallState state, int peer = -1)
    {
        Rec(ch).state = state;
        Rec(ch).peer = peer;
        Rec(ch).since = clock.now;
    }
};

}  // namespace switchboard::testing
