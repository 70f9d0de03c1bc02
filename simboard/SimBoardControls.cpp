#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "audio/PromptCache.h"
#include "audio/Tones.h"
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
    FlushAround(ch);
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
    FlushAround(ch);
    At(ch).party = OutsideParty::AnsweredDialOut;
    return true;
}

bool SimBoard::LiftHandset(int ch)
{
    if (!InRange(ch) || !IsStation(ch)) return false;
    Line& line = At(ch);
    if (line.cut || line.offHook) return false;
    FlushAround(ch);
    line.offHook = true;
    line.answeredRingText = line.ringing ? line.ringText : std::string();
    line.ringing = false;
    line.ringText.clear();
    return true;
}

bool SimBoard::PutDownHandset(int ch)
{
    if (!InRange(ch) || !IsStation(ch) || !At(ch).offHook) return false;
    FlushAround(ch);
    At(ch).offHook = false;
    At(ch).answeredRingText.clear();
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
    FlushAround(ch);
    // Each key sounds for 100 ms; keys pressed at one go, or while one still sounds, follow
    // one another with a short gap.
    const std::int64_t now = nowMs_ * sim::kSamplesPerMs;
    line.keyTones.erase(std::remove_if(line.keyTones.begin(), line.keyTones.end(),
                                       [now](const Line::KeyTone& tone) {
                                           return tone.start + audio::kKeyToneSamples <= now;
                                       }),
                        line.keyTones.end());
    std::int64_t start = now;
    if (!line.keyTones.empty())
        start = std::max(
            now, line.keyTones.back().start + audio::kKeyToneSamples + audio::kKeyGapSamples);
    for (char key : keys) {
        line.keyTones.push_back({key, start});
        start += audio::kKeyToneSamples + audio::kKeyGapSamples;
    }
    return true;
}

bool SimBoard::Say(int ch, const std::string& audioPath)
{
    if (!InRange(ch)) return false;
    std::shared_ptr<const std::vector<std::int16_t>> voice;
    if (!audioPath.empty()) {
        voice = prompts_->SamplesFor(audio::PromptCache::KeyFor(audio::HostPath(audioPath)));
        if (!voice) return false;
    }
    FlushAround(ch);
    Line& line = At(ch);
    line.voice = std::move(voice);
    line.liveVoice = false;
    line.live.clear();
    line.voicePath = audioPath;
    line.voiceStartMs = nowMs_;
    return true;
}

bool SimBoard::CutLine(int ch)
{
    if (!InRange(ch) || !(IsTrunk(ch) || IsStation(ch)) || At(ch).cut) return false;
    FlushAround(ch);
    Line& line = At(ch);
    line.cut = true;
    line.party = OutsideParty::None;
    line.hasCallerId = false;
    line.callerId.clear();
    line.ringing = false;
    line.ringText.clear();
    line.answeredRingText.clear();
    return true;
}

bool SimBoard::RestoreLine(int ch)
{
    if (!InRange(ch) || !At(ch).cut) return false;
    ResetLine(ch);
    return true;
}

}  // namespace switchboard
