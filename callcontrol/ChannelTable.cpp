/*
 * Gives the texts for a call-state code from one table indexed by the code itself, so the rows
 * must keep the order of CallState. Both lookups accept every 16-bit value and fall back to a
 * fixed text past the last row.
 */
#include "callcontrol/ChannelTable.h"

namespace switchboard {

namespace {
// Every call state by its code: the name the code and the scripts use, and the window's text.
struct StateTexts {
    const char* name;
    const char* displayText;
};
constexpr StateTexts kStates[] = {
    {"TrunkIdle", "空闲"},
    {"LineLost", "断线"},
    {"PlayWelcome", "播放欢迎词"},
    {"PlayPrompt", "播放提示音"},
    {"AwaitChoice", "等待按键选择"},
    {"AwaitRecordStart", "等待录音开始"},
    {"PlayMessage", "播放留言"},
    {"RecordMessage", "录制留言"},
    {"PlayGoodbye", "播放结束语"},
    {"EnterExtension", "拨分机号"},
    {"AwaitExtensionAnswer", "等待分机应答"},
    {"TrunkTalk", "外线通话中"},
    {"TrunkRingback", "外线回铃"},
    {"StationIdle", "空闲"},
    {"StationOffHook", "内线外拨中"},
    {"DialingOut", "拨打外线中"},
    {"StationRinging", "内线振铃"},
    {"StationRingback", "内线回铃"},
    {"StationTalk", "内线通话中"},
    {"DialingExtension", "内线拨打分机"},
    {"AwaitHangup", "内线挂起"},
};
// AwaitHangup is 20, so 21 rows are required. Only the count is checked: swapped rows still
// compile, and a new last state must be named here.
static_assert(sizeof kStates / sizeof kStates[0] == CallState::AwaitHangup + 1);
constexpr std::uint16_t kStateCount = sizeof kStates / sizeof kStates[0];
}  // namespace

const char* StateDisplayText(std::uint16_t code)
{
    return code < kStateCount ? kStates[code].displayText : "未定义";
}

const char* StateName(std::uint16_t code)
{
    return code < kStateCount ? kStates[code].name : "undefined";
}

}  // namespace switchboard
