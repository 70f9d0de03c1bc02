/*
 * Runs the whole program against a simulated board in virtual time and reports how it fared.
 * RunSoak first makes sure that the prompts can be read, then repeats one step: traffic, board,
 * program, check. It stops at the first breach or at anything that leaves the run untested;
 * otherwise it winds the traffic down and looks for channels that did not come back to idle. The
 * SoakReport it fills is all that SoakPassed and PrintSoakReport go by. Paths are relative, so the
 * working directory must be the program folder.
 */
#include "soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>

#include "app/CallingNumber.h"
#include "app/ProgramSession.h"
#include "app/SecondsText.h"
#include "app/TextListView.h"
#include "app/VirtualClock.h"
#include "audio/AudioFiles.h"
#include "callcontrol/ChannelTable.h"
#include "callcontrol/VoiceFiles.h"
#include "simboard/SimBoard.h"

namespace switchboard::traffic {

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr const char* kPromptFolder = "../../demowav";

// People speak the short prompts: they are at hand, and real speech.
const char* const kVoices[] = {
    "..\\..\\demowav\\noan.wav",
    "..\\..\\demowav\\nouser1.wav",
    "..\\..\\demowav\\timeout.wav",
    "..\\..\\demowav\\busy.wav",
};

// The first prompt, of the program's and of the voices, that cannot be read, and why; "" when
// all can. Without them calls play for no time and the bounds are wrong: nothing is tested.
std::string UnreadablePrompt()
{
    std::vector<const char*> prompts(std::begin(voice::Prompts), std::end(voice::Prompts));
    prompts.insert(prompts.end(), std::begin(kVoices), std::end(kVoices));
    for (const char* prompt : prompts) {
        const audio::AudioInfo info = audio::ReadAudioInfo(audio::HostPath(prompt));
        // A length of 0 counts as unreadable even if the file opens, since a prompt that plays for
        // no time would spoil the run just the same.
        if (info.lengthMs == 0)
            return "the prompt \"" + std::string(prompt) + "\" cannot be read (" + info.problem +
                   ")";
    }
    return "";
}

// What the board could not do that leaves the run untested: a recording thrown away (the
// folder takes no files), a prompt that cannot be read. "" for anything else: the message
// file is missing until the first message is left.
std::string UntestableBy(const BoardNotice& notice)
{
    if (notice.kind == BoardNotice::Kind::UnreadableAudio && notice.path == voice::Message)
        return "";
    return NoticeText(notice);
}

// Takes one of each in turn until both run out: 3 trunks and 1 extension give trunk, extension,
// trunk, trunk. The count that runs out first goes on below zero, which the tests against 0 allow
// for.
std::vector<int> AlternatingBoard(int trunks, int extensions)
{
    std::vector<int> types;
    while (trunks > 0 || extensions > 0) {
        if (trunks-- > 0) types.push_back(TypeTrunk);
        if (extensions-- > 0) types.push_back(TypeStation);
    }
    return types;
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options)
{
    const auto started = std::chrono::steady_clock::now();
    SoakReport report;
    // This comes before the bounds are worked out, because they are derived from the same prompt
    // folder.
    report.untestable = UnreadablePrompt();
    if (!report.untestable.empty()) return report;
    report.bounds = WorkOutCallBounds(kPromptFolder);

    // The order of these objects matters: those below hold references to the ones above, and they
    // are destroyed in reverse, so the board goes last.
    SimBoard board(AlternatingBoard(options.trunks, options.extensions));
    VirtualClock clock([&board] { return board.NowMs(); });
    TextListView list;
    ProgramSession session(board, clock, list, kDefaultCallingNumber);
    TrafficGenerator generator(board, options.settings, options.seed,
                               std::vector<std::string>(std::begin(kVoices), std::end(kVoices)),
                               kPollPeriodMs);
    InvariantChecker checker(session.Table(), board, report.bounds,
                             std::filesystem::absolute("test.voc").string(),
                             [&generator](int ch) { return generator.KeysPressed(ch); });
    // The checker listens before the session starts, so it also hears of anything the board
    // reports during the start.
    board.SetListener(&checker);
    session.Start();

    std::int64_t pollMs = board.NowMs();
    auto poll = [&] {
        // One poll. The traffic due before the new time is played out and the board brought up to
        // that time before the program ticks, so the checker compares the table and the board at
        // the same moment.
        pollMs += kPollPeriodMs;
        generator.RunBefore(pollMs);
        board.AdvanceTo(pollMs);
        session.Tick();
        // The board keeps what it could not do until it is taken, as the window takes it.
        for (const BoardNotice& notice : board.TakeNotices()) {
            // Every failed recording is counted, but only the first reason for being untestable is
            // kept.
            if (notice.kind == BoardNotice::Kind::RecordingFailed) ++report.failedRecordings;
            if (report.untestable.empty()) report.untestable = UntestableBy(notice);
        }
        // AfterPoll stands on the left so that it runs even when a notice has just made the run
        // untestable, and the figures take in this last poll.
        return !checker.AfterPoll(pollMs).has_value() && report.untestable.empty();
    };
    // A poll is made only if its whole period fits, so virtualMs is never overrun and a remainder
    // shorter than a period is left out.
    while (pollMs + kPollPeriodMs <= options.virtualMs && poll()) {
        if (options.progress != nullptr && pollMs % kHourMs == 0)
            *options.progress << "switchboard-soak: " << pollMs / kHourMs << " h, "
                              << checker.Figures().outsideCallsAnswered << " outside calls\n";
    }
    // Taken before the wind-down, so the virtual hours cover only the time under traffic.
    report.virtualMs = pollMs;

    if (!checker.FirstBreach() && report.untestable.empty()) {
        generator.WindDown();
        // The longer bound applies to all channels, with ten polls to spare. With bounds of 40 s
        // and 25 s the wind-down lasts 40 s and ten polls.
        const std::int64_t settled =
            pollMs + std::max(report.bounds.trunkMs, report.bounds.stationMs) + 10 * kPollPeriodMs;
        // The rules still apply here, so a channel that overstays its bound may end the run as a
        // breach before it can be listed as stuck.
        while (pollMs < settled && poll()) {}
        if (!checker.FirstBreach() && report.untestable.empty()) {
            for (int ch : checker.NotIdle()) {
                const ChannelRecord& record = session.Table().records[static_cast<std::size_t>(ch)];
                report.stuck.push_back("channel " + std::to_string(ch) + " in " +
                                       std::string(StateName(record.state)) + ", peer " +
                                       std::to_string(record.peer));
            }
        }
    }
    if (const auto& breach = checker.FirstBreach()) {
        report.breach = breach;
        auto acts = [&generator](int ch) {
            const std::string recent = generator.RecentActions(ch);
            return recent.empty() ? std::string("  none\n") : recent;
        };
        report.breachActions = "last acts on channel " + std::to_string(breach->channel) + ":\n" +
                               acts(breach->channel);
        // The loops stop at the poll that finds the breach, so the table still shows the peer of
        // that moment. It has to be read before the session closes. A breach can carry a channel
        // outside the table, which then has no peer to show.
        const int peer =
            breach->channel >= 0 && breach->channel < session.Table().channelCount
                ? session.Table().records[static_cast<std::size_t>(breach->channel)].peer
                : -1;
        if (peer >= 0)
            report.breachActions +=
                "last acts on its peer, channel " + std::to_string(peer) + ":\n" + acts(peer);
    }

    // The session closes with the checker still listening, so the figures below include what
    // closing makes the board report. The listener is then removed because the checker is
    // destroyed before the board.
    session.Close();
    board.SetListener(nullptr);
    report.traffic = generator.Counts();
    report.calls = checker.Figures();
    report.digest = generator.Digest();
    report.realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// Being untestable fails the run as a breach does, so a run that proved nothing cannot pass.
bool SoakPassed(const SoakReport& report)
{
    return !report.breach && report.stuck.empty() && report.untestable.empty();
}

void PrintSoakReport(const SoakOptions& options, const SoakReport& report, std::ostream& out)
{
    const CallFigures& calls = report.calls;
    const TrafficCounts& traffic = report.traffic;
    const double hours = static_cast<double>(report.virtualMs) / kHourMs;
    auto line = [&out](const char* name, long value, const std::string& note = "") {
        out << "  " << std::left << std::setw(28) << name << std::right << std::setw(9) << value
            << (note.empty() ? "" : "   " + note) << '\n';
    };
    out << "switchboard-soak: seed " << options.seed << ", " << std::fixed << std::setprecision(2)
        << hours << " virtual hours on " << options.trunks + options.extensions << " channels ("
        << options.trunks << " trunks, " << options.extensions << " extensions)\n";
    // Transfers are left out of the sum, as a transferred caller is already among the outside
    // calls answered.
    line("calls carried", calls.outsideCallsAnswered + calls.internalCalls + calls.dialOuts,
         "outside calls answered + internal calls + dial-outs");
    line("  outside calls answered", calls.outsideCallsAnswered,
         "of " + std::to_string(traffic.outsideCalls) + " that rang, " +
             std::to_string(traffic.callsGivenUpRinging) + " given up ringing");
    line("  transfers", calls.transfers, "trunk callers put through to an extension");
    line("  internal calls", calls.internalCalls, "extensions that reached another extension");
    line("  dial-outs", calls.dialOuts,
         std::to_string(traffic.dialOutsAnswered) + " answered at the far end");
    line("messages left", calls.messagesLeft);
    line("messages heard", calls.messagesHeard);
    line("faults injected", traffic.lineCuts,
         "lines lost, " + std::to_string(traffic.cutsRestoredBeforePoll) +
             " of them back before the next poll");
    line("keys pressed", traffic.keysPressed);
    line("hang-ups", traffic.hangUps, "callers, called parties and extension users");
    line("recordings checked", calls.recordingsChecked,
         std::to_string(report.failedRecordings) + " more thrown away by the board");
    line("breaches", report.breach ? 1 : 0, "must be 0");
    line("stuck channels", static_cast<long>(report.stuck.size()), "must be 0");
    // The floor of 1e-9 keeps the division defined when no real time was measured.
    out << "  " << std::left << std::setw(28) << "virtual hours per second" << std::right
        << std::setw(9) << std::setprecision(2) << hours / std::max(report.realSeconds, 1e-9)
        << "   " << std::setprecision(1) << report.realSeconds << " s of real time\n";
    // The stream goes back to decimal after the digest; otherwise the seed and channel of a breach
    // below would come out in hex.
    out << "  bounds: trunk " << SecondsText(report.bounds.trunkMs) << " s, extension "
        << SecondsText(report.bounds.stationMs) << " s; digest " << std::hex << report.digest
        << std::dec << '\n';
    if (report.breach) {
        out << "breach of " << report.breach->rule << " at " << SecondsText(report.breach->ms)
            << " s (seed " << options.seed << "), channel " << report.breach->channel << ": "
            << report.breach->what << '\n'
            << report.breachActions;
    }
    for (const std::string& channel : report.stuck) out << "stuck: " << channel << '\n';
    if (!report.untestable.empty())
        out << "not tested: " << report.untestable << "; the run does not pass\n";
}

}  // namespace switchboard::traffic
