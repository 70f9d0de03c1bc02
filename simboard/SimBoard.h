#pragma once

// SimBoard: a simulated telephony board that behaves, in virtual time, the way the call flows
// expect the real board to behave. It stands in for the vendor driver on every machine without
// one, and it is what the phone panel and the scenario runner drive.
//
// Usage:
//     std::string problem;
//     std::unique_ptr<SimBoard> board = MakeSimBoardFromEnvironment(&problem);
//     if (!problem.empty()) std::cerr << problem << '\n';      // layout fell back to default
//     VirtualClock clock([&] { return board->NowMs(); });       // whole seconds, for CallControl
//     ProgramSession session(*board, clock, list, callingNumber);
//     session.Start();                                           // the program opens it as usual
//     board->IncomingCall(0, "13800138000");                     // the outside world acts...
//     board->AdvanceTo(board->NowMs() + 100);                    // ...time moves (the caller
//     session.Tick();                                            //  owns the pacing)...
//     SimChannelState seen = board->Channel(0);                  // what the board does now
//
// Time: starts at 0 ms and moves only through AdvanceTo. Nothing runs on its own thread; every
// call must come from one thread. The board answers whether or not DrvOpen was called.
// Opening: DrvOpen also removes the temporary files that recordings of a killed run left in the
// current directory (the program folder), never one that a running recording holds.
// Results: 0 for done, -1 for a call the board refuses (a channel outside the board, a null
// buffer or path, an act the line cannot do); queries answer 1 / 0.
// Tracing: SimBoard has no trace hook; a runner that wants to print every driver call wraps the
// board in its own BoardDriver decorator.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boarddriver/BoardDriver.h"
#include "simboard/SimBoardWorld.h"

namespace switchboard {

namespace audio {
class AudioMix;
class PromptCache;
}  // namespace audio
class SimLine;

// The few facts of one channel that a program watching every channel at every tick needs,
// without copying texts. The paths point into the board and hold until its next call.
struct SimLineView {
    int type = -1;  // -1 for a channel outside the board
    bool cut = false;
    bool offHook = false;  // trunk seized or answered, handset up; false while the line is cut
    bool ringing = false;
    bool tone = false;
    bool playing = false;
    std::string_view playingPath;  // empty when nothing plays
    bool recording = false;
    std::string_view recordingPath;  // empty when not recording
    int connectedTo = -1;
    OutsideParty party = OutsideParty::None;
};

// A recording that has ended, as the board reports it to its listener.
struct SimFinishedRecording {
    int channel = -1;
    std::string programPath;   // as the program gave it
    std::string filePath;      // the file it was meant to become
    std::int64_t samples = 0;  // samples written, at 8 kHz
    bool inPlace = false;      // the file now holds this recording
};

// Told of what the board does as it does it, for a program that checks the board's work.
class SimBoardListener {
public:
    virtual ~SimBoardListener() = default;
    virtual void PlaybackStarted(int /*ch*/, const std::string& /*programPath*/,
                                 std::int64_t /*lengthMs*/)
    {
    }
    virtual void RecordingStarted(int /*ch*/, const std::string& /*programPath*/) {}
    virtual void RecordingFinished(const SimFinishedRecording& /*recording*/) {}
};

class SimBoard : public BoardDriver, public SimBoardWorld {
public:
    // One channel per type code (1 extension, 2 analog trunk, 3..7 digital, 0 recording,
    // 255 absent; other codes are reported as given and otherwise do nothing).
    explicit SimBoard(std::vector<int> channelTypes, std::string openError = "");
    ~SimBoard() override;  // finishes running recordings, so their files are complete
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    static std::vector<int> DefaultChannelTypes();  // 2,2,2,2,1,1,1,1

    // --- Time ---
    std::int64_t NowMs() const override { return nowMs_; }
    // Moves time forward to `ms` (an earlier time changes nothing), running everything due on
    // the way: release count steps, ends of playback and the next file of a queue, recordings
    // ending by themselves, recorded audio written out.
    void AdvanceTo(std::int64_t ms) override;

    // --- The outside world. Each returns whether it had an effect. ---
    // Trunks (types 2..7):
    bool IncomingCall(int ch, std::optional<std::string> callerId) override;  // idle trunk only
    bool FarEndHangup(
        int ch) override;  // caller or dialled party hangs up (before or after answer)
    bool AnswerDialOut(int ch) override;  // the dialled party answers
    // Extensions (type 1):
    bool LiftHandset(int ch) override;  // stops ringing
    bool PutDownHandset(int ch) override;
    // Both:
    // Keys 0-9 * # A-D, queued as received. A trunk needs a party on the line (answered call
    // or answered dial-out), an extension a lifted handset. Any other character: false and
    // nothing queued.
    bool PressKeys(int ch, const std::string& keys) override;
    // The party on this line speaks `audioPath` (resolved like the program's paths, against
    // the current directory; any rate, resampled to 8 kHz) from now on, over and over, until
    // another Say; "" is silence. It is heard while the party is on the line: an extension's
    // handset up, a trunk's call answered (the caller's, or the dialled party's). The voice
    // outlives calls. An unreadable file: false, the old voice stays.
    bool Say(int ch, const std::string& audioPath) override;
    // The party on this line speaks these samples (8 kHz mono 16-bit), as a microphone gives
    // them: right after what it spoke live before, and never earlier than now (a gap is
    // silence; more than kLiveVoiceLeadMs ahead of now is dropped). Replaces a Say voice until
    // the next Say.
    static constexpr std::int64_t kLiveVoiceLeadMs = 500;
    bool SayLive(int ch, const std::int16_t* samples, std::size_t count) override;
    bool CutLine(int ch) override;      // line state 4; a call on it is gone
    bool RestoreLine(int ch) override;  // back fully idle: on hook, quiet, no connection, no keys

    // --- Sound: what the party on a line hears ---
    // What a party hears, 8 kHz mono 16-bit, sample for sample in the board's time: the file or
    // queue playing on its line, the signal tone, and the party of the line joined to it by
    // DrvConnect (its voice and keys; a dialled far end's ring-back tone until it answers; the
    // busy tone of a far end that hung up). A party not on its line hears nothing.
    //
    // From now on the board keeps what the party on `ch` hears for TakeHeard, until
    // StopHearing. False for a channel outside the board.
    bool StartHearing(int ch) override;
    void StopHearing(int ch) override;
    // Moves what the party on `ch` has heard up to now, oldest first, into `buffer` (at most
    // `size` samples) and returns how many. Of what is not taken, the latest
    // kMaxUntakenHeardMs are kept.
    static constexpr std::int64_t kMaxUntakenHeardMs = 60'000;
    std::size_t TakeHeard(int ch, std::int16_t* buffer, std::size_t size) override;

    // DrvOpen fails with this text from now on ("" lets it open).
    void SetOpenError(std::string text) override { openError_ = std::move(text); }
    const std::string& OpenError() const { return openError_; }

    // --- Observation ---
    int ChannelCount() const override { return static_cast<int>(lines_.size()); }
    SimChannelState Channel(int ch) const override;
    SimLineView View(int ch) const;
    // The listener (or none: nullptr) is told of every playback and recording from now on.
    void SetListener(SimBoardListener* listener) { listener_ = listener; }
    bool IsOpen() const { return open_; }
    // The notices since the last call, oldest first; they are kept until taken.
    std::vector<BoardNotice> TakeNotices() override { return std::exchange(notices_, {}); }

    // --- BoardDriver ---
    int DrvOpen(const char* a, const char* b) override;
    int DrvGetErrorText(char* buffer, int size) override;
    int DrvGetChannelCount(std::int16_t* count) override;
    int DrvGetChannelType(int ch) override;
    int DrvStationSetup(int ch, int value) override;
    int DrvChannelSetupA(int ch, int value) override;
    int DrvChannelSetupB(int ch, int value) override;
    int DrvBoardSetup(int a, int b) override;
    int DrvTrunkSetup(int ch, int value) override;
    int DrvClose() override;
    int DrvLineState(int ch) override;
    int DrvReleaseCount(int ch) override;
    int DrvSignalCount(int ch) override;
    int DrvOffHook(int ch) override;
    int DrvOnHook(int ch) override;
    int DrvGetDtmf(int ch, char* buffer, int a, int b) override;
    int DrvClearDtmf(int ch) override;
    int DrvGetCallerId(int ch, char* buffer, int size) override;
    int DrvPlayFile(int ch, const char* path, int a, int b, int c) override;
    int DrvClearPlayQueue(int ch) override;
    int DrvQueuePlayFile(int ch, const char* path, int a, int b) override;
    int DrvPlayQueue(int ch) override;
    int DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                      int d) override;
    int DrvStopPlay(int ch) override;
    int DrvStopRecord(int ch) override;
    int DrvStopTone(int ch) override;
    int DrvIsPlaying(int ch) override;
    int DrvIsRecording(int ch) override;
    int DrvIsOffHook(int ch) override;
    int DrvIsRinging(int ch) override;
    int DrvPlayTime(int ch) override;
    int DrvPlayBytes(int ch) override;
    int DrvRecordTime(int ch) override;
    int DrvRecordBytes(int ch) override;
    int DrvLineVoltage(int ch) override;
    int DrvStartTone(int ch, int a, int b, int c) override;
    int DrvRingStation(int ch, const char* callerText) override;
    int DrvStopRing(int ch) override;
    int DrvRingDone(int ch) override;
    int DrvConnect(int station, int stationMode, int other, int otherMode) override;
    int DrvDisconnect(int ch) override;
    int DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a, int b) override;

private:
    // The board's part: what reaches past one line (connections, the sound between lines, files,
    // notices, the listener) and the order things happen in. Each line does the rest itself.
    bool InRange(int ch) const { return ch >= 0 && ch < ChannelCount(); }
    SimLine& At(int ch) { return *lines_[static_cast<std::size_t>(ch)]; }
    const SimLine& At(int ch) const { return *lines_[static_cast<std::size_t>(ch)]; }
    void RunLineTo(int ch, std::int64_t ms);
    void Part(int ch);
    void ResetLine(int ch);
    void StartPlaying(SimLine& line, const std::string& programPath, std::int64_t atMs);
    void StopPlaying(SimLine& line);
    bool StartNextQueued(SimLine& line);
    void DecodePlayback(SimLine& line);
    void RenderRecording(int ch, std::int64_t toMs);
    void RenderHearing(int ch, std::int64_t toMs);
    void RenderOwnAudio(int ch, std::int64_t toMs);
    void FlushAround(int ch);
    void AddHeard(int ch, std::int64_t from, audio::AudioMix& mix);
    void WriteDueRecordedAudio();
    void StopRecording(int ch, std::int64_t atMs);
    void EndRecording(int ch);
    void NoteRecordingFailure(int ch, const std::string& programPath, const std::string& reason);

    std::vector<std::unique_ptr<SimLine>> lines_;
    std::unique_ptr<audio::PromptCache> prompts_;  // every file played or said, read once
    std::unique_ptr<audio::AudioMix> mix_;         // reused for every stretch of audio rendered
    SimBoardListener* listener_ = nullptr;
    std::string openError_;
    std::string errorText_;
    std::vector<BoardNotice> notices_;
    bool open_ = false;
    std::int64_t nowMs_ = 0;
};

// Reads the board from the environment: SWITCHBOARD_SIM_CHANNELS (comma-separated type codes,
// default "2,2,2,2,1,1,1,1") and SWITCHBOARD_SIM_OPEN_ERROR (when set and not empty, DrvOpen
// fails with that text). A malformed layout falls back to the default and `problem` (if given)
// receives a message saying why; otherwise it is emptied. The one place that reads these
// variables.
std::unique_ptr<SimBoard> MakeSimBoardFromEnvironment(std::string* problem = nullptr);

// Parses a layout like "2,2,1,1": 1 to 256 integers 0..65535, blanks around them allowed.
// On failure returns false, leaves `types` alone and says why in `problem`.
bool ParseChannelLayout(const std::string& text, std::vector<int>& types, std::string& problem);

}  // namespace switchboard
