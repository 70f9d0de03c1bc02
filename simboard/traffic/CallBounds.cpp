/*
 * Works out how long a trunk and a station may stay busy after their call has ended, from fixed
 * time-outs, poll periods and the lengths of the two goodbye prompts. The trunk gets the longer of
 * its two ways out.
 */
#include "simboard/traffic/CallBounds.h"

#include <algorithm>

#include "simboard/AudioFiles.h"
#include "simboard/SimBoardLine.h"

namespace switchboard::traffic {

CallBounds WorkOutCallBounds(const std::string& promptFolder)
{
    CallBounds bounds;
    bounds.goodbyeMs = sim::ReadAudioInfo(promptFolder + "/timeout.wav").lengthMs +
                       sim::ReadAudioInfo(promptFolder + "/Byebye.voc").lengthMs;
    const std::int64_t released = sim::kSecondReleaseStepMs + 2 * kPollMs;
    const std::int64_t timedOut = kChoiceTimeoutMs + kPollMs + bounds.goodbyeMs + 2 * kPollMs;
    bounds.trunkMs = std::max(released, timedOut);
    bounds.stationMs = kRingTimeoutMs + 3 * kPollMs;
    return bounds;
}

}  // namespace switchboard::traffic
