#pragma once

#include <cstdint>
#include <string>

namespace switchboard::traffic {

// The longest the call flows may keep a channel out of its idle state once every party of its
// call has gone, on the simulated board, worked out from the flows' time-outs and from the
// lengths of the prompts that may still have to play (read from the prompt files).
//
// A trunk, from the moment nobody is left on it:
//  - the caller hung up: the board counts the release within its second step (0.8 s), and the next poll
//    of any trunk state hangs up (one poll more when the number entry times out that poll);
//  - the line dropped and came back between two polls, so neither a release nor a lost line was
//    ever seen: the welcome and the menu's way back hang up at the next poll, and a trunk that
//    waits for a choice or an extension number waits out its 15 s time-out (counted from the
//    start of the wait, so at most 15 s from now), then plays the time-out goodbye
//    (timeout.wav, Byebye.voc) and hangs up;
//  - the extension that held it hung up: its next poll lets the trunk go.
// The longest is the goodbye after a time-out, plus a poll for each step.
//
// An extension, once its handset is down: a ring goes on until its 15 s time-out, counted from
// the poll that saw it, and every other state is left at the next poll or the one after.
struct CallBounds {
    std::int64_t trunkMs = 0;
    std::int64_t stationMs = 0;
    std::int64_t goodbyeMs = 0;  // timeout.wav then Byebye.voc, as the board plays them
};

// `promptFolder`: the folder that holds the prompts, as the host spells it.
CallBounds WorkOutCallBounds(const std::string& promptFolder);

}  // namespace switchboard::traffic
