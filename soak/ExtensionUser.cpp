// The person at an extension.
#include <algorithm>

#include "soak/TrafficWorld.h"

namespace switchboard::traffic {

// Does what is due now and returns the time of the next wake. The line is read afresh each time,
// because the board may have changed it since the last one.
std::int64_t ExtensionUser::Wake(Outside& out, int ch)
{
    const SimLineView line = out.board.View(ch);
    switch (phase_) {
    case Phase::OnHook: return OnHook(out, ch, line);
    case Phase::Rung: return Rung(out, ch, line);
    case Phase::OffHook: return OffHook(out, ch, line);
    }
    return kNever;
}

// Ends the person's part at once. The handset goes down only if this person had lifted it, and no
// next lift is planned, unlike in PutDown.
void ExtensionUser::Leave(Outside& out, int ch)
{
    if (phase_ == Phase::OffHook) out.PutDown(ch);
    out.Hush(ch);
    phase_ = Phase::OnHook;
}

// The earliest thing due, but no later than one reaction time from now, so that changes on the
// line are noticed.
std::int64_t ExtensionUser::Soon(Outside& out, int ch) const
{
    return std::min(
        {deadlineMs_, putDownAtMs_, nextKeyMs_, out.HushAt(ch), out.now + out.Reaction()});
}

std::int64_t ExtensionUser::OnHook(Outside& out, int ch, const SimLineView& line)
{
    if (line.cut) return out.now + out.random.Between(500, 3'000);
    if (line.ringing) {
        phase_ = Phase::Rung;
        // Whether and when to answer is drawn once, as the ringing is first seen. kNever lets it
        // ring, while the short wakes go on to notice when it stops.
        answerAtMs_ = out.random.Chance(out.settings.answerRingPerMille)
                          ? out.now + out.random.Between(300, 20'000)
                          : kNever;
        return std::min(answerAtMs_, out.now + out.random.Between(200, 1'000));
    }
    if (out.now >= nextLiftMs_) {
        if (!line.offHook && out.Lift(ch)) {
            ++out.counts.extensionLifts;
            phase_ = Phase::OffHook;
            StartPlan(out, ch);
            return Soon(out, ch);
        }
        // The handset could not be lifted, so the next try is put off by 1 to 10 s.
        nextLiftMs_ = out.now + out.random.Between(1'000, 10'000);
    }
    return std::min(nextLiftMs_, out.now + out.random.Between(500, 3'000));
}

// The phone rings: the person answers after a while, or lets it ring.
std::int64_t ExtensionUser::Rung(Outside& out, int ch, const SimLineView& line)
{
    if (line.cut || !line.ringing) {
        phase_ = Phase::OnHook;
        return out.now + out.random.Between(300, 2'000);
    }
    if (out.now >= answerAtMs_ && out.Lift(ch)) {
        ++out.counts.ringsAnswered;
        phase_ = Phase::OffHook;
        // Clears what an earlier call left behind. Someone who answers has no keys to press, and
        // stays until the deadline unless something heard or a chance hang-up ends it sooner.
        talking_ = retried_ = false;
        keys_.clear();
        nextKeyMs_ = putDownAtMs_ = kNever;
        deadlineMs_ = out.now + out.random.Between(3'000, 150'000);
        if (out.random.Chance(out.settings.speakInCallPerMille)) out.SpeakAWhile(ch);
        return Soon(out, ch);
    }
    return std::min(answerAtMs_, out.now + out.random.Between(200, 1'000));
}

// Sets defaults that suit a plan of unhurried key presses; the cases then change what differs. The
// caller has already lifted the handset, which Fumble needs as it presses keys at once.
void ExtensionUser::StartPlan(Outside& out, int ch)
{
    talking_ = retried_ = false;
    keys_.clear();
    keyGapMs_ = out.random.Between(150, 2'000);
    nextKeyMs_ = out.now + out.random.Between(300, 3'000);
    putDownAtMs_ = kNever;
    deadlineMs_ = out.now + out.random.Between(20'000, 180'000);
    // The weights must stand in the order of Plan's values, since the drawn index is cast straight
    // to a Plan.
    switch (static_cast<Plan>(out.random.Weighted(out.settings.liftWeights))) {
    case Plan::DialOut: keys_ = DialOutKeys(out); break;
    case Plan::CallExtension:
        keys_ = out.ExtensionNumber(out.random.Chance(out.settings.validExtensionPerMille));
        break;
    case Plan::WrongKey: {
        // Every key of the pad except 0, with which DialOutKeys begins, and 2.
        static const char kWrongFirstKeys[] = {'1', '3', '4', '5', '6', '7', '8', '9', '*', '#'};
        keys_ = std::string(1, out.random.Pick(kWrongFirstKeys));
        break;
    }
    case Plan::SayNothing: nextKeyMs_ = kNever; break;
    case Plan::Fumble:
        // Lift, a key or two, and down again: usually all before the program's next poll.
        out.Press(ch, out.JunkKeys());
        putDownAtMs_ = out.now + out.random.Between(0, 60);
        nextKeyMs_ = kNever;
        break;
    case Plan::Burst: {
        const std::uint64_t kind = out.random.Below(3);
        keys_ = kind == 0   ? DialOutKeys(out)
                : kind == 1 ? out.ExtensionNumber(true)
                            : out.JunkKeys();
        // A gap of 0 tells PressNextKeys to send all the keys in one go.
        keyGapMs_ = 0;
        break;
    }
    }
    if (keys_.empty()) nextKeyMs_ = kNever;
}

// A 0, then 3 to 11 random digits, then perhaps a #: between 4 and 13 keys.
std::string ExtensionUser::DialOutKeys(Outside& out)
{
    std::string keys = "0";
    for (std::int64_t i = out.random.Between(3, 11); i > 0; --i)
        keys += static_cast<char>('0' + out.random.Below(10));
    if (out.random.Chance(out.settings.endNumberWithHashPerMille)) keys += '#';
    return keys;
}

std::int64_t ExtensionUser::OffHook(Outside& out, int ch, const SimLineView& line)
{
    if (line.cut) return out.now + out.random.Between(500, 3'000);  // a dead line: wait
    if (!line.offHook) {  // the line came back, and the board has the handset down
        // Set before the call so that PutDown does not put down a handset that is already down.
        phase_ = Phase::OnHook;
        return PutDown(out, ch);
    }
    // The chance is drawn on every wake off the hook, so more frequent wakes make a sudden hang-up
    // likelier.
    if (out.now >= putDownAtMs_ || out.now >= deadlineMs_ ||
        out.random.Chance(out.settings.hangUpAnyMomentPerMille)) {
        return PutDown(out, ch);
    }
    if (!keys_.empty() && out.now >= nextKeyMs_) return PressNextKeys(out, ch);

    // What the person hears decides what comes next.
    if (putDownAtMs_ == kNever) {
        if (line.tone) putDownAtMs_ = out.now + out.random.Between(300, 5'000);
        // Comes after the tone check on purpose: when both hold, the quicker reaction replaces the
        // longer wait.
        if (Hears(line, "dialoutbusy.wav")) putDownAtMs_ = out.now + out.Reaction();
    }
    if (Hears(line, "nouser1.wav") && keys_.empty() && putDownAtMs_ == kNever) {
        // Half of the people try another extension, once per call; the rest, and those who fail
        // again, hang up.
        if (!retried_ && out.random.Chance(500)) {
            retried_ = true;
            keys_ = out.ExtensionNumber(true);
            nextKeyMs_ = out.now + out.random.Between(500, 3'000);
        } else {
            putDownAtMs_ = out.now + out.Reaction();
        }
    }
    if (line.connectedTo >= 0 && !talking_) {
        talking_ = true;
        // The connection can bring the deadline forward but not push it back: with 100000 planned,
        // a talk drawn to end at 60000 ends then.
        deadlineMs_ = std::min(deadlineMs_, out.now + out.random.Between(5'000, 150'000));
        if (out.random.Chance(out.settings.speakInCallPerMille)) out.SpeakAWhile(ch);
    }
    out.HushWhenDone(ch);
    if (talking_ && out.random.Chance(30)) out.Press(ch, out.JunkKeys());
    return Soon(out, ch);
}

std::int64_t ExtensionUser::PressNextKeys(Outside& out, int ch)
{
    // With a gap, "0123" sends "0" and leaves "123"; without one, all four go in a single press.
    const std::size_t count = keyGapMs_ == 0 ? keys_.size() : 1;
    out.Press(ch, keys_.substr(0, count));
    keys_.erase(0, count);
    nextKeyMs_ = keys_.empty() ? kNever : out.now + keyGapMs_;
    // Now and then the handset goes down right after the last key, within the same poll.
    if (keys_.empty() && out.random.Chance(30)) putDownAtMs_ = out.now + out.random.Between(0, 80);
    return Soon(out, ch);
}

std::int64_t ExtensionUser::PutDown(Outside& out, int ch)
{
    if (phase_ == Phase::OffHook) out.PutDown(ch);
    out.Hush(ch);
    talking_ = false;
    phase_ = Phase::OnHook;
    keys_.clear();
    nextKeyMs_ = putDownAtMs_ = deadlineMs_ = kNever;
    // Taken as a point in time, which OnHook compares with the clock. The return value is sooner
    // if need be, so that a ring before the next lift is noticed.
    nextLiftMs_ = out.Gap(out.settings.liftsPerExtensionHour);
    return std::min(nextLiftMs_, out.now + out.random.Between(300, 2'000));
}

}  // namespace switchboard::traffic
