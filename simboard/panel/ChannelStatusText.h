#pragma once

#include <string>

#include "simboard/SimBoardWorld.h"

namespace switchboard {

// What a channel's card on the phone panel says about it, one fact a line: the line itself
// (who rings, who answered, what was dialled), then what plays, what records (or which
// recording failed, while none runs) and who it is connected to. UTF-8.
std::string TrunkStatusText(const SimChannelState& channel);
std::string ExtensionStatusText(const SimChannelState& channel);

// What the party on a channel hears right now, for its card: "听到：" and the file playing,
// "信号音", "回铃音" (a dialled far end not answering yet), "忙音" (a far end gone) or
// "通话: 通道 N" (the party of the line joined to it), several joined by "，"; "无" for nothing.
// `joined` is the channel joined to it, when there is one. `callWithoutPath` is the number of
// an extension this one is in a call with, which no speech path joins ("" for none).
std::string HearingText(const SimChannelState& channel, const SimChannelState* joined,
                        const std::string& callWithoutPath);

// What the party on a channel says, for its card: "说：" and the voice file's name, "话筒" (the
// handset's microphone) or "无" (silence).
std::string SayingText(const SimChannelState& channel);

// The channel's failed recording in full, path and reason, for the card's tooltip; "" when
// there is none.
std::string RecordingFailureText(const SimChannelState& channel);

}  // namespace switchboard
