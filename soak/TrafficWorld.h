#pragma once

// The inside of TrafficGenerator, shared by the files that implement it: the acts every party
// makes on the board, and the two kinds of party.

#include <cstdint>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "simboard/SimBoard.h"
#include "soak/ActionLog.h"
#include "soak/TrafficGenerator.h"
#include "soak/TrafficRandom.h"
#include "soak/TrafficSettings.h"

namespace switchboard::traffic {

inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The board, chance and the notes of what happened: every act of every party goes through here,
// so that each is logged, counted and made the same way.
class Outside {
public:
    Outside(SimBoard& board, const TrafficSettings& settings, std::uint64_t seed,
            std::vector<std::string> voices);

    SimBoard& board;
    const TrafficSettings settings;
    TrafficRandom random;
    ActionLog log;
    TrafficCounts counts;
    std::vector<long> keysPressed;  // per channel
    int extensionCount = 0;
    std::int64_t now = 0;

    // Acts. Each says whether the board took it.
    bool Call(int ch, const std::optional<std::string>& callerId);
    bool HangUpFarEnd(int ch);
    bool AnswerDialOut(int ch);
    bool Lift(int ch);
    bool PutDown(int ch);
    bool Press(int ch, const std::string& keys);
    // What the party on a line says: one of the voices, over and over until hushed, or for a
    // sentence or two (HushWhenDone ends it once its time has come).
    void Speak(int ch);
    void SpeakAWhile(int ch);
    void Hush(int ch);  // silence from now on, if the party was speaking
    void HushWhenDone(int ch);
    std::int64_t HushAt(int ch) const;
    bool Cut(int ch);
    bool Restore(int ch);

    // How long a person takes to notice something and act on it.
    std::int64_t Reaction() { return random.Between(150, 1500); }
    // The wait until the next of something that happens `perHour` times an hour.
    std::int64_t Gap(int perHour);
    // A number as a person keys it for an extension: one of the board's, or one that is not.
    std::string ExtensionNumber(bool ofTheBoard);
    // A caller ID as the network presents it (or none): see TrafficSettings::callerIdWeights.
    std::optional<std::string> CallerId();
    // One key, or a few at once, that choose nothing at the menu.
    std::string JunkKeys();

private:
    SimBoard& Board();  // at the instant of the act
    void Note(int ch, const std::string& what, bool taken);

    struct Speech {
        bool speaking = false;
        std::int64_t hushAtMs = kNever;
    };
    std::vector<std::string> voices_;
    std::vector<Speech> speech_;  // per channel
};

// Whether what plays on a line is the file `name` (the path's last part).
bool Hears(const SimLineView& line, std::string_view name);

// The people who use one outside line: callers who ring it, and the parties the board dials on
// it. Each wake returns the instant of the next.
class TrunkParty {
public:
    void Begin(Outside& out) { nextCallMs_ = out.Gap(out.settings.outsideCallsPerTrunkHour); }
    std::int64_t Wake(Outside& out, int ch);
    void Leave(Outside& out, int ch);
    void ActAt(std::int64_t ms) { nextCallMs_ = ms; }  // a caller that comes with the line

private:
    enum class Phase { Free, Ringing, InCall, DialledRinging, DialledTalking };
    enum class Intent { Message, Hear, Goodbye, Extension, Junk, Silence };
    // What the caller hears, or last heard: silence after a prompt means what the prompt led to.
    enum class Heard {
        Nothing,
        Menu,  // the welcome or the menu
        RecordOffer,
        Recording,
        Message,
        NumberPrompt,
        NoSuchUser,
        Hold,
        Talking,
        Other  // busy, the goodbye: nothing to do but listen
    };

    std::int64_t Free(Outside& out, int ch, const SimLineView& line);
    std::int64_t Ringing(Outside& out, int ch, const SimLineView& line);
    std::int64_t InCall(Outside& out, int ch, const SimLineView& line);
    std::int64_t DialledRinging(Outside& out, int ch, const SimLineView& line);
    std::int64_t DialledTalking(Outside& out, int ch, const SimLineView& line);

    // In a call, one handler for each thing the caller may hear.
    Heard WhatIsHeard(const SimLineView& line) const;
    std::int64_t AtMenu(Outside& out, int ch, const SimLineView& line);
    std::int64_t RecordOffer(Outside& out, int ch);
    std::int64_t Recording(Outside& out, int ch);
    std::int64_t HearingMessage(Outside& out, int ch);
    std::int64_t NumberPrompt(Outside& out, int ch);
    std::int64_t NoSuchUser(Outside& out, int ch);
    std::int64_t OnHold(Outside& out, int ch);
    std::int64_t Talking(Outside& out, int ch);
    std::int64_t TypeNextKey(Outside& out, int ch);
    void StartKeying(Outside& out, std::string keys);
    bool NextIntent(Outside& out);  // false: nothing left to do
    std::int64_t HangUp(Outside& out, int ch);
    std::int64_t EndCall(Outside& out, int ch);
    std::int64_t Soon(Outside& out, int ch) const;  // the next look, or an act planned before it

    Phase phase_ = Phase::Free;
    Intent intent_ = Intent::Silence;
    Heard heard_ = Heard::Nothing;
    bool started_ = false;  // the caller has begun on what it hears now
    int intentsLeft_ = 0;
    int pressesAtMenu_ = 0;     // choices keyed since the menu last came back
    bool intentKeyed_ = false;  // a choice was keyed and has not come back to the menu yet
    std::int64_t nextCallMs_ = kNever;
    std::int64_t deadlineMs_ = kNever;  // of what the caller is doing now
    std::int64_t callEndMs_ = kNever;   // the caller's patience with the whole call
    std::int64_t hangUpAtMs_ = kNever;  // a hang-up right after another act
    std::string keys_;                  // still to key
    std::int64_t keyGapMs_ = 0;         // 0: all at once
};

// The person at one extension: lifts to call out or call another extension, answers rings or
// lets them ring, and puts the handset down when done, on hearing the signal tone, or at any
// moment.
class ExtensionUser {
public:
    void Begin(Outside& out) { nextLiftMs_ = out.Gap(out.settings.liftsPerExtensionHour); }
    std::int64_t Wake(Outside& out, int ch);
    void Leave(Outside& out, int ch);
    void ActAt(std::int64_t ms) { nextLiftMs_ = ms; }  // a lift that comes with the line

private:
    enum class Phase { OnHook, Rung, OffHook };
    enum class Plan { DialOut, CallExtension, WrongKey, SayNothing, Fumble, Burst };

    std::int64_t OnHook(Outside& out, int ch, const SimLineView& line);
    std::int64_t Rung(Outside& out, int ch, const SimLineView& line);
    std::int64_t OffHook(Outside& out, int ch, const SimLineView& line);
    void StartPlan(Outside& out, int ch);
    std::string DialOutKeys(Outside& out);
    std::int64_t PressNextKeys(Outside& out, int ch);
    std::int64_t PutDown(Outside& out, int ch);
    std::int64_t Soon(Outside& out, int ch) const;

    Phase phase_ = Phase::OnHook;
    bool talking_ = false;  // connected to an outside line
    bool retried_ = false;  // keyed again after "no such user"
    std::int64_t nextLiftMs_ = kNever;
    std::int64_t answerAtMs_ = kNever;
    std::int64_t deadlineMs_ = kNever;   // the call is over for this person
    std::int64_t putDownAtMs_ = kNever;  // decided, a moment from now
    std::string keys_;                   // still to key
    std::int64_t keyGapMs_ = 0;          // 0: all at once
    std::int64_t nextKeyMs_ = kNever;
};

// The whole outside world and its diary of acts, in the order of their instants.
class TrafficWorld {
public:
    TrafficWorld(SimBoard& board, const TrafficSettings& settings, std::uint64_t seed,
                 std::vector<std::string> voices, std::int64_t tickMs);

    void RunBefore(std::int64_t ms);
    void WindDown();

    Outside outside;

private:
    enum class Kind { Party, LineFault };
    struct Due {
        std::int64_t ms;
        std::uint64_t order;  // instants tie: the act planned first goes first
        int ch;
        Kind kind;
        bool operator>(const Due& other) const
        {
            return ms != other.ms ? ms > other.ms : order > other.order;
        }
    };
    struct Line {
        bool trunk = false;
        TrunkParty caller;
        ExtensionUser user;
        std::uint64_t partyTicket = 0, faultTicket = 0;  // the one Due of each kind that counts
        std::int64_t restoreAtMs = kNever;               // the line is cut until then
    };

    void Plan(int ch, Kind kind, std::int64_t ms);
    void WakeParty(int ch);
    void LineFault(int ch);
    std::int64_t NextCut();

    std::int64_t tickMs_;
    std::vector<Line> lines_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> diary_;
    std::uint64_t planned_ = 0;
    bool woundDown_ = false;
};

}  // namespace switchboard::traffic
