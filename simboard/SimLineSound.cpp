/*
 * Renders a line's sound for a stretch of time into an AudioMix, and keeps what a listener has yet
 * to take. Positions are absolute sample counts: millisecond times are multiplied by
 * kSamplesPerMs, and `from` is the position of the mix's first sample. Calls that start a tone, a
 * voice or keys only set state, which AddPlayedSound and AddSaid later read without changing the
 * line. Heard sound needs StartHearing first; KeepHeard then appends to the pending samples and
 * TakeHeard removes them from the front.
 */
#include <algorithm>
#include <utility>

#include "audio/AudioMix.h"
#include "audio/Tones.h"
#include "simboard/SimLine.h"

// A line's sound: its tone, the voice and keys of its party, the file it plays, each rendered
// from what the line does now and the position in time; and the sound kept for a listener.

namespace switchboard {
namespace {

using audio::AudioMix;
using sim::kSamplesPerMs;

// Adds the stretch [from, from + mix size) of `samples`, which begin at sample `start`.
void AddSpan(const std::vector<std::int16_t>& samples, std::int64_t start, std::int64_t end,
             std::int64_t from, AudioMix& mix)
{
    const auto count = static_cast<std::int64_t>(mix.Size());
    // The sound stops at its last sample or at the given end, whichever is earlier. With 500
    // samples starting at 1000, an end of 1300 and a mix of 160 from 900, the overlap is 1000 to
    // 1060, so 60 samples go in at offset 100.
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
    // The voice must hold at least one sample, since positions are taken modulo its length.
    const auto length = static_cast<std::int64_t>(samples.size());
    const std::int64_t end = from + static_cast<std::int64_t>(mix.Size());
    for (std::int64_t at = std::max(from, start); at < end;) {
        // Each pass adds up to the end of the voice or of the mix. A 100-sample voice started at
        // 0, mixed from 250 for 160 samples, gives 50 samples from offset 50, then 100 from offset
        // 0, then 10 from offset 0.
        const std::int64_t offset = (at - start) % length;
        const std::int64_t count = std::min(end - at, length - offset);
        mix.Add(static_cast<std::size_t>(at - from),
                samples.data() + static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
        at += count;
    }
}

void AddTone(audio::Tone tone, std::int64_t start, std::int64_t from, AudioMix& mix)
{
    // The position passed is relative to the tone's start, so it is negative when the tone begins
    // after `from`.
    if (audio::RenderTone(tone, from - start, mix.Size(), mix.Scratch()))
        mix.Add(0, mix.Scratch(), mix.Size());
}

}  // namespace

void SimLine::StartTone(std::int64_t nowMs)
{
    tone_ = true;
    toneStartMs_ = nowMs;
}

void SimLine::Say(const std::string& path, std::shared_ptr<const std::vector<std::int16_t>> voice,
                  std::int64_t nowMs)
{
    voice_ = std::move(voice);
    // AddSaid looks at liveVoice_ first, so without this the new voice would stay unheard behind
    // the live one.
    liveVoice_ = false;
    live_.clear();
    voicePath_ = path;
    voiceStartMs_ = nowMs;
}

// live_ holds the speech still to be heard, its first sample at position liveStart_. Each call
// drops what has been spoken, then appends as much of the new sound as the allowed lead leaves
// room for.
void SimLine::SayLive(const std::int16_t* samples, std::size_t count, std::int64_t nowMs)
{
    const std::int64_t now = nowMs * kSamplesPerMs;
    if (!liveVoice_) {
        liveVoice_ = true;
        voice_.reset();
        voicePath_.clear();
        live_.clear();
        liveStart_ = now;
    }
    // What was said before now has been heard by everyone who hears this line.
    const std::int64_t spoken =
        std::clamp<std::int64_t>(now - liveStart_, 0, static_cast<std::int64_t>(live_.size()));
    // With liveStart_ at 1000, 400 samples held and now at 1160, 160 samples go and liveStart_
    // becomes 1160, so the 240 left keep their positions.
    live_.erase(live_.begin(), live_.begin() + spoken);
    liveStart_ += spoken;
    // After a pause in the speech the new samples must start now, not in the past: with 400
    // samples from 1000 and now at 1600, the line above gives 1400 and this moves it to 1600.
    if (live_.empty()) liveStart_ = std::max(liveStart_, now);
    // Room is the lead less what is already waiting: a lead of 800 samples with 240 held from now
    // on leaves 560. Samples beyond it are dropped.
    const std::int64_t room = now + SimBoard::kLiveVoiceLeadMs * kSamplesPerMs - liveStart_ -
                              static_cast<std::int64_t>(live_.size());
    const auto taken = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(count)));
    live_.insert(live_.end(), samples, samples + taken);
}

// Each key sounds for 100 ms; keys pressed at one go, or while one still sounds, follow one
// another with a short gap.
void SimLine::SoundKeys(const std::string& keys, std::int64_t nowMs)
{
    const std::int64_t now = nowMs * kSamplesPerMs;
    // Keys are stored in order of their start, so the ended ones are all at the front.
    while (!keyTones_.empty() && keyTones_.front().start + audio::kKeyToneSamples <= now)
        keyTones_.pop_front();
    std::int64_t start = now;
    if (!keyTones_.empty())
        start =
            std::max(now, keyTones_.back().start + audio::kKeyToneSamples + audio::kKeyGapSamples);
    // Starts grow from key to key and tones do not overlap; the binary search in AddSaid depends
    // on that order.
    for (char key : keys) {
        keyTones_.push_back({key, start});
        start += audio::kKeyToneSamples + audio::kKeyGapSamples;
    }
}

void SimLine::AddPlayedSound(std::int64_t from, AudioMix& mix) const
{
    if (playAudio_) {
        // StopPlayback only moves playEndMs_, and this bound is what silences the file from then
        // on, though its samples are still held.
        AddSpan(*playAudio_, playStartMs_ * kSamplesPerMs, playEndMs_ * kSamplesPerMs, from, mix);
    }
    if (tone_) AddTone(audio::Tone::Signal, toneStartMs_ * kSamplesPerMs, from, mix);
}

void SimLine::AddSaid(std::int64_t from, AudioMix& mix) const
{
    // The order of cases decides what is heard: a cut line gives nothing, and a trunk that is
    // dialled or hung up gives its tone alone, with no voice or keys mixed in.
    if (cut_) return;
    if (IsTrunk() && party_ == OutsideParty::Dialled) {
        AddTone(audio::Tone::RingBack, dialledAtMs_ * kSamplesPerMs, from, mix);
        return;
    }
    if (IsTrunk() && party_ == OutsideParty::HungUp) {
        AddTone(audio::Tone::Signal, hangupAtMs_ * kSamplesPerMs, from, mix);
        return;
    }
    if (!PartyOnLine()) return;
    if (liveVoice_) {
        const std::int64_t first = std::max(from, liveStart_);
        const std::int64_t last = std::min(from + static_cast<std::int64_t>(mix.Size()),
                                           liveStart_ + static_cast<std::int64_t>(live_.size()));
        if (first < last) {
            const auto begin = live_.begin() + (first - liveStart_);
            // The mix is given a pointer to one run of samples, so the overlapping part of live_
            // is copied to the scratch space first.
            std::copy(begin, begin + (last - first), mix.Scratch());
            mix.Add(static_cast<std::size_t>(first - from), mix.Scratch(),
                    static_cast<std::size_t>(last - first));
        }
    } else if (voice_) {
        AddLooped(*voice_, voiceStartMs_ * kSamplesPerMs, from, mix);
    }
    // The keys sound one after another: only those from the first that has not ended by `from`
    // to the last that starts before the stretch ends can be heard in it.
    const std::int64_t to = from + static_cast<std::int64_t>(mix.Size());
    auto key = std::partition_point(
        keyTones_.begin(), keyTones_.end(),
        [from](const KeyTone& tone) { return tone.start + audio::kKeyToneSamples <= from; });
    for (; key != keyTones_.end() && key->start < to; ++key) {
        // A key that starts partway through the stretch gets a negative position here, as in
        // AddTone.
        if (audio::RenderKeyTone(key->key, from - key->start, mix.Size(), mix.Scratch()))
            mix.Add(0, mix.Scratch(), mix.Size());
    }
}

// ---------------------------------------------------------------------------------------------
// What a listener hears

void SimLine::StartHearing(std::int64_t nowMs)
{
    // A new Hearing replaces any earlier one, along with the sound not yet taken from it.
    hearing_ = std::make_unique<Hearing>();
    hearing_->renderedTo = nowMs * kSamplesPerMs;
}

void SimLine::KeepHeard(AudioMix& mix)
{
    std::vector<std::int16_t>& pending = hearing_->pending;
    const std::size_t count = mix.Size();
    if (mix.Silent()) {
        // Silence is kept as zeros, so that the pending samples stay in step with time and
        // renderedTo.
        pending.insert(pending.end(), count, 0);
    } else {
        const std::int16_t* samples = mix.Samples();
        pending.insert(pending.end(), samples, samples + count);
    }
    hearing_->renderedTo += static_cast<std::int64_t>(count);
}

void SimLine::DropOldestUntakenHeard()
{
    std::vector<std::int16_t>& pending = hearing_->pending;
    // The newest sound is kept: with a limit of 1000 samples and 1300 pending, the first 300 go.
    // renderedTo marks the end of the pending sound, so it does not change.
    const auto kept = static_cast<std::size_t>(SimBoard::kMaxUntakenHeardMs * kSamplesPerMs);
    if (pending.size() > kept)
        pending.erase(pending.begin(),
                      pending.begin() + static_cast<std::ptrdiff_t>(pending.size() - kept));
}

std::size_t SimLine::TakeHeard(std::int16_t* buffer, std::size_t size)
{
    std::vector<std::int16_t>& pending = hearing_->pending;
    // The result may be less than `size`, and is 0 when nothing is pending; the rest of the buffer
    // is left as it was.
    const std::size_t count = std::min(size, pending.size());
    std::copy(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count), buffer);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

}  // namespace switchboard
