#include "callcontrol/CallControl.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "callcontrol/VoiceFiles.h"

namespace switchboard {

namespace {
constexpr int kReleasedCount = 2;
}  // namespace

CallControl::CallControl(ChannelTable& table, BoardDriver& driver, const Clock& clock,
                         std::string callingNumber)
    : table_(table), driver_(driver), clock_(clock), callingNumber_(std::move(callingNumber))
{
}

void CallControl::CallControlStep()
{
    // The count is read again before every channel, as a handler could in principle change it.
    for (int ch = 0; ch < table_.channelCount && ch < kMaxChannels; ++ch) HandleChannel(ch);
}

void CallControl::HandleChannel(int ch)
{
    ChannelRecord& record = Record(ch);
    if (!IsPolledType(record.type)) return;

    record.lineState = static_cast<std::uint16_t>(driver_.DrvLineState(ch));
    if (record.lineState == kLineLost) record.state = CallState::LineLost;

    switch (record.state) {
    case CallState::TrunkIdle: TrunkIdle(ch); return;  // nothing to release on an idle trunk
    case CallState::LineLost: LineLost(ch); return;
    case CallState::PlayWelcome: PlayWelcome(ch); break;
    case CallState::PlayPrompt: PlayPrompt(ch); break;
    case CallState::AwaitChoice: AwaitChoice(ch); break;
    case CallState::AwaitRecordStart: AwaitRecordStart(ch); break;
    case CallState::PlayMessage: PlayMessage(ch); break;
    case CallState::RecordMessage: RecordMessage(ch); break;
    case CallState::PlayGoodbye: PlayGoodbye(ch); break;
    case CallState::EnterExtension: EnterExtension(ch); return;
    case CallState::AwaitExtensionAnswer: return;  // no transition enters it
    case CallState::TrunkTalk: TrunkTalk(ch); break;
    case CallState::TrunkRingback: TrunkRingback(ch); break;
    case CallState::StationIdle: StationIdle(ch); return;
    case CallState::StationOffHook: StationOffHook(ch); return;
    case CallState::DialingOut: DialingOut(ch); return;
    case CallState::StationRinging: StationRinging(ch); return;
    case CallState::StationRingback: StationRingback(ch); return;
    case CallState::StationTalk: StationTalk(ch); return;
    case CallState::DialingExtension: DialingExtension(ch); return;
    case CallState::AwaitHangup: AwaitHangup(ch); return;
    default: return;  // an undefined state has no handler
    }
    // The far end of a call on a trunk may go at any moment: every handler of a trunk in a call
    // ends with this check, after its own steps, so it sees the state the handler has just set.
    // LineLost and EnterExtension run it themselves, as not all of their paths do.
    ReleaseCheck(ch);
}

// A lost line waits until it reads anything but lost: a call already ringing on a trunk that
// comes back is answered at the next poll, a handset already up is seen at the next poll. A
// station comes back as an idle station, not as an idle trunk, has no far end to release, and
// first lets go of the parties its call left waiting.
void CallControl::LineLost(int ch)
{
    ChannelRecord& record = Record(ch);
    const bool station = IsStationType(record.type);
    if (record.lineState != kLineLost) {
        if (station) ReleaseLostStationsParties(ch);
        EndCall(ch, station ? CallState::StationIdle : CallState::TrunkIdle);
    }
    if (!station) ReleaseCheck(ch);
}

// Nobody may be left waiting on a station whose line was lost: the trunk it seized is hung up,
// a trunk caller it was ringing is offered a message, a station in a call with it hears the
// signal tone. Then its own recording and playback stop.
void CallControl::ReleaseLostStationsParties(int station)
{
    const int other = PeerOf(station);
    if (other != -1) {
        ChannelRecord& otherRecord = Record(other);
        if (IsStationType(otherRecord.type)) {
            if (otherRecord.peer == station) ClearDownStationPartner(other);
        } else if (otherRecord.state == CallState::TrunkTalk &&
                   (otherRecord.peer == station ||
                    (otherRecord.peer == -1 && !IsSeizedByAnotherStation(other, station)))) {
            HangUpTrunk(other);
        } else if (otherRecord.state == CallState::TrunkRingback && otherRecord.peer == station) {
            otherRecord.lineState = static_cast<std::uint16_t>(driver_.DrvLineState(other));
            OfferMessageAfterNoAnswer(other);
        }
    }
    if (driver_.DrvIsRecording(station) > 0) driver_.DrvStopRecord(station);
    if (driver_.DrvIsPlaying(station) > 0) driver_.DrvStopPlay(station);
}

int CallControl::ReadDigit(int ch)
{
    std::memset(digitBuffer_, 0, sizeof digitBuffer_);
    const int count = driver_.DrvGetDtmf(ch, digitBuffer_, 1, 1);
    digitBuffer_[sizeof digitBuffer_ - 1] = '\0';  // whatever the driver wrote
    return count;
}

void CallControl::EchoDigits(int ch) { Record(ch).dtmfText += digitBuffer_; }

// Hangs up a trunk whose far end has gone. Only the trunk's own record changes: a station linked
// to it notices through its own handler.
void CallControl::ReleaseCheck(int ch)
{
    if (driver_.DrvReleaseCount(ch) < kReleasedCount) return;
    if (driver_.DrvIsPlaying(ch) > 0) driver_.DrvStopPlay(ch);
    if (driver_.DrvIsRecording(ch) > 0) driver_.DrvStopRecord(ch);
    HangUpTrunk(ch);
}

// Puts a trunk on hook, free for the next call. `callerId` and `since` stay as they are.
void CallControl::HangUpTrunk(int ch)
{
    driver_.DrvOnHook(ch);
    EndCall(ch, CallState::TrunkIdle);
}

// The end of a call on a channel: idle again, with no other party and no keys.
void CallControl::EndCall(int ch, CallState idleState)
{
    ChannelRecord& record = Record(ch);
    record.state = idleState;
    record.peer = -1;
    record.dtmfText.clear();
    record.digits.clear();
}

void CallControl::TimeoutGoodbye(int ch)
{
    driver_.DrvStopPlay(ch);
    QueueTimeoutGoodbye(ch);
}

void CallControl::QueueTimeoutGoodbye(int ch)
{
    QueueFiles(ch, voice::Timeout, voice::Byebye);
    Record(ch).state = CallState::PlayGoodbye;
}

// A prompt played as a single file, in place of whatever plays.
void CallControl::PlayFile(int ch, const char* path) { driver_.DrvPlayFile(ch, path, -1, 0, 0); }

// Two prompts played one after the other, in place of whatever plays.
void CallControl::PlayFiles(int ch, const char* first, const char* second)
{
    driver_.DrvStopPlay(ch);
    QueueFiles(ch, first, second);
}

// The queue replaced by two prompts and started; what plays now is not stopped first.
void CallControl::QueueFiles(int ch, const char* first, const char* second)
{
    driver_.DrvClearPlayQueue(ch);
    driver_.DrvQueuePlayFile(ch, first, -1, 0);
    driver_.DrvQueuePlayFile(ch, second, -1, 0);
    driver_.DrvPlayQueue(ch);
}

// A trunk caller whose extension did not answer: the no-answer prompt and the offer to leave a
// message, whose 15 s start now.
void CallControl::OfferMessage(int trunk)
{
    PlayFiles(trunk, voice::NoAnswer, voice::RecordOffer);
    Record(trunk).state = CallState::AwaitRecordStart;
    Record(trunk).since = clock_.Now();
}

// The station whose extension is `number`, or -1. Extensions are unique, so the first decides.
int CallControl::StationWithExtension(std::int64_t number) const
{
    for (int i = 0; i < table_.stationCount && i < kMaxChannels; ++i) {
        const int station = table_.stationPool[static_cast<std::size_t>(i)];
        if (Record(station).extension == number) return station;
    }
    return -1;
}

void CallControl::StartExtensionRecording(int ch, int startArgument)
{
    char path[32];
    std::snprintf(path, sizeof path, voice::ExtensionRecordingFormat, Record(ch).extension);
    driver_.DrvRecordFile(ch, path, "", 1, startArgument, 0, 0);
}

void CallControl::StartSignalTone(int ch) { driver_.DrvStartTone(ch, 1, 0, 0); }

// Due at the threshold, never before; a clock set back before `since` delays it.
bool CallControl::TimedOut(int ch, std::int64_t seconds) const
{
    return clock_.Now() - Record(ch).since >= seconds;
}

int CallControl::PeerOf(int ch) const
{
    const std::int32_t peer = Record(ch).peer;
    if (peer < 0 || peer >= table_.channelCount || peer >= kMaxChannels) return -1;
    return peer;
}

// A call between two parties holds while each record names the other; once one side has let go
// (it may already be in another call), the other must not act on it.
int CallControl::LinkedPeer(int ch) const
{
    const int peer = PeerOf(ch);
    return peer != -1 && Record(peer).peer == ch ? peer : -1;
}

// A trunk seized to dial out keeps no peer of its own: it belongs to the station that seized it
// for as long as it stays in TrunkTalk.
bool CallControl::HoldsSeizedTrunk(int station, int trunk) const
{
    if (trunk == -1 || trunk == station) return false;
    const ChannelRecord& record = Record(trunk);
    return !IsStationType(record.type) && record.state == CallState::TrunkTalk && record.peer == -1;
}

// While a station's line was lost, the trunk it had seized may have been released and seized
// again by another extension, which then holds it.
bool CallControl::IsSeizedByAnotherStation(int trunk, int station) const
{
    for (int i = 0; i < table_.stationCount && i < kMaxChannels; ++i) {
        const int other = table_.stationPool[static_cast<std::size_t>(i)];
        const ChannelRecord& record = Record(other);
        if (other != station && record.peer == trunk &&
            (record.state == CallState::DialingOut || record.state == CallState::StationTalk))
            return true;
    }
    return false;
}

// A station talks with its partner while they name each other, or on the trunk it seized.
bool CallControl::InCallWith(int station, int partner) const
{
    return Record(partner).peer == station || HoldsSeizedTrunk(station, partner);
}

// Forgets a party that has let go of this channel's call, without touching its record.
void CallControl::DropStaleLink(int ch)
{
    if (PeerOf(ch) != -1 && LinkedPeer(ch) == -1) Record(ch).peer = -1;
}

// A trunk whose caller has gone without a release (the line reads idle) is hung up at once.
void CallControl::HangUpGoneCaller(int trunk)
{
    if (driver_.DrvIsPlaying(trunk) > 0) driver_.DrvStopPlay(trunk);
    HangUpTrunk(trunk);
}

// What an unanswered ring gives a trunk caller: the no-answer prompt and the offer to leave a
// message. A caller whose line reads idle has gone: nobody is there to leave a message, and an
// empty recording must not replace the last real one, so the trunk is hung up instead.
void CallControl::OfferMessageAfterNoAnswer(int trunk)
{
    if (Record(trunk).lineState == kLineIdle) {
        HangUpGoneCaller(trunk);
        return;
    }
    OfferMessage(trunk);
    Record(trunk).peer = -1;
}

// The other extension of a call that has ended hears the signal tone until it hangs up.
void CallControl::ClearDownStationPartner(int partner)
{
    Record(partner).peer = -1;
    driver_.DrvStopRing(partner);
    driver_.DrvRingDone(partner);
    driver_.DrvDisconnect(partner);
    StartSignalTone(partner);
    Record(partner).state = CallState::AwaitHangup;
}

}  // namespace switchboard
