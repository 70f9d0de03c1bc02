// A stand-in for the board's driver library, for the tests of the Windows binding only. It is
// exported by number only (see the .def files) and records every call with the number it was
// exported under and its arguments, texts byte for byte. The tests read the record and set the
// texts and results through the extra exports at the end.
//
// Every operation answers its own export number, except the open, whose result the test sets.
// The export numbers are written here and in the .def files on their own, not taken from the
// program's header, so a wrong number on either side shows.
//
// The operations are __stdcall unless the build says otherwise (STUB_CALL=__cdecl, the 32-bit
// StubDriverCdecl): the binding must take either. The test's own exports are always __stdcall.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#ifndef STUB_CALL
#define STUB_CALL __stdcall
#endif
#define STUB_CONTROL_CALL __stdcall

namespace {

std::string calls;
int openResult = 0;
std::string errorText;
std::string callerId;
bool fillWithoutZero = false;

std::string Text(const char* text)
{
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
}

void Record(int number, const char* name, const std::string& arguments)
{
    calls += std::to_string(number) + " " + name + "(" + arguments + ")\n";
}

std::string Join(std::initializer_list<std::string> parts)
{
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
    return joined;
}

std::string N(int value) { return std::to_string(value); }

int Channel(int number, const char* name, int ch)
{
    Record(number, name, N(ch));
    return number;
}

// Writes `text` as a well-behaved library does: at most `limit` bytes, then a zero. When told to
// misbehave, fills `bytes` bytes with the text repeated and no zero at all.
void WriteText(const std::string& text, char* buffer, std::size_t limit, std::size_t bytes)
{
    if (buffer == nullptr) return;
    if (fillWithoutZero && !text.empty()) {
        for (std::size_t i = 0; i < bytes; ++i) buffer[i] = text[i % text.size()];
        return;
    }
    std::size_t length = std::min(text.size(), limit);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

extern "C" {

int STUB_CALL StubOpen(const char* a, const char* b)
{
    Record(1, "DrvOpen", Join({Text(a), Text(b)}));
    return openResult;
}
int STUB_CALL StubClose()
{
    Record(2, "DrvClose", "");
    return 2;
}
int STUB_CALL StubGetChannelCount(std::int16_t* count)
{
    Record(3, "DrvGetChannelCount", count != nullptr ? "count" : "null");
    if (count != nullptr) *count = 12;
    return 3;
}
int STUB_CALL StubGetChannelType(int ch) { return Channel(5, "DrvGetChannelType", ch); }
int STUB_CALL StubGetDtmf(int ch, char* buffer, int a, int b)
{
    Record(6, "DrvGetDtmf", Join({N(ch), buffer != nullptr ? "buffer" : "null", N(a), N(b)}));
    if (buffer != nullptr) std::memcpy(buffer, "#", 2);
    return 6;
}
int STUB_CALL StubClearDtmf(int ch) { return Channel(7, "DrvClearDtmf", ch); }
int STUB_CALL StubStopTone(int ch) { return Channel(14, "DrvStopTone", ch); }
int STUB_CALL StubStartTone(int ch, int a, int b, int c)
{
    Record(15, "DrvStartTone", Join({N(ch), N(a), N(b), N(c)}));
    return 15;
}
int STUB_CALL StubReleaseCount(int ch) { return Channel(19, "DrvReleaseCount", ch); }
int STUB_CALL StubOffHook(int ch) { return Channel(22, "DrvOffHook", ch); }
int STUB_CALL StubOnHook(int ch) { return Channel(23, "DrvOnHook", ch); }
int STUB_CALL StubLineState(int ch) { return Channel(24, "DrvLineState", ch); }
int STUB_CALL StubIsRinging(int ch) { return Channel(26, "DrvIsRinging", ch); }
int STUB_CALL StubLineVoltage(int ch) { return Channel(41, "DrvLineVoltage", ch); }
int STUB_CALL StubGetCallerId(int ch, char* buffer, int size)
{
    Record(43, "DrvGetCallerId", Join({N(ch), buffer != nullptr ? "buffer" : "null", N(size)}));
    // At most size characters and a zero: the buffer holds size + 1 bytes.
    if (size >= 0) WriteText(callerId, buffer, std::size_t(size), std::size_t(size) + 1);
    return 43;
}
int STUB_CALL StubIsRecording(int ch) { return Channel(49, "DrvIsRecording", ch); }
int STUB_CALL StubStopRecord(int ch) { return Channel(50, "DrvStopRecord", ch); }
int STUB_CALL StubRecordTime(int ch) { return Channel(53, "DrvRecordTime", ch); }
int STUB_CALL StubRecordBytes(int ch) { return Channel(54, "DrvRecordBytes", ch); }
int STUB_CALL StubPlayFile(int ch, const char* path, int a, int b, int c)
{
    Record(60, "DrvPlayFile", Join({N(ch), Text(path), N(a), N(b), N(c)}));
    return 60;
}
int STUB_CALL StubPlayBytes(int ch) { return Channel(61, "DrvPlayBytes", ch); }
int STUB_CALL StubPlayTime(int ch) { return Channel(62, "DrvPlayTime", ch); }
int STUB_CALL StubIsPlaying(int ch) { return Channel(63, "DrvIsPlaying", ch); }
int STUB_CALL StubStopPlay(int ch) { return Channel(70, "DrvStopPlay", ch); }
int STUB_CALL StubQueuePlayFile(int ch, const char* path, int a, int b)
{
    Record(71, "DrvQueuePlayFile", Join({N(ch), Text(path), N(a), N(b)}));
    return 71;
}
int STUB_CALL StubClearPlayQueue(int ch) { return Channel(72, "DrvClearPlayQueue", ch); }
int STUB_CALL StubGetErrorText(char* buffer, int size)
{
    Record(76, "DrvGetErrorText", Join({buffer != nullptr ? "buffer" : "null", N(size)}));
    // At most size - 1 characters and a zero.
    if (size > 0) WriteText(errorText, buffer, std::size_t(size) - 1, std::size_t(size));
    return 76;
}
int STUB_CALL StubRingDone(int ch) { return Channel(81, "DrvRingDone", ch); }
int STUB_CALL StubBoardSetup(int a, int b)
{
    Record(84, "DrvBoardSetup", Join({N(a), N(b)}));
    return 84;
}
int STUB_CALL StubChannelSetupA(int ch, int value)
{
    Record(85, "DrvChannelSetupA", Join({N(ch), N(value)}));
    return 85;
}
int STUB_CALL StubRecordFile(int ch, const char* path, const char* text, int a, int b, int c, int d)
{
    Record(86, "DrvRecordFile", Join({N(ch), Text(path), Text(text), N(a), N(b), N(c), N(d)}));
    return 86;
}
int STUB_CALL StubConnect(int station, int stationMode, int other, int otherMode)
{
    Record(96, "DrvConnect", Join({N(station), N(stationMode), N(other), N(otherMode)}));
    return 96;
}
int STUB_CALL StubDisconnect(int ch) { return Channel(97, "DrvDisconnect", ch); }
int STUB_CALL StubDialOut(int trunk, const char* digits, const char* callingNumber, int a, int b)
{
    Record(101, "DrvDialOut", Join({N(trunk), Text(digits), Text(callingNumber), N(a), N(b)}));
    return 101;
}
int STUB_CALL StubTrunkSetup(int ch, int value)
{
    Record(129, "DrvTrunkSetup", Join({N(ch), N(value)}));
    return 129;
}
int STUB_CALL StubChannelSetupB(int ch, int value)
{
    Record(130, "DrvChannelSetupB", Join({N(ch), N(value)}));
    return 130;
}
int STUB_CALL StubPlayQueue(int ch) { return Channel(131, "DrvPlayQueue", ch); }
int STUB_CALL StubSignalCount(int ch) { return Channel(132, "DrvSignalCount", ch); }
int STUB_CALL StubStopRing(int ch) { return Channel(159, "DrvStopRing", ch); }
int STUB_CALL StubIsOffHook(int ch) { return Channel(160, "DrvIsOffHook", ch); }
int STUB_CALL StubStationSetup(int ch, int value)
{
    Record(172, "DrvStationSetup", Join({N(ch), N(value)}));
    return 172;
}
int STUB_CALL StubRingStation(int ch, const char* callerText)
{
    Record(202, "DrvRingStation", Join({N(ch), Text(callerText)}));
    return 202;
}

// The test's side. Copies the calls recorded so far (one a line) into the buffer, zero-
// terminated, forgets them, and answers their full length.
int STUB_CONTROL_CALL StubTakeCalls(char* buffer, int size)
{
    int length = static_cast<int>(calls.size());
    if (buffer != nullptr && size > 0) {
        std::size_t copied = std::min(calls.size(), std::size_t(size) - 1);
        std::memcpy(buffer, calls.data(), copied);
        buffer[copied] = '\0';
    }
    calls.clear();
    return length;
}
void STUB_CONTROL_CALL StubSetOpenResult(int result) { openResult = result; }
void STUB_CONTROL_CALL StubSetErrorText(const char* text)
{
    errorText = text != nullptr ? text : "";
}
void STUB_CONTROL_CALL StubSetCallerId(const char* text) { callerId = text != nullptr ? text : ""; }
void STUB_CONTROL_CALL StubSetFillWithoutZero(int on) { fillWithoutZero = on != 0; }

}  // extern "C"
