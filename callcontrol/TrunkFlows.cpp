// The automated attendant on trunks: answer, welcome, menu, voice message, goodbye, and the
// transfer of a caller to an extension.
#include "callcontrol/CallControl.h"

#include <string>
#include <string_view>

#include "callcontrol/ExtensionNumber.h"
#include "callcontrol/VoiceFiles.h"

namespace switchboard {

namespace {

constexpr std::int64_t kMenuTimeout = 15;
constexpr std::int64_t kRecordOfferTimeout = 15;
constexpr std::int64_t kExtensionEntryTimeout = 15;

// While the driver counts this many signals on the line, a silent caller is not timed out.
constexpr int kSignalCountHoldingTimeout = 2;
constexpr int kTrunkSetupValue = 1;

constexpr int kCallerIdSize = 32;

constexpr char kKeyGoodbye = '0';
constexpr char kKeyRecordMessage = '1';
constexpr char kKeyPlayMessage = '2';
constexpr char kKeyExtension = '9';
constexpr char kKeyEndOfNumber = '#';

void PlaySingleFile(BoardDriver& driver, int ch, const char* path)
{
    driver.DrvPlayFile(ch, path, -1, 0, 0);
}

// Starts what a menu key chooses; any other key is no choice and changes nothing.
void StartMenuChoice(ChannelRecord& record, BoardDriver& driver, int ch, char key, std::int64_t now)
{
    switch (key) {
    case kKeyGoodbye:
        PlaySingleFile(driver, ch, voice::Byebye);
        record.state = CallState::PlayGoodbye;
        break;
    case kKeyRecordMessage:
        PlaySingleFile(driver, ch, voice::RecordOffer);
        // Without a line there is nobody to record: the offer plays and the menu stays.
        if (record.lineState != kLineIdle && record.lineState != kLineNotRead) {
            record.state = CallState::AwaitRecordStart;
            record.since = now;
        }
        break;
    case kKeyPlayMessage:
        PlaySingleFile(driver, ch, voice::Message);
        record.state = CallState::PlayMessage;
        break;
    case kKeyExtension:
        PlaySingleFile(driver, ch, voice::EnterCode);
        record.state = CallState::EnterExtension;
        record.since = now;
        break;
    default: break;
    }
}

// The value of the keyed number: the digits without the closing '#'.
std::int64_t KeyedNumber(const std::string& digits)
{
    return ExtensionNumberValue(std::string_view(digits).substr(0, digits.size() - 1));
}

// The station whose extension is `number`, or -1. Extensions are unique, so the first decides.
int FindStation(const ChannelTable& table, std::int64_t number)
{
    for (int i = 0; i < table.stationCount; ++i) {
        const int station = table.stationPool[static_cast<std::size_t>(i)];
        if (table.records[static_cast<std::size_t>(station)].extension == number) return station;
    }
    return -1;
}

// Rings the station with the trunk's caller ID, links the two, and gives the caller the
// switch-over message and music while it rings.
void RingStationForTrunk(ChannelTable& table, BoardDriver& driver, int trunk, int station,
                         std::int64_t now)
{
    ChannelRecord& trunkRecord = table.records[static_cast<std::size_t>(trunk)];
    ChannelRecord& stationRecord = table.records[static_cast<std::size_t>(station)];
    driver.DrvRingStation(station, trunkRecord.callerId.c_str());
    trunkRecord.digits.clear();
    trunkRecord.peer = station;
    trunkRecord.state = CallState::TrunkRingback;
    driver.DrvStopPlay(trunk);
    driver.DrvClearPlayQueue(trunk);
    driver.DrvQueuePlayFile(trunk, voice::Switchover, -1, 0);
    driver.DrvQueuePlayFile(trunk, voice::Background, -1, 0);
    driver.DrvPlayQueue(trunk);
    stationRecord.peer = trunk;
    stationRecord.since = now;
}
}  // namespace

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
    if (found != 0) record.callerId = callerId;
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
        PlaySingleFile(driver_, ch, voice::Welcome);
        record.state = CallState::PlayPrompt;
        driver_.DrvTrunkSetup(ch, kTrunkSetupValue);
    } else if (record.lineState == kLineIdle) {
        HangUpGoneCaller(ch);
    }
    ReleaseCheck(ch);
}

// The way back to the menu: keys pressed while the prompt before it plays are flushed. A line
// that reads idle has lost its caller, as in the welcome.
void CallControl::PlayPrompt(int ch)
{
    ChannelRecord& record = Record(ch);
    if (record.lineState != kLineOffHook) {
        if (record.lineState == kLineIdle) HangUpGoneCaller(ch);
        ReleaseCheck(ch);
        return;
    }
    driver_.DrvClearDtmf(ch);
    if (driver_.DrvIsPlaying(ch) != 0) {
        ReleaseCheck(ch);
        return;
    }
    PlaySingleFile(driver_, ch, voice::Select);
    record.state = CallState::AwaitChoice;
    record.since = clock_.Now();
    ReleaseCheck(ch);
}

// A key is a choice only when nothing plays; the menu's 15 s count from the start of its prompt.
void CallControl::AwaitChoice(int ch)
{
    if (ReadDigit(ch) >= 1) {
        EchoDigits(ch);
        driver_.DrvClearDtmf(ch);
        if (driver_.DrvIsPlaying(ch) == 0)
            StartMenuChoice(Record(ch), driver_, ch, Key(), clock_.Now());
        ReleaseCheck(ch);
        return;
    }
    if (driver_.DrvIsPlaying(ch) != 0 || driver_.DrvSignalCount(ch) >= kSignalCountHoldingTimeout ||
        !TimedOut(ch, kMenuTimeout)) {
        ReleaseCheck(ch);
        return;
    }
    TimeoutGoodbye(ch);
    ReleaseCheck(ch);
}

// Recording starts at the first key or once the offer has played; an offer still playing after
// 15 s gives way to the goodbye without being stopped first.
void CallControl::AwaitRecordStart(int ch)
{
    const bool timedOut = TimedOut(ch, kRecordOfferTimeout);
    if (ReadDigit(ch) < 1 && driver_.DrvIsPlaying(ch) != 0) {
        if (timedOut) QueueTimeoutGoodbye(ch);
        ReleaseCheck(ch);
        return;
    }
    EchoDigits(ch);
    driver_.DrvClearDtmf(ch);
    driver_.DrvRecordFile(ch, voice::Message, "", 1, 0, 0, 0);
    Record(ch).state = CallState::RecordMessage;
    ReleaseCheck(ch);
}

void CallControl::PlayMessage(int ch)
{
    if (ReadDigit(ch) < 1 && driver_.DrvIsPlaying(ch) != 0) {
        ReleaseCheck(ch);
        return;
    }
    EchoDigits(ch);
    driver_.DrvStopPlay(ch);
    Record(ch).state = CallState::PlayPrompt;
    ReleaseCheck(ch);
}

void CallControl::RecordMessage(int ch)
{
    if (ReadDigit(ch) < 1 && driver_.DrvIsRecording(ch) != 0) {
        ReleaseCheck(ch);
        return;
    }
    EchoDigits(ch);
    driver_.DrvStopRecord(ch);
    Record(ch).state = CallState::PlayPrompt;
    ReleaseCheck(ch);
}

// Keys during the goodbye are only echoed; the line is hung up once nothing plays.
void CallControl::PlayGoodbye(int ch)
{
    const bool keyRead = ReadDigit(ch) != 0;
    const bool playing = driver_.DrvIsPlaying(ch) != 0;
    if (keyRead) EchoDigits(ch);
    if (!playing) HangUpTrunk(ch);
    ReleaseCheck(ch);
}

// The 15 s cover the whole number, from the entry prompt or the last no-such-user prompt. The
// number ends with '#': an idle extension is rung, a busy one sends the caller back to the menu,
// and an unknown one gives a fresh 15 s.
void CallControl::EnterExtension(int ch)
{
    ChannelRecord& record = Record(ch);
    if (TimedOut(ch, kExtensionEntryTimeout)) {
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

    const int station = FindStation(table_, KeyedNumber(record.digits));
    if (station < 0) {
        driver_.DrvStopPlay(ch);
        PlaySingleFile(driver_, ch, voice::NoUser);
        record.digits.clear();
        record.since = clock_.Now();
    } else if (Record(station).state == CallState::StationIdle) {
        RingStationForTrunk(table_, driver_, ch, station, clock_.Now());
    } else {
        driver_.DrvStopPlay(ch);
        PlaySingleFile(driver_, ch, voice::Busy);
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
    ReleaseCheck(ch);
}

void CallControl::TrunkTalk(int ch)
{
    if (ReadDigit(ch) != 0) EchoDigits(ch);
    ReleaseCheck(ch);
}

}  // namespace switchboard
