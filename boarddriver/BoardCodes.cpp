/*
 * Maps a channel type code to a string literal, so the caller has nothing to free.
 */
#include "boarddriver/BoardCodes.h"

namespace switchboard {

const char* TypeDisplayText(std::uint16_t code)
{
    if (code == TypeRecording) return "模拟录音";
    if (code == TypeStation) return "模拟坐席";
    if (code == TypeTrunk) return "模拟外线";
    // Codes 3 to 7 share this text; 8 falls through to 未知.
    if (code >= TypeDigital && code <= TypeDigitalLast) return "数字通道";
    if (code == TypeAbsent) return "没有安装";
    return "未知";
}

}  // namespace switchboard
