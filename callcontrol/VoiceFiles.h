#pragma once

// Every prompt and recording path, exactly as the program hands it to the driver. The paths are
// relative to the program folder, which is the current directory while the board runs; the
// prompts live two folders up, in demowav.
namespace switchboard::voice {

inline constexpr const char* Welcome = "..\\..\\demowav\\welcome.wav";
inline constexpr const char* Select = "..\\..\\demowav\\select.wav";
inline constexpr const char* Byebye = "..\\..\\demowav\\Byebye.voc";
inline constexpr const char* Timeout = "..\\..\\demowav\\timeout.wav";
inline constexpr const char* RecordOffer = "..\\..\\demowav\\reclvword.wav";
inline constexpr const char* EnterCode = "..\\..\\demowav\\entercode.wav";
inline constexpr const char* NoUser = "..\\..\\demowav\\nouser.wav";
inline constexpr const char* Busy = "..\\..\\demowav\\busy.wav";
inline constexpr const char* NoAnswer = "..\\..\\demowav\\noan.wav";
inline constexpr const char* DialOutBusy = "..\\..\\demowav\\dialoutbusy.wav";
inline constexpr const char* NoUserStation = "..\\..\\demowav\\nouser1.wav";
inline constexpr const char* Switchover = "switchover.wav";
inline constexpr const char* Background = "background.wav";
// Every prompt above, for whoever must find them all readable or keep them as they are.
// clang-format off
inline constexpr const char* Prompts[] = {
    Welcome, Select, Byebye, Timeout, RecordOffer, EnterCode, NoUser, Busy, NoAnswer,
    DialOutBusy, NoUserStation, Switchover, Background,
};
// clang-format on

// The one voice message for all trunks, and the per-extension recording ("%d": the extension).
inline constexpr const char* Message = ".\\test.voc";
inline constexpr const char* ExtensionRecordingFormat = ".\\UserCh%d.wav";

}  // namespace switchboard::voice
