/*
 * Keeps the state of one channel's hook, ringing, far party and keys, and copies it out as
 * snapshots. Changes come from two sides, the program (hook, ring, dial) and the outside world
 * (callers, handsets, cuts), and meet in the shared party, hook and ringing fields. Some changes
 * test their own preconditions and return false. Others change the line unconditionally and have a
 * separate query, such as CanDialOut before DialOut, to be asked first. Nothing here runs on a
 * timer: times are stored and compared with the nowMs passed in.
 */
#include "simboard/SimLine.h"

#include <string>

#include "boarddriver/BoardCodes.h"

// A line's hook, ringing, the party on its far side and its keys, and what the board reports of
// them.

namespace switchboard {
namespace {

// A dialled party whose phone still rings does not count, nor does one that has hung up.
bool PartyOnTrunk(OutsideParty party)
{
    return party == OutsideParty::Answered || party == OutsideParty::AnsweredDialOut;
}

}  // namespace

SimLine::SimLine(int channel, int type) : channel_(channel), type_(type) {}

// ---------------------------------------------------------------------------------------------
// What the board reports

SimChannelState SimLine::State(std::int64_t nowMs) const
{
    SimChannelState state;
    state.type = type_;
    state.lineState = LineState();
    state.cut = cut_;
    // The raw hook flag, which a cut leaves set; View masks it, so the two can differ on a cut
    // line.
    state.offHook = offHook_;
    state.ringing = IsRinging();
    state.ringText = ringText_;
    state.hasCallerId = hasCallerId_;
    state.callerId = callerId_;
    state.playing = IsPlaying(nowMs);
    // Playback ends just by the clock passing its end, so the stored path can outlive it and is
    // copied only while the file plays.
    if (state.playing) state.playingPath = playPath_;
    state.queueRemaining = static_cast<int>(queue_.size());
    state.recording = recordFile_ != nullptr;
    if (state.recording) state.recordingPath = recordPath_;
    state.failedRecordingPath = failedRecordingPath_;
    state.failedRecordingReason = failedRecordingReason_;
    state.tone = tone_;
    state.connectedTo = connectedTo_;
    state.dialledDigits = dialledDigits_;
    state.dialledRaw = dialledRaw_;
    state.dialCallingNumber = dialCallingNumber_;
    state.party = party_;
    state.voicePath = voicePath_;
    state.liveVoice = liveVoice_;
    state.answeredRingText = answeredRingText_;
    state.dtmfWaiting = static_cast<int>(keys_.size());
    state.releaseCount = ReleaseCount(nowMs);
    state.voltage = Voltage();
    return state;
}

// Read straight off the fields: a soak looks at every channel at every poll.
SimLineView SimLine::View(std::int64_t nowMs) const
{
    SimLineView view;
    const auto type = static_cast<std::uint16_t>(type_);
    view.type = type_;
    view.cut = cut_;
    view.offHook = offHook_ && !cut_;
    // A trunk never sets the ringing flag; its ringing follows from the party alone.
    view.ringing =
        IsStationType(type) ? ringing_ : IsTrunkType(type) && party_ == OutsideParty::RingingIn;
    view.tone = tone_;
    view.playing = nowMs < playEndMs_;
    if (view.playing) view.playingPath = playPath_;
    view.recording = recordFile_ != nullptr;
    if (view.recording) view.recordingPath = recordPath_;
    view.connectedTo = connectedTo_;
    view.party = party_;
    return view;
}

// ---------------------------------------------------------------------------------------------
// The program's hook and ringing

void SimLine::TakeOffHook()
{
    if (party_ == OutsideParty::RingingIn) party_ = OutsideParty::Answered;
    offHook_ = true;
}

void SimLine::PutOnHook()
{
    offHook_ = false;
    // A caller still ringing in was never answered, so the ring and its caller ID survive. Any
    // other party is dropped, which also takes the release count back to 0.
    if (party_ != OutsideParty::RingingIn) {
        party_ = OutsideParty::None;
        hasCallerId_ = false;
        callerId_.clear();
    }
}

bool SimLine::Ring(const std::string& callerText)
{
    if (!IsStation() || cut_ || offHook_) return false;
    ringing_ = true;
    ringText_ = callerText;
    return true;
}

void SimLine::StopRinging()
{
    ringing_ = false;
    ringText_.clear();
}

bool SimLine::CanDialOut() const
{
    // Requiring no party refuses a second dial-out until the first call is cleared off the line.
    return IsTrunk() && !cut_ && offHook_ && party_ == OutsideParty::None;
}

void SimLine::DialOut(const std::string& digits, const std::string& callingNumber,
                      std::int64_t nowMs)
{
    party_ = OutsideParty::Dialled;
    dialledAtMs_ = nowMs;
    dialledRaw_ = digits;
    dialledDigits_ = dialledRaw_;
    // Strips one '#' at most: "123#" becomes "123", "12##" becomes "12#". The raw copy keeps both.
    if (!dialledDigits_.empty() && dialledDigits_.back() == '#') dialledDigits_.pop_back();
    dialCallingNumber_ = callingNumber;
}

// ---------------------------------------------------------------------------------------------
// The outside world

bool SimLine::RingIn(std::optional<std::string> callerId)
{
    if (!IsTrunk() || cut_ || offHook_ || party_ != OutsideParty::None) return false;
    party_ = OutsideParty::RingingIn;
    // An empty caller ID counts as none, so the flag is never set with an empty number.
    hasCallerId_ = callerId.has_value() && !callerId->empty();
    callerId_ = hasCallerId_ ? *callerId : std::string();
    return true;
}

bool SimLine::FarEndHangsUp(std::int64_t nowMs)
{
    switch (party_) {
    case OutsideParty::RingingIn:
        // Gone before the answer: nothing is left on the line, not even the number.
        party_ = OutsideParty::None;
        hasCallerId_ = false;
        callerId_.clear();
        return true;
    case OutsideParty::Answered:
    case OutsideParty::Dialled:
    case OutsideParty::AnsweredDialOut:
        // The hook stays as it was, so the program must still hang up. A hangup at 5000 ms makes
        // ReleaseCount read 1 from 5400 and 2 from 5800.
        party_ = OutsideParty::HungUp;
        hangupAtMs_ = nowMs;
        return true;
    // Covers a free line and a far end already gone; a repeated hangup therefore does not restart
    // the release count.
    default: return false;
    }
}

bool SimLine::DialledPartyRinging() const { return IsTrunk() && party_ == OutsideParty::Dialled; }

// Does not check the party itself, so ask DialledPartyRinging first.
void SimLine::DialledPartyAnswers() { party_ = OutsideParty::AnsweredDialOut; }

bool SimLine::CanLiftHandset() const { return IsStation() && !cut_ && !offHook_; }

void SimLine::LiftHandset()
{
    offHook_ = true;
    // Must come before the ring is cleared below. A handset lifted without a ring gets an empty
    // text.
    answeredRingText_ = ringing_ ? ringText_ : std::string();
    ringing_ = false;
    ringText_.clear();
}

// Has no test for a cut, so a handset can be put down while its line is cut.
bool SimLine::CanPutDownHandset() const { return IsStation() && offHook_; }

void SimLine::PutDownHandset()
{
    offHook_ = false;
    answeredRingText_.clear();
}

bool SimLine::PartyOnLine() const
{
    if (cut_) return false;
    return IsStation() ? offHook_ : IsTrunk() && PartyOnTrunk(party_);
}

bool SimLine::CanBeCut() const { return (IsTrunk() || IsStation()) && !cut_; }

// Leaves the hook flag, queued keys, tone and dialled numbers alone; LineState tests the cut first
// and reports the line lost whatever the hook says.
void SimLine::Cut()
{
    cut_ = true;
    party_ = OutsideParty::None;
    hasCallerId_ = false;
    callerId_.clear();
    ringing_ = false;
    ringText_.clear();
    answeredRingText_.clear();
}

void SimLine::Reset()
{
    queue_.clear();
    cut_ = false;
    offHook_ = false;
    ringing_ = false;
    ringText_.clear();
    answeredRingText_.clear();
    tone_ = false;
    keys_.clear();
    // Dropped along with the queued keys, or tones of keys pressed earlier could still sound on
    // the idle line.
    keyTones_.clear();
    party_ = OutsideParty::None;
    hasCallerId_ = false;
    callerId_.clear();
    dialledDigits_.clear();
    dialledRaw_.clear();
    dialCallingNumber_.clear();
}

// ---------------------------------------------------------------------------------------------
// Keys

void SimLine::ReceiveKeys(const std::string& keys) { keys_ += keys; }

}  // namespace switchboard
