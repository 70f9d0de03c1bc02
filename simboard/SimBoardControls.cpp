/*
 * Applies what callers, called parties and extension users do to one line of the board. Acts that
 * change what a line carries first check that the line can take them, then call FlushAround, and
 * only then change the line, so sound up to now is rendered from the old state. A refused act
 * returns false.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "audio/PromptCache.h"
#include "simboard/SimLine.h"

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
    if (!InRange(ch)) return false;
    return At(ch).RingIn(std::move(callerId));
}

bool SimBoard::FarEndHangup(int ch)
{
    // The trunk check comes first, so an extension is refused before any audio is rendered.
    if (!InRange(ch) || !At(ch).IsTrunk()) return false;
    FlushAround(ch);
    return At(ch).FarEndHangsUp(nowMs_);
}

bool SimBoard::AnswerDialOut(int ch)
{
    if (!InRange(ch) || !At(ch).DialledPartyRinging()) return false;
    FlushAround(ch);
    At(ch).DialledPartyAnswers();
    return true;
}

bool SimBoard::LiftHandset(int ch)
{
    if (!InRange(ch) || !At(ch).CanLiftHandset()) return false;
    FlushAround(ch);
    At(ch).LiftHandset();
    return true;
}

bool SimBoard::PutDownHandset(int ch)
{
    if (!InRange(ch) || !At(ch).CanPutDownHandset()) return false;
    FlushAround(ch);
    At(ch).PutDownHandset();
    return true;
}

bool SimBoard::PressKeys(int ch, const std::string& keys)
{
    // The whole string is checked before any key is queued, so "12x" does not leave 1 and 2
    // behind.
    if (!InRange(ch) || keys.empty() || !std::all_of(keys.begin(), keys.end(), IsKey)) return false;
    SimLine& line = At(ch);
    if (!line.PartyOnLine()) return false;
    line.ReceiveKeys(keys);
    FlushAround(ch);
    // The tones start now, so they are added after the flush, which renders the time before them.
    line.SoundKeys(keys, nowMs_);
    return true;
}

bool SimBoard::Say(int ch, const std::string& audioPath)
{
    if (!InRange(ch)) return false;
    std::shared_ptr<const std::vector<std::int16_t>> voice;
    if (!audioPath.empty()) {
        // Loaded before the line is touched, so a failure leaves the old voice speaking. An empty
        // path skips this and passes a null voice.
        voice = prompts_->SamplesFor(audio::PromptCache::KeyFor(audio::HostPath(audioPath)));
        if (!voice) return false;
    }
    FlushAround(ch);
    At(ch).Say(audioPath, std::move(voice), nowMs_);
    return true;
}

bool SimBoard::CutLine(int ch)
{
    if (!InRange(ch) || !At(ch).CanBeCut()) return false;
    FlushAround(ch);
    At(ch).Cut();
    return true;
}

bool SimBoard::RestoreLine(int ch)
{
    if (!InRange(ch) || !At(ch).IsCut()) return false;
    ResetLine(ch);
    return true;
}

}  // namespace switchboard
