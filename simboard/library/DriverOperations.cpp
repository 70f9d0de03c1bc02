// The driver operations of the simulated board's library, exported by number only (the .def
// file written from boarddriver/DriverExports.h), each with the binding's own signature. Texts
// arrive and leave in GBK, as the real library's do; the board inside speaks UTF-8.
//
// Their calling convention is the binding's declared one (__stdcall on 32-bit), unless the build
// gives SIMBOARD_DRIVER_CALL: the 32-bit build makes a second library with __cdecl operations
// (bin/cdecl/ONDRELDRV.dll), since the real library's convention is not known and the program
// must take either.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "boarddriver/DriverExports.h"
#include "boarddriver/TextConversion.h"
#include "simboard/library/LibraryBoard.h"

#ifndef SIMBOARD_DRIVER_CALL
#define SIMBOARD_DRIVER_CALL SWITCHBOARD_DRIVER_CALL
#define SIMBOARD_BINDING_CONVENTION 1
#endif

namespace {

using switchboard::SimBoard;
using switchboard::library::LibraryBoard;

// A GBK text given to the library, as UTF-8 for the board; a null pointer stays null.
class Utf8Argument {
public:
    explicit Utf8Argument(const char* gbk)
        : isNull_(gbk == nullptr), utf8_(gbk != nullptr ? switchboard::GbkToUtf8(gbk) : "")
    {
    }
    const char* get() const { return isNull_ ? nullptr : utf8_.c_str(); }

private:
    bool isNull_;
    std::string utf8_;
};

template <typename Action>
int OnBoard(Action action)
{
    return LibraryBoard::Instance().Use(action);
}

// The board writes a UTF-8 text of up to `limit` bytes into a scratch buffer; the caller's
// buffer of `capacity` bytes receives it in GBK, cut at a whole character. A character is at
// most one and a half times as long in UTF-8 as in GBK, so twice the limit is room enough.
template <typename Fill>
int WriteGbk(char* buffer, int limit, std::size_t capacity, Fill fill)
{
    std::string scratch(2 * static_cast<std::size_t>(limit) + 1, '\0');
    const int result =
        OnBoard([&](SimBoard& board) { return fill(board, scratch.data(), 2 * limit); });
    scratch.back() = '\0';
    switchboard::CopyGbkCut(scratch.c_str(), buffer, capacity);
    return result;
}

}  // namespace

extern "C" {

int SIMBOARD_DRIVER_CALL DrvOpen(const char* a, const char* b)
{
    return OnBoard([&](SimBoard& board) {
        return board.DrvOpen(Utf8Argument(a).get(), Utf8Argument(b).get());
    });
}

int SIMBOARD_DRIVER_CALL DrvClose()
{
    return OnBoard([](SimBoard& board) { return board.DrvClose(); });
}

int SIMBOARD_DRIVER_CALL DrvGetChannelCount(std::int16_t* count)
{
    return OnBoard([&](SimBoard& board) { return board.DrvGetChannelCount(count); });
}

int SIMBOARD_DRIVER_CALL DrvGetChannelType(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvGetChannelType(ch); });
}

// Keys are ASCII: the buffer goes to the board as it is.
int SIMBOARD_DRIVER_CALL DrvGetDtmf(int ch, char* buffer, int a, int b)
{
    return OnBoard([&](SimBoard& board) { return board.DrvGetDtmf(ch, buffer, a, b); });
}

int SIMBOARD_DRIVER_CALL DrvClearDtmf(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvClearDtmf(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStopTone(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStopTone(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStartTone(int ch, int a, int b, int c)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStartTone(ch, a, b, c); });
}

int SIMBOARD_DRIVER_CALL DrvReleaseCount(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvReleaseCount(ch); });
}

int SIMBOARD_DRIVER_CALL DrvOffHook(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvOffHook(ch); });
}

int SIMBOARD_DRIVER_CALL DrvOnHook(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvOnHook(ch); });
}

int SIMBOARD_DRIVER_CALL DrvLineState(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvLineState(ch); });
}

int SIMBOARD_DRIVER_CALL DrvIsRinging(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvIsRinging(ch); });
}

int SIMBOARD_DRIVER_CALL DrvLineVoltage(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvLineVoltage(ch); });
}

// At most `size` characters and a zero, as the board writes them; the result is the length
// written.
int SIMBOARD_DRIVER_CALL DrvGetCallerId(int ch, char* buffer, int size)
{
    if (buffer == nullptr || size < 0)
        return OnBoard([&](SimBoard& board) { return board.DrvGetCallerId(ch, buffer, size); });
    const int result = WriteGbk(buffer, size, static_cast<std::size_t>(size) + 1,
                                [ch](SimBoard& board, char* scratch, int room) {
                                    return board.DrvGetCallerId(ch, scratch, room);
                                });
    return result > 0 ? static_cast<int>(std::strlen(buffer)) : result;
}

int SIMBOARD_DRIVER_CALL DrvIsRecording(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvIsRecording(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStopRecord(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStopRecord(ch); });
}

int SIMBOARD_DRIVER_CALL DrvRecordTime(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvRecordTime(ch); });
}

int SIMBOARD_DRIVER_CALL DrvRecordBytes(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvRecordBytes(ch); });
}

int SIMBOARD_DRIVER_CALL DrvPlayFile(int ch, const char* path, int a, int b, int c)
{
    return OnBoard(
        [&](SimBoard& board) { return board.DrvPlayFile(ch, Utf8Argument(path).get(), a, b, c); });
}

int SIMBOARD_DRIVER_CALL DrvPlayBytes(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvPlayBytes(ch); });
}

int SIMBOARD_DRIVER_CALL DrvPlayTime(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvPlayTime(ch); });
}

int SIMBOARD_DRIVER_CALL DrvIsPlaying(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvIsPlaying(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStopPlay(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStopPlay(ch); });
}

int SIMBOARD_DRIVER_CALL DrvQueuePlayFile(int ch, const char* path, int a, int b)
{
    return OnBoard([&](SimBoard& board) {
        return board.DrvQueuePlayFile(ch, Utf8Argument(path).get(), a, b);
    });
}

int SIMBOARD_DRIVER_CALL DrvClearPlayQueue(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvClearPlayQueue(ch); });
}

// At most size - 1 characters and a zero.
int SIMBOARD_DRIVER_CALL DrvGetErrorText(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return OnBoard([&](SimBoard& board) { return board.DrvGetErrorText(buffer, size); });
    return WriteGbk(buffer, size, static_cast<std::size_t>(size),
                    [](SimBoard& board, char* scratch, int room) {
                        return board.DrvGetErrorText(scratch, room);
                    });
}

int SIMBOARD_DRIVER_CALL DrvRingDone(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvRingDone(ch); });
}

int SIMBOARD_DRIVER_CALL DrvBoardSetup(int a, int b)
{
    return OnBoard([&](SimBoard& board) { return board.DrvBoardSetup(a, b); });
}

int SIMBOARD_DRIVER_CALL DrvChannelSetupA(int ch, int value)
{
    return OnBoard([&](SimBoard& board) { return board.DrvChannelSetupA(ch, value); });
}

int SIMBOARD_DRIVER_CALL DrvRecordFile(int ch, const char* path, const char* text, int a, int b,
                                       int c, int d)
{
    return OnBoard([&](SimBoard& board) {
        return board.DrvRecordFile(ch, Utf8Argument(path).get(), Utf8Argument(text).get(), a, b, c,
                                   d);
    });
}

int SIMBOARD_DRIVER_CALL DrvConnect(int station, int stationMode, int other, int otherMode)
{
    return OnBoard(
        [&](SimBoard& board) { return board.DrvConnect(station, stationMode, other, otherMode); });
}

int SIMBOARD_DRIVER_CALL DrvDisconnect(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvDisconnect(ch); });
}

int SIMBOARD_DRIVER_CALL DrvDialOut(int trunk, const char* digits, const char* callingNumber, int a,
                                    int b)
{
    return OnBoard([&](SimBoard& board) {
        return board.DrvDialOut(trunk, Utf8Argument(digits).get(),
                                Utf8Argument(callingNumber).get(), a, b);
    });
}

int SIMBOARD_DRIVER_CALL DrvTrunkSetup(int ch, int value)
{
    return OnBoard([&](SimBoard& board) { return board.DrvTrunkSetup(ch, value); });
}

int SIMBOARD_DRIVER_CALL DrvChannelSetupB(int ch, int value)
{
    return OnBoard([&](SimBoard& board) { return board.DrvChannelSetupB(ch, value); });
}

int SIMBOARD_DRIVER_CALL DrvPlayQueue(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvPlayQueue(ch); });
}

int SIMBOARD_DRIVER_CALL DrvSignalCount(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvSignalCount(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStopRing(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStopRing(ch); });
}

int SIMBOARD_DRIVER_CALL DrvIsOffHook(int ch)
{
    return OnBoard([&](SimBoard& board) { return board.DrvIsOffHook(ch); });
}

int SIMBOARD_DRIVER_CALL DrvStationSetup(int ch, int value)
{
    return OnBoard([&](SimBoard& board) { return board.DrvStationSetup(ch, value); });
}

int SIMBOARD_DRIVER_CALL DrvRingStation(int ch, const char* callerText)
{
    return OnBoard(
        [&](SimBoard& board) { return board.DrvRingStation(ch, Utf8Argument(callerText).get()); });
}

}  // extern "C"

// Every operation of the list is defined here, with exactly the type the binding calls it by
// (checked in the build with the binding's convention; the other convention's build compiles
// the same lines).
#if SIMBOARD_BINDING_CONVENTION
#define SWITCHBOARD_CHECK_OPERATION(number, name, member, type)                         \
    static_assert(std::is_same_v<decltype(&::name), switchboard::driver_exports::type>, \
                  #name " does not have the binding's signature");
SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_CHECK_OPERATION)
#undef SWITCHBOARD_CHECK_OPERATION
#endif
