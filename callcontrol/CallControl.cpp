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
    case CallState::TrunkIdle: TrunkIdle(ch); break;
    case CallState::LineLost: LineLost(ch); break;
    case CallState::PlayWelcome: PlayWelcome(ch); break;
    case CallState::PlayPrompt: PlayPrompt(ch); break;
    case CallState::AwaitChoice: AwaitChoice(ch); break;
    case CallState::AwaitRecordStart: AwaitRecordStart(ch); break;
    case CallState::PlayMessage: PlayMessage(ch); break;
    case CallState::RecordMessage: RecordMessage(ch); break;
    case CallState::PlayGoodbye: PlayGoodbye(ch); break;
    case CallState::EnterExtension: EnterExtension(ch); break;
    case CallState::AwaitExtensionAnswer: break;  // no transition enters it
    case CallState::TrunkTalk: TrunkTalk(ch); break;
    case CallState::TrunkRingback: TrunkRingback(ch); break;
    case CallState::StationIdle: StationIdle(ch); break;
    case CallState::StationOffHook: StationOffHook(ch); break;
    case CallState::DialingOut: DialingOut(ch); break;
    case CallState::StationRinging: StationRinging(ch); break;
    case CallState::StationRingback: StationRingback(ch); break;
    case CallState::StationTalk: StationTalk(ch); break;
    case CallState::DialingExtension: DialingExtension(ch); break;
    case CallState::AwaitHangup: AwaitHangup(ch); break;
    default: break;  // an undefined state has no handler
    }
}

// A lost line waits until it reads idle again. A station comes back as an idle station, not as an
// idle trunk, and has no far end to release.
void CallControl::LineLost(int ch)
{
    ChannelRecord& record = Record(ch);
    const bool station = IsStationType(record.type);
    if (record.lineState == kLineIdle) {
        EndCall(ch, station ? CallState::StationIdle : CallState::TrunkIdle);
    }
    if (!station) ReleaseCheck(ch);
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
    driver_.DrvClearPlayQueue(ch);
    driver_.DrvQueuePlayFile(ch, voice::Timeout, -1, 0);
    driver_.DrvQueuePlayFile(ch, voice::Byebye, -1, 0);
    driver_.DrvPlayQueue(ch);
    Record(ch).state = CallState::PlayGoodbye;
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

}  // namespace switchboard
