#pragma once
// A small synthesiser that turns a JSON recipe into a clip, so the game has its sound
// effects and music loops without recorded files. A recipe:
//
//   { "length": 0.4,            seconds of sound
//     "sampleRate": 44100,      optional
//     "gain": 0.8,              output level; the result is scaled down if it would clip
//     "loop": false,            true: the tail is crossfaded into the head (over
//                               "loopFade" seconds, default 0.5) so the clip wraps cleanly
//     "seed": 1,                noise is deterministic: the same recipe gives the same clip
//     "echo": {"delay": 0.3, "feedback": 0.4, "mix": 0.3},   optional, on the whole mix
//     "voices": [ <voice>, ... ] }
//
// A voice (all keys but "wave" optional):
//   { "wave": "sine" | "triangle" | "square" | "saw" | "noise" | "pink" | "brown",
//     "start": 0, "length": 0.4,           seconds (the length defaults to the rest)
//     "freq": 220,                          Hz, or breakpoints [[t, v], ...] in seconds
//                                           from the voice's start, linear in between
//     "amp": 0.5,                           level, a number or breakpoints
//     "env": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2},
//                                           ADSR over the voice's length (default: a
//                                           5 ms attack and release, full sustain)
//     "pulseWidth": 0.5,                    square only
//     "detune": 0,                          cents
//     "vibrato": {"rate": 5, "depth": 0.01},  frequency wobble (depth a fraction)
//     "tremolo": {"rate": 6, "depth": 0.3},   level wobble
//     "fm": {"ratio": 1.5, "index": 2},       phase modulation by a sine at ratio x freq;
//                                             the index may be breakpoints
//     "filter": {"type": "lowpass" | "highpass" | "bandpass", "cutoff": 800, "q": 0.7},
//                                           cutoff in Hz, a number or breakpoints
//     "drive": 1,                           tanh saturation, 1 = none
//     "repeat": {"count": 3, "every": 0.25} the voice plays count times, every seconds }
//
// Unknown keys and values of the wrong kind are errors, reported as one line with the
// path of the key ("voices[1].filter.type: expected one of ...").
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// How the sine wave and tremolo are computed. A table with linear steps is the default:
// it is within 1e-6 of std::sin and saves most of a sine voice's time. Exact calls
// std::sin for every sample; it is the reference the table is checked against.
enum class SynthSine { Table, Exact };

// Goes up whenever a recipe's rendering changes, so clips kept on disk from an older
// build are made afresh (AudioClips::SetCacheDir).
constexpr uint32_t kSynthVersion = 2;

Result<AudioClip> SynthesizeSound(const Json& recipe, const std::string& name,
                                  SynthSine sine = SynthSine::Table);

} // namespace engine
