#pragma once

// SimBoardWorld: the world around a simulated board, and what can be seen of it: the callers,
// called parties and extension users on its lines, its clock, and each channel as a person
// beside the board sees it. The scenario runner and the phone panel act on a board only
// through it, so they work alike on the simulated board linked into the program (SimBoard) and
// on the one inside the simulated driver library, reached through its named exports
// (LibraryBoardWorld, Windows only).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace switchboard {

// Who is on the far side of a trunk.
enum class OutsideParty {
    None,             // nobody: the line is free or the program holds it seized
    RingingIn,        // an outside caller rings the trunk
    Answered,         // the program answered the caller
    HungUp,           // the far end has gone (busy tone until the program hangs up)
    Dialled,          // the program dialled out; the called party's phone rings
    AnsweredDialOut,  // the called party answered
};

// A snapshot of one channel as a person beside the board would see it.
struct SimChannelState {
    int type = -1;      // channel type code; -1 for a channel outside the board
    int lineState = 0;  // what DrvLineState answers
    bool cut = false;
    bool offHook = false;      // trunk seized/answered, or handset up
    bool ringing = false;      // extension ringing, or trunk ringing in
    std::string ringText;      // caller text on a ringing extension's display
    bool hasCallerId = false;  // trunk: a caller ID is readable now
    std::string callerId;
    bool playing = false;
    std::string playingPath;  // as the program gave it, e.g. "..\..\demowav\select.wav"
    int queueRemaining = 0;   // queued files not reached yet
    bool recording = false;
    std::string recordingPath;  // as the program gave it
    // The channel's latest recording that failed (could not start, or could not be written),
    // as the program gave it, and why; kept until a later recording ends in place.
    std::string failedRecordingPath;
    std::string failedRecordingReason;
    bool tone = false;
    int connectedTo = -1;
    std::string dialledDigits;      // last dial-out, final '#' stripped
    std::string dialledRaw;         // last dial-out exactly as given
    std::string dialCallingNumber;  // calling number given with the last dial-out
    OutsideParty party = OutsideParty::None;
    std::string voicePath;   // what the party on this line says (Say), empty: silence
    bool liveVoice = false;  // it speaks through a microphone (SayLive)
    // Extension: the caller text of the ring its handset answered, while the handset stays up.
    // Two extensions in a call with each other are never connected on the board: this is how
    // a person beside it can tell that they are in a call without a speech path.
    std::string answeredRingText;
    int dtmfWaiting = 0;  // keys queued for DrvGetDtmf
    int releaseCount = 0;
    int voltage = 0;
};

// Something the board could not do that whoever shows the board should say, in the order it
// happened.
struct BoardNotice {
    enum class Kind {
        RecordingFailed,  // thrown away; the file it would have replaced is kept as it was
        UnreadableAudio,  // a file given to play cannot be read: it plays for no time; said
                          // once per file, with no channel
        RecordingFull,    // ended by itself, in place, at the most its file holds
    };
    Kind kind = Kind::RecordingFailed;
    std::int64_t atMs = 0;
    int channel = -1;
    std::string path;    // as the program gave it
    std::string reason;  // what went wrong
};

// A notice as one line of text, e.g. for standard error.
std::string NoticeText(const BoardNotice& notice);

class SimBoardWorld {
public:
    virtual ~SimBoardWorld() = default;

    // --- Time, in milliseconds of the board ---
    virtual std::int64_t NowMs() const = 0;
    // Moves time forward to `ms` (an earlier time changes nothing), running everything due on
    // the way. A board that follows the wall clock by itself ignores it.
    virtual void AdvanceTo(std::int64_t ms) = 0;

    // --- The outside world. Each returns whether it had an effect. ---
    // Trunks (types 2..7):
    virtual bool IncomingCall(int ch, std::optional<std::string> callerId) = 0;  // idle trunk
    virtual bool FarEndHangup(int ch) = 0;   // caller or dialled party hangs up
    virtual bool AnswerDialOut(int ch) = 0;  // the dialled party answers
    // Extensions (type 1):
    virtual bool LiftHandset(int ch) = 0;  // stops ringing
    virtual bool PutDownHandset(int ch) = 0;
    // Both:
    // Keys 0-9 * # A-D, queued as received: a trunk needs a party on the line, an extension
    // a lifted handset.
    virtual bool PressKeys(int ch, const std::string& keys) = 0;
    // The party on this line speaks `audioPath` (resolved against the current directory) from
    // now on, over and over, until another Say; "" is silence.
    virtual bool Say(int ch, const std::string& audioPath) = 0;
    // The party on this line speaks these samples (8 kHz mono 16-bit), as a microphone gives
    // them, right after what it spoke live before; replaces a Say voice until the next Say.
    virtual bool SayLive(int ch, const std::int16_t* samples, std::size_t count) = 0;
    virtual bool CutLine(int ch) = 0;      // line state 4; a call on it is gone
    virtual bool RestoreLine(int ch) = 0;  // back fully idle

    // --- Sound: what the party on a line hears, 8 kHz mono 16-bit, in the board's time ---
    // From now on the board keeps what the party on `ch` hears, until StopHearing.
    virtual bool StartHearing(int ch) = 0;
    virtual void StopHearing(int ch) = 0;
    // Moves what the party on `ch` has heard up to now, oldest first, into `buffer` (at most
    // `size` samples) and returns how many.
    virtual std::size_t TakeHeard(int ch, std::int16_t* buffer, std::size_t size) = 0;

    // DrvOpen fails with this text from now on ("" lets it open).
    virtual void SetOpenError(std::string text) = 0;

    // --- Observation ---
    virtual int ChannelCount() const = 0;
    virtual SimChannelState Channel(int ch) const = 0;
    // The notices since the last call, oldest first; they are kept until taken.
    virtual std::vector<BoardNotice> TakeNotices() = 0;
};

}  // namespace switchboard
