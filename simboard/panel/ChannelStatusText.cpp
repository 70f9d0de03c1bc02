/*
 * Turns one channel's state into the UTF-8 texts its card shows. The trunk and extension status
 * texts each begin with a line of their own and share the activity lines that follow. What the
 * party hears is built separately, and only for a party that is on the line. Nothing here changes
 * the board or keeps state between calls.
 */
#include "simboard/panel/ChannelStatusText.h"

namespace switchboard {

namespace {
// The file name of a path as the program gave it ("..\..\demowav\select.wav" -> "select.wav").
std::string FileName(const std::string& path)
{
    // Whichever slash comes last counts; a path without one is returned whole.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TrunkLine(const SimChannelState& channel)
{
    // A cut line hides whatever the party was doing.
    if (channel.cut) return "线路中断";
    const std::string caller = channel.callerId.empty() ? "无主叫号码" : channel.callerId;
    switch (channel.party) {
    case OutsideParty::RingingIn: return "来电振铃：" + caller;
    case OutsideParty::Answered: return "来电已接听：" + caller;
    case OutsideParty::HungUp: return "对方已挂机（忙音）";
    case OutsideParty::Dialled: return "外拨振铃：" + channel.dialledDigits;
    case OutsideParty::AnsweredDialOut: return "外拨已接通：" + channel.dialledDigits;
    case OutsideParty::None: break;
    }
    // Reached only without an outside party, so the hook alone decides.
    return channel.offHook ? "已占用" : "空闲";
}

std::string ExtensionLine(const SimChannelState& channel)
{
    if (channel.cut) return "线路中断";
    // Ringing is tested before the hook and wins if both are set.
    if (channel.ringing)
        return "振铃：" + (channel.ringText.empty() ? "（无号码）" : channel.ringText);
    if (channel.offHook) return channel.tone ? "已摘机，信号音" : "已摘机";
    return "已挂机";
}

std::string ActivityLines(const SimChannelState& channel)
{
    std::string text = "放音：";
    // The queue count appears only during play: select.wav with two files to follow gives
    // "放音：select.wav（后续 2 个）".
    if (channel.playing) {
        text += FileName(channel.playingPath);
        if (channel.queueRemaining > 0)
            text += "（后续 " + std::to_string(channel.queueRemaining) + " 个）";
    } else {
        text += "无";
    }
    // A running recording hides an earlier failure.
    if (channel.recording) {
        text += "\n录音：" + FileName(channel.recordingPath);
    } else if (!channel.failedRecordingPath.empty()) {
        text += "\n录音失败：" + FileName(channel.failedRecordingPath);
    } else {
        text += "\n录音：无";
    }
    text += "\n连接：";
    // Channel 0 is a valid partner; a negative number means none.
    text += channel.connectedTo >= 0 ? "通道 " + std::to_string(channel.connectedTo) : "无";
    return text;
}
// Type 1 goes by its hook, other types by their party: a dialled party that has not answered hears
// nothing, even with the channel off hook.
bool PartyOnLine(const SimChannelState& channel)
{
    if (channel.cut) return false;
    if (channel.type == 1) return channel.offHook;
    return channel.party == OutsideParty::Answered ||
           channel.party == OutsideParty::AnsweredDialOut;
}
}  // namespace

std::string HearingText(const SimChannelState& channel, const SimChannelState* joined,
                        const std::string& callWithoutPath)
{
    std::string heard;
    auto add = [&heard](const std::string& what) { heard += (heard.empty() ? "" : "，") + what; };
    if (PartyOnLine(channel)) {
        if (channel.playing) add(FileName(channel.playingPath));
        if (channel.tone) add("信号音");
        // With `joined` null, a connected channel adds no text about the far end.
        if (channel.connectedTo >= 0 && joined != nullptr) {
            if (joined->party == OutsideParty::Dialled) {
                add("回铃音");
            } else if (joined->party == OutsideParty::HungUp) {
                add("忙音");
            } else {
                add("通话: 通道 " + std::to_string(channel.connectedTo));
            }
        }
        // Only for a channel without a connection, so it never appears beside a far end's sound.
        if (!callWithoutPath.empty() && channel.connectedTo < 0)
            add("无通话路径（与分机 " + callWithoutPath + " 之间没有连接）");
    }
    return "听到：" + (heard.empty() ? std::string("无") : heard);
}

std::string SayingText(const SimChannelState& channel)
{
    // The microphone takes precedence over a voice file that is still set.
    if (channel.liveVoice) return "说：话筒";
    return "说：" + (channel.voicePath.empty() ? std::string("无") : FileName(channel.voicePath));
}

std::string RecordingFailureText(const SimChannelState& channel)
{
    // The path decides: without one, a reason alone is not shown.
    if (channel.failedRecordingPath.empty()) return {};
    return "录音失败：" + channel.failedRecordingPath + "\n" + channel.failedRecordingReason;
}

std::string TrunkStatusText(const SimChannelState& channel)
{
    return TrunkLine(channel) + "\n" + ActivityLines(channel);
}

std::string ExtensionStatusText(const SimChannelState& channel)
{
    return ExtensionLine(channel) + "\n" + ActivityLines(channel);
}

}  // namespace switchboard
