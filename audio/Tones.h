#pragma once

// The tones of the simulated board's lines, generated at the line rate (8 kHz): the signal tone
// an extension hears (450 Hz, 0.35 s on, 0.35 s off; a far end that has hung up sends the same
// cadence as its busy tone), the ring-back tone a dialled far end sends until it answers
// (450 Hz, 1 s on, 4 s off), and the two frequencies of a key (DTMF) for 100 ms.

#include <cstddef>
#include <cstdint>

namespace switchboard::audio {

enum class Tone { Signal, RingBack };

inline constexpr std::int64_t kKeyToneSamples = 800;  // 100 ms
inline constexpr std::int64_t kKeyGapSamples = 400;   // between keys pressed at one go

// Samples [from, from + count) of the tone, counted from the moment it started. Returns false,
// leaving `out` as it was, when the whole stretch falls in the cadence's silence.
bool RenderTone(Tone tone, std::int64_t from, std::size_t count, std::int16_t* out);

// Samples [from, from + count) of key `key` (0-9 * # A-D), counted from the moment it sounds;
// silence outside its 100 ms. Returns false, leaving `out` as it was, when nothing of it falls
// in the stretch or the key has no tone.
bool RenderKeyTone(char key, std::int64_t from, std::size_t count, std::int16_t* out);

}  // namespace switchboard::audio
