#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace switchboard::runner {

// One command of a scenario script, checked and with its arguments read.
enum class CommandKind {
    Board,
    OpenError,
    Start,
    Wait,
    Call,
    Keys,
    Say,
    Lift,
    Hangup,
    Cut,
    Restore,
    Close,
    Until,
    Show,
    Expect,
    ExpectState,
    ExpectBoard,
    ExpectFile,
    Listen,
};

// What `expect-board` asks of the board.
enum class BoardCheck {
    Playing,
    Recording,
    Tone,
    Ringing,
    Connected,
    OffHook,
    OnHook,
    Dialled,
    Quiet
};

struct ScriptCommand {
    int line = 0;         // 1-based line number in the script
    std::string source;   // the line as written, trimmed
    std::string comment;  // the comment lines right above it, as written: `show`
                          // prints the latest ahead of the list, narrating the step
    CommandKind kind = CommandKind::Show;
    int channel = -1;
    std::vector<int> boardTypes;  // board
    // open-error text, caller ID, keys, say/playing/recording/listen file, expected cell text,
    // dialled digits, expect-file path
    std::string text;
    bool noCallerId = false;      // call CH -
    std::int64_t durationMs = 0;  // wait; until's limit; the gap between keys
    int column = 0;               // expect
    std::uint16_t state = 0;      // until, expect-state
    bool untilQuiet = false;      // until CH quiet
    BoardCheck check = BoardCheck::Quiet;
    int otherChannel = -1;  // expect-board CH connected CH2
};

struct ScriptError {
    int line = 0;  // 0: the script as a whole
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first line that cannot run
};

inline constexpr std::int64_t kDefaultKeyGapMs = 500;
inline constexpr std::int64_t kDefaultUntilLimitMs = 60'000;
// The longest a single command may let pass: a wait, an until's limit, a keys line. Ticks run
// one by one, so years of virtual time would take hours of real time.
inline constexpr std::int64_t kLongestCommandMs = 24 * 3600 * 1000;

// Reads a whole script (UTF-8; a byte-order mark at its start is skipped). Every line is
// checked before anything runs: an unknown command, a missing or bad argument, a time above
// one virtual day, a channel outside the board or `board` after `start` makes the script
// unrunnable, and so does a script without any command. boardChannelCount is the size of the board a script gets without a `board` line.
ParsedScript ParseScript(std::string_view scriptText, int boardChannelCount);

// Reads seconds with up to millisecond precision ("2", "0.5"); nullopt when not a duration.
std::optional<std::int64_t> ParseSecondsAsMs(std::string_view text);

}  // namespace switchboard::runner
