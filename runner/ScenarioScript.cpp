/*
 * Turns the text of a script into a list of commands, or into one error with its line number,
 * before anything is run. ParseScript walks the lines, gathers comments, finds the command by its
 * first word and gives the remaining words to a LineParser, which fills in the ScriptCommand. The
 * parsing steps share one convention: an empty optional means success and a text is the reason for
 * failure. Two things carry over from line to line: the number of channels, which a board command
 * changes for the lines after it, and whether start and close have been seen.
 */
#include "runner/ScenarioScript.h"

#include <utility>

#include "app/ChannelListView.h"
#include "app/SecondsText.h"
#include "runner/StateNames.h"
#include "simboard/SimBoard.h"

namespace switchboard::runner {

namespace {

constexpr int kMaxChannelNumber = 32767;  // the driver reports the count as a signed 16-bit

// Carriage returns count as blank, so lines that end in CR LF come out like those that end in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes a line apart word by word; Rest() is everything not taken yet, trimmed.
class Words {
public:
    // The views handed out point into the caller's text, which has to outlive them.
    explicit Words(std::string_view line) : rest_(Trim(line)) {}

    std::optional<std::string_view> Next()
    {
        // rest_ is kept trimmed, so if it is not empty it starts with a non-blank character and
        // the word found below has at least one character.
        if (rest_.empty()) return std::nullopt;
        std::size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
        const std::string_view word = rest_.substr(0, end);
        // Trimming again after each word keeps that rule, and makes Rest() empty when nothing but
        // blanks is left.
        rest_ = Trim(rest_.substr(end));
        return word;
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

// Accepts plain decimal digits from 0 to largest, with no sign and no blanks.
std::optional<int> ParseNumber(std::string_view text, int largest)
{
    // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > largest) return std::nullopt;
    return value;
}

// One row per check that expect-board knows. A new one needs a row here, a case in
// ScenarioRunner::ExpectBoard and its name in the error text of ParseExpectBoard.
struct BoardCheckName {
    BoardCheck check;
    const char* name;
    // Also decides the parsing: without an argument the line must end after the check's name.
    const char* argument;  // what its argument is called; nullptr: none
};
// clang-format off
constexpr BoardCheckName kBoardChecks[] = {
    {BoardCheck::Playing, "playing", "FILE"},   {BoardCheck::Recording, "recording", "FILE"},
    {BoardCheck::Tone, "tone", nullptr},        {BoardCheck::Ringing, "ringing", nullptr},
    {BoardCheck::Connected, "connected", "CH2"}, {BoardCheck::OffHook, "offhook", nullptr},
    {BoardCheck::OnHook, "onhook", nullptr},    {BoardCheck::Dialled, "dialled", "DIGITS"},
    {BoardCheck::Quiet, "quiet", nullptr},
};
// clang-format on

struct CommandName {
    CommandKind kind;
    const char* name;
    // Quoted in the messages about missing and surplus words, so it has to follow what LineParser
    // accepts.
    const char* usage;
};
// clang-format off
constexpr CommandName kCommands[] = {
    {CommandKind::Board, "board", "board T,T,..."},
    {CommandKind::OpenError, "open-error", "open-error TEXT"},
    {CommandKind::Start, "start", "start"},
    {CommandKind::Wait, "wait", "wait S"},
    {CommandKind::Call, "call", "call CH CALLERID (- for none)"},
    {CommandKind::Keys, "keys", "keys CH KEYS [GAP]"},
    {CommandKind::Say, "say", "say CH FILE"},
    {CommandKind::Lift, "lift", "lift CH"},
    {CommandKind::Hangup, "hangup", "hangup CH"},
    {CommandKind::Cut, "cut", "cut CH"},
    {CommandKind::Restore, "restore", "restore CH"},
    {CommandKind::Close, "close", "close"},
    {CommandKind::Until, "until", "until CH NAME [S]"},
    {CommandKind::Show, "show", "show"},
    {CommandKind::Expect, "expect", "expect CH COL TEXT"},
    {CommandKind::ExpectState, "expect-state", "expect-state CH NAME"},
    {CommandKind::ExpectBoard, "expect-board", "expect-board CH WHAT [ARG]"},
    {CommandKind::ExpectFile, "expect-file", "expect-file PATH"},
    {CommandKind::Listen, "listen", "listen CH FILE"},
};
// clang-format on

// Reads the arguments of one line into a command; returns the reason when it cannot.
class LineParser {
public:
    // The line comes without the command's name. The command is filled in place and may be half
    // filled after an error, in which case ParseScript does not keep it.
    LineParser(std::string_view line, ScriptCommand& command, int channelCount)
        : words_(line), command_(command), channelCount_(channelCount)
    {
    }

    std::optional<std::string> Parse(const CommandName& name)
    {
        // Has to be set before any argument is read, because Missing and Finish put it into their
        // messages.
        usage_ = name.usage;
        switch (name.kind) {
        case CommandKind::Board: return ParseBoard();
        case CommandKind::OpenError: return TakeRest(command_.text, "the error text");
        case CommandKind::Start:
        case CommandKind::Close:
        case CommandKind::Show: return Finish();
        case CommandKind::Wait:
            // The pattern used throughout: a step that returns a text ends the parsing with it,
            // and an empty optional lets the next step go on.
            if (auto error = Seconds(command_.durationMs, "the seconds")) return error;
            return Finish();
        case CommandKind::Call: return ParseCall();
        case CommandKind::Keys: return ParseKeys();
        case CommandKind::Say:
            if (auto error = Channel(command_.channel)) return error;
            // The file is the last argument and takes the rest of the line, so its name may hold
            // blanks without quotes.
            return TakeRest(command_.text, "the audio file");
        case CommandKind::Listen:
            if (auto error = Channel(command_.channel)) return error;
            return TakeRest(command_.text, "the file to write");
        case CommandKind::Lift:
        case CommandKind::Hangup:
        case CommandKind::Cut:
        case CommandKind::Restore:
            if (auto error = Channel(command_.channel)) return error;
            return Finish();
        case CommandKind::Until: return ParseUntil();
        case CommandKind::Expect: return ParseExpect();
        case CommandKind::ExpectState:
            if (auto error = Channel(command_.channel)) return error;
            if (auto error = State(command_.state)) return error;
            return Finish();
        case CommandKind::ExpectBoard: return ParseExpectBoard();
        case CommandKind::ExpectFile: return TakeRest(command_.text, "the file path");
        }
        return std::string("cannot read the command");
    }

private:
    std::string Missing(const char* what) const
    {
        return std::string("missing ") + what + " (usage: " + usage_ + ")";
    }

    // Closes a command whose arguments are all single words. Without it a surplus word, such as
    // the 4 in "lift 3 4", would be dropped in silence.
    std::optional<std::string> Finish()
    {
        if (words_.Rest().empty()) return std::nullopt;
        return "unexpected \"" + std::string(words_.Rest()) + "\" (usage: " + usage_ + ")";
    }

    std::optional<std::string> TakeRest(std::string& into, const char* what)
    {
        if (words_.Rest().empty()) return Missing(what);
        // Blanks inside the text are kept as written, those at its ends are gone already.
        into = std::string(words_.Rest());
        return std::nullopt;
    }

    std::optional<std::string> Channel(int& into)
    {
        const auto word = words_.Next();
        if (!word) return Missing("the channel");
        const auto number = ParseNumber(*word, kMaxChannelNumber);
        if (!number) return "channel \"" + std::string(*word) + "\" is not a channel number";
        // Channels count from 0, so on a board with 4 of them 3 is accepted and 4 is refused with
        // "channels 0 to 3". With no channels every number is refused, and the message says so in
        // its own words. Later code can index by the channel on the strength of this test.
        if (*number >= channelCount_) {
            return "channel " + std::to_string(*number) + " is outside the board (" +
                   (channelCount_ == 0 ? std::string("it has no channels")
                                       : "channels 0 to " + std::to_string(channelCount_ - 1)) +
                   ")";
        }
        into = *number;
        return std::nullopt;
    }

    std::optional<std::string> Seconds(std::int64_t& into, const char* what)
    {
        const auto word = words_.Next();
        if (!word) return Missing(what);
        const auto ms = ParseSecondsAsMs(*word);
        if (!ms) return "\"" + std::string(*word) + "\" is not a number of seconds";
        // Keeps one command from taking more than a virtual day. Exactly one day is still allowed.
        if (*ms > kLongestCommandMs) return TooLong(*word);
        into = *ms;
        return std::nullopt;
    }

    static std::string TooLong(std::string_view seconds)
    {
        return std::string(seconds) + " s is more than one virtual day (" +
               std::to_string(kLongestCommandMs / 1000) + " s)";
    }

    std::optional<std::string> State(std::uint16_t& into)
    {
        const auto word = words_.Next();
        if (!word) return Missing("the call state");
        const auto code = StateCodeFromName(*word);
        if (!code)
            return "unknown call state \"" + std::string(*word) + "\" (TrunkIdle ... AwaitHangup)";
        into = *code;
        return std::nullopt;
    }

    std::optional<std::string> ParseBoard()
    {
        // The types are a single word, so a blank after a comma splits the list and the command is
        // refused.
        const auto word = words_.Next();
        if (!word) return Missing("the channel types");
        std::string problem;
        if (!ParseChannelLayout(std::string(*word), command_.boardTypes, problem))
            return "bad channel types \"" + std::string(*word) + "\": " + problem;
        return Finish();
    }

    std::optional<std::string> ParseCall()
    {
        if (auto error = Channel(command_.channel)) return error;
        if (auto error = TakeRest(command_.text, "the caller ID")) return error;
        // The mark for no caller ID is recognized when it is the whole text, so "- 5" is an
        // ordinary ID. The flag tells the runner to pass no ID instead of an empty one.
        if (command_.text == "-") {
            command_.text.clear();
            command_.noCallerId = true;
        }
        return std::nullopt;
    }

    std::optional<std::string> ParseKeys()
    {
        if (auto error = Channel(command_.channel)) return error;
        const auto keys = words_.Next();
        if (!keys) return Missing("the keys");
        // The keys are checked one by one here, since the runner hands them to the board as they
        // are.
        for (char key : *keys) {
            const bool valid = (key >= '0' && key <= '9') || key == '*' || key == '#';
            if (!valid)
                return "\"" + std::string(*keys) +
                       "\" holds a character that is not a key (0-9, *, #)";
        }
        command_.text = std::string(*keys);
        // The default stands unless another word follows. Seconds writes the field only on
        // success, and an explicit gap of 0 means that the keys go in together.
        command_.durationMs = kDefaultKeyGapMs;
        if (!words_.Rest().empty())
            if (auto error = Seconds(command_.durationMs, "the gap")) return error;
        // The gaps lie between the keys, so there is one fewer than there are keys. A word has at
        // least one character, which keeps size() - 1 from wrapping round.
        const std::int64_t lastsMs =
            static_cast<std::int64_t>(keys->size() - 1) * command_.durationMs;
        // Each gap is within a day by now, but their sum may not be. With a gap of 40000 s, "123"
        // takes 80000 s and passes, while "1234" takes 120000 s and is refused, as a day has 86400
        // s.
        if (lastsMs > kLongestCommandMs)
            return "the keys would take " + SecondsText(lastsMs) +
                   " s, more than one virtual day (" + std::to_string(kLongestCommandMs / 1000) +
                   " s)";
        return Finish();
    }

    std::optional<std::string> ParseUntil()
    {
        if (auto error = Channel(command_.channel)) return error;
        const auto name = words_.Next();
        if (!name) return Missing("the call state or quiet");
        // "quiet" is taken before the names of states are searched, and it leaves command_.state
        // unset because the runner then looks at the channel's activity instead.
        if (*name == "quiet") {
            command_.untilQuiet = true;
        } else {
            const auto code = StateCodeFromName(*name);
            if (!code)
                return "unknown call state \"" + std::string(*name) +
                       "\" (TrunkIdle ... AwaitHangup, or quiet)";
            command_.state = *code;
        }
        // As with the gap of keys, the default limit is replaced when another word follows. A
        // limit of 0 asks for the condition to hold at once.
        command_.durationMs = kDefaultUntilLimitMs;
        if (!words_.Rest().empty())
            if (auto error = Seconds(command_.durationMs, "the limit")) return error;
        return Finish();
    }

    std::optional<std::string> ParseExpect()
    {
        if (auto error = Channel(command_.channel)) return error;
        const auto column = words_.Next();
        if (!column) return Missing("the column");
        // The largest column is one less than the count, which lets ExpectCell index a row without
        // a test of its own.
        const auto number = ParseNumber(*column, kColumnCount - 1);
        if (!number) return "column \"" + std::string(*column) + "\" is not a column (0 to 10)";
        command_.column = *number;
        if (words_.Rest().empty()) return Missing("the expected text (\"\" for an empty cell)");
        // The rest of a line comes trimmed and cannot be empty here, so an empty cell needs a sign
        // of its own: two quotes and nothing else. In any other text quotes are ordinary
        // characters to be found in the cell.
        command_.text = words_.Rest() == "\"\"" ? std::string() : std::string(words_.Rest());
        return std::nullopt;
    }

    std::optional<std::string> ParseExpectBoard()
    {
        if (auto error = Channel(command_.channel)) return error;
        const auto what = words_.Next();
        if (!what) return Missing("what to check");
        for (const BoardCheckName& check : kBoardChecks) {
            if (*what != check.name) continue;
            command_.check = check.check;
            if (check.argument == nullptr) return Finish();
            // The argument of this check is a second channel and is held to the board's range like
            // the first. The other arguments are free text and take the rest of the line.
            if (check.check == BoardCheck::Connected) {
                if (auto error = Channel(command_.otherChannel)) return error;
                return Finish();
            }
            if (words_.Rest().empty()) return Missing(check.argument);
            command_.text = std::string(words_.Rest());
            return std::nullopt;
        }
        return "unknown board check \"" + std::string(*what) +
               "\" (playing, recording, tone, ringing, connected, offhook, onhook, dialled, quiet)";
    }

    Words words_;
    ScriptCommand& command_;
    int channelCount_;
    const char* usage_ = "";
};

}  // namespace

// Reads seconds with up to three decimals and works in whole numbers, so nothing is lost to
// rounding. "2.05" gives 2000 for the 2, then 0 * 100 and 5 * 10, together 2050 ms.
std::optional<std::int64_t> ParseSecondsAsMs(std::string_view text)
{
    const std::size_t dot = text.find('.');
    // Without a dot this takes the whole text, because substr accepts npos as "up to the end".
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // One side of the dot may be empty, but not both: "5." is 5000 ms and ".5" is 500 ms, while
    // "." and an empty text are refused.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (fraction.size() > 3) return std::nullopt;  // time moves in whole milliseconds
    const auto seconds = whole.empty() ? std::optional<int>(0) : ParseNumber(whole, 99'999'999);
    if (!seconds) return std::nullopt;
    std::int64_t ms = std::int64_t{*seconds} * 1000;
    // The first decimal is worth 100 ms, the next 10, the third 1. The limit of three digits above
    // keeps the scale from reaching 0 while digits are left.
    std::int64_t scale = 100;
    for (char digit : fraction) {
        // Refuses a second dot as well, since it would land in the fraction.
        if (digit < '0' || digit > '9') return std::nullopt;
        ms += (digit - '0') * scale;
        scale /= 10;
    }
    return ms;
}

// boardChannelCount is the layout the script starts with, and it holds until the first board
// command. Parsing stops at the first error.
ParsedScript ParseScript(std::string_view scriptText, int boardChannelCount)
{
    // Editors on Windows save UTF-8 with a byte-order mark; it is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (scriptText.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        scriptText.remove_prefix(kByteOrderMark.size());
    ParsedScript parsed;
    bool startSeen = false;
    bool closeSeen = false;
    int lineNumber = 0;
    std::size_t lineStart = 0;
    std::string comment;  // the comment block above the next command
    while (lineStart < scriptText.size()) {
        ++lineNumber;
        std::size_t lineEnd = scriptText.find('\n', lineStart);
        // The last line may lack a line break. lineStart then lands past the end and the loop
        // stops.
        if (lineEnd == std::string_view::npos) lineEnd = scriptText.size();
        const std::string_view line = Trim(scriptText.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty()) {
            comment.clear();  // a blank line ends a comment block that belongs to no command
            continue;
        }
        // A comment must begin its line. A # further along belongs to the arguments, as in "keys 3
        // 12#".
        if (line.front() == '#') {
            comment += std::string(line) + '\n';
            continue;
        }

        ScriptCommand command;
        command.line = lineNumber;
        command.source = std::string(line);
        // Emptying the block here ties it to this one command, so the next command starts without
        // a comment.
        command.comment = std::exchange(comment, std::string());
        Words words(line);
        // The line is not blank at this point, so there is a first word to take.
        const std::string_view name = *words.Next();
        const CommandName* known = nullptr;
        for (const CommandName& candidate : kCommands)
            if (name == candidate.name) known = &candidate;
        std::optional<std::string> error;
        if (known == nullptr) {
            // These three errors come before the arguments are read, so a misplaced board or start
            // is reported as such, whatever follows it on the line.
            error = "unknown command \"" + std::string(name) + "\"";
        } else if (known->kind == CommandKind::Board && startSeen) {
            error = "board after start: the board's channels are set before Start is pressed";
        } else if (known->kind == CommandKind::Start && closeSeen) {
            error = "start after close: the window is closed";
        } else {
            command.kind = known->kind;
            error = LineParser(words.Rest(), command, boardChannelCount).Parse(*known);
        }
        if (error) {
            parsed.error = ScriptError{lineNumber, *error};
            // The commands read so far are still in the result, so a caller has to look at the
            // error before running them.
            return parsed;
        }
        // From the next line on, channels are checked against the new layout: after a board of 4
        // types, "lift 4" is an error even if the earlier board had more.
        if (command.kind == CommandKind::Board)
            boardChannelCount = static_cast<int>(command.boardTypes.size());
        // Both marks follow the script's text, not what happens in the run, so even a start that
        // is going to fail rules out a later board.
        if (command.kind == CommandKind::Start) startSeen = true;
        if (command.kind == CommandKind::Close) closeSeen = true;
        parsed.commands.push_back(std::move(command));
    }
    // Nothing to run would pass as if it had run.
    if (parsed.commands.empty())
        parsed.error = ScriptError{0, "the script holds no command, only blank lines and comments"};
    return parsed;
}

}  // namespace switchboard::runner
