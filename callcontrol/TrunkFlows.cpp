// The automated attendant on trunks: answer, welcome, menu, voice message, goodbye, and the
// transfer of a caller to an extension.
#include "callcontrol/CallControl.h"

#include <string>
#include <string_view>

#include "boarddriver/DriverText.h"
#include "callcontrol/CallTimeouts.h"
#include "callcontrol/ExtensionNumber.h"
#include "callcontrol/VoiceFiles.h"

namespace switchboard {

namespace {

// While the driver counts this many signals on the line, a silent caller is not timed out.
constexpr int kSignalCountHoldingTimeout = 2;
constexpr int kTrunkSetupValue = 1;

constexpr char kKeyGoodbye = '0';
constexpr char kKeyRecordMessage = '1';
constexpr char kKeyPlayMessage = '2';
constexpr char kKeyExtension = '9';
constexpr char kKeyEndOfNumber = '#';

// A trunk whose call was answered and whose line now reads idle, or rings with the next call,
// has lost its caller without a release or a lost line ever being seen.
bool CallerGone(const ChannelRecord& record)
{
    return record.lineState == kLineIdle || record.lineState == kLineRinging;
}

// The value of the keyed number: the digits without the closing '#'.
std::int64_t KeyedNumber(const std::string& digits)
{
    return ExtensionNumberValue(std::string_view(digits).substr(0, digits.size() - 1));
}
}  // namespace

// Starts what a menu key chooses; any other key is no choice and changes nothing.
void CallControl::StartMenuChoice(int ch, char key)
{
    ChannelRecord& record = Record(ch);
    switch (key) {
    case kKeyGoodbye:
        PlayFile(ch, voice::Byebye);
        record.state = CallState::PlayGoodbye;
        break;
    case kKeyRecordMessage:
        PlayFile(ch, voice::RecordOffer);
        // Without a line there is nobody to record: the offer plays and the menu stays.
        if (record.lineState != kLineIdle && record.lineState != kLineNotRead) {
            record.state = CallState::AwaitRecordStart;
            record.since = clock_.Now();
        }
        break;
    case kKeyPlayMessage:
        PlayFile(ch, voice::Message);
        record.state = CallState::PlayMessage;
        break;
    case kKeyExtension:
        PlayFile(ch, voice::EnterCode);
        record.state = CallState::EnterExtension;
        record.since = clock_.Now();
        break;
    default: break;
    }
}

// Rings the station with the trunk's caller ID, links the two, and gives the caller the
// switch-over message and music while it rings.
void CallControl::RingStationForTrunk(int trunk, int station)
{
    ChannelRecord& trunkRecord = Record(trunk);
    driver_.DrvRingStation(station, trunkRecord.callerId.c_str());
    trunkRecord.digits.clear();
    trunkRecord.peer = station;
    trunkRecord.state = CallState::TrunkRingback;
    PlayFiles(trunk, voice::Switchover, voice::Background);
    Record(station).peer = trunk;
    Record(station).since = clock_.Now();
}

// A ringing line is answered. The caller ID of an earlier call is dropped first, so a call that
// brings none never presents someone else's number.
void CallControl::TrunkIdle(int ch)
{
    ChannelRecord& record = Record(ch);
    if (record.lineState != kLineRinging) return;

    record.callerId.clear();
    char callerId[kCallerIdSize + 1] = {};
    const int found = driver_.DrvGetCallerId(ch, callerId, kCallerIdSize);
    callerId[kCallerIdSize] = '\0';  // whatever the driver wrote
    if (found != 0) record.callerId = TextFromDriverBuffer(callerId, kCallerIdSize);
    driver_.DrvOffHook(ch);
    record.state = CallState::PlayWelcome;
}

// The welcome waits for the answer to take. A line that reads idle instead has lost its caller
// (gone before the answer, or a line that dropped and came back between two polls): no release
// will ever be seen, so the trunk is hung up now.
void CallControl::PlayWelcome(int ch)
{
    ChannelRecord& record = Record(ch);
    if (record.lineState == kLineOffHook) {
        PlayFile(ch, voice::Welcome);
        record.state = CallState::PlayPrompt;
        driver_.DrvTrunkSetup(ch, kTrunkSetupValue);
    } else if (record.lineState == kLineIdle) {
        HangUpGoneCaller(ch);
    }
}

// The way back to the menu: keys pressed while the prompt before it plays are flushed. The call
// was answered on the way here, so a line that reads idle has lost its caller, as in the
// welcome, and so has one that rings: a new call on a line that dropped and came back between
// two polls, answered once the trunk is idle.
void CallControl::PlayPrompt(int ch)
{
    ChannelRecord& record = Record(ch);
    if (record.lineState != kLineOffHook) {
        if (CallerGone(record)) HangUpGoneCaller(ch);
        return;
    }
    driver_.DrvClearDtmf(ch);
    if (driver_.DrvIsPlaying(ch) != 0) return;
    PlayFile(ch, voice::Select);
    record.state = CallState::AwaitChoice;
    record.since = clock_.Now();
}

// A key is a choice only when nothing plays; the menu's 15 s count from the start of its prompt.
void CallControl::AwaitChoice(int ch)
{
    if (ReadDigit(ch) >= 1) {
        EchoDigits(ch);
        driver_.DrvClearDtmf(ch);
        if (driver_.DrvIsPlaying(ch) == 0) StartMenuChoice(ch, Key());
        return;
    }
    if (driver_.DrvIsPlaying(ch) != 0 || driver_.DrvSignalCount(ch) >= kSignalCountHoldingTimeout ||
        !TimedOut(ch, kMenuTimeoutSeconds))
        return;
    TimeoutGoodbye(ch);
}

// Recording starts at the first key or once the offer has played; an offer still playing after
// 15 s gives way to the goodbye without being stopped first. A line that reads idle or rings has
// lost its caller, as on the way back to the menu: a recording would hold the trunk with nobody
// on it and put silence in place of the last real message, so the trunk is hung up instead.
void CallControl::AwaitRecordStart(int ch)
{
    if (CallerGone(Record(ch))) {
        HangUpGoneCaller(ch);
        return;
    }
    const bool timedOut = TimedOut(ch, kRecordOfferTimeoutSeconds);
    if (ReadDigit(ch) < 1 && driver_.DrvIsPlaying(ch) != 0) {
        if (timedOut) QueueTimeoutGoodbye(ch);
        return;
    }
    EchoDigits(ch);
    driver_.DrvClearDtmf(ch);
    driver_.DrvRecordFile(ch, voice::Message, "", 1, 0, 0, 0);
    Record(ch).state = CallState::RecordMessage;
}

void CallControl::PlayMessage(int ch)
{
    if (ReadDigit(ch) < 1 && driver_.DrvIsPlaying(ch) != 0) return;
    EchoDigits(ch);
    driver_.DrvStopPlay(ch);
    Record(ch).state = CallState::PlayPrompt;
}

void CallControl::RecordMessage(int ch)
{
    if (ReadDigit(ch) < 1 && driver_.DrvIsRecording(ch) != 0) return;
    EchoDigits(ch);
    driver_.DrvStopRecord(ch);
    Record(ch).state = CallState::PlayPrompt;
}

// Keys during the goodbye are only echoed; the line is hung up once nothing plays.
void CallControl::PlayGoodbye(int ch)
{
    const bool keyRead = ReadDigit(ch) != 0;
    const bool playing = driver_.DrvIsPlaying(ch) != 0;
    if (keyRead) EchoDigits(ch);
    if (!playing) HangUpTrunk(ch);
}

// The 15 s cover the whole number, from the entry prompt or the last no-such-user prompt. The
// number ends with '#': an idle extension is rung, a busy one sends the caller back to the menu,
// and an unknown one gives a fresh 15 s. The one trunk handler that runs ReleaseCheck itself: its
// time-out hands the caller to the goodbye without one.
void CallControl::EnterExtension(int ch)
{
    ChannelRecord& record = Record(ch);
    if (TimedOut(ch, kExtensionEntryTimeoutSeconds)) {
        TimeoutGoodbye(ch);
        record.digits.clear();
        return;
    }
    if (ReadDigit(ch) == 0) {
        ReleaseCheck(ch);
        return;
    }
    if (Key() != '\0') record.digits += Key();  // a read that delivered nothing adds nothing
    EchoDigits(ch);
    if (Key() != kKeyEndOfNumber) {
        ReleaseCheck(ch);
        return;
    }

    const int station = StationWithExtension(KeyedNumber(record.digits));
    if (station < 0) {
        driver_.DrvStopPlay(ch);
        PlayFile(ch, voice::NoUser);
        record.digits.clear();
        record.since = clock_.Now();
    } else if (Record(station).state == CallState::StationIdle) {
        RingStationForTrunk(ch, station);
    } else {
        driver_.DrvStopPlay(ch);
        PlayFile(ch, voice::Busy);
        record.digits.clear();
        record.state = CallState::PlayPrompt;
    }
    ReleaseCheck(ch);
}

// While the extension rings, keys are only echoed; the trunk follows its station into the call.
// A station that has let go of the call (its ring ended, its line was lost, it took another
// call) will never answer: the caller is offered a message instead of music for ever. A trunk
// without a valid peer has nothing to follow.
void CallControl::TrunkRingback(int ch)
{
    if (ReadDigit(ch) != 0) EchoDigits(ch);
    const int station = PeerOf(ch);
    if (station != -1 && Record(station).peer != ch) {
        OfferMessageAfterNoAnswer(ch);
    } else if (station != -1 && Record(station).state == CallState::StationTalk) {
        Record(ch).state = CallState::TrunkTalk;
    }
}

void CallControl::TrunkTalk(int ch)
{
    if (ReadDigit(ch) != 0) EchoDigits(ch);
}

}  // namespace switchboard
