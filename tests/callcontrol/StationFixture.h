#pragma once

#include <string>
#include <vector>

#include "tests/support/BoardFixture.h"

namespace switchboard::testing {

// A board of two trunks below three extensions: trunks 0 and 1, stations 2, 3 and 4 with the
// extension numbers 2000, 2001 and 2002. Trunks come first so that a trunk's own handler has
// already run when a station acts on it in the same pass.
class StationFixture : public BoardFixture {
protected:
    static constexpr int kTrunk0 = 0;
    static constexpr int kTrunk1 = 1;
    static constexpr int kStation2000 = 2;
    static constexpr int kStation2001 = 3;
    static constexpr int kStation2002 = 4;

    void SetUp() override { Start({2, 2, 1, 1, 1}); }

    // One pass of call control, its calls alone in driver.calls. Did() leaves out the key
    // reads: what happened to a key shows in dtmfText, digits and the keys left.
    void StepFresh()
    {
        driver.ClearCalls();
        Step();
    }

    // A key for the next read on a channel (one entry per DrvGetDtmf).
    void Press(int ch, const std::string& key) { Line(ch).keys.push_back(key); }

    // Two channels in a call with each other.
    void Link(int a, CallState stateA, int b, CallState stateB)
    {
        Put(a, stateA, b);
        Put(b, stateB, a);
    }
};

}  // namespace switchboard::testing
