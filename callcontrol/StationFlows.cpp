// The exchange on extensions: off hook, dial-out, internal dialing, ringing, talk and clear-down.
//
// A station's peer is the other party of its call: the trunk it seized or that rings it, or the
// other extension. PeerOf() gives -1 for a peer that names no channel in use, and such a station
// never touches another record or hands -1 to the driver.
#include <string>

#include "callcontrol/CallControl.h"
#include "callcontrol/CallTimeouts.h"
#include "callcontrol/ExtensionNumber.h"
#include "callcontrol/VoiceFiles.h"

namespace switchboard {

namespace {
constexpr char kSeizeTrunkKey = '0';
constexpr char kExtensionFirstKey = '2';
constexpr char kEndOfNumberKey = '#';
constexpr std::size_t kExtensionNumberLength = 4;  // a number this long that matches nothing
constexpr int kDialOutConnectMode = 7;
constexpr int kAnswerConnectMode = 10;
constexpr int kOffHookRecordingStart = 0;
constexpr int kAnswerRecordingStart = -1;

// The key as a text of its own: a read that delivered nothing gives an empty text.
std::string KeyText(char key) { return key == '\0' ? std::string() : std::string(1, key); }

// The first trunk in pool order that is idle; its line is not looked at.
int FirstIdleTrunk(const ChannelTable& table)
{
    for (int i = 0; i < table.trunkCount && i < kMaxChannels; ++i) {
        const int trunk = table.trunkPool[static_cast<std::size_t>(i)];
        const ChannelRecord& record = table.records[static_cast<std::size_t>(trunk)];
        if (record.state == CallState::TrunkIdle) return trunk;
    }
    return -1;
}

}  // namespace

// Keys queued before a lift was seen (left from an earlier call, or pressed between two polls
// with a hang-up) belong to no call: they are dropped before the new call reads any.
void CallControl::StationIdle(int ch)
{
    ChannelRecord& station = Record(ch);
    const bool lifted = driver_.DrvIsOffHook(ch) != 0;
    // Lifted just as a caller rang it, before this poll saw the ring (the board rings no lifted
    // handset, and a lift ends a ring): an answer, made by way of the ring.
    if (lifted && IsBeingRung(ch)) {
        station.since = clock_.Now();
        station.state = CallState::StationRinging;
        return;
    }
    if (lifted) {
        driver_.DrvClearDtmf(ch);
        StartExtensionRecording(ch, kOffHookRecordingStart);
        station.state = CallState::StationOffHook;
        station.since = clock_.Now();
    }
    // Ringing wins over a lifted handset seen in the same tick.
    if (driver_.DrvIsRinging(ch) > 0) {
        station.since = clock_.Now();
        station.state = CallState::StationRinging;
    }
}

// A caller of ours waits for this station's answer: a trunk in TrunkRingback or an extension in
// StationRingback that names it back.
bool CallControl::IsBeingRung(int station) const
{
    const int caller = LinkedPeer(station);
    if (caller == -1) return false;
    const std::uint16_t state = Record(caller).state;
    return state == CallState::TrunkRingback || state == CallState::StationRingback;
}

// 30 s without a key give the signal tone; a handset put down ends the dialling quietly. Either
// way the station then waits in AwaitHangup, and this says whether it does.
bool CallControl::DialingGivenUp(int ch)
{
    ChannelRecord& station = Record(ch);
    if (TimedOut(ch, kDialingTimeoutSeconds)) {
        StartSignalTone(ch);
        station.state = CallState::AwaitHangup;
        return true;
    }
    if (driver_.DrvIsOffHook(ch) == 0) {
        station.state = CallState::AwaitHangup;
        return true;
    }
    return false;
}

void CallControl::StationOffHook(int ch)
{
    ChannelRecord& station = Record(ch);
    if (DialingGivenUp(ch)) return;
    if (ReadDigit(ch) < 1) return;
    EchoDigits(ch);
    driver_.DrvClearDtmf(ch);
    station.since = clock_.Now();

    if (Key() == kSeizeTrunkKey) {
        const int trunk = FirstIdleTrunk(table_);
        if (trunk == -1) {
            driver_.DrvStopPlay(ch);
            PlayFile(ch, voice::DialOutBusy);
            station.state = CallState::AwaitHangup;
            return;
        }
        station.dtmfText.clear();  // the number to dial starts after the 0
        driver_.DrvOffHook(trunk);
        Record(trunk).state = CallState::TrunkTalk;
        station.peer = trunk;
        station.state = CallState::DialingOut;
    } else if (Key() == kExtensionFirstKey) {
        station.digits += Key();
        station.state = CallState::DialingExtension;
    } else {
        StartSignalTone(ch);
        station.state = CallState::AwaitHangup;
    }
}

// A station that goes quiet or hangs up before '#' lets go of its trunk, so the trunk does not
// stay seized with nobody on it. A trunk that has left TrunkTalk meanwhile (its far end went)
// is no longer this station's: it may already serve another call, so it is forgotten at once.
void CallControl::DialingOut(int ch)
{
    ChannelRecord& station = Record(ch);
    if (!HoldsSeizedTrunk(ch, PeerOf(ch))) station.peer = -1;
    const bool timedOut = TimedOut(ch, kDialingTimeoutSeconds);
    if (timedOut || driver_.DrvIsOffHook(ch) == 0) {
        if (timedOut) StartSignalTone(ch);  // a handset already down hears nothing
        const int trunk = PeerOf(ch);
        if (trunk != -1) HangUpTrunk(trunk);
        station.peer = -1;
        station.state = CallState::AwaitHangup;
        return;
    }
    if (ReadDigit(ch) < 1) return;
    EchoDigits(ch);
    driver_.DrvClearDtmf(ch);
    station.since = clock_.Now();
    if (Key() != kEndOfNumberKey) return;  // the number is collected in dtmfText

    const int trunk = PeerOf(ch);
    if (trunk != -1) {
        driver_.DrvDialOut(trunk, station.dtmfText.c_str(), callingNumber_.c_str(), 0, 0);
        driver_.DrvConnect(ch, kDialOutConnectMode, trunk, kDialOutConnectMode);
    }
    station.state = CallState::StationTalk;
}

void CallControl::DialingExtension(int ch)
{
    ChannelRecord& caller = Record(ch);
    if (DialingGivenUp(ch)) return;
    if (ReadDigit(ch) == 0) return;
    caller.since = clock_.Now();
    const std::string key = KeyText(Key());
    caller.digits += key;
    caller.dtmfText += key;  // the one key only, whatever else the driver put in the buffer

    const int called = StationWithExtension(ExtensionNumberValue(caller.digits));
    if (called != -1 && Record(called).state == CallState::StationIdle) {
        driver_.DrvRingStation(called, std::to_string(caller.extension).c_str());
        caller.digits.clear();
        caller.peer = called;
        caller.state = CallState::StationRingback;
        Record(called).peer = ch;
    } else if (called != -1) {
        StartSignalTone(ch);  // busy, or the caller's own number
        caller.digits.clear();
        caller.state = CallState::AwaitHangup;
    }

    if (caller.digits.size() >= kExtensionNumberLength) {
        driver_.DrvStopPlay(ch);
        PlayFile(ch, voice::NoUserStation);
        caller.digits.clear();
        caller.state = CallState::StationOffHook;  // the 30 s run on from this last key
    }
}

void CallControl::StationRinging(int ch)
{
    ChannelRecord& station = Record(ch);
    // A ring that no party of ours made has no caller to watch: only the time-out ends it. A
    // caller that has let go of the ring (released, or already in another call) has gone, as
    // one whose line reads idle, and its record is not looked at again.
    const int caller = LinkedPeer(ch);
    const bool callerLetGo = PeerOf(ch) != -1 && caller == -1;
    const bool timedOut = TimedOut(ch, kRingingTimeoutSeconds);
    const int callerLine = !timedOut && caller != -1 ? driver_.DrvLineState(caller) : kLineNotRead;
    if (timedOut || callerLetGo || (caller != -1 && callerLine == kLineIdle)) {
        EndRingingUnanswered(ch);
        return;
    }
    if (ReadDigit(ch) != 0) EchoDigits(ch);

    if (driver_.DrvIsOffHook(ch) != 0) {
        const bool trunkCaller = caller != -1 && !IsStationType(Record(caller).type);
        if (trunkCaller) driver_.DrvStopPlay(caller);  // the switch-over message or the music
        driver_.DrvStopTone(ch);
        StartExtensionRecording(ch, kAnswerRecordingStart);
        if (trunkCaller) driver_.DrvConnect(ch, kAnswerConnectMode, caller, kAnswerConnectMode);
        station.state = CallState::StationTalk;
    }
    // The ringing stopped unanswered (a line that dropped and came back between two polls): a
    // trunk caller would otherwise hear the switch-over music for ever.
    if (driver_.DrvIsOffHook(ch) == 0 && driver_.DrvIsRinging(ch) == 0) {
        if (caller != -1 && Record(caller).state == CallState::TrunkRingback) {
            Record(caller).lineState = static_cast<std::uint16_t>(callerLine);
            OfferMessageAfterNoAnswer(caller);
        }
        station.state = CallState::AwaitHangup;
    }
}

// The rung extension gives up; a trunk caller still on the line is offered a voice message. A
// trunk whose line was lost is no longer waiting for this ring: its call is gone, and its own
// LineLost handling takes it back to idle (an offer would record an empty line over the last
// real message).
void CallControl::EndRingingUnanswered(int ch)
{
    ChannelRecord& station = Record(ch);
    driver_.DrvStopRing(ch);
    driver_.DrvRingDone(ch);

    const int caller = LinkedPeer(ch);
    if (caller != -1) {
        ChannelRecord& callerRecord = Record(caller);
        callerRecord.lineState = static_cast<std::uint16_t>(driver_.DrvLineState(caller));
        const bool onTheLine =
            callerRecord.lineState != kLineIdle && callerRecord.lineState != kLineNotRead &&
            callerRecord.lineState != kLineLost && callerRecord.state != CallState::LineLost;
        if (onTheLine && !IsStationType(callerRecord.type)) OfferMessage(caller);
    }
    if (station.peer != -1) {
        station.peer = -1;
        driver_.DrvDisconnect(ch);
    }
    station.state = CallState::StationIdle;
    station.dtmfText.clear();
}

// The caller of another extension: no time-out and no tone; it follows the answer.
void CallControl::StationRingback(int ch)
{
    ChannelRecord& caller = Record(ch);
    if (ReadDigit(ch) != 0) EchoDigits(ch);
    DropStaleLink(ch);  // the called extension gave up the ring and may be in another call

    const int called = PeerOf(ch);
    if (driver_.DrvIsOffHook(ch) == 0) {
        if (called != -1) {
            driver_.DrvStopRing(called);
            driver_.DrvRingDone(called);
        }
        caller.state = CallState::AwaitHangup;
    }
    if (called != -1 && Record(called).state == CallState::StationTalk)
        caller.state = CallState::StationTalk;
}

void CallControl::StationTalk(int ch)
{
    if (driver_.DrvIsOffHook(ch) == 0) Record(ch).state = CallState::StationIdle;
    if (ReadDigit(ch) != 0) EchoDigits(ch);

    if (driver_.DrvIsOffHook(ch) == 0) {
        StationClearDown(ch);
        return;
    }
    // A partner that has let go of this call (it may be in another one by now) is gone too.
    const int partner = PeerOf(ch);
    if (partner == -1) return;
    const ChannelRecord& partnerRecord = Record(partner);
    const bool partnerGone =
        !InCallWith(ch, partner) ||
        (IsStationType(partnerRecord.type) ? partnerRecord.state == CallState::AwaitHangup
                                           : partnerRecord.state == CallState::TrunkIdle);
    if (partnerGone) StationClearDown(ch);
}

// Ends the call on both sides; a partner that has already let go of it is left alone.
void CallControl::StationClearDown(int ch)
{
    const int partner = PeerOf(ch);
    if (partner == -1) return;  // the state stays as StationTalk left it

    if (InCallWith(ch, partner)) {
        if (IsStationType(Record(partner).type))
            ClearDownStationPartner(partner);
        else
            HangUpTrunk(partner);
    }

    ChannelRecord& station = Record(ch);
    if (driver_.DrvIsRecording(ch) > 0) driver_.DrvStopRecord(ch);
    if (driver_.DrvIsPlaying(ch) > 0) driver_.DrvStopPlay(ch);
    station.peer = -1;
    driver_.DrvDisconnect(ch);
    StartSignalTone(ch);
    station.state = CallState::AwaitHangup;
}

void CallControl::AwaitHangup(int ch)
{
    ChannelRecord& station = Record(ch);
    if (ReadDigit(ch) != 0) EchoDigits(ch);
    if (driver_.DrvIsOffHook(ch) != 0) return;

    if (driver_.DrvIsRecording(ch) > 0) driver_.DrvStopRecord(ch);
    if (driver_.DrvIsPlaying(ch) > 0) driver_.DrvStopPlay(ch);
    if (station.peer != -1) {
        station.peer = -1;
        driver_.DrvDisconnect(ch);
    }
    driver_.DrvStopTone(ch);
    station.digits.clear();
    station.dtmfText.clear();
    station.state = CallState::StationIdle;
}

}  // namespace switchboard
