/*
 * Loads the driver library, looks up its named exports and passes each call of the world interface
 * on to them. Open does the loading: it fills a table of function pointers and hands out an object
 * only when the table is complete, so the methods call through it without checking. On the way
 * out, strings become zero-terminated text and sizes become int; on the way back, int flags become
 * bool and the plain C views become the program's own state and notice types. The board itself
 * lives in the library, so nothing about it is kept here and each question is asked afresh.
 */
#include "simboard/library/LibraryBoardWorld.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <utility>

#include "boarddriver/DriverLibraryFile.h"
#include "simboard/library/SimBoardLibrary.h"

namespace switchboard {

// The named exports, found by name in the loaded library.
struct LibraryBoardWorld::Controls {
    // Each slot takes its type from the declaration in SimBoardLibrary.h, so a changed signature
    // there shows up here when compiling. A slot stays null until Bind fills it. A new control
    // needs both a slot here and a Bind line in Open.
    decltype(&SimSetChannels) setChannels = nullptr;
    decltype(&SimSetOpenError) setOpenError = nullptr;
    decltype(&SimChannelCount) channelCount = nullptr;
    decltype(&SimUseVirtualTime) useVirtualTime = nullptr;
    decltype(&SimNowMs) nowMs = nullptr;
    decltype(&SimAdvanceTo) advanceTo = nullptr;
    decltype(&SimIncomingCall) incomingCall = nullptr;
    decltype(&SimFarEndHangup) farEndHangup = nullptr;
    decltype(&SimAnswerDialOut) answerDialOut = nullptr;
    decltype(&SimLiftHandset) liftHandset = nullptr;
    decltype(&SimPutDownHandset) putDownHandset = nullptr;
    decltype(&SimPressKeys) pressKeys = nullptr;
    decltype(&SimSay) say = nullptr;
    decltype(&SimSayLive) sayLive = nullptr;
    decltype(&SimCutLine) cutLine = nullptr;
    decltype(&SimRestoreLine) restoreLine = nullptr;
    decltype(&SimGetChannel) getChannel = nullptr;
    decltype(&SimTakeNotice) takeNotice = nullptr;
    decltype(&SimStartHearing) startHearing = nullptr;
    decltype(&SimStopHearing) stopHearing = nullptr;
    decltype(&SimTakeHeard) takeHeard = nullptr;
};

namespace {

HMODULE AsModule(void* module) { return static_cast<HMODULE>(module); }

// Finds each control by name and remembers the first one missing.
class ControlBinder {
public:
    explicit ControlBinder(HMODULE module) : module_(module) {}

    // Function is deduced from the slot, so the caller writes no type. A missing name leaves its
    // slot null and the binding goes on; the caller must ask FirstMissing before using the slots.
    template <typename Function>
    void Bind(const char* name, Function& slot)
    {
        FARPROC address = GetProcAddress(module_, name);
        if (address == nullptr) {
            // Later misses don't replace the first, so the order of the Bind calls decides which
            // name is reported.
            if (firstMissing_.empty()) firstMissing_ = name;
            return;
        }
        // The cast is unchecked: nothing compares the slot's type with the function found. The
        // step through void (*)() is the form that GCC's warning about function type casts
        // accepts.
        slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }

    const std::string& FirstMissing() const { return firstMissing_; }

private:
    HMODULE module_;
    std::string firstMissing_;
};

// Writes the type codes as SimSetChannels reads them: {2, 2, 1, 1} becomes "2,2,1,1", and an empty
// list becomes "".
std::string Layout(const std::vector<int>& channelTypes)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < channelTypes.size(); ++i)
        text << (i > 0 ? "," : "") << channelTypes[i];
    return text.str();
}

bool Flag(int value) { return value != 0; }

// Copies field by field, so a field added to SimChannelView reaches the program only when it gets
// a line here. Texts arrive already cut to their fields: a callerId holds at most 63 bytes before
// its zero.
SimChannelState StateOf(const SimChannelView& view)
{
    SimChannelState state;
    state.type = view.type;
    state.lineState = view.lineState;
    state.cut = Flag(view.cut);
    state.offHook = Flag(view.offHook);
    state.ringing = Flag(view.ringing);
    state.ringText = view.ringText;
    state.hasCallerId = Flag(view.hasCallerId);
    state.callerId = view.callerId;
    state.playing = Flag(view.playing);
    state.playingPath = view.playingPath;
    state.queueRemaining = view.queueRemaining;
    state.recording = Flag(view.recording);
    state.recordingPath = view.recordingPath;
    state.failedRecordingPath = view.failedRecordingPath;
    state.failedRecordingReason = view.failedRecordingReason;
    state.tone = Flag(view.tone);
    state.connectedTo = view.connectedTo;
    state.dialledDigits = view.dialledDigits;
    state.dialledRaw = view.dialledRaw;
    state.dialCallingNumber = view.dialCallingNumber;
    // The number is cast without a check, so OutsideParty and the SIM_PARTY_ values must keep the
    // same numbering.
    state.party = static_cast<OutsideParty>(view.party);
    state.voicePath = view.voicePath;
    state.liveVoice = Flag(view.liveVoice);
    state.answeredRingText = view.answeredRingText;
    state.dtmfWaiting = view.dtmfWaiting;
    state.releaseCount = view.releaseCount;
    state.voltage = view.voltage;
    return state;
}

BoardNotice NoticeOf(const SimNoticeView& view)
{
    BoardNotice notice;
    // As with the party, BoardNotice::Kind must number its values as SIM_NOTICE_ does.
    notice.kind = static_cast<BoardNotice::Kind>(view.kind);
    notice.atMs = view.atMs;
    notice.channel = view.channel;
    notice.path = view.path;
    notice.reason = view.reason;
    return notice;
}

}  // namespace

std::unique_ptr<LibraryBoardWorld> LibraryBoardWorld::Open(const std::wstring& programFolder,
                                                           std::string& problem)
{
    const std::wstring path = DriverLibraryPath(programFolder);
    HMODULE module = LoadDriverLibrary(path);
    if (module == nullptr) {
        // GetLastError is read before any other Windows call here can overwrite the reason the
        // load failed.
        problem = DriverLibraryLoadFailure(path, GetLastError()).text;
        return nullptr;
    }
    auto controls = std::make_unique<Controls>();
    ControlBinder binder(module);
    binder.Bind("SimSetChannels", controls->setChannels);
    binder.Bind("SimSetOpenError", controls->setOpenError);
    binder.Bind("SimChannelCount", controls->channelCount);
    binder.Bind("SimUseVirtualTime", controls->useVirtualTime);
    binder.Bind("SimNowMs", controls->nowMs);
    binder.Bind("SimAdvanceTo", controls->advanceTo);
    binder.Bind("SimIncomingCall", controls->incomingCall);
    binder.Bind("SimFarEndHangup", controls->farEndHangup);
    binder.Bind("SimAnswerDialOut", controls->answerDialOut);
    binder.Bind("SimLiftHandset", controls->liftHandset);
    binder.Bind("SimPutDownHandset", controls->putDownHandset);
    binder.Bind("SimPressKeys", controls->pressKeys);
    binder.Bind("SimSay", controls->say);
    binder.Bind("SimSayLive", controls->sayLive);
    binder.Bind("SimCutLine", controls->cutLine);
    binder.Bind("SimRestoreLine", controls->restoreLine);
    binder.Bind("SimGetChannel", controls->getChannel);
    binder.Bind("SimTakeNotice", controls->takeNotice);
    binder.Bind("SimStartHearing", controls->startHearing);
    binder.Bind("SimStopHearing", controls->stopHearing);
    binder.Bind("SimTakeHeard", controls->takeHeard);
    if (!binder.FirstMissing().empty()) {
        // No object owns the module yet, so this path must give back the load itself. The missing
        // name is held by the binder, not by the library, and can still be read afterwards.
        FreeLibrary(module);
        problem =
            "ONDRELDRV.dll is not the simulated board: it does not export " + binder.FirstMissing();
        return nullptr;
    }
    // Clears whatever an earlier failed attempt left in the caller's string.
    problem.clear();
    // The constructor is private, so std::make_unique cannot reach it. From here the object owns
    // the module's load, and its destructor gives it back.
    return std::unique_ptr<LibraryBoardWorld>(new LibraryBoardWorld(module, std::move(controls)));
}

LibraryBoardWorld::LibraryBoardWorld(void* module, std::unique_ptr<Controls> controls)
    : module_(module), controls_(std::move(controls))
{
}

// The library itself stays loaded while the binding holds it too.
LibraryBoardWorld::~LibraryBoardWorld() { FreeLibrary(AsModule(module_)); }

void LibraryBoardWorld::UseVirtualTime() { controls_->useVirtualTime(); }

bool LibraryBoardWorld::SetChannels(const std::vector<int>& channelTypes)
{
    // The temporary string lives until the whole expression ends, so its pointer stays valid
    // during the call.
    return Flag(controls_->setChannels(Layout(channelTypes).c_str()));
}

std::int64_t LibraryBoardWorld::NowMs() const { return controls_->nowMs(); }

// Has an effect only after UseVirtualTime; under the wall clock the library ignores it.
void LibraryBoardWorld::AdvanceTo(std::int64_t ms) { controls_->advanceTo(ms); }

bool LibraryBoardWorld::IncomingCall(int ch, std::optional<std::string> callerId)
{
    // No caller ID crosses the C interface as a null pointer; an optional holding "" means the
    // same to the library.
    return Flag(controls_->incomingCall(ch, callerId ? callerId->c_str() : nullptr));
}

bool LibraryBoardWorld::FarEndHangup(int ch) { return Flag(controls_->farEndHangup(ch)); }

bool LibraryBoardWorld::AnswerDialOut(int ch) { return Flag(controls_->answerDialOut(ch)); }

bool LibraryBoardWorld::LiftHandset(int ch) { return Flag(controls_->liftHandset(ch)); }

bool LibraryBoardWorld::PutDownHandset(int ch) { return Flag(controls_->putDownHandset(ch)); }

bool LibraryBoardWorld::PressKeys(int ch, const std::string& keys)
{
    return Flag(controls_->pressKeys(ch, keys.c_str()));
}

bool LibraryBoardWorld::Say(int ch, const std::string& audioPath)
{
    // An empty path is passed on as "", which makes the party fall silent.
    return Flag(controls_->say(ch, audioPath.c_str()));
}

bool LibraryBoardWorld::SayLive(int ch, const std::int16_t* samples, std::size_t count)
{
    // The library takes an int count; a microphone's block is far smaller.
    const int taken = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    // Samples beyond INT_MAX are dropped, and the answer doesn't tell the caller so.
    return Flag(controls_->sayLive(ch, samples, taken));
}

bool LibraryBoardWorld::CutLine(int ch) { return Flag(controls_->cutLine(ch)); }

bool LibraryBoardWorld::RestoreLine(int ch) { return Flag(controls_->restoreLine(ch)); }

bool LibraryBoardWorld::StartHearing(int ch) { return Flag(controls_->startHearing(ch)); }

void LibraryBoardWorld::StopHearing(int ch) { controls_->stopHearing(ch); }

std::size_t LibraryBoardWorld::TakeHeard(int ch, std::int16_t* buffer, std::size_t size)
{
    const int room = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    // A negative answer counts as nothing heard. Cast directly, -1 would become the largest
    // std::size_t, and the caller would read far past its buffer.
    return static_cast<std::size_t>(std::max(0, controls_->takeHeard(ch, buffer, room)));
}

void LibraryBoardWorld::SetOpenError(std::string text) { controls_->setOpenError(text.c_str()); }

int LibraryBoardWorld::ChannelCount() const { return controls_->channelCount(); }

SimChannelState LibraryBoardWorld::Channel(int ch) const
{
    SimChannelView view{};
    // The size lets the library refuse a view of another layout. A refusal, or a channel outside
    // the board, gives a default state, which the caller cannot tell from a real answer.
    if (!controls_->getChannel(ch, &view, sizeof view)) return SimChannelState();
    return StateOf(view);
}

// Empties the library's queue, oldest first, reusing one view for each notice. A notice is handed
// out once, so a second reader would miss what the first took. A refused view size also ends the
// loop and looks like an empty queue.
std::vector<BoardNotice> LibraryBoardWorld::TakeNotices()
{
    std::vector<BoardNotice> notices;
    SimNoticeView view{};
    while (controls_->takeNotice(&view, sizeof view)) notices.push_back(NoticeOf(view));
    return notices;
}

}  // namespace switchboard
