#pragma once

// The board's own driver library, ONDRELDRV.dll, loaded from the program folder and called by
// export number. Windows builds only.

#include <string>

#include "boarddriver/BoardDriver.h"
#include "boarddriver/DriverExports.h"

namespace switchboard {

// DrvOpen loads <programFolder>\ONDRELDRV.dll by its full path (never through the DLL search
// path), binds every operation by its export number and then opens the board. When the library
// or one of its exports is missing, DrvOpen fails and DrvGetErrorText names what is missing;
// the other operations then return kNotAvailable without calling anything. Texts are converted
// between the program's UTF-8 and the library's GBK on the way in and out.
class DllBoardDriver : public BoardDriver {
public:
    static constexpr const wchar_t* kLibraryName = L"ONDRELDRV.dll";
    static constexpr int kNotAvailable = -1;

    explicit DllBoardDriver(std::wstring programFolder);
    ~DllBoardDriver() override;
    DllBoardDriver(const DllBoardDriver&) = delete;
    DllBoardDriver& operator=(const DllBoardDriver&) = delete;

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
    bool LoadLibraryAndBind();
    bool BindExports();
    void Unload();

    std::wstring programFolder_;
    void* module_ = nullptr;  // the library's HMODULE; kept out of this header's includes
    driver_exports::DriverExports exports_;
    std::string loadError_;  // UTF-8; empty when the library is loaded and bound
};

}  // namespace switchboard
