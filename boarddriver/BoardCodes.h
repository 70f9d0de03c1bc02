#pragma once

// The board's own codes and buffer sizes, as its driver reports and takes them. The program, the
// simulated board, its phone panel and the tests all read them from here.

#include <cstdint>

namespace switchboard {

// Channel type codes (DrvGetChannelType, low 16 bits).
inline constexpr std::uint16_t TypeRecording = 0;
inline constexpr std::uint16_t TypeStation = 1;
inline constexpr std::uint16_t TypeTrunk = 2;
inline constexpr std::uint16_t TypeDigital = 3;  // 3 to 7 are digital trunks
inline constexpr std::uint16_t TypeDigitalLast = 7;
inline constexpr std::uint16_t TypeAbsent = 255;

inline bool IsStationType(std::uint16_t type) { return type == TypeStation; }
inline bool IsTrunkType(std::uint16_t type) { return type >= TypeTrunk && type <= TypeDigitalLast; }

// The window's text for a channel type (UTF-8); unknown codes: "未知".
const char* TypeDisplayText(std::uint16_t code);

// A board has at most this many channels; the program's channel table holds as many.
inline constexpr int kMaxChannels = 256;

// Line states (DrvLineState). 1 is not used.
inline constexpr std::uint16_t kLineIdle = 0;
inline constexpr std::uint16_t kLineOffHook = 2;  // trunk answered or seized, handset up
inline constexpr std::uint16_t kLineRinging = 3;
inline constexpr std::uint16_t kLineLost = 4;

// DrvGetDtmf is given no size: its buffer always holds this many bytes.
inline constexpr int kDtmfBufferSize = 33;
// DrvGetCallerId is given this size and writes at most that many characters and a zero, so its
// buffer holds one byte more.
inline constexpr int kCallerIdSize = 32;
// DrvGetErrorText is given a buffer of this many bytes, the zero included.
inline constexpr int kErrorTextSize = 128;

}  // namespace switchboard
