#pragma once
// The mixing stage: the playing voices of a frame are resampled to the output rate
// (linear interpolation, times their pitch), scaled by volume and pan, summed into an
// interleaved stereo buffer, and advanced. A voice that runs off the end of its clip
// stops there unless it loops, in which case it wraps and goes on in the same buffer.
// Muted voices advance exactly as audible ones and add nothing.
//
// Pure and single-threaded: the AudioSystem calls it once a frame on the main thread.
#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class VoiceState { Stopped, Playing, Paused };

struct AudioVoice {
    AudioClipPtr clip;
    VoiceState state = VoiceState::Stopped;
    double position = 0; // clip frames from the start
    float volume = 1;    // [0, 1]
    float pitch = 1;     // playback speed
    float pan = 0;       // -1 left .. 1 right
    bool loop = false;
    bool mute = false;
};

// Adds `frames` frames of every playing voice to `out` (2 x frames floats, which the
// caller clears), advancing them. Then applies the master volume and a soft limit that
// leaves levels below 0.9 untouched.
void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, float masterVolume,
               float* out, size_t frames);

} // namespace engine
