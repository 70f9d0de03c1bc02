// The outside side of a trunk: a caller who rings the line, listens to the attendant and keys
// choices, and the party at the far end of a number the board dials.
#include <algorithm>

#include "soak/TrafficWorld.h"

namespace switchboard::traffic {

namespace {

// A whole call lasts no longer than a caller's patience, whatever the caller is doing.
constexpr std::int64_t kShortestPatienceMs = 60'000;
constexpr std::int64_t kLongestPatienceMs = 600'000;

}  // namespace

std::int64_t TrunkParty::Wake(Outside& out, int ch)
{
    const SimLineView line = out.board.View(ch);
    switch (phase_) {
    case Phase::Free: return Free(out, ch, line);
    case Phase::Ringing: return Ringing(out, ch, line);
    case Phase::InCall: return InCall(out, ch, line);
    case Phase::DialledRinging: return DialledRinging(out, ch, line);
    case Phase::DialledTalking: return DialledTalking(out, ch, line);
    }
    return kNever;
}

void TrunkParty::Leave(Outside& out, int ch)
{
    switch (out.board.View(ch).party) {
    case OutsideParty::RingingIn:
    case OutsideParty::Answered:
    case OutsideParty::Dialled:
    case OutsideParty::AnsweredDialOut: out.HangUpFarEnd(ch); break;
    default: break;
    }
    out.Hush(ch);
    phase_ = Phase::Free;
}

std::int64_t TrunkParty::Soon(Outside& out, int ch) const
{
    return std::min(
        {deadlineMs_, hangUpAtMs_, callEndMs_, out.HushAt(ch), out.now + out.Reaction()});
}

// Between calls: the board may dial out on the line, or the next caller rings it.
std::int64_t TrunkParty::Free(Outside& out, int ch, const SimLineView& line)
{
    if (line.party == OutsideParty::Dialled) {
        ++out.counts.dialOutsRung;
        phase_ = Phase::DialledRinging;
        deadlineMs_ = out.random.Chance(out.settings.answerDialOutPerMille)
                          ? out.now + out.random.Between(500, 25'000)
                          : kNever;
        return std::min(deadlineMs_, out.now + out.Reaction());
    }
    if (out.now >= nextCallMs_) {
        const bool free = !line.cut && !line.offHook && line.party == OutsideParty::None;
        if (free && out.Call(ch, out.CallerId())) {
            ++out.counts.outsideCalls;
            phase_ = Phase::Ringing;
            deadlineMs_ = out.random.Chance(out.settings.giveUpRingingQuicklyPerMille)
                              ? out.now + out.random.Between(1, 150)
                              : out.now + out.random.Between(2'000, 45'000);
            return std::min(deadlineMs_, out.now + out.random.Between(100, 700));
        }
        nextCallMs_ = out.now + out.random.Between(1'000, 15'000);  // busy: try again later
    }
    return std::min(nextCallMs_, out.now + out.random.Between(1'000, 4'000));
}

std::int64_t TrunkParty::Ringing(Outside& out, int ch, const SimLineView& line)
{
    if (line.party == OutsideParty::Answered) {
        phase_ = Phase::InCall;
        heard_ = Heard::Nothing;
        started_ = false;
        intentsLeft_ = static_cast<int>(out.random.Between(1, 4));
        NextIntent(out);
        deadlineMs_ = kNever;
        hangUpAtMs_ = kNever;
        callEndMs_ = out.now + out.random.Between(kShortestPatienceMs, kLongestPatienceMs);
        return Soon(out, ch);
    }
    if (line.party != OutsideParty::RingingIn) return EndCall(out, ch);  // the line was lost
    if (out.now >= deadlineMs_) {
        ++out.counts.callsGivenUpRinging;
        return HangUp(out, ch);
    }
    return std::min(deadlineMs_, out.now + out.random.Between(100, 700));
}

std::int64_t TrunkParty::InCall(Outside& out, int ch, const SimLineView& line)
{
    if (line.party != OutsideParty::Answered) return EndCall(out, ch);  // hung up on, or lost
    if (out.now >= hangUpAtMs_ || out.now >= callEndMs_ ||
        out.random.Chance(out.settings.hangUpAnyMomentPerMille)) {
        return HangUp(out, ch);
    }
    if (!keys_.empty()) return TypeNextKey(out, ch);

    const Heard heard = WhatIsHeard(line);
    if (heard != heard_) {
        if (heard_ == Heard::Recording) out.Hush(ch);
        heard_ = heard;
        started_ = false;
        deadlineMs_ = kNever;
    }
    switch (heard_) {
    case Heard::Nothing:
    case Heard::Menu: return AtMenu(out, ch, line);
    case Heard::RecordOffer: return RecordOffer(out, ch);
    case Heard::Recording: return Recording(out, ch);
    case Heard::Message: return HearingMessage(out, ch);
    case Heard::NumberPrompt: return NumberPrompt(out, ch);
    case Heard::NoSuchUser: return NoSuchUser(out, ch);
    case Heard::Hold: return OnHold(out, ch);
    case Heard::Talking: return Talking(out, ch);
    case Heard::Other: break;
    }
    return Soon(out, ch);
}

TrunkParty::Heard TrunkParty::WhatIsHeard(const SimLineView& line) const
{
    if (line.recording) return Heard::Recording;
    if (line.connectedTo >= 0) return Heard::Talking;
    if (!line.playing) return heard_;  // silence: where the last prompt led
    if (Hears(line, "welcome.wav") || Hears(line, "select.wav")) return Heard::Menu;
    if (Hears(line, "reclvword.wav") || Hears(line, "noan.wav")) return Heard::RecordOffer;
    if (Hears(line, "test.voc")) return Heard::Message;
    if (Hears(line, "entercode.wav")) return Heard::NumberPrompt;
    if (Hears(line, "nouser.wav")) return Heard::NoSuchUser;
    if (Hears(line, "switchover.wav") || Hears(line, "background.wav")) return Heard::Hold;
    return Heard::Other;
}

// The welcome and the menu play; once nothing plays, the menu waits for a choice. A choice keyed
// while a prompt plays is dropped by the attendant; the caller keys it again once it is quiet.
std::int64_t TrunkParty::AtMenu(Outside& out, int ch, const SimLineView& line)
{
    if (!started_) {
        started_ = true;
        pressesAtMenu_ = 0;
        if (intentKeyed_) {  // back at the menu after a choice
            intentKeyed_ = false;
            if (!NextIntent(out)) return HangUp(out, ch);
        }
    }
    static const char kIntentKeys[] = {'1', '2', '0', '9'};
    const auto intent = static_cast<std::size_t>(intent_);
    if (line.playing) {
        if (intent < std::size(kIntentKeys) && out.random.Chance(150))
            out.Press(ch, std::string(1, kIntentKeys[intent]));
        return Soon(out, ch);
    }
    if (intent_ == Intent::Silence) return Soon(out, ch);  // until the attendant gives up
    if (intent_ == Intent::Junk) {
        out.Press(ch, out.JunkKeys());
        if (!NextIntent(out)) return HangUp(out, ch);
        return Soon(out, ch);
    }
    // A choice that keeps bringing back the menu (no message to hear, say) is given up.
    if (++pressesAtMenu_ > 2) return NextIntent(out) ? Soon(out, ch) : HangUp(out, ch);
    if (out.Press(ch, std::string(1, kIntentKeys[intent]))) {
        intentKeyed_ = true;
        if (out.random.Chance(50)) hangUpAtMs_ = out.now + out.random.Between(0, 80);
    }
    return Soon(out, ch);
}

// The offer to leave a message: after a '1', or after an extension that did not answer.
std::int64_t TrunkParty::RecordOffer(Outside& out, int ch)
{
    if (!started_) {
        started_ = true;
        if (intent_ != Intent::Message) {
            if (!out.random.Chance(600)) return HangUp(out, ch);
            intent_ = Intent::Message;
        }
        // Some do not wait for the offer to end: a key starts the recording at once.
        if (out.random.Chance(150)) deadlineMs_ = out.now + out.random.Between(200, 3'000);
    }
    if (out.now >= deadlineMs_) {
        out.Press(ch, std::string(1, '5'));
        deadlineMs_ = kNever;
    }
    return Soon(out, ch);
}

// The message: spoken from a file, or silence; it ends by a key, a hang-up, or the board's
// limit.
std::int64_t TrunkParty::Recording(Outside& out, int ch)
{
    if (!started_) {
        started_ = true;
        if (intent_ == Intent::Message && out.random.Chance(out.settings.speakMessagePerMille))
            out.Speak(ch);
        // Most say their piece in half a minute; some talk on past the board's limit.
        deadlineMs_ = out.now + (out.random.Chance(800) ? out.random.Between(1'000, 25'000)
                                                        : out.random.Between(25'000, 70'000));
    }
    if (out.now >= deadlineMs_) {
        deadlineMs_ = kNever;
        out.Hush(ch);
        const std::uint64_t choice = out.random.Below(100);
        if (choice < 55) out.Press(ch, out.JunkKeys());
        if (choice >= 55 && choice < 75) return HangUp(out, ch);
    }
    return Soon(out, ch);
}

std::int64_t TrunkParty::HearingMessage(Outside& out, int ch)
{
    if (!started_) {
        started_ = true;
        if (out.random.Chance(300)) deadlineMs_ = out.now + out.random.Between(500, 20'000);
    }
    if (out.now >= deadlineMs_) {
        deadlineMs_ = kNever;
        if (!out.random.Chance(900)) return HangUp(out, ch);
        out.Press(ch, out.JunkKeys());  // enough heard
    }
    return Soon(out, ch);
}

// After a '9': an extension number, valid or not, with or without '#', keyed at once or slowly.
std::int64_t TrunkParty::NumberPrompt(Outside& out, int ch)
{
    if (started_) return Soon(out, ch);
    started_ = true;
    std::string number =
        out.ExtensionNumber(out.random.Chance(out.settings.validExtensionPerMille));
    if (out.random.Chance(out.settings.endNumberWithHashPerMille)) number += '#';
    StartKeying(out, number);
    return out.now + out.random.Between(100, 2'000);
}

std::int64_t TrunkParty::NoSuchUser(Outside& out, int ch)
{
    if (started_) return Soon(out, ch);
    started_ = true;
    const std::uint64_t choice = out.random.Below(100);
    if (choice < 20) return HangUp(out, ch);
    if (choice < 70) {
        StartKeying(out, out.ExtensionNumber(out.random.Chance(500)) + "#");
        return out.now + out.random.Between(300, 3'000);
    }
    return Soon(out, ch);  // until the attendant gives up
}

// The extension rings and the caller hears the music, for as long as the caller's patience lasts.
std::int64_t TrunkParty::OnHold(Outside& out, int ch)
{
    if (!started_) {
        started_ = true;
        deadlineMs_ = out.now + out.random.Between(3'000, 60'000);
    }
    if (out.now >= deadlineMs_) return HangUp(out, ch);
    return Soon(out, ch);
}

std::int64_t TrunkParty::Talking(Outside& out, int ch)
{
    if (!started_) {
        started_ = true;
        deadlineMs_ = out.now + out.random.Between(2'000, 180'000);
        if (out.random.Chance(out.settings.speakInCallPerMille)) out.SpeakAWhile(ch);
    }
    if (out.now >= deadlineMs_) return HangUp(out, ch);
    out.HushWhenDone(ch);
    if (out.random.Chance(30)) out.Press(ch, out.JunkKeys());
    return Soon(out, ch);
}

void TrunkParty::StartKeying(Outside& out, std::string keys)
{
    keys_ = std::move(keys);
    keyGapMs_ = out.random.Chance(200) ? 0 : out.random.Between(100, 2'500);
}

std::int64_t TrunkParty::TypeNextKey(Outside& out, int ch)
{
    const std::size_t count = keyGapMs_ == 0 ? keys_.size() : 1;
    out.Press(ch, keys_.substr(0, count));
    keys_.erase(0, count);
    if (!keys_.empty()) return out.now + keyGapMs_;
    if (out.random.Chance(30)) hangUpAtMs_ = out.now + out.random.Between(0, 80);
    return Soon(out, ch);
}

bool TrunkParty::NextIntent(Outside& out)
{
    if (intentsLeft_-- <= 0) {
        // Done: most hang up, some just wait for the attendant to say goodbye.
        if (out.random.Chance(700)) return false;
        intent_ = Intent::Silence;
        return true;
    }
    intent_ = static_cast<Intent>(out.random.Weighted(out.settings.menuWeights));
    pressesAtMenu_ = 0;
    return true;
}

std::int64_t TrunkParty::HangUp(Outside& out, int ch)
{
    out.HangUpFarEnd(ch);
    return EndCall(out, ch);
}

std::int64_t TrunkParty::EndCall(Outside& out, int ch)
{
    out.Hush(ch);
    phase_ = Phase::Free;
    keys_.clear();
    intentKeyed_ = false;
    deadlineMs_ = hangUpAtMs_ = callEndMs_ = kNever;
    nextCallMs_ = out.Gap(out.settings.outsideCallsPerTrunkHour);
    return std::min(nextCallMs_, out.now + out.random.Between(500, 2'500));
}

// The party the board dialled: its phone rings; it answers or not, talks, and hangs up.
std::int64_t TrunkParty::DialledRinging(Outside& out, int ch, const SimLineView& line)
{
    if (line.party != OutsideParty::Dialled) return EndCall(out, ch);  // the board gave up
    if (out.now >= deadlineMs_ && out.AnswerDialOut(ch)) {
        ++out.counts.dialOutsAnswered;
        phase_ = Phase::DialledTalking;
        deadlineMs_ = out.now + out.random.Between(2'000, 150'000);
        if (out.random.Chance(out.settings.speakInCallPerMille)) out.SpeakAWhile(ch);
        return Soon(out, ch);
    }
    return std::min(deadlineMs_, out.now + out.random.Between(200, 1'000));
}

std::int64_t TrunkParty::DialledTalking(Outside& out, int ch, const SimLineView& line)
{
    if (line.party != OutsideParty::AnsweredDialOut) return EndCall(out, ch);
    if (out.now >= deadlineMs_ || out.random.Chance(out.settings.hangUpAnyMomentPerMille))
        return HangUp(out, ch);
    out.HushWhenDone(ch);
    if (out.random.Chance(30)) out.Press(ch, out.JunkKeys());
    return Soon(out, ch);
}

}  // namespace switchboard::traffic
