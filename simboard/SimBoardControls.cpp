#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "simboard/SimBoardLine.h"

// The outside world acting on the board: callers, called parties and extension users.

namespace switchboard {
namespace {

bool IsKey(char c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
}

}  // namespace

bool SimBoard::IncomingCall(int ch, std::optional<std::string> callerId)
{
    if (!InRange(ch) || !IsTrunk(ch)) return false;
    Line& line = At(ch);
    if (line.cut || line.offHook || line.party != OutsideParty::None) return false;
    line.party = OutsideParty::RingingIn;
    line.hasCallerId = callerId.has_value() && !callerId->empty();
    line.callerId = line.hasCallerId ? *callerId : std::string();
    return true;
}

bool SimBoard::FarEndHangup(int ch)
{
    if (!InRange(ch) || !IsTrunk(ch)) return false;
    Line& line = At(ch);
    switch (line.party) {
    case OutsideParty::RingingIn:
        // Gone before the answer: nothing is left on the line, not even the number.
        line.party = OutsideParty::None;
        line.hasCallerId = false;
        line.callerId.clear();
        return true;
    case OutsideParty::Answered:
    case OutsideParty::Dialled:
    case OutsideParty::AnsweredDialOut:
        line.party = OutsideParty::HungUp;
        line.hangupAtMs = nowMs_;
        return true;
    default: return false;
    }
}

bool SimBoard::AnswerDialOut(int ch)
{
    if (!InRange(ch) || !IsTrunk(ch) || At(ch).party != OutsideParty::Dialled) return false;
    At(ch).party = OutsideParty::AnsweredDialOut;
    return true;
}

bool SimBoard::LiftHandset(int ch)
{
    if (!InRange(ch) || !IsStation(ch)) return false;
    Line& line = At(ch);
    if (line.cut || line.offHook) return false;
    line.offHook = true;
    line.ringing = false;
    line.ringText.clear();
    return true;
}

bool SimBoard::PutDownHandset(int ch)
{
    if (!InRange(ch) || !IsStation(ch) || !At(ch).offHook) return false;
    At(ch).offHook = false;
    return true;
}

bool SimBoard::PressKeys(int ch, const std::string& keys)
{
    if (!InRange(ch) || keys.empty() || !std::all_of(keys.begin(), keys.end(), IsKey)) return false;
    Line& line = At(ch);
    if (line.cut) return false;
    const bool heard = IsStation(ch) ? line.offHook
                                     : IsTrunk(ch) && (line.party == OutsideParty::Answered ||
                                                       line.party == OutsideParty::AnsweredDialOut);
    if (!heard) return false;
    line.keys += keys;
    return true;
}

bool SimBoard::Say(int ch, const std::string& audioPath)
{
    if (!InRange(ch)) return false;
    std::shared_ptr<const std::vector<std::int16_t>> voice;
    if (!audioPath.empty()) {
        voice = sim::LoadVoice(sim::HostPath(audioPath));
        if (!voice) return false;
    }
    FlushRecordingsNear(ch);
    Line& line = At(ch);
    line.voice = std::move(voice);
    line.voicePath = audioPath;
    line.voiceStartMs = nowMs_;
    return true;
}

bool SimBoard::CutLine(int ch)
{
    if (!InRange(ch) || !(IsTrunk(ch) || IsStation(ch)) || At(ch).cut) return false;
    Line& line = At(ch);
    line.cut = true;
    line.party = OutsideParty::None;
    line.hasCallerId = false;
    line.callerId.clear();
    line.ringing = false;
    line.ringText.clear();
    return true;
}

bool SimBoard::RestoreLine(int ch)
{
    if (!InRange(ch) || !At(ch).cut) return false;
    ResetLine(ch);
    return true;
}

}  // namespace switchboard
