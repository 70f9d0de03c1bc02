#include <algorithm>
#include <cstring>

#include "audio/AudioMix.h"
#include "audio/PromptCache.h"
#include "audio/Tones.h"
#include "simboard/SimBoardLine.h"

// Sound: what each party hears and says, rendered sample for sample from the board's time, and
// only for lines someone needs to hear (a recording, a listener). A line's audio is brought up
// to the present before anything that changes it, so the state of a line describes its audio
// from the last change on, and no history is kept.

namespace switchboard {
namespace {

using audio::AudioMix;
using sim::kSamplesPerMs;

bool PartyOnTrunk(OutsideParty party)
{
    return party == OutsideParty::Answered || party == OutsideParty::AnsweredDialOut;
}

// Adds the stretch [from, from + mix size) of `samples`, which begin at sample `start`.
void AddSpan(const std::vector<std::int16_t>& samples, std::int64_t start, std::int64_t end,
             std::int64_t from, AudioMix& mix)
{
    const auto count = static_cast<std::int64_t>(mix.Size());
    end = std::min(end, start + static_cast<std::int64_t>(samples.size()));
    const std::int64_t first = std::max(from, start);
    const std::int64_t last = std::min(from + count, end);
    if (first >= last) return;
    mix.Add(static_cast<std::size_t>(first - from),
            samples.data() + static_cast<std::size_t>(first - start),
            static_cast<std::size_t>(last - first));
}

// A voice said over and over from `start`.
void AddLooped(const std::vector<std::int16_t>& samples, std::int64_t start, std::int64_t from,
               AudioMix& mix)
{
    const auto length = static_cast<std::int64_t>(samples.size());
    const std::int64_t end = from + static_cast<std::int64_t>(mix.Size());
    for (std::int64_t at = std::max(from, start); at < end;) {
        const std::int64_t offset = (at - start) % length;
        const std::int64_t count = std::min(end - at, length - offset);
        mix.Add(static_cast<std::size_t>(at - from),
                samples.data() + static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
        at += count;
    }
}

void AddTone(audio::Tone tone, std::int64_t start, std::int64_t from, AudioMix& mix)
{
    if (audio::RenderTone(tone, from - start, mix.Size(), mix.Scratch()))
        mix.Add(0, mix.Scratch(), mix.Size());
}

}  // namespace

// What the party on `ch` hears: its own line's playback and tone, and what the party of the
// line joined to it says.
void SimBoard::AddHeard(int ch, std::int64_t from, AudioMix& mix)
{
    const Line& line = At(ch);
    const bool onLine = IsStation(ch) ? line.offHook : IsTrunk(ch) && PartyOnTrunk(line.party);
    if (line.cut || !onLine) return;
    if (line.playAudio) {
        AddSpan(*line.playAudio, line.playStartMs * kSamplesPerMs, line.playEndMs * kSamplesPerMs,
                from, mix);
    }
    if (line.tone) AddTone(audio::Tone::Signal, line.toneStartMs * kSamplesPerMs, from, mix);
    if (line.connectedTo >= 0) AddSaid(line.connectedTo, from, mix);
}

// What the line brings from its party: the voice and keys of a party on the line, or, on a
// trunk, what its far end sends before the answer and after hanging up.
void SimBoard::AddSaid(int ch, std::int64_t from, AudioMix& mix)
{
    const Line& line = At(ch);
    if (line.cut) return;
    if (IsTrunk(ch) && line.party == OutsideParty::Dialled) {
        AddTone(audio::Tone::RingBack, line.dialledAtMs * kSamplesPerMs, from, mix);
        return;
    }
    if (IsTrunk(ch) && line.party == OutsideParty::HungUp) {
        AddTone(audio::Tone::Signal, line.hangupAtMs * kSamplesPerMs, from, mix);
        return;
    }
    const bool onLine = IsStation(ch) ? line.offHook : IsTrunk(ch) && PartyOnTrunk(line.party);
    if (!onLine) return;
    if (line.liveVoice) {
        const std::int64_t first = std::max(from, line.liveStart);
        const std::int64_t last =
            std::min(from + static_cast<std::int64_t>(mix.Size()),
                     line.liveStart + static_cast<std::int64_t>(line.live.size()));
        if (first < last) {
            const auto begin = line.live.begin() + (first - line.liveStart);
            std::copy(begin, begin + (last - first), mix.Scratch());
            mix.Add(static_cast<std::size_t>(first - from), mix.Scratch(),
                    static_cast<std::size_t>(last - first));
        }
    } else if (line.voice) {
        AddLooped(*line.voice, line.voiceStartMs * kSamplesPerMs, from, mix);
    }
    for (const Line::KeyTone& key : line.keyTones) {
        if (audio::RenderKeyTone(key.key, from - key.start, mix.Size(), mix.Scratch()))
            mix.Add(0, mix.Scratch(), mix.Size());
    }
}

void SimBoard::RenderHearing(int ch, std::int64_t toMs)
{
    Line::Hearing* hearing = At(ch).hearing.get();
    if (hearing == nullptr) return;
    const std::int64_t target = toMs * kSamplesPerMs;
    std::vector<std::int16_t>& pending = hearing->pending;
    while (hearing->renderedTo < target) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            target - hearing->renderedTo, static_cast<std::int64_t>(AudioMix::kMaxSamples)));
        mix_->Reset(count);
        AddHeard(ch, hearing->renderedTo, *mix_);
        if (mix_->Silent()) {
            pending.insert(pending.end(), count, 0);
        } else {
            const std::int16_t* samples = mix_->Samples();
            pending.insert(pending.end(), samples, samples + count);
        }
        hearing->renderedTo += static_cast<std::int64_t>(count);
    }
    const auto kept = static_cast<std::size_t>(kMaxUntakenHeardMs * kSamplesPerMs);
    if (pending.size() > kept)
        pending.erase(pending.begin(),
                      pending.begin() + static_cast<std::ptrdiff_t>(pending.size() - kept));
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
    const int partner = At(ch).connectedTo;
    if (partner >= 0) RenderOwnAudio(partner, nowMs_);
}

void SimBoard::DecodePlayback(Line& line)
{
    if (line.playAudio || line.playKey.empty() || nowMs_ >= line.playEndMs) return;
    line.playAudio = prompts_->SamplesFor(line.playKey);
}

bool SimBoard::StartHearing(int ch)
{
    if (!InRange(ch)) return false;
    Line& line = At(ch);
    line.hearing = std::make_unique<Line::Hearing>();
    line.hearing->renderedTo = nowMs_ * kSamplesPerMs;
    DecodePlayback(line);
    return true;
}

void SimBoard::StopHearing(int ch)
{
    if (InRange(ch)) At(ch).hearing.reset();
}

std::size_t SimBoard::TakeHeard(int ch, std::int16_t* buffer, std::size_t size)
{
    if (!InRange(ch) || buffer == nullptr || !At(ch).hearing) return 0;
    RenderHearing(ch, nowMs_);
    std::vector<std::int16_t>& pending = At(ch).hearing->pending;
    const std::size_t count = std::min(size, pending.size());
    std::copy(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count), buffer);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

bool SimBoard::SayLive(int ch, const std::int16_t* samples, std::size_t count)
{
    if (!InRange(ch) || (samples == nullptr && count > 0)) return false;
    FlushAround(ch);
    Line& line = At(ch);
    const std::int64_t now = nowMs_ * kSamplesPerMs;
    if (!line.liveVoice) {
        line.liveVoice = true;
        line.voice.reset();
        line.voicePath.clear();
        line.live.clear();
        line.liveStart = now;
    }
    // What was said before now has been heard by everyone who hears this line.
    const std::int64_t spoken = std::clamp<std::int64_t>(
        now - line.liveStart, 0, static_cast<std::int64_t>(line.live.size()));
    line.live.erase(line.live.begin(), line.live.begin() + spoken);
    line.liveStart += spoken;
    if (line.live.empty()) line.liveStart = std::max(line.liveStart, now);
    const std::int64_t room = now + kLiveVoiceLeadMs * kSamplesPerMs - line.liveStart -
                              static_cast<std::int64_t>(line.live.size());
    const auto taken = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(count)));
    line.live.insert(line.live.end(), samples, samples + taken);
    return true;
}

}  // namespace switchboard
