#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "boarddriver/DriverCallText.h"

namespace switchboard::testing {

// Driver calls in the order the program made them, each written as DriverCallText writes it
// (and as the runner's --trace prints it after the time): DrvPlayFile(0,"..\..\demowav\...",...).
using Calls = std::vector<std::string>;

// Calls are picked by how their text starts: an operation's name ("DrvPlayFile"), or a name and
// its first arguments ("DrvStopPlay(3", "DrvLineState(0)").
using CallStarts = std::vector<std::string_view>;

// The calls that start with one of `starts`, in order.
Calls Only(const Calls& calls, const CallStarts& starts);
// The calls that start with none of `starts`, in order.
Calls Without(const Calls& calls, const CallStarts& starts);

// The questions the pass and the list ask of a line whatever happens: leave them out to see what
// the program did.
inline const CallStarts kPolls{
    "DrvLineState(",   "DrvReleaseCount(", "DrvSignalCount(", "DrvIsPlaying(",
    "DrvIsRecording(", "DrvIsOffHook(",    "DrvIsRinging(",   "DrvPlayTime(",
    "DrvPlayBytes(",   "DrvRecordTime(",   "DrvRecordBytes(", "DrvLineVoltage(",
};
// The key reads: every handler of a call in progress reads one key a tick.
inline const CallStarts kKeyReads{"DrvGetDtmf("};

// `calls` followed by `more`.
Calls Then(Calls calls, const Calls& more);

// The prompt calls of the call flows, with the paths of callcontrol/VoiceFiles.h:
// PlayFileCall(0, voice::Welcome) is DrvPlayFile(0,"..\..\demowav\welcome.wav",-1,0,0).
inline std::string PlayFileCall(int ch, const char* path)
{
    return DriverCallText("DrvPlayFile", {ch, path, -1, 0, 0});
}
inline std::string QueuePlayFileCall(int ch, const char* path)
{
    return DriverCallText("DrvQueuePlayFile", {ch, path, -1, 0});
}

}  // namespace switchboard::testing
