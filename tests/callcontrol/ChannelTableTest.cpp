/*
 * Checks the pure lookups behind the channel table, with no board, driver or clock: state and type
 * codes to list text, state codes to names, which types are polled, and keyed digits to a number.
 * The tests share no state and can run in any order. Each goes past the last valid code or length,
 * so the fallback is pinned as firmly as the known values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "callcontrol/ChannelTable.h"
#include "callcontrol/ExtensionNumber.h"

namespace switchboard {
namespace {

TEST(StateDisplayText, GivesEveryStateItsTextAndUndefinedAbove20)
{
    // The position is the state code, so order matters. Codes 0 and 13 share one text, so the
    // display text can't identify a state.
    const char* const expected[] = {
        "空闲",       "断线",         "播放欢迎词", "播放提示音", "等待按键选择", "等待录音开始",
        "播放留言",   "录制留言",     "播放结束语", "拨分机号",   "等待分机应答", "外线通话中",
        "外线回铃",   "空闲",         "内线外拨中", "拨打外线中", "内线振铃",     "内线回铃",
        "内线通话中", "内线拨打分机", "内线挂起",
    };
    for (std::uint16_t code = 0; code <= 20; ++code)
        EXPECT_STREQ(StateDisplayText(code), expected[code]) << "state " << code;
    for (std::uint16_t code : {21, 22, 255, 65535}) EXPECT_STREQ(StateDisplayText(code), "未定义");
}

// The names match the codes they stand for, so a script or a trace names the state it means.
TEST(StateName, NamesEveryStateAfterItsCode)
{
    EXPECT_STREQ(StateName(CallState::TrunkIdle), "TrunkIdle");
    EXPECT_STREQ(StateName(CallState::AwaitExtensionAnswer), "AwaitExtensionAnswer");
    EXPECT_STREQ(StateName(CallState::StationIdle), "StationIdle");
    EXPECT_STREQ(StateName(CallState::AwaitHangup), "AwaitHangup");
    // The set collapses duplicates. StateMapTest turns a name back into the first code that bears
    // it, so a shared name would hide the higher code.
    std::set<std::string> names;
    for (std::uint16_t code = 0; code <= 20; ++code) names.insert(StateName(code));
    EXPECT_EQ(names.size(), 21u) << "no two states share a name";
    for (std::uint16_t code : {21, 65535}) EXPECT_STREQ(StateName(code), "undefined");
}

// Codes above 255 show that the full 16 bits count: cut to a byte, 256 would read as 0 and 65535
// as 255, both known types.
TEST(TypeDisplayText, NamesKnownTypesAndCallsTheRestUnknown)
{
    struct Case {
        std::uint16_t code;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0, "模拟录音"}, {1, "模拟坐席"}, {2, "模拟外线"}, {3, "数字通道"}, {7, "数字通道"},
        {255, "没有安装"}, {8, "未知"}, {254, "未知"}, {256, "未知"}, {65535, "未知"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_STREQ(TypeDisplayText(c.code), c.text) << c.code;
}

TEST(ChannelTypes, OnlyStationsAndTrunksArePolled)
{
    // Running past 255 catches narrowing too: 257 cut to a byte would pass as type 1.
    for (int code = 0; code < 300; ++code) {
        const bool polled = code >= 1 && code <= 7;
        EXPECT_EQ(IsPolledType(static_cast<std::uint16_t>(code)), polled) << code;
    }
}

// Reading stops at the first non-digit, so "2001*5" gives 2001 and "*2001" gives 0, the same as no
// keys.
TEST(ExtensionNumberValue, ReadsLeadingDigitsOfTheFirst21Characters)
{
    struct Case {
        const char* keyed;
        std::int64_t value;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0}, {"#", 0}, {"*2001", 0}, {"2001", 2001}, {"02001", 2001}, {"2001*5", 2001},
        {"67537", 67537}, {"123456789012345678#", 123456789012345678},
        // The 22nd character is not looked at.
        {"0000000000000000000012", 1},
        // 21 characters of digits overflow 64 bits: saturated, so they match nothing.
        {"999999999999999999999", INT64_MAX},
        {"9999999999999999999999999999999999999999", INT64_MAX},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ExtensionNumberValue(c.keyed), c.value) << c.keyed;
}

}  // namespace
}  // namespace switchboard
