#pragma once

// The board's own driver library, ONDRELDRV.dll, loaded from the program folder and called by
// export number. Windows builds only.

#include <string>
#include <vector>

#include "boarddriver/BoardDriver.h"
#include "boarddriver/DriverExports.h"
#include "boarddriver/LibraryProblem.h"

namespace switchboard {

// DrvOpen loads <programFolder>\ONDRELDRV.dll by its full path (never through the DLL search
// path), binds every operation by its export number and then opens the board. When the library
// cannot be used (missing, of the other bitness, not a DLL, lacking an export), DrvOpen fails and
// DrvGetErrorText says why and what to do, cut to its buffer (Problem() has the whole text); the
// other operations then return kNotAvailable without calling anything. Texts are converted
// between the program's UTF-8 and the library's GBK on the way in and out. On 32-bit Windows
// every call takes the library's calling convention as it comes (StackKeepingCall.h).
class DllBoardDriver : public BoardDriver {
public:
    static constexpr const wchar_t* kLibraryName = L"ONDRELDRV.dll";
    static constexpr int kNotAvailable = -1;

    // An operation the program calls, and whether the library exports it.
    struct ExportPresence {
        int number;
        const char* name;
        bool present;
    };

    // What the calls so far showed of the library's calling convention: over the calls with
    // arguments, how the library left the stack. Counted only where the calls go through
    // StackKeepingCall (32-bit GCC builds).
    struct ConventionSeen {
        int calleePopped = 0;    // it took the arguments off itself: __stdcall
        int callerPopped = 0;    // it left them to the program: __cdecl
        int otherAmount = 0;     // it took another amount: its operation has other arguments
        std::string firstOther;  // UTF-8, the first of those: which, and how many bytes
    };

    explicit DllBoardDriver(std::wstring programFolder);
    ~DllBoardDriver() override;
    DllBoardDriver(const DllBoardDriver&) = delete;
    DllBoardDriver& operator=(const DllBoardDriver&) = delete;

    // Loads the library and binds every operation without opening the board, as DrvOpen does
    // first when needed. False when the library cannot be used; Problem() then says why.
    bool Load();
    // Why the library cannot be used, in full; problem None once it is loaded and bound.
    const LibraryLoadFailure& Problem() const { return problem_; }
    // Every operation the program calls, in the order of DriverExports.h, with whether the
    // library read last exports it; empty when no library could be read.
    const std::vector<ExportPresence>& Exports() const { return presence_; }
    const ConventionSeen& Convention() const { return convention_; }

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
    bool BindExports();
    void Unload();
    // Calls a bound entry point, or answers kNotAvailable when it is not bound.
    template <typename Function, typename... Arguments>
    int Call(Function function, Arguments... arguments);
    void NoteStackUse(void (*function)(), int pushed, int popped);

    std::wstring programFolder_;
    void* module_ = nullptr;  // the library's HMODULE; kept out of this header's includes
    driver_exports::DriverExports exports_;
    LibraryLoadFailure problem_;
    std::vector<ExportPresence> presence_;
    ConventionSeen convention_;
};

}  // namespace switchboard
