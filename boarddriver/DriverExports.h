#pragma once

// The board's driver library, ONDRELDRV.dll, as it is called: the signature of every operation
// and the number it is exported under (the library exports by number only, without names).
//
// Calling convention: nobody has told us which one the library uses. The types below say
// __stdcall, the usual choice for a 32-bit library of this kind, but a 32-bit GCC build does not
// rely on it: every call goes through StackKeepingCall (DriverCall.h), which takes either
// convention. On 64-bit Windows there is a single convention and the compilers ignore
// __stdcall, so one declaration serves both. A process loads only a library of its own bitness.
//
// Arguments and results are 32-bit ints or addresses; texts are zero-terminated GBK (code page
// 936); buffers belong to the caller. The list of numbers is also read elsewhere (the board
// check lists it), so this header builds on every system.

#include <cstdint>

#if defined(_WIN32)
#define SWITCHBOARD_DRIVER_CALL __stdcall
#else
#define SWITCHBOARD_DRIVER_CALL
#endif

namespace switchboard::driver_exports {

using OpenFunction = int(SWITCHBOARD_DRIVER_CALL*)(const char*, const char*);
using ErrorTextFunction = int(SWITCHBOARD_DRIVER_CALL*)(char* buffer, int size);
using ChannelCountFunction = int(SWITCHBOARD_DRIVER_CALL*)(std::int16_t* count);
using NoArgumentFunction = int(SWITCHBOARD_DRIVER_CALL*)();
using ChannelFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch);
using ChannelValueFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, int value);
using TwoValueFunction = int(SWITCHBOARD_DRIVER_CALL*)(int a, int b);
using DtmfFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, char* buffer, int a, int b);
using CallerIdFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, char* buffer, int size);
using PlayFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, int a, int b,
                                                       int c);
using QueuePlayFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, int a, int b);
using RecordFileFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* path, const char* text,
                                                         int a, int b, int c, int d);
using StartToneFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, int a, int b, int c);
using RingStationFunction = int(SWITCHBOARD_DRIVER_CALL*)(int ch, const char* callerText);
using ConnectFunction = int(SWITCHBOARD_DRIVER_CALL*)(int station, int stationMode, int other,
                                                      int otherMode);
using DialOutFunction = int(SWITCHBOARD_DRIVER_CALL*)(int trunk, const char* digits,
                                                      const char* callingNumber, int a, int b);

// Every operation with its export number: X(number, name, member of DriverExports, type).
// The one list of the numbers: the binding binds by it, and the simulated board's library is
// exported by it (its .def file is written from these lines when the build is configured, so
// they keep this form, one operation a line).
// clang-format off
#define SWITCHBOARD_DRIVER_OPERATIONS(X) \
    X(1, DrvOpen, open, OpenFunction) \
    X(2, DrvClose, close, NoArgumentFunction) \
    X(3, DrvGetChannelCount, getChannelCount, ChannelCountFunction) \
    X(5, DrvGetChannelType, getChannelType, ChannelFunction) \
    X(6, DrvGetDtmf, getDtmf, DtmfFunction) \
    X(7, DrvClearDtmf, clearDtmf, ChannelFunction) \
    X(14, DrvStopTone, stopTone, ChannelFunction) \
    X(15, DrvStartTone, startTone, StartToneFunction) \
    X(19, DrvReleaseCount, releaseCount, ChannelFunction) \
    X(22, DrvOffHook, offHook, ChannelFunction) \
    X(23, DrvOnHook, onHook, ChannelFunction) \
    X(24, DrvLineState, lineState, ChannelFunction) \
    X(26, DrvIsRinging, isRinging, ChannelFunction) \
    X(41, DrvLineVoltage, lineVoltage, ChannelFunction) \
    X(43, DrvGetCallerId, getCallerId, CallerIdFunction) \
    X(49, DrvIsRecording, isRecording, ChannelFunction) \
    X(50, DrvStopRecord, stopRecord, ChannelFunction) \
    X(53, DrvRecordTime, recordTime, ChannelFunction) \
    X(54, DrvRecordBytes, recordBytes, ChannelFunction) \
    X(60, DrvPlayFile, playFile, PlayFileFunction) \
    X(61, DrvPlayBytes, playBytes, ChannelFunction) \
    X(62, DrvPlayTime, playTime, ChannelFunction) \
    X(63, DrvIsPlaying, isPlaying, ChannelFunction) \
    X(70, DrvStopPlay, stopPlay, ChannelFunction) \
    X(71, DrvQueuePlayFile, queuePlayFile, QueuePlayFileFunction) \
    X(72, DrvClearPlayQueue, clearPlayQueue, ChannelFunction) \
    X(76, DrvGetErrorText, getErrorText, ErrorTextFunction) \
    X(81, DrvRingDone, ringDone, ChannelFunction) \
    X(84, DrvBoardSetup, boardSetup, TwoValueFunction) \
    X(85, DrvChannelSetupA, channelSetupA, ChannelValueFunction) \
    X(86, DrvRecordFile, recordFile, RecordFileFunction) \
    X(96, DrvConnect, connect, ConnectFunction) \
    X(97, DrvDisconnect, disconnect, ChannelFunction) \
    X(101, DrvDialOut, dialOut, DialOutFunction) \
    X(129, DrvTrunkSetup, trunkSetup, ChannelValueFunction) \
    X(130, DrvChannelSetupB, channelSetupB, ChannelValueFunction) \
    X(131, DrvPlayQueue, playQueue, ChannelFunction) \
    X(132, DrvSignalCount, signalCount, ChannelFunction) \
    X(159, DrvStopRing, stopRing, ChannelFunction) \
    X(160, DrvIsOffHook, isOffHook, ChannelFunction) \
    X(172, DrvStationSetup, stationSetup, ChannelValueFunction) \
    X(202, DrvRingStation, ringStation, RingStationFunction)
// clang-format on

// Export numbers: kDrvOpen and so on.
#define SWITCHBOARD_EXPORT_NUMBER(number, name, member, type) inline constexpr int k##name = number;
SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_EXPORT_NUMBER)
#undef SWITCHBOARD_EXPORT_NUMBER

// The bound entry points; a null member is an export that is not bound.
struct DriverExports {
#define SWITCHBOARD_EXPORT_MEMBER(number, name, member, type) type member = nullptr;
    SWITCHBOARD_DRIVER_OPERATIONS(SWITCHBOARD_EXPORT_MEMBER)
#undef SWITCHBOARD_EXPORT_MEMBER
};

}  // namespace switchboard::driver_exports
