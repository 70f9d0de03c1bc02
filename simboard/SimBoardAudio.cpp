#include <algorithm>
#include <cstring>

#include "audio/AudioMix.h"
#include "simboard/SimLine.h"

// Sound: what each party hears and says, rendered sample for sample from the board's time, and
// only for lines someone needs to hear (a recording, a listener). A line's audio is brought up
// to the present before anything that changes it, so the state of a line describes its audio
// from the last change on, and no history is kept.

namespace switchboard {

using audio::AudioMix;
using sim::kSamplesPerMs;

// What the party on `ch` hears: its own line's playback and tone, and what the party of the
// line joined to it says.
void SimBoard::AddHeard(int ch, std::int64_t from, AudioMix& mix)
{
    const SimLine& line = At(ch);
    if (!line.PartyOnLine()) return;
    line.AddPlayedSound(from, mix);
    if (line.ConnectedTo() >= 0) At(line.ConnectedTo()).AddSaid(from, mix);
}

void SimBoard::RenderHearing(int ch, std::int64_t toMs)
{
    SimLine& line = At(ch);
    if (!line.IsHeard()) return;
    const std::int64_t target = toMs * kSamplesPerMs;
    while (line.HeardTo() < target) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            target - line.HeardTo(), static_cast<std::int64_t>(AudioMix::kMaxSamples)));
        mix_->Reset(count);
        AddHeard(ch, line.HeardTo(), *mix_);
        line.KeepHeard(*mix_);
    }
    line.DropOldestUntakenHeard();
}

void SimBoard::RenderOwnAudio(int ch, std::int64_t toMs)
{
    RenderRecording(ch, toMs);
    RenderHearing(ch, toMs);
}

// Audio already heard on a line, and on the line joined to it, is rendered before what it
// carries changes.
void SimBoard::FlushAround(int ch)
{
    RenderOwnAudio(ch, nowMs_);
    const int partner = At(ch).ConnectedTo();
    if (partner >= 0) RenderOwnAudio(partner, nowMs_);
}

bool SimBoard::StartHearing(int ch)
{
    if (!InRange(ch)) return false;
    SimLine& line = At(ch);
    line.StartHearing(nowMs_);
    DecodePlayback(line);
    return true;
}

void SimBoard::StopHearing(int ch)
{
    if (InRange(ch)) At(ch).StopHearing();
}

std::size_t SimBoard::TakeHeard(int ch, std::int16_t* buffer, std::size_t size)
{
    if (!InRange(ch) || buffer == nullptr || !At(ch).IsHeard()) return 0;
    RenderHearing(ch, nowMs_);
    return At(ch).TakeHeard(buffer, size);
}

bool SimBoard::SayLive(int ch, const std::int16_t* samples, std::size_t count)
{
    if (!InRange(ch) || (samples == nullptr && count > 0)) return false;
    FlushAround(ch);
    At(ch).SayLive(samples, count, nowMs_);
    return true;
}

}  // namespace switchboard
