// The outside world as random traffic: the same seed gives the same run, and a run holds every
// kind of act asked of it.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "app/TextListView.h"
#include "app/VirtualClock.h"
#include "simboard/SimBoard.h"
#include "soak/SoakRun.h"
#include "soak/TrafficGenerator.h"
#include "soak/TrafficRandom.h"
#include "soak/TrafficWorld.h"
#include "tests/soak/TrafficFolder.h"

namespace switchboard::testing {
namespace {

using traffic::TrafficRandom;

// Pins down the random draws beneath the soak, then lets generated traffic loose on the whole
// program and judges it by digests and counts. Run ties a simulated board, a session and a
// generator together and steps them in polls of 100 ms, while the test of repeatability goes
// through RunSoak. The caller id test asks the outside world directly, with no program running.
// The runs share the current directory, where messages stay behind, so a run to be compared with
// another needs EnterFreshFolder first.
TEST(TrafficRandomTest, SameSeedGivesTheSameNumbersWhateverTheLibrary)
{
    // The engine's output is fixed by the standard and the mapping is ours, so these hold on
    // every compiler; were the mapping changed, every recorded seed would replay differently.
    TrafficRandom random(7);
    std::vector<std::uint64_t> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(random.Below(1000));
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{15, 250, 878, 46, 421, 428}));
    // The seventh draw from the same generator, so it depends on the six before it as well as on
    // the mapping to a range with a negative end.
    EXPECT_EQ(random.Between(-5, 5), -4);
}

TEST(TrafficRandomTest, EveryValueOfARangeIsAsLikely)
{
    TrafficRandom random(1);
    int counts[6] = {};
    constexpr int kDraws = 60'000;
    for (int i = 0; i < kDraws; ++i) ++counts[random.Below(6)];
    // The expected count is 10,000 and the tolerance a twentieth of that, so 9,500 to 10,500
    // passes. The seed is fixed, so the outcome does not vary from run to run.
    for (int count : counts) EXPECT_NEAR(count, kDraws / 6, kDraws / 6 / 20);

    const int weights[] = {1, 0, 3};
    int picked[3] = {};
    for (int i = 0; i < 4'000; ++i) ++picked[random.Weighted(weights)];
    EXPECT_EQ(picked[1], 0);
    // Weights of 1 and 3 share the 4,000 draws as about 1,000 and 3,000. With nothing in the
    // middle slot, a tolerance of 300 lets the first count lie between 925 and 1,075.
    EXPECT_NEAR(picked[2], 3 * picked[0], 300);
}

class TrafficGeneratorTest : public TrafficFolderTest {
protected:
    // The program on a small board under traffic, with no rules checked, for `ms`.
    traffic::TrafficCounts Run(const traffic::TrafficSettings& settings, std::int64_t ms,
                               bool* everLost = nullptr)
    {
        SimBoard board({2, 1, 2, 1, 2, 1, 2, 1});
        // The session's time is the board's, so it stands still until AdvanceTo moves it.
        VirtualClock clock([&board] { return board.NowMs(); });
        TextListView list;
        ProgramSession session(board, clock, list, "01000000000");
        traffic::TrafficGenerator generator(board, settings, 3, {"..\\..\\demowav\\busy.wav"}, 100);
        session.Start();
        for (std::int64_t poll = 100; poll <= ms; poll += 100) {
            // The order matters: the outside world acts first, the board then reaches the poll,
            // and only then does the program look. A cut restored within this step is over before
            // Tick.
            generator.RunBefore(poll);
            board.AdvanceTo(poll);
            session.Tick();
            // Checked after every tick, because a lost line may be back by the end of the run;
            // once set, the flag stays set.
            for (int ch = 0; ch < 8 && everLost != nullptr; ++ch)
                if (session.Table().records[static_cast<std::size_t>(ch)].state ==
                    CallState::LineLost)
                    *everLost = true;
        }
        session.Close();
        return generator.Counts();
    }
};

TEST_F(TrafficGeneratorTest, SameSeedGivesTheSameRun)
{
    traffic::SoakOptions options;
    options.virtualMs = 20 * 60'000;
    options.trunks = options.extensions = 4;
    options.seed = 11;
    const traffic::SoakReport first = traffic::RunSoak(options);
    EnterFreshFolder();  // a message left by the first run would change what callers hear
    const traffic::SoakReport second = traffic::RunSoak(options);
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.virtualMs, second.virtualMs);
    EXPECT_EQ(first.traffic.keysPressed, second.traffic.keysPressed);
    EXPECT_EQ(first.calls.outsideCallsAnswered, second.calls.outsideCallsAnswered);
    // Whether there is a breach does not matter here, only that both runs agree on it.
    EXPECT_EQ(first.breach.has_value(), second.breach.has_value());
    // Without this, two runs in which nothing happened would pass as equal.
    EXPECT_GT(first.traffic.keysPressed, 0);

    options.seed = 12;
    // A fresh folder again, so that the seed is the only difference from the first run.
    EnterFreshFolder();
    EXPECT_NE(traffic::RunSoak(options).digest, first.digest);
}

TEST_F(TrafficGeneratorTest, ProducesEveryKindOfAct)
{
    traffic::TrafficSettings busy;
    busy.outsideCallsPerTrunkHour = 60;
    busy.liftsPerExtensionHour = 60;
    // 480 cuts a day are 20 an hour on each line, about 160 over the eight lines in the hour run.
    // The floor of 50 below leaves ample room for chance.
    busy.lineCutsPerLineDay = 24 * 20;
    const traffic::TrafficCounts counts = Run(busy, 3'600'000);
    EXPECT_GT(counts.outsideCalls, 50);
    EXPECT_GT(counts.callsGivenUpRinging, 0);
    EXPECT_GT(counts.extensionLifts, 50);
    EXPECT_GT(counts.ringsAnswered, 0);
    EXPECT_GT(counts.dialOutsRung, 0);
    EXPECT_GT(counts.dialOutsAnswered, 0);
    EXPECT_GT(counts.keysPressed, 100);
    EXPECT_GT(counts.hangUps, 50);
    EXPECT_GT(counts.lineCuts, 50);
    EXPECT_GT(counts.cutsRestoredBeforePoll, 10);
    // Some cuts must also last across a poll, or the program would not be tried with a lost line.
    EXPECT_LT(counts.cutsRestoredBeforePoll, counts.lineCuts);
}

TEST_F(TrafficGeneratorTest, LineRestoredBeforeThePollIsNeverSeenLost)
{
    traffic::TrafficSettings glitches;
    // One cut a minute on each line, about 80 over eight lines in ten minutes, of which the next
    // setting has all 1,000 in 1,000 restored before the poll.
    glitches.lineCutsPerLineDay = 24 * 60;
    glitches.cutRestoredBeforePollPerMille = 1000;
    bool everLost = false;
    const traffic::TrafficCounts counts = Run(glitches, 600'000, &everLost);
    // Shows that there were cuts to miss; otherwise the flag would stay false for want of any.
    EXPECT_GT(counts.cutsRestoredBeforePoll, 50);
    EXPECT_FALSE(everLost) << "a poll fell between a cut and its restore";
}

TEST_F(TrafficGeneratorTest, CallerIdsComeInEveryShape)
{
    SimBoard board({2});
    traffic::TrafficSettings settings;
    traffic::Outside outside(board, settings, 5, {});
    std::set<std::string> shapes;
    for (int i = 0; i < 1'000; ++i) {
        const std::optional<std::string> id = outside.CallerId();
        // A missing id and an empty one are different shapes, so the missing one is sorted out
        // before the string is looked at.
        if (!id) {
            shapes.insert("none");
        } else if (id->empty()) {
            shapes.insert("empty");
        } else if (id->size() == 32) {
            shapes.insert("binary");
            // Testing the top bit gives the same answer whether char is signed or not.
            const bool beyondText =
                std::any_of(id->begin(), id->end(), [](char c) { return (c & 0x80) != 0; });
            if (beyondText) shapes.insert("binary beyond text");
        } else {
            shapes.insert(std::to_string(id->size()) + " digits");
        }
    }
    // The sets must match exactly, so a shape that stops coming fails the test just as a new one
    // does.
    EXPECT_EQ(shapes, (std::set<std::string>{"none", "empty", "binary", "binary beyond text",
                                             "11 digits", "40 digits"}));
}

}  // namespace
}  // namespace switchboard::testing
