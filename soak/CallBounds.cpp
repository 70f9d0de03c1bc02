#include "soak/CallBounds.h"

#include <algorithm>

#include "app/ProgramSession.h"
#include "audio/AudioFiles.h"
#include "callcontrol/CallTimeouts.h"
#include "simboard/SimBoardTimings.h"

namespace switchboard::traffic {

namespace {
constexpr std::int64_t kMsPerSecond = 1000;
}  // namespace

CallBounds WorkOutCallBounds(const std::string& promptFolder)
{
    CallBounds bounds;
    bounds.goodbyeMs = audio::ReadAudioInfo(promptFolder + "/timeout.wav").lengthMs +
                       audio::ReadAudioInfo(promptFolder + "/Byebye.voc").lengthMs;
    const std::int64_t released = sim::kSecondReleaseStepMs + 2 * kPollPeriodMs;
    // The menu and the extension number are the waits a trunk may sit out with nobody on it.
    const std::int64_t choiceMs =
        std::max(kMenuTimeoutSeconds, kExtensionEntryTimeoutSeconds) * kMsPerSecond;
    const std::int64_t timedOut = choiceMs + kPollPeriodMs + bounds.goodbyeMs + 2 * kPollPeriodMs;
    bounds.trunkMs = std::max(released, timedOut);
    bounds.stationMs = kRingingTimeoutSeconds * kMsPerSecond + 3 * kPollPeriodMs;
    return bounds;
}

}  // namespace switchboard::traffic
