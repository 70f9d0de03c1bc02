/*
 * Carries out parsed script commands one after another on a simulated board in virtual time, which
 * moves when a command moves it. Run hands a command to Execute, whose outcome says whether to go
 * on, stop at a failed check or give up on the script. Waits, untils and spaced keys go through
 * AdvanceTo, which runs the session's ticks as they fall due, so the program reacts in between.
 * World() is the shared ground: commands change it from outside, the session reaches the board
 * through Driver(), and checks read the world, the session's table, the list or a file. Listens
 * gather in heard_ and are finished before Run returns.
 */
#include "runner/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/SecondsText.h"
#include "audio/AudioFiles.h"
#include "callcontrol/VoiceFiles.h"
#include "runner/ListPrinter.h"
#include "runner/StateNames.h"

namespace switchboard::runner {

namespace {

namespace fs = std::filesystem;

// The program's paths with backslashes read as separators and a leading ".\" dropped.
std::string NormalizedPath(std::string path)
{
    // Backslashes are turned first so that the loop below also finds a ".\" prefix. The loop drops
    // repeated prefixes: ".\.\a\b.wav" becomes "./././a/b.wav" in spirit and ends as "a/b.wav". A
    // ".." or a "." further inside stays, since this is a change of text and not a lookup.
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.rfind("./", 0) == 0) path.erase(0, 2);
    return path;
}

std::string FileName(const std::string& normalizedPath)
{
    // The argument must be normalized already, because a backslash is not taken for a separator
    // here. "sounds/select.wav" gives "select.wav", and a path without a slash is returned whole.
    const std::size_t slash = normalizedPath.rfind('/');
    return slash == std::string::npos ? normalizedPath : normalizedPath.substr(slash + 1);
}

// A script names a file by its name alone ("select.wav") or by the whole path the program gave.
bool PathMatches(const std::string& programPath, const std::string& scriptPath)
{
    const std::string given = NormalizedPath(programPath);
    const std::string wanted = NormalizedPath(scriptPath);
    // With a folder in the script's path the two whole texts must agree: "a/x.wav" does not match
    // a program path "b/a/x.wav". The comparison minds the case of letters and does not touch the
    // disk.
    if (wanted.find('/') != std::string::npos) return given == wanted;
    return FileName(given) == wanted;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A path of the script or of the program as a file: against the program folder, with links,
// "..", "." and either separator resolved as far as the file system lets, so that two
// spellings of one file come out equal.
fs::path AsFile(const fs::path& folder, const std::string& path)
{
    // Joining with operator/ lets an absolute path replace the folder, so absolute paths pass
    // through here unharmed by the join.
    const fs::path absolute = folder / fs::u8path(NormalizedPath(path));
    std::error_code error;
    // The weak form resolves the part of the path that exists and keeps the rest, so a file that
    // is still to be written can be compared too. If even that fails, the path is tidied as text
    // alone.
    const fs::path file = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : file;
}

// A file name as the file system tells names apart: Windows' ignore the case of letters.
std::string NameAsCompared(std::string name)
{
#ifdef _WIN32
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of a UTF-8 name become where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    return name;
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // Asking the file system works for files that exist. For one that does not it yields false or
    // an error, and the comparison of names below decides, so a file not yet created can still be
    // recognized.
    if (fs::equivalent(a, b, error)) return true;  // one file under two names, links included
    return NameAsCompared(a.u8string()) == NameAsCompared(b.u8string());
}

// Whether `file` is named as the program names the recording of any extension's calls.
bool IsExtensionRecording(const fs::path& folder, const fs::path& file)
{
    // The format is resolved the same way as the file, so that the folders can be compared before
    // the names are. The file name part of the format must hold "%d", which marks where the number
    // goes.
    const fs::path format = AsFile(folder, voice::ExtensionRecordingFormat);
    if (!SameFile(file.parent_path(), format.parent_path())) return false;
    const std::string pattern = NameAsCompared(format.filename().u8string());
    const std::string name = NameAsCompared(file.filename().u8string());
    const std::size_t number = pattern.find("%d");
    const std::string head = pattern.substr(0, number);
    const std::string tail = pattern.substr(number + 2);
    // The name must be longer than head and tail together, which leaves at least one character for
    // the number and keeps the two from overlapping. With a format such as "rec%d.wav",
    // "rec12.wav" passes and leaves "12" for the digit test, while "rec.wav" is refused: 7
    // characters are not more than 3 + 4.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head.size()),
                       name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Run uses this to count the expectations that held. A new kind of check has to be added here too,
// or it would be carried out but left out of the final count.
bool IsCheck(CommandKind kind)
{
    return kind == CommandKind::Expect || kind == CommandKind::ExpectState ||
           kind == CommandKind::ExpectBoard || kind == CommandKind::ExpectFile ||
           kind == CommandKind::Until;
}

// What plays, records and rings on a channel, for the messages of quiet checks.
std::string ActivityText(const SimChannelState& channel)
{
    return (channel.playing ? "playing " + Quoted(channel.playingPath)
                            : std::string("nothing playing")) +
           ", " +
           (channel.recording ? "recording " + Quoted(channel.recordingPath)
                              : std::string("not recording")) +
           ", " + (channel.ringing ? "ringing" : "not ringing");
}

}  // namespace

ScenarioRunner::ScenarioRunner(std::unique_ptr<ScenarioBoard> board, RunnerOptions options,
                               std::ostream& out, std::ostream& err)
    : board_(std::move(board)), options_(std::move(options)), out_(out), err_(err)
{
    // The session is made at once, before any start, because commands and Table() use session_
    // without asking whether it exists.
    MakeProgramSession();
}

// Wraps the plain board as a ScenarioBoard and leaves the rest to the other constructor, so both
// ways in set up the same session.
ScenarioRunner::ScenarioRunner(std::unique_ptr<SimBoard> board, RunnerOptions options,
                               std::ostream& out, std::ostream& err)
    : ScenarioRunner(LinkedScenarioBoard(std::move(board)), std::move(options), out, err)
{
}

// Members go in reverse order of declaration: the session first, then the clock, the list, the
// tracer and the board it was built on. Moving session_ or clock_ up in the class would change
// that order.
ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::Run(const std::vector<ScriptCommand>& commands)
{
    int held = 0;  // expectations: every expect and until
    for (const ScriptCommand& command : commands) {
        // A command without a comment leaves the earlier one in place, so a later show still
        // prints it. The comment is stored before the command runs, which lets a show print the
        // one written above itself.
        if (!command.comment.empty()) stepComment_ = command.comment;
        const Outcome outcome = Execute(command);
        // Notices are reported before the outcome is looked at, so those raised by the command
        // that ends the run are printed as well.
        ReportBoardNotices();
        if (outcome == Outcome::Next) {
            if (IsCheck(command.kind)) ++held;
            continue;
        }
        // Open listens are ended on the failing path too, so what was heard up to the failure is
        // kept.
        FinishListening();
        return outcome == Outcome::Failed ? kExpectFailed : kCannotRun;
    }
    // This comes before the closing line so that notes about listens stand above it and the
    // verdict stays last.
    FinishListening();
    // A run that passed says so: its status alone is easily missed.
    out_ << options_.scriptName << ": passed, " << held
         << (held == 1 ? " expectation held, " : " expectations held, ")
         << SecondsText(World().NowMs()) << " s of virtual time\n";
    return kScenarioPassed;
}

ScenarioRunner::Outcome ScenarioRunner::Execute(const ScriptCommand& command)
{
    // The commands that break out of the switch cannot stop the run: at worst they print a note
    // and the script goes on. Those that return their own outcome can end it.
    switch (command.kind) {
    case CommandKind::Board: ReplaceBoard(command); break;
    case CommandKind::OpenError: SetOpenError(command); break;
    case CommandKind::Start: PressStart(command); break;
    case CommandKind::Wait: AdvanceTo(World().NowMs() + command.durationMs); break;
    case CommandKind::Call: return Call(command);
    case CommandKind::Keys: Keys(command); break;
    case CommandKind::Say: return Say(command);
    case CommandKind::Lift: Lift(command); break;
    case CommandKind::Hangup: Hangup(command); break;
    case CommandKind::Cut: Cut(command); break;
    case CommandKind::Restore: Restore(command); break;
    case CommandKind::Close: Close(); break;
    case CommandKind::Until: return Until(command);
    case CommandKind::Show: Show(); break;
    case CommandKind::Expect: return ExpectCell(command);
    case CommandKind::ExpectState: return ExpectState(command);
    case CommandKind::ExpectBoard: return ExpectBoard(command);
    case CommandKind::ExpectFile: return ExpectFile(command);
    case CommandKind::Listen: return Listen(command);
    }
    return Outcome::Next;
}

// --- Time ---

void ScenarioRunner::AdvanceTo(std::int64_t ms)
{
    // Ticks due at exactly ms still run. With the board started at 0 and a period of 100 ms, a
    // wait to 250 ticks at 100 and 200 and leaves the next one at 300. Running() is asked again on
    // each round, and while it is false time moves without ticks.
    while (session_->Running() && nextTickMs_ <= ms) {
        // The board is brought to the tick's own time first, so the program sees it as it stands
        // then and not as it will be at the end of the wait.
        World().AdvanceTo(nextTickMs_);
        session_->Tick();
        // Notices and ended listens are printed within the loop, which puts them in the output
        // beside the tick they belong to.
        ReportBoardNotices();
        CatchUpListening();
        // Adding to the due time, not to the time now, keeps the ticks on a fixed grid however the
        // script cuts up its waits.
        nextTickMs_ += kPollPeriodMs;
    }
    // Covers what is left after the last tick, and the whole way when the session is not running.
    World().AdvanceTo(ms);
    ReportBoardNotices();
    CatchUpListening();
}

// A listen whose file is full has ended: the script goes on, and its output says so.
void ScenarioRunner::CatchUpListening()
{
    if (heard_.Empty()) return;
    for (const std::string& ended : heard_.CatchUp(World())) out_ << "note: " << ended << '\n';
}

BoardDriver& ScenarioRunner::Driver()
{
    // With tracing on, the program's calls pass through the tracer and are printed. What the
    // script does through World() does not come this way and leaves no trace lines.
    if (tracer_) return *tracer_;
    return board_->Driver();
}

// An earlier session must be gone before this is called again, because the tracer and the clock it
// was built with are replaced here before session_ is. The lambdas are bound to the world of this
// moment, so a change of board needs this call to give them the new one.
void ScenarioRunner::MakeProgramSession()
{
    tracer_.reset();
    if (options_.trace) {
        tracer_ = std::make_unique<TracingDriver>(
            board_->Driver(), out_, [&world = World()] { return SecondsText(world.NowMs()); });
    }
    clock_ = std::make_unique<VirtualClock>([&world = World()] { return world.NowMs(); });
    session_ = std::make_unique<ProgramSession>(Driver(), *clock_, list_, options_.callingNumber);
}

// --- The window ---

void ScenarioRunner::ReplaceBoard(const ScriptCommand& command)
{
    // The session goes first, then the tracer, because each was built on what comes after it: the
    // session on the driver, the tracer on the board's own driver. Only then may the board under
    // them change. ParseScript refuses a board command after start, so no running program is cut
    // off here.
    session_.reset();
    tracer_.reset();
    // The new board keeps the time and a pending open error of the one it replaces.
    board_->Replace(command.boardTypes);
    MakeProgramSession();
    // Listens begun before the board command are moved over to the world of the new board.
    heard_.Follow(World());
}

void ScenarioRunner::SetOpenError(const ScriptCommand& command)
{
    World().SetOpenError(command.text);
    // Remembers that the error came from the script, so that PressStart withdraws it after one
    // failed open. An error set in any other way is left standing.
    openErrorFromScript_ = true;
}

void ScenarioRunner::PressStart(const ScriptCommand& command)
{
    // A second start is noted and otherwise passed over. It must not reach the line that sets
    // nextTickMs_, or the rhythm of the ticks would shift.
    if (session_->Running()) {
        Note(command, "the Start button is disabled while the board runs");
        return;
    }
    std::error_code ignored;  // the window does not look at this result either
    // Relative file names are looked up in the current folder, so it has to be the program folder
    // before the session starts.
    std::filesystem::current_path(std::filesystem::u8path(options_.folder), ignored);

    const StartResult result = session_->Start();
    if (!result.opened) {
        // A failed open does not end the run. The text the user would see is printed and the
        // script goes on, so it can check the outcome or press start again.
        out_ << "message box (switchboard): " << result.errorText << "  [OK]\n";
        if (openErrorFromScript_) {  // open-error fails the next open only
            World().SetOpenError("");
            openErrorFromScript_ = false;
        }
        return;
    }
    // The first tick comes one full period after the opening, not at once: a start at 500 ms with
    // a period of 100 ms ticks first at 600.
    nextTickMs_ = World().NowMs() + kPollPeriodMs;
}

void ScenarioRunner::Close()
{
    session_->Close();
    // A listen's file is put in place when it ends, so after close an expect-file can already find
    // it.
    FinishListening();
}

void ScenarioRunner::Show()
{
    // Taking the comment out of the field keeps the next show from printing it a second time.
    out_ << std::exchange(stepComment_, std::string());
    out_ << "--- " << SecondsText(World().NowMs()) << " s ---\n";
    PrintChannelList(list_, out_);
}

// --- The outside world ---

ScenarioRunner::Outcome ScenarioRunner::Call(const ScriptCommand& command)
{
    // An empty optional stands for a call that brings no caller ID at all, which the script writes
    // as "-".
    std::optional<std::string> callerId;
    if (!command.noCallerId) callerId = command.text;
    if (!World().IncomingCall(command.channel, callerId))
        Note(command, "only an idle trunk can be called");
    return Outcome::Next;
}

// With a gap of zero the keys go to the board in one call, with no time between them. Otherwise
// they are pressed one by one, and AdvanceTo lets the program tick in between. "123" with a gap of
// 200 ms is pressed at 0, 200 and 400 ms, and the command ends at 400, with no gap after the last
// key.
void ScenarioRunner::Keys(const ScriptCommand& command)
{
    bool allTaken = true;
    if (command.durationMs == 0) {
        allTaken = World().PressKeys(command.channel, command.text);
    } else {
        for (std::size_t i = 0; i < command.text.size(); ++i) {
            if (i > 0) AdvanceTo(World().NowMs() + command.durationMs);
            // The press stands before the && so that a refused key does not keep the later ones
            // from being pressed. One note at the end covers all of them.
            allTaken = World().PressKeys(command.channel, command.text.substr(i, 1)) && allTaken;
        }
    }
    if (!allTaken) Note(command, "keys need a lifted handset, or a party on the trunk's line");
}

ScenarioRunner::Outcome ScenarioRunner::Say(const ScriptCommand& command)
{
    // Unlike a lift or a hangup without effect, a voice that cannot be played ends the run, as the
    // rest of the script would have nothing to rest on.
    if (World().Say(command.channel, command.text)) return Outcome::Next;
    // The board resolves the file as this does, against the program folder, the current one.
    const std::string problem = audio::ReadAudioInfo(audio::HostPath(command.text)).problem;
    // The file is read again just to learn the reason. If that reading finds no problem, the
    // message falls back on the decoding.
    return CannotRun(command, "cannot read the audio file " + Quoted(command.text) + " (" +
                                  (problem.empty() ? "it cannot be decoded" : problem) + ")");
}

void ScenarioRunner::Lift(const ScriptCommand& command)
{
    // The channel's type decides who lifts: on a trunk it is the dialled party outside who
    // answers, otherwise the extension's own handset goes up. Hangup splits in the same way.
    if (IsTrunkType(static_cast<std::uint16_t>(World().Channel(command.channel).type))) {
        if (!World().AnswerDialOut(command.channel))
            Note(command, "no dialled party rings on this trunk");
    } else if (!World().LiftHandset(command.channel)) {
        Note(command, "the handset is already up, or the channel is no extension");
    }
}

void ScenarioRunner::Hangup(const ScriptCommand& command)
{
    if (IsTrunkType(static_cast<std::uint16_t>(World().Channel(command.channel).type))) {
        if (!World().FarEndHangup(command.channel)) Note(command, "no outside party on this trunk");
    } else if (!World().PutDownHandset(command.channel)) {
        Note(command, "the handset is already down, or the channel is no extension");
    }
}

void ScenarioRunner::Cut(const ScriptCommand& command)
{
    if (!World().CutLine(command.channel)) Note(command, "the line is already cut");
}

void ScenarioRunner::Restore(const ScriptCommand& command)
{
    if (!World().RestoreLine(command.channel)) Note(command, "the line is not cut");
}

// --- Checks ---

std::string ScenarioRunner::StateOf(int ch) const
{
    // The script's channel was checked against the board's layout, not against the program's
    // table, which can be shorter before a start. Without this test the lookup would run past the
    // records in use.
    if (ch >= Table().channelCount)
        return "no record (the board was not started, or has no channel " + std::to_string(ch) +
               ")";
    return std::string(StateName(Table().records[static_cast<std::size_t>(ch)].state));
}

// A signal tone, a connection or a lifted handset does not count against quiet.
bool ScenarioRunner::IsQuiet(int ch) const
{
    const SimChannelState channel = World().Channel(ch);
    return !channel.playing && !channel.recording && !channel.ringing;
}

ScenarioRunner::Outcome ScenarioRunner::Until(const ScriptCommand& command)
{
    const std::string wanted = command.untilQuiet ? "quiet" : std::string(StateName(command.state));
    auto holds = [&] {
        if (command.untilQuiet) return IsQuiet(command.channel);
        return command.channel < Table().channelCount &&
               Table().records[static_cast<std::size_t>(command.channel)].state == command.state;
    };
    // The limit counts from the moment the command begins, before any time has passed.
    const std::int64_t deadline = World().NowMs() + command.durationMs;
    // The condition is tested before the deadline, so one that holds already takes no time, and
    // one that comes true exactly at the deadline still passes.
    while (!holds()) {
        if (World().NowMs() >= deadline) {
            const std::string found = command.untilQuiet
                                          ? ActivityText(World().Channel(command.channel))
                                          : StateOf(command.channel);
            return Fail(command, wanted + " within " + SecondsText(command.durationMs) + " s",
                        found + " at " + SecondsText(World().NowMs()) + " s");
        }
        // Going from tick to tick tests the condition right after the program had its turn. From
        // 250 ms with a limit of 120 ms and the next tick at 300, the looks are at 250, 300 and
        // 370, the last one cut short by the deadline. AdvanceTo leaves a running session's next
        // tick ahead of the time now, so the loop moves on each round.
        const std::int64_t step =
            session_->Running() ? nextTickMs_ : World().NowMs() + kPollPeriodMs;
        AdvanceTo(std::min(step, deadline));
    }
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::ExpectCell(const ScriptCommand& command)
{
    const auto& rows = list_.Rows();
    // The list can have fewer rows than the board has channels, so the row is checked here. The
    // column was held within range when the script was parsed.
    if (command.channel >= static_cast<int>(rows.size()))
        return Fail(command, Quoted(command.text),
                    "no row " + std::to_string(command.channel) + " (the list has " +
                        std::to_string(rows.size()) + " rows)");
    const std::string& cell =
        rows[static_cast<std::size_t>(command.channel)][static_cast<std::size_t>(command.column)];
    // The whole cell has to agree, case and inner spaces included.
    if (cell != command.text) return Fail(command, Quoted(command.text), Quoted(cell));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::ExpectState(const ScriptCommand& command)
{
    const std::string wanted(StateName(command.state));
    const std::string found = StateOf(command.channel);
    if (found != wanted) return Fail(command, wanted, found);
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::ExpectBoard(const ScriptCommand& command)
{
    const SimChannelState channel = World().Channel(command.channel);
    // Turns a result into an outcome and prints the failure when there is one, so each case below
    // needs just the condition and its two texts.
    auto check = [&](bool held, const std::string& expected, const std::string& found) {
        return held ? Outcome::Next : Fail(command, expected, found);
    };
    const std::string playing =
        channel.playing ? "playing " + Quoted(channel.playingPath) : "nothing playing";
    const std::string recording =
        channel.recording ? "recording " + Quoted(channel.recordingPath) : "not recording";
    switch (command.check) {
    case BoardCheck::Playing:
        return check(channel.playing && PathMatches(channel.playingPath, command.text),
                     "playing " + Quoted(command.text), playing);
    case BoardCheck::Recording:
        return check(channel.recording && PathMatches(channel.recordingPath, command.text),
                     "recording " + Quoted(command.text), recording);
    case BoardCheck::Tone: return check(channel.tone, "the signal tone", "no tone");
    case BoardCheck::Ringing: return check(channel.ringing, "ringing", "not ringing");
    case BoardCheck::Connected:
        // A negative connectedTo means no connection. It cannot equal the wanted channel, since
        // the parser accepts no negative numbers.
        return check(channel.connectedTo == command.otherChannel,
                     "connected to channel " + std::to_string(command.otherChannel),
                     channel.connectedTo < 0
                         ? "not connected"
                         : "connected to channel " + std::to_string(channel.connectedTo));
    case BoardCheck::OffHook: return check(channel.offHook, "off hook", "on hook");
    case BoardCheck::OnHook: return check(!channel.offHook, "on hook", "off hook");
    case BoardCheck::Dialled:
        // Either form of the dialled number may match, but the message shows the raw one.
        return check(channel.dialledDigits == command.text || channel.dialledRaw == command.text,
                     "dialled " + Quoted(command.text),
                     channel.dialledRaw.empty() ? "nothing dialled"
                                                : "dialled " + Quoted(channel.dialledRaw));
    case BoardCheck::Quiet: return check(IsQuiet(command.channel), "quiet", ActivityText(channel));
    }
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::ExpectFile(const ScriptCommand& command)
{
    const fs::path path = fs::u8path(options_.folder) / fs::u8path(NormalizedPath(command.text));
    const std::string expected = "an audio file at " + Quoted(command.text);
    std::error_code error;
    // A folder of that name fails as well. The form with an error code answers false on trouble
    // where the other would throw.
    if (!std::filesystem::is_regular_file(path, error))
        return Fail(command, expected, "no such file");
    // Being there is not enough: a file with no length of sound fails too, and its size in bytes
    // helps to tell an empty file from a broken one.
    if (audio::ReadAudioInfo(path.u8string()).lengthMs <= 0)
        return Fail(command, expected,
                    "a file without audio (" +
                        std::to_string(std::filesystem::file_size(path, error)) + " bytes)");
    return Outcome::Next;
}

// --- Listening ---

// A listen's file is put in place when the listen ends, over whatever has that name: it must not
// be a file that anyone else writes or plays, now or later in the run.
ScenarioRunner::Outcome ScenarioRunner::Listen(const ScriptCommand& command)
{
    const fs::path path = fs::u8path(options_.folder) / fs::u8path(NormalizedPath(command.text));
    // The check comes before the listen is added, while a clash can still be refused without
    // touching the other's file.
    const std::string user = UserOf(AsFile(fs::u8path(options_.folder), command.text));
    if (!user.empty())
        return CannotRun(command, "cannot listen into " + Quoted(command.text) + ": " + user +
                                      "; choose another file");
    CatchUpListening();  // what the other listens heard before this one, said before it starts
    std::string problem;
    if (!heard_.Add(World(), command.channel, path.u8string(), command.line, problem))
        return CannotRun(command, "cannot write the file " + Quoted(command.text) + ": " + problem);
    return Outcome::Next;
}

std::string ScenarioRunner::UserOf(const fs::path& file) const
{
    const fs::path folder = fs::u8path(options_.folder);
    // Both sides are resolved against the program folder, so a clash is found however the two
    // paths are spelled. The stored paths of listens already include the folder.
    auto is = [&](const std::string& path) { return SameFile(file, AsFile(folder, path)); };
    for (const HeardFiles::Writing& listen : heard_.Files())
        if (is(listen.path))
            return "the listen of line " + std::to_string(listen.line) + " writes it";
    // The channels show what is in use at this moment. The fixed names after the loop cover files
    // the program may turn to later in the run.
    for (int ch = 0; ch < World().ChannelCount(); ++ch) {
        const SimChannelState channel = World().Channel(ch);
        const std::string on = " on channel " + std::to_string(ch);
        if (channel.recording && is(channel.recordingPath))
            return "a recording" + on + " writes it";
        if (channel.playing && is(channel.playingPath)) return "it plays" + on;
        // The voice is tested without asking whether it is being spoken right now.
        if (!channel.voicePath.empty() && is(channel.voicePath))
            return "the party" + on + " speaks it";
    }
    for (const char* prompt : voice::Prompts)
        if (is(prompt)) return "it is a prompt the program plays";
    if (is(voice::Message)) return "it is the voice message, which the program records and plays";
    if (IsExtensionRecording(folder, file))
        return "the program records an extension's calls into a file of that name";
    // The empty text is the answer for a free file, and Listen goes ahead on nothing else.
    return "";
}

void ScenarioRunner::FinishListening()
{
    for (const std::string& problem : heard_.Finish(World())) out_ << "note: " << problem << '\n';
}

// --- Messages ---

// A failed recording is part of the story of the run; a file that cannot be read is a fault of
// the program folder, said on standard error (the board says it once per file).
void ScenarioRunner::ReportBoardNotices()
{
    for (const BoardNotice& notice : World().TakeNotices()) {
        if (notice.kind == BoardNotice::Kind::RecordingFailed ||
            notice.kind == BoardNotice::Kind::RecordingFull) {
            out_ << "note: " << NoticeText(notice) << '\n';
        } else {
            // The normal output is flushed before anything goes to the error stream, so that the
            // lines keep their order when both end up in one place. Fail and CannotRun do the
            // same.
            out_.flush();
            err_ << "switchboard-sim: " << NoticeText(notice) << '\n';
        }
    }
}

// Tells of a command that changed nothing. It returns no outcome, so the exit status stays as it
// is: "note: a.txt:12: cut 3: no effect (the line is already cut)" may appear in a run that
// passed.
void ScenarioRunner::Note(const ScriptCommand& command, const std::string& what)
{
    out_ << "note: " << options_.scriptName << ':' << command.line << ": " << command.source
         << ": no effect (" << what << ")\n";
}

ScenarioRunner::Outcome ScenarioRunner::Fail(const ScriptCommand& command,
                                             const std::string& expected, const std::string& found)
{
    out_.flush();
    err_ << options_.scriptName << ':' << command.line << ": " << command.source << '\n'
         << "  expected: " << expected << '\n'
         << "  found:    " << found << '\n';
    // Returning the outcome lets a check report and leave in one statement.
    return Outcome::Failed;
}

ScenarioRunner::Outcome ScenarioRunner::CannotRun(const ScriptCommand& command,
                                                  const std::string& why)
{
    out_.flush();
    err_ << options_.scriptName << ':' << command.line << ": " << why << '\n';
    return Outcome::CannotRun;
}

}  // namespace switchboard::runner
