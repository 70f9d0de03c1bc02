/*
 * Plays the people and the line faults around a simulated board, with chance drawn from one seeded
 * source. TrafficWorld keeps a queue of due instants; RunBefore takes them in order, sets
 * outside.now, and wakes either a line's party or its fault, which acts and is normally queued
 * again. The acts go through Outside, which brings the board up to now, makes the act and logs it.
 * The order of the random draws is part of the run: an added, dropped or moved draw changes what
 * follows for the same seed. After WindDown, RunBefore does nothing.
 */
#include "soak/TrafficGenerator.h"

#include <algorithm>
#include <utility>

#include "callcontrol/ChannelTable.h"
#include "soak/TrafficWorld.h"

namespace switchboard::traffic {

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// A lost line that is not back before the next poll stays away this long.
constexpr std::int64_t kShortestCutMs = 200;
constexpr std::int64_t kLongestCutMs = 120'000;
// A call or a lift races a line that comes back this often (in a thousand), within this long.
constexpr int kActWithRestorePerMille = 250;
constexpr std::int64_t kActWithRestoreMs = 50;

// A caller ID byte by byte, with what is not plain text shown as an escape.
std::string Printable(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Plain char may be signed, so without the cast a byte such as 0xe9 could be negative and
        // give a negative index into kHex. It is shown as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        }
    }
    return shown;
}

std::string Digits(TrafficRandom& random, std::int64_t count)
{
    std::string digits;
    for (std::int64_t i = 0; i < count; ++i) digits += static_cast<char>('0' + random.Below(10));
    return digits;
}

}  // namespace

// --- Outside -------------------------------------------------------------------------------

Outside::Outside(SimBoard& board, const TrafficSettings& settings, std::uint64_t seed,
                 std::vector<std::string> voices)
    : board(board),
      settings(settings),
      random(seed),
      log(board.ChannelCount()),
      keysPressed(static_cast<std::size_t>(board.ChannelCount()), 0),
      voices_(std::move(voices)),
      speech_(static_cast<std::size_t>(board.ChannelCount()))
{
}

// The board's time is moved on only for an act, which happens at its own instant; a look at the
// board between two acts may see it as it was up to a poll ago, as a person's ear lags.
SimBoard& Outside::Board()
{
    // Relies on the caller having set now to the instant of the act, as RunBefore and WindDown do.
    board.AdvanceTo(now);
    return board;
}

// A refused act is logged too, with its mark, so the recent acts of a channel also show what was
// tried in vain.
void Outside::Note(int ch, const std::string& what, bool taken)
{
    log.Add(now, ch, taken ? what : what + " (no effect)");
}

bool Outside::Call(int ch, const std::optional<std::string>& callerId)
{
    const bool taken = Board().IncomingCall(ch, callerId);
    Note(ch, callerId ? "call " + Printable(*callerId) : "call without caller ID", taken);
    return taken;
}

bool Outside::HangUpFarEnd(int ch)
{
    const bool taken = Board().FarEndHangup(ch);
    if (taken) ++counts.hangUps;
    Note(ch, "hang up", taken);
    return taken;
}

bool Outside::AnswerDialOut(int ch)
{
    const bool taken = Board().AnswerDialOut(ch);
    Note(ch, "answer the dial-out", taken);
    return taken;
}

bool Outside::Lift(int ch)
{
    const bool taken = Board().LiftHandset(ch);
    Note(ch, "lift", taken);
    return taken;
}

bool Outside::PutDown(int ch)
{
    const bool taken = Board().PutDownHandset(ch);
    if (taken) ++counts.hangUps;
    Note(ch, "put down", taken);
    return taken;
}

bool Outside::Press(int ch, const std::string& keys)
{
    const bool taken = Board().PressKeys(ch, keys);
    if (taken) {
        // The board's answer covers the whole string: a burst of four keys adds four to both
        // tallies or nothing to either.
        keysPressed[static_cast<std::size_t>(ch)] += static_cast<long>(keys.size());
        counts.keysPressed += static_cast<long>(keys.size());
    }
    Note(ch, "keys " + keys, taken);
    return taken;
}

void Outside::Speak(int ch)
{
    // With no voices the party stays silent: no draw is made, nothing is logged and speaking stays
    // false, so a later Hush does nothing.
    if (voices_.empty()) return;
    const std::string& voice = voices_[random.Below(voices_.size())];
    Note(ch, "say " + voice, Board().Say(ch, voice));
    // No end is set here, so the voice goes on until Hush is called.
    speech_[static_cast<std::size_t>(ch)] = Speech{true, kNever};
}

// People in a call say a sentence or two, not a speech.
void Outside::SpeakAWhile(int ch)
{
    Speak(ch);
    // Must come after Speak, which resets hushAtMs to kNever.
    speech_[static_cast<std::size_t>(ch)].hushAtMs = now + random.Between(2'000, 12'000);
}

void Outside::Hush(int ch)
{
    Speech& speech = speech_[static_cast<std::size_t>(ch)];
    if (!speech.speaking) return;
    Note(ch, "say nothing", Board().Say(ch, ""));
    // Clears the end time as well, so HushWhenDone does not fire again for speech that is over.
    speech = Speech{};
}

void Outside::HushWhenDone(int ch)
{
    // kNever is the largest 64-bit value, so speech without a set end is not cut short here.
    if (now >= speech_[static_cast<std::size_t>(ch)].hushAtMs) Hush(ch);
}

std::int64_t Outside::HushAt(int ch) const
{
    return speech_[static_cast<std::size_t>(ch)].hushAtMs;
}

bool Outside::Cut(int ch)
{
    const bool taken = Board().CutLine(ch);
    Note(ch, "cut", taken);
    return taken;
}

bool Outside::Restore(int ch)
{
    const bool taken = Board().RestoreLine(ch);
    Note(ch, "restore", taken);
    return taken;
}

std::int64_t Outside::Gap(int perHour)
{
    // A rate of zero or less turns the event off, and keeps the division below from dividing by
    // zero.
    if (perHour <= 0) return kNever;
    // The added 1 puts the event strictly after now. At 20 an hour the mean is 180,000 ms, so the
    // wait is 1 to 360,001 ms.
    return now + 1 + random.AroundMs(kHourMs / perHour);
}

std::string Outside::ExtensionNumber(bool ofTheBoard)
{
    if (ofTheBoard && extensionCount > 0)
        return std::to_string(kFirstExtension +
                              random.Below(static_cast<std::uint64_t>(extensionCount)));
    switch (random.Below(4)) {
    // Starts just past the board's last extension. Between needs low <= high, so kFirstExtension +
    // extensionCount must not exceed 2999.
    case 0: return std::to_string(random.Between(kFirstExtension + extensionCount, 2999));
    case 1: return Digits(random, random.Between(1, 6));
    case 2: return "*" + Digits(random, 4);
    default: return Digits(random, 3) + "*" + Digits(random, 1);
    }
}

std::optional<std::string> Outside::CallerId()
{
    // The cases follow the order of the weights. With the default 15, 5, 65, 10, 5 a draw of 50
    // loses 15, then 5, and the 30 left is below 65: case 2, the 11-digit number.
    switch (random.Weighted(settings.callerIdWeights)) {
    case 0: return std::nullopt;
    // An empty ID is not the same as none: Call receives a string here and logs it as a call with
    // an ID.
    case 1: return std::string();
    case 2: return "1" + Digits(random, 10);
    case 3: {
        std::string bytes;
        // Any byte may come up, zero included; the string keeps its length all the same, and
        // Printable makes it readable in the log.
        for (int i = 0; i < kCallerIdSize; ++i) bytes += static_cast<char>(random.Below(256));
        return bytes;
    }
    default: return Digits(random, 40);
    }
}

std::string Outside::JunkKeys()
{
    static const char kNoChoice[] = {'3', '4', '5', '6', '7', '8', '*', '#'};
    static const char kAnyKey[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '*', '#'};
    if (random.Chance(700)) return std::string(1, random.Pick(kNoChoice));
    std::string burst;
    // The length is drawn once, in the loop's initialiser; only the keys are drawn on each round.
    for (std::int64_t i = random.Between(2, 6); i > 0; --i) burst += random.Pick(kAnyKey);
    return burst;
}

bool Hears(const SimLineView& line, std::string_view name)
{
    const std::string_view path = line.playingPath;
    // The size test must come first: for a path shorter than name the subtraction would wrap round
    // and substr would throw.
    return line.playing && path.size() >= name.size() &&
           path.substr(path.size() - name.size()) == name;
}

// --- The world -----------------------------------------------------------------------------

TrafficWorld::TrafficWorld(SimBoard& board, const TrafficSettings& settings, std::uint64_t seed,
                           std::vector<std::string> voices, std::int64_t tickMs)
    : outside(board, settings, seed, std::move(voices)),
      tickMs_(tickMs),
      lines_(static_cast<std::size_t>(board.ChannelCount()))
{
    // Must precede the Begin calls and NextCut, which count their first waits from now.
    outside.now = board.NowMs();
    // Extensions are counted in a pass of their own, so that ExtensionNumber has the full count
    // before any party acts.
    for (int ch = 0; ch < board.ChannelCount(); ++ch) {
        if (IsStationType(static_cast<std::uint16_t>(board.View(ch).type)))
            ++outside.extensionCount;
    }
    for (int ch = 0; ch < board.ChannelCount(); ++ch) {
        const auto type = static_cast<std::uint16_t>(board.View(ch).type);
        Line& line = lines_[static_cast<std::size_t>(ch)];
        if (IsTrunkType(type)) {
            line.trunk = true;
            line.caller.Begin(outside);
        } else if (IsStationType(type)) {
            line.user.Begin(outside);
        } else {
            continue;  // nobody uses a channel of another kind
        }
        Plan(ch, Kind::Party, outside.now + outside.random.Between(0, 3000));
        Plan(ch, Kind::LineFault, NextCut());
    }
}

void TrafficWorld::Plan(int ch, Kind kind, std::int64_t ms)
{
    // Nothing is queued for kNever, and the ticket stays as it was, so an entry already queued
    // still counts.
    if (ms == kNever) return;
    Line& line = lines_[static_cast<std::size_t>(ch)];
    // A new plan replaces the earlier one of its kind without searching the queue. If a party's
    // wake has order 7 and is planned again as 9, the ticket becomes 9 and entry 7 is dropped when
    // it reaches the top.
    const std::uint64_t order = ++planned_;
    (kind == Kind::Party ? line.partyTicket : line.faultTicket) = order;
    // An instant already past is moved up to now, so that entries do not lie behind the act that
    // planned them.
    diary_.push(Due{std::max(ms, outside.now), order, ch, kind});
}

void TrafficWorld::RunBefore(std::int64_t ms)
{
    // An act due exactly at ms is left for the next call. Acts planned during the loop run in this
    // same call if they fall before ms.
    while (!woundDown_ && !diary_.empty() && diary_.top().ms < ms) {
        // Copied, because pop destroys the top entry and the act below pushes new ones.
        const Due due = diary_.top();
        diary_.pop();
        const Line& line = lines_[static_cast<std::size_t>(due.ch)];
        const std::uint64_t ticket = due.kind == Kind::Party ? line.partyTicket : line.faultTicket;
        if (due.order != ticket) continue;  // planned again since
        // The board may have moved on since the entry was planned; the act then happens at the
        // board's time, never before it.
        outside.now = std::max(due.ms, outside.board.NowMs());
        if (due.kind == Kind::Party)
            WakeParty(due.ch);
        else
            LineFault(due.ch);
    }
}

void TrafficWorld::WakeParty(int ch)
{
    Line& line = lines_[static_cast<std::size_t>(ch)];
    const std::int64_t next =
        line.trunk ? line.caller.Wake(outside, ch) : line.user.Wake(outside, ch);
    // Never twice at one instant: a party that has nothing to do now looks again later.
    Plan(ch, Kind::Party, std::max(next, outside.now + 1));
}

// A line is lost at random; it comes back either before the program's next poll, so the
// program never sees it lost, or after a while.
void TrafficWorld::LineFault(int ch)
{
    Line& line = lines_[static_cast<std::size_t>(ch)];
    // restoreAtMs doubles as the state of the line: any value but kNever means it is cut, and this
    // wake is its return.
    if (line.restoreAtMs != kNever) {
        outside.Restore(ch);
        line.restoreAtMs = kNever;
        if (outside.random.Chance(kActWithRestorePerMille)) {
            const std::int64_t at = outside.now + outside.random.Between(0, kActWithRestoreMs);
            if (line.trunk)
                line.caller.ActAt(at);
            else
                line.user.ActAt(at);
            // The party's former wake may be far off; this plan takes over its ticket so that it
            // wakes in time for the act set by ActAt.
            Plan(ch, Kind::Party, at);
        }
        Plan(ch, Kind::LineFault, NextCut());
        return;
    }
    // A cut the board refuses is not counted, and the next is tried after a usual gap.
    if (!outside.Cut(ch)) {
        Plan(ch, Kind::LineFault, NextCut());
        return;
    }
    ++outside.counts.lineCuts;
    if (outside.random.Chance(outside.settings.cutRestoredBeforePollPerMille)) {
        ++outside.counts.cutsRestoredBeforePoll;
        // With a tick of 100 and now at 1234 the next poll is at 1300, so the line returns between
        // 1234 and 1299. A cut at exactly 1300 looks to 1400, so the range is never empty.
        const std::int64_t nextPoll = (outside.now / tickMs_ + 1) * tickMs_;
        line.restoreAtMs = outside.random.Between(outside.now, nextPoll - 1);
    } else {
        line.restoreAtMs = outside.now + outside.random.Between(kShortestCutMs, kLongestCutMs);
    }
    Plan(ch, Kind::LineFault, line.restoreAtMs);
}

std::int64_t TrafficWorld::NextCut()
{
    const int perDay = outside.settings.lineCutsPerLineDay;
    if (perDay <= 0) return kNever;
    // At 6 a day the mean is 4 hours, so the next cut comes between 1 ms and just over 8 hours
    // from now.
    return outside.now + 1 + outside.random.AroundMs(kDayMs / perDay);
}

void TrafficWorld::WindDown()
{
    // The last act may lie well before the board's present time, and the acts below are made and
    // logged at now.
    outside.now = outside.board.NowMs();
    for (int ch = 0; ch < static_cast<int>(lines_.size()); ++ch) {
        Line& line = lines_[static_cast<std::size_t>(ch)];
        if (line.restoreAtMs != kNever) {
            outside.Restore(ch);
            line.restoreAtMs = kNever;
        }
        // The type is read again because line.trunk is false both for extensions and for channels
        // nobody uses.
        const auto type = static_cast<std::uint16_t>(outside.board.View(ch).type);
        if (IsTrunkType(type)) line.caller.Leave(outside, ch);
        if (IsStationType(type)) line.user.Leave(outside, ch);
    }
    woundDown_ = true;
    diary_ = {};
}

// --- TrafficGenerator ----------------------------------------------------------------------

TrafficGenerator::TrafficGenerator(SimBoard& board, const TrafficSettings& settings,
                                   std::uint64_t seed, std::vector<std::string> voices,
                                   std::int64_t tickMs)
    : world_(std::make_unique<TrafficWorld>(board, settings, seed, std::move(voices), tickMs))
{
}

// Defined here, where TrafficWorld is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TrafficGenerator::~TrafficGenerator() = default;

void TrafficGenerator::RunBefore(std::int64_t ms) { world_->RunBefore(ms); }
void TrafficGenerator::WindDown() { world_->WindDown(); }
const TrafficCounts& TrafficGenerator::Counts() const { return world_->outside.counts; }

long TrafficGenerator::KeysPressed(int ch) const
{
    const auto& keys = world_->outside.keysPressed;
    // A channel the board does not have gives 0 instead of a read outside the vector.
    return ch >= 0 && static_cast<std::size_t>(ch) < keys.size()
               ? keys[static_cast<std::size_t>(ch)]
               : 0;
}

std::string TrafficGenerator::RecentActions(int ch) const { return world_->outside.log.Recent(ch); }

std::uint64_t TrafficGenerator::Digest() const { return world_->outside.log.Digest(); }

}  // namespace switchboard::traffic
