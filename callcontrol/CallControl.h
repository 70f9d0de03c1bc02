#pragma once

#include <cstdint>
#include <string>

#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"
#include "callcontrol/Clock.h"

namespace switchboard {

// The call states at a glance. Each state is handled by the member function of its name below
// (LineLost in CallControl.cpp, the trunk states in TrunkFlows.cpp, the station states in
// StationFlows.cpp); AwaitExtensionAnswer alone has none. A channel stays in its state until one
// of the things its row waits for comes, and moves on at that tick. Before any handler, a line
// that reads lost sends its channel to LineLost, whose handler then runs in the same tick. The
// handlers of a trunk (all but 0 and 10) end with the release check: a far end that has released
// puts the trunk on hook, in TrunkIdle (not on EnterExtension's time-out).
//
// | state                   | waits for                         | goes to
// | ----------------------- | --------------------------------- | ---------------------------------
// | any state but LineLost  | its line to read lost             | LineLost
// |  0 TrunkIdle            | its line to ring                  | PlayWelcome
// |  1 LineLost             | a trunk's line back; a release    | TrunkIdle
// |                         | a station's line back             | StationIdle
// |  2 PlayWelcome          | the answer to take (off hook)     | PlayPrompt
// |                         | an idle line; a release           | TrunkIdle
// |  3 PlayPrompt           | the prompt before the menu to end | AwaitChoice
// |                         | a line idle or ringing; a release | TrunkIdle
// |  4 AwaitChoice          | a key once nothing plays: 0       | PlayGoodbye
// |                         |   1 (the line not idle)           | AwaitRecordStart
// |                         |   2                               | PlayMessage
// |                         |   9                               | EnterExtension
// |                         | 15 s; the menu over, no signals   | PlayGoodbye
// |                         | a release                         | TrunkIdle
// |  5 AwaitRecordStart     | a key, or the offer to end        | RecordMessage
// |                         | 15 s, the offer still playing     | PlayGoodbye
// |                         | a line idle or ringing; a release | TrunkIdle
// |  6 PlayMessage          | a key, or the message to end      | PlayPrompt
// |                         | a release                         | TrunkIdle
// |  7 RecordMessage        | a key, or the recording to end    | PlayPrompt
// |                         | a release                         | TrunkIdle
// |  8 PlayGoodbye          | the goodbye to end; a release     | TrunkIdle
// |  9 EnterExtension       | '#' after an idle extension       | TrunkRingback
// |                         | '#' after a busy one              | PlayPrompt
// |                         | 15 s from the prompt (no such     | PlayGoodbye
// |                         |   extension: a fresh 15 s)        |
// |                         | a release                         | TrunkIdle
// | 10 AwaitExtensionAnswer | nothing: no transition enters it  |
// | 11 TrunkTalk            | a release                         | TrunkIdle
// | 12 TrunkRingback        | its extension to answer           | TrunkTalk
// |                         | its extension to let go           | AwaitRecordStart
// |                         | the same, line idle; a release    | TrunkIdle
// | 13 StationIdle          | the handset lifted                | StationOffHook
// |                         | a ring (wins over a lift); a lift | StationRinging
// |                         |   while a caller of ours rings it |
// | 14 StationOffHook       | a first key: 0, a trunk idle      | DialingOut
// |                         |   2                               | DialingExtension
// |                         |   0, every trunk busy; any other  | AwaitHangup
// |                         | 30 s; the handset down            | AwaitHangup
// | 15 DialingOut           | '#' after the number              | StationTalk
// |                         | 30 s from a key; the handset down | AwaitHangup
// | 16 StationRinging       | the handset lifted                | StationTalk
// |                         | 15 s; its caller gone             | StationIdle
// |                         | the ring to stop unanswered       | AwaitHangup
// | 17 StationRingback      | the called extension to answer    | StationTalk
// |                         | the handset down                  | AwaitHangup
// | 18 StationTalk          | the handset down; partner gone    | AwaitHangup
// |                         | the handset down, no partner      | StationIdle
// | 19 DialingExtension     | an idle extension's number        | StationRingback
// |                         | a busy one or its own; 30 s;      | AwaitHangup
// |                         |   the handset down                |
// |                         | four digits that match nothing    | StationOffHook
// | 20 AwaitHangup          | the handset down                  | StationIdle
//
// In its turn a handler may also move another party's record:
//
// | handler                 | party                             | from -> to
// | ----------------------- | --------------------------------- | ---------------------------------
// |  1 LineLost             | a station back on its line:       |
// |                         | the trunk it seized or talked on  | TrunkTalk -> TrunkIdle
// |                         | the trunk caller that rang it     | TrunkRingback -> AwaitRecordStart
// |                         |   the same, that line idle        | TrunkRingback -> TrunkIdle
// |                         | the extension in a call with it   | StationIdle -> AwaitHangup
// |                         |   (rung, ringing, ringing it or   | StationRinging -> AwaitHangup
// |                         |   talking)                        | StationRingback -> AwaitHangup
// |                         |                                   | StationTalk -> AwaitHangup
// |                         |   the same, that line lost too    | LineLost -> AwaitHangup
// |                         |   lifted as it was rung, before   | StationOffHook -> AwaitHangup
// |                         |   the ring showed                 | DialingExtension -> AwaitHangup
// | 14 StationOffHook       | the first idle trunk, on a 0      | TrunkIdle -> TrunkTalk
// | 15 DialingOut           | its trunk, when it gives up       | TrunkTalk -> TrunkIdle
// | 16 StationRinging       | its trunk caller, unanswered      | TrunkRingback -> AwaitRecordStart
// | 18 StationTalk          | its partner, at the clear-down    | TrunkTalk -> TrunkIdle
// |                         |                                   | StationTalk -> AwaitHangup
// |                         |   the same, that line lost        | LineLost -> TrunkIdle
// |                         |                                   | LineLost -> AwaitHangup
//
// tests/callcontrol/StateMapTest.cpp drives the handlers and holds both tables to what they do.

// The per-tick call-state machine: one pass over the channel table moves every working channel
// by at most one step. Handlers are named after the state they handle; the trunk flows live in
// TrunkFlows.cpp, the station flows in StationFlows.cpp.
class CallControl {
public:
    CallControl(ChannelTable& table, BoardDriver& driver, const Clock& clock,
                std::string callingNumber);
    void CallControlStep();

private:
    void HandleChannel(int ch);

    // Common steps.
    int ReadDigit(int ch);
    char Key() const { return digitBuffer_[0]; }
    void EchoDigits(int ch);
    void ReleaseCheck(int ch);
    void HangUpTrunk(int ch);
    void EndCall(int ch, CallState idleState);
    void TimeoutGoodbye(int ch);
    void QueueTimeoutGoodbye(int ch);  // TimeoutGoodbye without stopping what plays
    void PlayFile(int ch, const char* path);
    void PlayFiles(int ch, const char* first, const char* second);
    void QueueFiles(int ch, const char* first, const char* second);
    void OfferMessage(int trunk);
    int StationWithExtension(std::int64_t number) const;
    void StartExtensionRecording(int ch, int startArgument);
    void StartSignalTone(int ch);
    bool TimedOut(int ch, std::int64_t seconds) const;
    int PeerOf(int ch) const;  // the peer, or -1 when it names no channel in use

    // Links between parties: followed only while both records hold them.
    int LinkedPeer(int ch) const;  // the peer when it names `ch` back, otherwise -1
    bool HoldsSeizedTrunk(int station, int trunk) const;
    bool IsSeizedByAnotherStation(int trunk, int station) const;
    bool InCallWith(int station, int partner) const;
    void DropStaleLink(int ch);

    // Ends of a call that leave no party waiting for nothing.
    void HangUpGoneCaller(int trunk);
    void OfferMessageAfterNoAnswer(int trunk);
    void ReleaseLostStationsParties(int station);
    void ClearDownStationPartner(int partner);

    // State 1, either side.
    void LineLost(int ch);

    // Trunk states.
    void TrunkIdle(int ch);
    void PlayWelcome(int ch);
    void PlayPrompt(int ch);
    void AwaitChoice(int ch);
    void AwaitRecordStart(int ch);
    void PlayMessage(int ch);
    void RecordMessage(int ch);
    void PlayGoodbye(int ch);
    void StartMenuChoice(int ch, char key);
    void EnterExtension(int ch);
    void RingStationForTrunk(int trunk, int station);
    void TrunkTalk(int ch);
    void TrunkRingback(int ch);

    // Station states.
    void StationIdle(int ch);
    bool IsBeingRung(int station) const;
    void StationOffHook(int ch);
    bool DialingGivenUp(int ch);
    void DialingOut(int ch);
    void StationRinging(int ch);
    void EndRingingUnanswered(int ch);  // the last step of StationRinging
    void StationRingback(int ch);
    void StationTalk(int ch);
    void DialingExtension(int ch);
    void AwaitHangup(int ch);
    void StationClearDown(int ch);

    ChannelRecord& Record(int ch) { return table_.records[static_cast<std::size_t>(ch)]; }
    const ChannelRecord& Record(int ch) const
    {
        return table_.records[static_cast<std::size_t>(ch)];
    }

    ChannelTable& table_;
    BoardDriver& driver_;
    const Clock& clock_;
    std::string callingNumber_;
    char digitBuffer_[kDtmfBufferSize] = {};
};

}  // namespace switchboard
