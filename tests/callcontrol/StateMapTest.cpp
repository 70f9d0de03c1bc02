// The map of the call states at the top of callcontrol/CallControl.h against what the handlers
// do. Walks start from situations a board really gets into and run a few ticks each, with the
// fake driver's line answers, keys and clock wandering at random; every move a handler makes, of
// its own record or of another party's, is gathered. Each must be on the map, and each move on
// the map must be made at least once. What a row waits for is prose, held to the code by the flow
// tests, not here.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/ProgramSession.h"
#include "callcontrol/ChannelTable.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/MemoryListView.h"

namespace switchboard::testing {
namespace {

constexpr int kStateCount = AwaitHangup + 1;

// A move of one record from a state to another, made in the turn of a channel whose handler is
// `handler`: its own record's (own) or another party's.
struct Move {
    int handler, from, to;
    bool own;
    bool operator<(const Move& other) const
    {
        return std::tie(handler, from, to, own) <
               std::tie(other.handler, other.from, other.to, other.own);
    }
};

std::string Describe(const Move& move)
{
    std::string text = std::string(StateName(move.handler)) + ": ";
    if (!move.own) text += "another party's ";
    return text + StateName(move.from) + " -> " + StateName(move.to);
}

// ---- The map as the header lays it out ----

struct StateMap {
    std::set<Move> moves;          // both tables
    std::set<int> fromAnyState;    // the states the "any state" row leads to
    std::vector<int> rowsInOrder;  // the states of the first table's rows
    std::vector<std::string> faults;
};

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int StateCode(const std::string& name)
{
    for (int code = 0; code < kStateCount; ++code)
        if (name == StateName(code)) return code;
    return -1;
}

// A table row is a comment line "// | first | second | third"; a row with an empty first cell
// goes on with the row above it.
StateMap ReadMap(const char* path)
{
    StateMap map;
    std::ifstream header(path);
    if (!header) map.faults.push_back(std::string("cannot read ") + path);
    enum { None, States, Moves } table = None;
    constexpr int kAnyState = -2;
    int row = -1;
    std::string line;
    while (std::getline(header, line)) {
        if (line.rfind("// |", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream rest(line.substr(4));
        for (std::string cell; std::getline(rest, cell, '|');) cells.push_back(Trim(cell));
        cells.resize(3);
        const std::string& first = cells[0];
        const std::string& last = cells[2];
        if (first == "state" || first == "handler") {
            table = first == "state" ? States : Moves;
            continue;
        }
        if (first.rfind("---", 0) == 0) continue;
        if (first.rfind("any state", 0) == 0 && table == States) {
            row = kAnyState;
        } else if (!first.empty()) {
            std::stringstream words(first);
            int code = -1;
            std::string name;
            words >> code >> name;
            row = StateCode(name);
            if (row == -1 || row != code) {
                map.faults.push_back("a row that names no state by its code: " + line);
                continue;
            }
            if (table == States) map.rowsInOrder.push_back(row);
        }
        if (last.empty()) continue;
        if (table == States) {
            std::stringstream names(last);
            for (std::string name; std::getline(names, name, ',');) {
                const int to = StateCode(Trim(name));
                if (to == -1)
                    map.faults.push_back("no such state \"" + Trim(name) + "\" in: " + line);
                else if (row == kAnyState)
                    map.fromAnyState.insert(to);
                else
                    map.moves.insert({row, row, to, true});
            }
        } else {
            const auto arrow = last.find(" -> ");
            const int from = StateCode(last.substr(0, arrow));
            const int to = arrow == std::string::npos ? -1 : StateCode(last.substr(arrow + 4));
            if (from == -1 || to == -1 || row < 0)
                map.faults.push_back("not a move \"state -> state\": " + line);
            else
                map.moves.insert({row, from, to, false});
        }
    }
    return map;
}

// ---- The handlers at work ----

// Trunks 0 and 2, extensions 2000 (1), 2001 (3) and 2002 (4): a station below a trunk as well
// as above one, as the order of the pass decides who sees a change first.
constexpr int kTrunkA = 0, kStationA = 1, kTrunkB = 2, kStationB = 3, kStationC = 4;
constexpr int kChannels = 5;
using States = std::array<std::uint16_t, kChannels>;

// A fake driver that tells the test of every line read before it answers: the pass reads each
// channel's line first thing in the channel's turn.
class TurnWatchingDriver : public FakeDriver {
public:
    std::function<void(int)> beforeLineRead;
    int DrvLineState(int ch) override
    {
        if (beforeLineRead) beforeLineRead(ch);
        return FakeDriver::DrvLineState(ch);
    }
};

// What a party is doing when a walk starts.
struct Party {
    int ch;
    CallState state;
    int peer = -1;
    const char* digits = "";
    const char* keys = "";  // pressed, not read yet
};
struct Situation {
    const char* name;
    std::vector<Party> parties;
};

// clang-format off
const Situation kSituations[] = {
    {"an idle board", {}},
    {"a caller hears the welcome", {{kTrunkA, PlayWelcome}}},
    {"a caller waits for the menu", {{kTrunkB, PlayPrompt}}},
    {"a caller at the menu", {{kTrunkA, AwaitChoice}}},
    {"a caller is offered to leave a message", {{kTrunkB, AwaitRecordStart}}},
    {"a caller hears the message", {{kTrunkA, PlayMessage}}},
    {"a caller leaves a message", {{kTrunkB, RecordMessage}}},
    {"a caller hears the goodbye", {{kTrunkA, PlayGoodbye}}},
    {"a caller keys an extension", {{kTrunkB, EnterExtension}}},
    {"a caller ends an idle extension's number", {{kTrunkA, EnterExtension, -1, "2002", "#"}}},
    {"a caller ends a busy extension's number", {{kTrunkB, EnterExtension, -1, "2001", "#"},
                                                 {kStationB, AwaitHangup}}},
    {"a trunk in the state nothing enters", {{kTrunkA, AwaitExtensionAnswer}}},
    {"a trunk's line is lost", {{kTrunkB, LineLost}}},
    {"an extension's line is lost", {{kStationA, LineLost}}},
    {"an extension is lifted", {{kStationB, StationOffHook}}},
    {"an extension keys an extension", {{kStationA, DialingExtension, -1, "2"}}},
    {"an extension hears the signal tone", {{kStationC, AwaitHangup}}},
    {"an extension rings for nobody of ours", {{kStationB, StationRinging}}},
    {"every trunk is busy", {{kTrunkA, AwaitChoice}, {kTrunkB, PlayGoodbye},
                             {kStationA, StationOffHook}}},
    {"a caller's extension rings", {{kTrunkA, TrunkRingback, kStationB},
                                    {kStationB, StationRinging, kTrunkA}}},
    {"a caller's extension below it rings", {{kTrunkB, TrunkRingback, kStationA},
                                             {kStationA, StationRinging, kTrunkB}}},
    {"a caller whose line is lost rang an extension", {{kTrunkB, LineLost, kStationB},
                                                       {kStationB, StationRinging, kTrunkB}}},
    {"a caller talks with an extension", {{kTrunkA, TrunkTalk, kStationC},
                                          {kStationC, StationTalk, kTrunkA}}},
    {"an extension dials out", {{kStationA, DialingOut, kTrunkB}, {kTrunkB, TrunkTalk}}},
    {"an extension talks on a seized trunk", {{kStationB, StationTalk, kTrunkA},
                                              {kTrunkA, TrunkTalk}}},
    {"an extension rings another", {{kStationA, StationRingback, kStationC},
                                    {kStationC, StationRinging, kStationA}}},
    {"two extensions talk", {{kStationB, StationTalk, kStationA},
                             {kStationA, StationTalk, kStationB}}},
    {"a lost extension had seized a trunk", {{kStationA, LineLost, kTrunkA},
                                             {kTrunkA, TrunkTalk}}},
    {"a lost extension was rung by a caller", {{kStationB, LineLost, kTrunkB},
                                               {kTrunkB, TrunkRingback, kStationB}}},
    {"a lost extension was rung by another", {{kStationC, LineLost, kStationB},
                                              {kStationB, StationRingback, kStationC}}},
    {"a lost extension talked with a caller", {{kStationC, LineLost, kTrunkA},
                                               {kTrunkA, TrunkTalk, kStationC}}},
    {"a lost extension talked with another", {{kStationA, LineLost, kStationB},
                                              {kStationB, StationTalk, kStationA}}},
    {"a lost extension rang one whose ring has not shown yet",
     {{kStationA, LineLost, kStationC}, {kStationC, StationIdle, kStationA}}},
    {"a lost extension rang one that was lifted before the ring showed and dials",
     {{kStationA, LineLost, kStationC}, {kStationC, DialingExtension, kStationA, "2"}}},
    {"a caller rings an extension that took another call",
     {{kTrunkA, TrunkRingback, kStationA}, {kStationA, StationTalk, kStationB},
      {kStationB, StationTalk, kStationA}}},
    {"an extension's partner went on to another call",
     {{kStationA, StationTalk, kStationB}, {kStationB, StationRingback, kStationC},
      {kStationC, StationRinging, kStationB}}},
};
// clang-format on

// Keys as a party presses them: one at a time, or a whole number, read one key a tick.
const char* const kKeyPresses[] = {"0",   "1",   "2",     "9",     "#",     "5",   "000",
                                   "001", "002", "2000#", "2001#", "2002#", "123#"};
constexpr int kWalksPerSituation = 100;
constexpr int kTicksPerWalk = 8;

class StateMapTest : public ::testing::Test {
protected:
    TurnWatchingDriver driver;
    MemoryListView list;
    FakeClock clock;
    ProgramSession session{driver, clock, list, "02012345678"};
    ChannelTable& table = session.Table();
    // The engine's numbers, unlike the standard distributions', are the same on every platform.
    std::mt19937 random{20240611};

    std::map<Move, const char*> seen;  // with the walk that first made it
    std::set<int> seenLost;            // the states a line read lost has left
    const char* walk = "";

    void SetUp() override
    {
        driver.SetTypes({TypeTrunk, TypeStation, TypeTrunk, TypeStation, TypeStation});
        ASSERT_TRUE(session.Start().opened);
    }

    ChannelRecord& Rec(int ch) { return table.records[static_cast<std::size_t>(ch)]; }
    int Draw(std::size_t n) { return static_cast<int>(random() % n); }
    bool OneIn(std::size_t n) { return Draw(n) == 0; }

    States Snapshot()
    {
        States states{};
        for (int ch = 0; ch < kChannels; ++ch) states[ch] = Rec(ch).state;
        return states;
    }

    void Begin(const Situation& situation)
    {
        walk = situation.name;
        for (int ch = 0; ch < kChannels; ++ch) {
            ChannelRecord& record = Rec(ch);
            record.state = IsStationType(record.type) ? StationIdle : TrunkIdle;
            record.peer = -1;
            record.digits.clear();
            record.dtmfText.clear();
            record.since = clock.now;
            driver.Channel(ch) = FakeChannel{};
            driver.Channel(ch).type = record.type;
        }
        for (const Party& party : situation.parties) {
            ChannelRecord& record = Rec(party.ch);
            record.state = party.state;
            record.peer = party.peer;
            record.digits = party.digits;
            for (const char* key = party.keys; *key; ++key)
                driver.Channel(party.ch).keys.push_back(std::string(1, *key));
            // The answers of a line in the middle of such a call.
            FakeChannel& line = driver.Channel(party.ch);
            if (party.state == LineLost) {
                line.lineState = kLineLost;
            } else if (IsStationType(record.type)) {
                line.ringing = party.state == StationRinging;
                line.offHook = party.state != StationRinging && party.state != StationIdle;
            } else {
                line.lineState = kLineOffHook;
                line.playing = 1;
            }
        }
    }

    // Each answer of the fake changes now and then, as a line's conditions do. The draws never
    // depend on what the handlers did, so the walks stay the same whatever the code does.
    void Wander()
    {
        static constexpr int kLineStates[] = {kLineIdle,    kLineOffHook, kLineOffHook,
                                              kLineOffHook, kLineRinging, kLineLost};
        static constexpr int kAdvances[] = {0, 0, 0, 0, 0, 1, 1, 1, 15, 30};
        for (int ch = 0; ch < kChannels; ++ch) {
            FakeChannel& line = driver.Channel(ch);
            if (OneIn(4)) line.lineState = kLineStates[Draw(std::size(kLineStates))];
            if (OneIn(8)) line.releaseCount = OneIn(2) ? 2 : 0;
            if (OneIn(6)) line.signalCount = OneIn(2) ? 2 : 0;
            if (OneIn(3)) line.playing = Draw(2);
            if (OneIn(3)) line.recording = Draw(2);
            if (OneIn(3)) line.offHook = Draw(2);
            if (OneIn(3)) line.ringing = Draw(2);
            if (OneIn(3)) {
                for (const char* key = kKeyPresses[Draw(std::size(kKeyPresses))]; *key; ++key)
                    line.keys.push_back(std::string(1, *key));
            }
        }
        clock.Advance(kAdvances[Draw(std::size(kAdvances))]);
    }

    // One pass, split into the channels' turns at the line reads that start them.
    void StepAndGather()
    {
        std::array<bool, kChannels> lineLost{};
        for (int ch = 0; ch < kChannels; ++ch)
            lineLost[ch] = driver.Channel(ch).lineState == kLineLost;
        std::vector<std::pair<int, States>> reads;  // each line read, with the states before it
        driver.beforeLineRead = [&](int ch) { reads.emplace_back(ch, Snapshot()); };
        session.Control().CallControlStep();
        driver.beforeLineRead = nullptr;
        driver.ClearCalls();

        // A handler may read another channel's line but never its own, so a channel's turn
        // starts at the last read of its line before the next channel's turn.
        std::array<std::size_t, kChannels + 1> turn{};
        turn[kChannels] = reads.size();
        for (int ch = kChannels - 1; ch >= 0; --ch) {
            std::size_t at = turn[ch + 1];
            while (at > 0 && reads[at - 1].first != ch) --at;
            ASSERT_GT(at, 0u) << "channel " << ch << " had no turn";
            turn[ch] = at - 1;
        }
        const States after = Snapshot();
        for (int ch = 0; ch < kChannels; ++ch) {
            const States& start = reads[turn[ch]].second;
            const States& end = ch + 1 < kChannels ? reads[turn[ch + 1]].second : after;
            // A line read lost puts the channel in LineLost, whose handler then takes the turn.
            const bool lost = lineLost[ch] && start[ch] != LineLost;
            if (lost && end[ch] == LineLost) seenLost.insert(start[ch]);
            const int handler = lost ? int{LineLost} : start[ch];
            for (int other = 0; other < kChannels; ++other) {
                if (start[other] == end[other] || (lost && other == ch && end[ch] == LineLost))
                    continue;
                const int from = other == ch ? handler : start[other];
                seen.try_emplace(Move{handler, from, end[other], other == ch}, walk);
            }
        }
    }
};

TEST_F(StateMapTest, TheMapAgreesWithWhatTheHandlersDo)
{
    const StateMap map = ReadMap(SWITCHBOARD_CALL_CONTROL_HEADER);
    ASSERT_EQ(map.faults, std::vector<std::string>{});
    std::vector<int> everyState;
    for (int code = 0; code < kStateCount; ++code) everyState.push_back(code);
    EXPECT_EQ(map.rowsInOrder, everyState) << "one row a state, in the order of their codes";
    EXPECT_EQ(map.fromAnyState, std::set<int>{LineLost});

    for (int round = 0; round < kWalksPerSituation; ++round) {
        for (const Situation& situation : kSituations) {
            Begin(situation);
            for (int tick = 0; tick < kTicksPerWalk; ++tick) {
                Wander();
                StepAndGather();
                if (HasFatalFailure()) return;
            }
        }
    }

    for (const auto& [move, where] : seen)
        EXPECT_TRUE(map.moves.count(move))
            << Describe(move) << " (" << where << ") is not on the map";
    for (const Move& move : map.moves)
        EXPECT_TRUE(seen.count(move)) << "the map's " << Describe(move) << " never happened";
    for (int state = 0; state < kStateCount; ++state) {
        if (state == LineLost) continue;
        EXPECT_TRUE(seenLost.count(state)) << StateName(state) << " never went to LineLost";
    }
}

}  // namespace
}  // namespace switchboard::testing
