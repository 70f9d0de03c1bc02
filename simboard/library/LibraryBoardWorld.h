#pragma once

#include <memory>
#include <string>
#include <vector>

#include "simboard/SimBoardWorld.h"

namespace switchboard {

// The simulated board inside the simulated driver library (ONDRELDRV.dll built from this
// folder), reached through the library's named exports (SimBoardLibrary.h): the world around
// it, as SimBoard offers it when linked in. The program's driver calls still go to the library
// through the binding, by number; this is the other side, for the runner and the phone panel.
// Windows builds only.
class LibraryBoardWorld : public SimBoardWorld {
public:
    // The library in the program folder, loaded the way the binding loads it, when it is the
    // simulated board. Null, with the reason in `problem` (UTF-8), when it cannot be loaded or
    // lacks the named controls: the board's real library has none, and is freed again at once.
    static std::unique_ptr<LibraryBoardWorld> Open(const std::wstring& programFolder,
                                                   std::string& problem);
    ~LibraryBoardWorld() override;
    LibraryBoardWorld(const LibraryBoardWorld&) = delete;
    LibraryBoardWorld& operator=(const LibraryBoardWorld&) = delete;

    // From now on only AdvanceTo moves the board's time; called before anything else, the
    // board starts at 0 ms, so runs repeat exactly. Until then it follows the wall clock by
    // itself, as a program that knows nothing of the simulation needs.
    void UseVirtualTime();
    // A board of these channel types replaces the library's, with its time and its open error.
    // False for a layout the library refuses.
    bool SetChannels(const std::vector<int>& channelTypes);

    std::int64_t NowMs() const override;
    void AdvanceTo(std::int64_t ms) override;
    bool IncomingCall(int ch, std::optional<std::string> callerId) override;
    bool FarEndHangup(int ch) override;
    bool AnswerDialOut(int ch) override;
    bool LiftHandset(int ch) override;
    bool PutDownHandset(int ch) override;
    bool PressKeys(int ch, const std::string& keys) override;
    bool Say(int ch, const std::string& audioPath) override;
    bool SayLive(int ch, const std::int16_t* samples, std::size_t count) override;
    bool CutLine(int ch) override;
    bool RestoreLine(int ch) override;
    bool StartHearing(int ch) override;
    void StopHearing(int ch) override;
    std::size_t TakeHeard(int ch, std::int16_t* buffer, std::size_t size) override;
    void SetOpenError(std::string text) override;
    int ChannelCount() const override;
    SimChannelState Channel(int ch) const override;
    std::vector<BoardNotice> TakeNotices() override;

private:
    struct Controls;
    LibraryBoardWorld(void* module, std::unique_ptr<Controls> controls);

    void* module_;  // the library's HMODULE; kept out of this header's includes
    std::unique_ptr<Controls> controls_;
};

}  // namespace switchboard
