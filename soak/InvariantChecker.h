#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "callcontrol/ChannelTable.h"
#include "simboard/SimBoard.h"
#include "soak/CallBounds.h"

namespace switchboard::traffic {

// The first rule that a run broke: which, where, when, and what was seen.
struct Breach {
    std::string rule;
    int channel = -1;
    std::int64_t ms = 0;
    std::string what;
};

// What the program and the board did, counted from the table and the board's reports.
struct CallFigures {
    long outsideCallsAnswered = 0;  // trunks that took a ringing call into the welcome
    long transfers = 0;             // trunk callers put through to an extension that answered
    long internalCalls = 0;         // extensions that reached another extension
    long dialOuts = 0;              // numbers dialled out by extensions
    long messagesLeft = 0;          // voice messages recorded whole into the message file
    long messagesHeard = 0;         // playbacks of the message file with a message in it
    long recordingsChecked = 0;     // finished recordings read back from their files
};

// Checks, after every poll, the rules the program must keep on a simulated board under any
// traffic; it stops at the first breach. Channels act in ascending order, so a channel
// follows a change made by a higher-numbered one a poll later: where a rule involves two
// channels it allows exactly that one poll.
//
// Rules (each named as reported):
//  peer-range      every record's `peer` is -1 or a channel below `channelCount`.
//  mutual-link     a party in a call (StationRinging, StationRingback, StationTalk, TrunkRingback,
//                  TrunkTalk) whose `peer` names a channel is named back by it; the one exception
//                  is a trunk seized for a dial-out (TrunkTalk with no peer of its own), which the
//                  station names alone. A link may be one-sided at one check (the lower-numbered
//                  side follows a poll later), never at two in a row.
//  on-hook-when-idle  a trunk in TrunkIdle is on hook on the board.
//  answered        a party that calls is taken up: a trunk whose caller rings it, or an
//                  extension whose handset is up, is not in its idle state or LineLost at two
//                  checks in a row (a line that comes back is idle at one poll, and answers at
//                  the next).
//  back-to-idle    a channel whose parties have all gone returns to its idle state within its
//                  bound (CallBounds). Gone: for an extension, its handset is down (its line
//                  not lost); for a trunk, no caller is in a call on it (an outside party that
//                  only rings in counts as gone: it waits to be answered) and no extension that
//                  claims it (names it as its peer) has its handset up or its line lost.
//  keys-of-the-call   an extension dials (DialingOut, DialingExtension) only with keys pressed
//                  after the poll that saw its handset lifted: keys of an earlier call, or keys
//                  pressed before the lift was seen, are not its.
//  recording-whole every recording the board finished and put in place reads back as an audio
//                  file at 8 kHz, mono, with as many samples as the board wrote.
//  message-whole   whenever the message file is played, it has the length of the last message
//                  put in place (never a file half-written).
//  message-kept    a good message (whole, not empty, recorded while a caller was on the line) is
//                  never replaced by a worse one: a recording that failed, an empty one, or one
//                  made on a line with no call on it.
class InvariantChecker : public SimBoardListener {
public:
    // `keysPressed(ch)` is the number of keys the party on `ch` has pressed since the start.
    InvariantChecker(const ChannelTable& table, const SimBoard& board, CallBounds bounds,
                     std::string messageFilePath, std::function<long(int)> keysPressed);

    // After a poll at `nowMs`: the first breach, kept; once there is one, it is all this says.
    const std::optional<Breach>& AfterPoll(std::int64_t nowMs);
    // Channels not back in their idle state, or whose trunk is off hook, or that ring: after the
    // outside world has left and the bounds have passed, these are stuck.
    std::vector<int> NotIdle() const;

    const CallFigures& Figures() const { return figures_; }
    const std::optional<Breach>& FirstBreach() const { return breach_; }

    // SimBoardListener
    void PlaybackStarted(int ch, const std::string& programPath, std::int64_t lengthMs) override;
    void RecordingStarted(int ch, const std::string& programPath) override;
    void RecordingFinished(const SimFinishedRecording& recording) override;

private:
    struct Watch {
        std::uint16_t lastState = 0;
        int oneSidedPeer = -1;  // the peer that did not name this channel back at the last check
        int checksCalling = 0;  // checks in a row with a call not taken up
        std::int64_t goneSinceMs = -1;  // first check of the current spell with everyone gone
        long keysAtLift = 0;            // keys pressed up to the poll that saw the handset lifted
        bool recordingOnCall = false;
    };
    struct FileWritten {
        std::int64_t samples = 0;
        int channel = -1;
    };

    void Report(const std::string& rule, int ch, const std::string& what);
    const ChannelRecord& Record(int ch) const;
    bool Used(int ch) const;
    void CheckPeer(int ch, const ChannelRecord& record);
    void CheckLink(int ch, const ChannelRecord& record, Watch& watch);
    void CheckIdleTrunkOnHook(int ch, const ChannelRecord& record, const SimLineView& line);
    void CheckCallTakenUp(int ch, const ChannelRecord& record, const SimLineView& line,
                          Watch& watch);
    void CheckBackToIdle(int ch, const ChannelRecord& record, const SimLineView& line,
                         Watch& watch);
    void CheckKeysOfTheCall(int ch, const ChannelRecord& record, Watch& watch);
    void CheckRecordings();
    void Count(const ChannelRecord& record, Watch& watch);
    bool AllGone(int ch, const ChannelRecord& record, const SimLineView& line) const;
    static bool IsIdle(const ChannelRecord& record);

    const ChannelTable& table_;
    const SimBoard& board_;
    CallBounds bounds_;
    std::string messageFilePath_;
    std::function<long(int)> keysPressed_;
    std::vector<Watch> watch_;
    std::vector<SimLineView> lines_;  // the board at this check, by channel
    std::vector<bool> claimed_;       // trunks an extension holds, at this check
    std::int64_t nowMs_ = 0;
    bool firstCheck_ = true;

    std::map<std::string, FileWritten> filesWritten_;  // since the last check, by file
    std::int64_t messageSamples_ = 0;                  // of the message file in place; 0: none
    std::int64_t messageLengthMs_ = 0;                 // the same, as the board reads its length
    bool messageGood_ = false;
    std::optional<Breach> pending_;  // found by a report between two checks
    std::optional<Breach> breach_;
    CallFigures figures_;
};

}  // namespace switchboard::traffic
