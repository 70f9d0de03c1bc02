#pragma once

#include <array>
#include <cstdint>
#include <string>

// The board's codes (channel types and their texts, line states, the most channels) come with
// this header.
#include "boarddriver/BoardCodes.h"

namespace switchboard {

// Call-state codes: 0 to 12 belong to trunks, 13 to 20 to stations; LineLost to either.
enum CallState : std::uint16_t {
    TrunkIdle = 0,
    LineLost = 1,
    PlayWelcome = 2,
    PlayPrompt = 3,
    AwaitChoice = 4,
    AwaitRecordStart = 5,
    PlayMessage = 6,
    RecordMessage = 7,
    PlayGoodbye = 8,
    EnterExtension = 9,
    AwaitExtensionAnswer = 10,
    TrunkTalk = 11,
    TrunkRingback = 12,
    StationIdle = 13,
    StationOffHook = 14,
    DialingOut = 15,
    StationRinging = 16,
    StationRingback = 17,
    StationTalk = 18,
    DialingExtension = 19,
    AwaitHangup = 20,
};

// A record's line state before the channel's first poll.
inline constexpr std::uint16_t kLineNotRead = 0xFFFF;

struct ChannelRecord {
    std::uint16_t lineState = kLineNotRead;
    int shownVoltage = 0;  // an int: a negative voltage compares equal to itself
    std::uint16_t state = 0;
    std::uint16_t type = 0;
    std::int64_t since = 0;  // whole seconds; start of the current timed wait
    std::string digits, dtmfText, callerId;
    std::uint16_t extension = 0;  // from kFirstExtension up, stations only
    std::int32_t peer = -1;       // the other party's channel; -1: none
};

// Stations are numbered from this one up, in channel order, when the board is started.
constexpr std::uint16_t kFirstExtension = 2000;

struct ChannelTable {
    std::int16_t channelCount = 0;
    std::array<std::uint8_t, kMaxChannels> trunkPool{}, stationPool{};
    int trunkCount = 0, stationCount = 0;  // wide enough for 256 members
    std::array<ChannelRecord, kMaxChannels> records{};
};

const char* StateDisplayText(std::uint16_t code);  // UTF-8; above 20: "未定义"
const char* StateName(std::uint16_t code);         // "TrunkIdle" ... ; above 20: "undefined"

// Only stations and trunks are driven on each tick: recording channels, absent channels and
// types we do not know are left alone.
inline bool IsPolledType(std::uint16_t type) { return IsStationType(type) || IsTrunkType(type); }

}  // namespace switchboard
