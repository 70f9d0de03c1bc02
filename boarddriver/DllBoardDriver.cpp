#include "boarddriver/DllBoardDriver.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <utility>

#include "boarddriver/DriverLibraryFile.h"
#include "boarddriver/StackKeepingCall.h"
#include "boarddriver/TextConversion.h"

namespace switchboard {
namespace {

using namespace driver_exports;

#if SWITCHBOARD_STACK_KEEPING_CALL
// Every argument is an int or an address, one 32-bit word on the stack.
std::uint32_t Word(int value) { return static_cast<std::uint32_t>(value); }
template <typename Pointee>
std::uint32_t Word(Pointee* address)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

// Keeps the arguments out of the deduction, so they convert to the operation's own types.
template <typename Type>
struct AsGiven {
    using type = Type;
};

struct StackUse {
    int pushed = 0;
    int popped = 0;
};

template <typename... Parameters>
int CallKeepingStack(StackUse& use, int(SWITCHBOARD_DRIVER_CALL* function)(Parameters...),
                     typename AsGiven<Parameters>::type... arguments)
{
    const std::array<std::uint32_t, sizeof...(Parameters)> words{Word(arguments)...};
    use.pushed = static_cast<int>(4 * words.size());
    return StackKeepingCall(reinterpret_cast<void (*)()>(function), words.data(),
                            static_cast<int>(words.size()), &use.popped);
}
#endif

// A UTF-8 text handed to the library in GBK; a null pointer stays null.
class GbkArgument {
public:
    explicit GbkArgument(const char* utf8)
        : isNull_(utf8 == nullptr), gbk_(utf8 != nullptr ? Utf8ToGbk(utf8) : std::string())
    {
    }
    const char* get() const { return isNull_ ? nullptr : gbk_.c_str(); }

private:
    bool isNull_;
    std::string gbk_;
};

// The text that the library wrote into a scratch buffer, up to its first zero, as UTF-8. The
// library cuts a text at its buffer's end, maybe inside a character: that one is dropped.
std::string LibraryTextAsUtf8(const std::string& scratch) { return CutGbkToUtf8(scratch.c_str()); }

HMODULE AsModule(void* module) { return static_cast<HMODULE>(module); }

// Collects the exports that the library lacks, for one clear error text.
class ExportBinder {
public:
    ExportBinder(HMODULE module, std::vector<DllBoardDriver::ExportPresence>& presence)
        : module_(module), presence_(presence)
    {
        presence_.clear();
    }

    template <typename Function>
    void Bind(int number, const char* name, Function& slot)
    {
        FARPROC address = GetProcAddress(module_, MAKEINTRESOURCEA(number));
        presence_.push_back({number, name, address != nullptr});
        if (address == nullptr) {
            if (missingCount_ == 0) firstMissing_ = std::to_string(number) + "（" + name + "）";
            ++missingCount_;
            return;
        }
        // Through the generic function pointer type, which every compiler accepts silently.
        slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }

    bool AllBound() const { return missingCount_ == 0; }

    std::string MissingText() const
    {
        std::string text = "驱动程序库 ONDRELDRV.dll 缺少导出 " + firstMissing_;
        if (missingCount_ > 1) text += "等 " + std::to_string(missingCount_) + " 个";
        return text;
    }

private:
    HMODULE module_;
    std::vector<DllBoardDriver::ExportPresence>& presence_;
    std::string firstMissing_;
    int missingCount_ = 0;
};

}  // namespace

DllBoardDriver::DllBoardDriver(std::wstring programFolder)
    : programFolder_(std::move(programFolder))
{
}

DllBoardDriver::~DllBoardDriver() { Unload(); }

// A later load after a failed one tries the library again (it may have been put in place
// since); a library that is loaded stays loaded.
bool DllBoardDriver::Load()
{
    if (module_ != nullptr) return true;
    std::wstring path = DriverLibraryPath(programFolder_);
    HMODULE module = LoadDriverLibrary(path);
    if (module == nullptr) {
        problem_ = DriverLibraryLoadFailure(path, GetLastError());
        presence_.clear();
        return false;
    }
    module_ = module;
    if (!BindExports()) {
        Unload();
        return false;
    }
    problem_ = {};
    convention_ = {};
    return true;
}

bool DllBoardDriver::BindExports()
{
    ExportBinder binder(AsModule(module_), presence_);
#define SWITCHBOARD_BIND_EXPORT(number, name, member, type) \
    binder.Bind(number, #name, exports_.member);
    SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_BIND_EXPORT)
#undef SWITCHBOARD_BIND_EXPORT
    if (!binder.AllBound()) problem_ = {LibraryProblem::MissingExports, binder.MissingText()};
    return binder.AllBound();
}

void DllBoardDriver::Unload()
{
    // No entry point outlives the library it points into.
    exports_ = {};
    if (module_ != nullptr) FreeLibrary(AsModule(module_));
    module_ = nullptr;
}

template <typename Function, typename... Arguments>
int DllBoardDriver::Call(Function function, Arguments... arguments)
{
    if (function == nullptr) return kNotAvailable;
#if SWITCHBOARD_STACK_KEEPING_CALL
    StackUse use;
    const int result = CallKeepingStack(use, function, arguments...);
    NoteStackUse(reinterpret_cast<void (*)()>(function), use.pushed, use.popped);
    return result;
#else
    return function(arguments...);
#endif
}

// A call without arguments pops nothing either way, and tells nothing.
void DllBoardDriver::NoteStackUse(void (*function)(), int pushed, int popped)
{
    if (pushed == 0) return;
    if (popped == pushed) {
        ++convention_.calleePopped;
    } else if (popped == 0) {
        ++convention_.callerPopped;
    } else if (convention_.otherAmount++ == 0) {
        std::string which = "?";
#define SWITCHBOARD_NAME_EXPORT(number, name, member, type)        \
    if (reinterpret_cast<void (*)()>(exports_.member) == function) \
        which = std::to_string(number) + "（" #name "）";
        SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_NAME_EXPORT)
#undef SWITCHBOARD_NAME_EXPORT
        convention_.firstOther = which + "：程序传入 " + std::to_string(pushed) +
                                 " 字节的参数，库取走 " + std::to_string(popped) + " 字节";
    }
}

// A later open after a failed load tries the library again (it may have been put in place
// since); a library that is loaded stays loaded, and its own open is called again.
int DllBoardDriver::DrvOpen(const char* a, const char* b)
{
    if (!Load()) return kNotAvailable;
    return Call(exports_.open, GbkArgument(a).get(), GbkArgument(b).get());
}

int DllBoardDriver::DrvGetErrorText(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return kNotAvailable;
    if (problem_.problem != LibraryProblem::None) {
        CopyUtf8Cut(problem_.text, buffer, static_cast<std::size_t>(size));
        return 0;
    }
    // The library writes at most size - 1 characters and a zero; the extra byte keeps the
    // scratch text terminated whatever it writes.
    std::string scratch(static_cast<std::size_t>(size) + 1, '\0');
    int result = Call(exports_.getErrorText, scratch.data(), size);
    scratch.back() = '\0';
    CopyUtf8Cut(LibraryTextAsUtf8(scratch), buffer, static_cast<std::size_t>(size));
    return result;
}

int DllBoardDriver::DrvGetChannelCount(std::int16_t* count)
{
    return Call(exports_.getChannelCount, count);
}

int DllBoardDriver::DrvGetChannelType(int ch) { return Call(exports_.getChannelType, ch); }

int DllBoardDriver::DrvStationSetup(int ch, int value)
{
    return Call(exports_.stationSetup, ch, value);
}

int DllBoardDriver::DrvChannelSetupA(int ch, int value)
{
    return Call(exports_.channelSetupA, ch, value);
}

int DllBoardDriver::DrvChannelSetupB(int ch, int value)
{
    return Call(exports_.channelSetupB, ch, value);
}

int DllBoardDriver::DrvBoardSetup(int a, int b) { return Call(exports_.boardSetup, a, b); }

int DllBoardDriver::DrvTrunkSetup(int ch, int value)
{
    return Call(exports_.trunkSetup, ch, value);
}

// The library stays loaded until the driver object goes: only its destructor frees it.
int DllBoardDriver::DrvClose() { return Call(exports_.close); }

int DllBoardDriver::DrvLineState(int ch) { return Call(exports_.lineState, ch); }

int DllBoardDriver::DrvReleaseCount(int ch) { return Call(exports_.releaseCount, ch); }

int DllBoardDriver::DrvSignalCount(int ch) { return Call(exports_.signalCount, ch); }

int DllBoardDriver::DrvOffHook(int ch) { return Call(exports_.offHook, ch); }

int DllBoardDriver::DrvOnHook(int ch) { return Call(exports_.onHook, ch); }

// Keys are ASCII ('0'-'9', '*', '#'): the caller's buffer is handed on as it is.
int DllBoardDriver::DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    return Call(exports_.getDtmf, ch, buffer, a, b);
}

int DllBoardDriver::DrvClearDtmf(int ch) { return Call(exports_.clearDtmf, ch); }

int DllBoardDriver::DrvGetCallerId(int ch, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return kNotAvailable;
    // The library writes at most size characters and a zero, into size + 1 bytes, as does the
    // caller's buffer; one byte more keeps the scratch text terminated whatever it writes.
    std::size_t capacity = static_cast<std::size_t>(size) + 1;
    std::string scratch(capacity + 1, '\0');
    int result = Call(exports_.getCallerId, ch, scratch.data(), size);
    scratch.back() = '\0';
    CopyUtf8Cut(LibraryTextAsUtf8(scratch), buffer, capacity);
    return result;
}

int DllBoardDriver::DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    return Call(exports_.playFile, ch, GbkArgument(path).get(), a, b, c);
}

int DllBoardDriver::DrvClearPlayQueue(int ch) { return Call(exports_.clearPlayQueue, ch); }

int DllBoardDriver::DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    return Call(exports_.queuePlayFile, ch, GbkArgument(path).get(), a, b);
}

int DllBoardDriver::DrvPlayQueue(int ch) { return Call(exports_.playQueue, ch); }

int DllBoardDriver::DrvRecordFile(int ch, const char* path, const char* text, int a, int b, int c,
                                  int d)
{
    return Call(exports_.recordFile, ch, GbkArgument(path).get(), GbkArgument(text).get(), a, b, c,
                d);
}

int DllBoardDriver::DrvStopPlay(int ch) { return Call(exports_.stopPlay, ch); }

int DllBoardDriver::DrvStopRecord(int ch) { return Call(exports_.stopRecord, ch); }

int DllBoardDriver::DrvStopTone(int ch) { return Call(exports_.stopTone, ch); }

int DllBoardDriver::DrvIsPlaying(int ch) { return Call(exports_.isPlaying, ch); }

int DllBoardDriver::DrvIsRecording(int ch) { return Call(exports_.isRecording, ch); }

int DllBoardDriver::DrvIsOffHook(int ch) { return Call(exports_.isOffHook, ch); }

int DllBoardDriver::DrvIsRinging(int ch) { return Call(exports_.isRinging, ch); }

int DllBoardDriver::DrvPlayTime(int ch) { return Call(exports_.playTime, ch); }

int DllBoardDriver::DrvPlayBytes(int ch) { return Call(exports_.playBytes, ch); }

int DllBoardDriver::DrvRecordTime(int ch) { return Call(exports_.recordTime, ch); }

int DllBoardDriver::DrvRecordBytes(int ch) { return Call(exports_.recordBytes, ch); }

int DllBoardDriver::DrvLineVoltage(int ch) { return Call(exports_.lineVoltage, ch); }

int DllBoardDriver::DrvStartTone(int ch, int a, int b, int c)
{
    return Call(exports_.startTone, ch, a, b, c);
}

int DllBoardDriver::DrvRingStation(int ch, const char* callerText)
{
    return Call(exports_.ringStation, ch, GbkArgument(callerText).get());
}

int DllBoardDriver::DrvStopRing(int ch) { return Call(exports_.stopRing, ch); }

int DllBoardDriver::DrvRingDone(int ch) { return Call(exports_.ringDone, ch); }

int DllBoardDriver::DrvConnect(int station, int stationMode, int other, int otherMode)
{
    return Call(exports_.connect, station, stationMode, other, otherMode);
}

int DllBoardDriver::DrvDisconnect(int ch) { return Call(exports_.disconnect, ch); }

int DllBoardDriver::DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a,
                               int b)
{
    return Call(exports_.dialOut, trunk, GbkArgument(digits).get(),
                GbkArgument(callingNumber).get(), a, b);
}

}  // namespace switchboard
