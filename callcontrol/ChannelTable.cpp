#include "callcontrol/ChannelTable.h"

namespace switchboard {

const char* StateDisplayText(std::uint16_t code)
{
    static const char* const texts[] = {
        "空闲",          // TrunkIdle
        "断线",          // LineLost
        "播放欢迎词",    // PlayWelcome
        "播放提示音",    // PlayPrompt
        "等待按键选择",  // AwaitChoice
        "等待录音开始",  // AwaitRecordStart
        "播放留言",      // PlayMessage
        "录制留言",      // RecordMessage
        "播放结束语",    // PlayGoodbye
        "拨分机号",      // EnterExtension
        "等待分机应答",  // AwaitExtensionAnswer
        "外线通话中",    // TrunkTalk
        "外线回铃",      // TrunkRingback
        "空闲",          // StationIdle
        "内线外拨中",    // StationOffHook
        "拨打外线中",    // DialingOut
        "内线振铃",      // StationRinging
        "内线回铃",      // StationRingback
        "内线通话中",    // StationTalk
        "内线拨打分机",  // DialingExtension
        "内线挂起",      // AwaitHangup
    };
    if (code < sizeof texts / sizeof texts[0]) return texts[code];
    return "未定义";
}

const char* TypeDisplayText(std::uint16_t code)
{
    if (code == TypeRecording) return "模拟录音";
    if (code == TypeStation) return "模拟坐席";
    if (code == TypeTrunk) return "模拟外线";
    if (code >= TypeDigital && code <= TypeDigitalLast) return "数字通道";
    if (code == TypeAbsent) return "没有安装";
    return "未知";
}

}  // namespace switchboard
