#pragma once

#include <cstdint>
#include <string>

#include "boarddriver/BoardDriver.h"
#include "callcontrol/ChannelTable.h"
#include "callcontrol/Clock.h"

namespace switchboard {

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
