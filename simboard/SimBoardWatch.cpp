#include "boarddriver/BoardCodes.h"
#include "simboard/SimBoardLine.h"

// What a program that checks the board's work sees of it: a cheap look at a channel, and the
// reports of recordings as they end.

namespace switchboard {

SimLineView SimBoard::View(int ch) const
{
    SimLineView view;
    if (!InRange(ch)) return view;
    // Read straight off the line: a soak looks at every channel at every poll.
    const Line& line = *lines_[static_cast<std::size_t>(ch)];
    const auto type = static_cast<std::uint16_t>(line.type);
    view.type = line.type;
    view.cut = line.cut;
    view.offHook = line.offHook && !line.cut;
    view.ringing = IsStationType(type) ? line.ringing
                                       : IsTrunkType(type) && line.party == OutsideParty::RingingIn;
    view.tone = line.tone;
    view.playing = nowMs_ < line.playEndMs;
    if (view.playing) view.playingPath = line.playPath;
    view.recording = line.recordFile != nullptr;
    if (view.recording) view.recordingPath = line.recordPath;
    view.connectedTo = line.connectedTo;
    view.party = line.party;
    return view;
}

void SimBoard::ReportRecordingFinished(int ch, bool inPlace)
{
    const Line& line = At(ch);
    SimFinishedRecording finished;
    finished.channel = ch;
    finished.programPath = line.recordPath;
    finished.filePath = line.recordFile->TargetPath();
    finished.samples = line.samplesWritten;
    finished.inPlace = inPlace;
    listener_->RecordingFinished(finished);
}

}  // namespace switchboard
