#pragma once
// The mixing stage: the playing voices of a frame are resampled to the output rate
// (linear interpolation, times their pitch), scaled by volume and pan, summed into an
// interleaved stereo buffer, and advanced. A voice that runs off the end of its clip
// stops there unless it loops, in which case it wraps and goes on in the same buffer.
// Muted voices advance exactly as audible ones and add nothing.
//
// A voice's place is defined as the double-precision sum of its step, one output frame at
// a time; the mixer reaches the same bits in long integer runs (AudioMixer.cpp), so the
// place of a voice never depends on whether anything was mixed. Voices nothing hears, and
// every voice when there is no buffer to mix into, advance run by run, without touching
// a sample.
//
// Pure and single-threaded: the AudioSystem calls it once a frame on the main thread.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class VoiceState { Stopped, Playing, Paused };

// What a sound is, for the mix: speech ducks every other group while it plays.
// Ambience is the sound placed in the world by the scenes: room beds, creatures'
// breath and steps; the system can mute or pause a whole group at once (AudioSystem).
enum class AudioGroup : uint8_t { Effects, Ambience, Music, Speech };
inline constexpr size_t kAudioGroupCount = 4;
template <> struct EnumNames<AudioGroup> {
    static constexpr std::array kNames{"Effects", "Ambience", "Music", "Speech"};
};

// How loud and where a sound placed in the world is for a listener: full volume up to
// `minDistance`, then falling as minDistance / distance, and fading linearly to silence
// over the last quarter of the way to `maxDistance`. Pan -1 (left) .. 1 (right) is the
// sine of the angle between the listener's forward and the source, read off its right
// axis; a source on the listener pans to the middle.
struct SpatialMix {
    float gain = 1;
    float pan = 0;
};
SpatialMix Spatialize(const Vec3& listener, const Vec3& listenerRight, const Vec3& source,
                      float minDistance, float maxDistance);

// The ducking under speech: while speech plays, every other group falls to its level
// (kLevel unless set; the music's level is a setting) within kAttack seconds, and comes
// back to 1 within kRelease seconds after it ends. The ducker keeps one depth, 0 (no
// speech) to 1 (fully under it), and a group's gain is 1 - depth * (1 - its level).
using GroupGains = std::array<float, kAudioGroupCount>;
class Ducker {
public:
    static constexpr float kLevel = 0.3f;
    static constexpr float kAttack = 0.1f;
    static constexpr float kRelease = 0.6f;
    // Returns the gain of the effects (gain()).
    float Step(bool speaking, float seconds);
    // The effects' gain this frame (every group's at the default level).
    float gain() const { return gain(AudioGroup::Effects); }
    float gain(AudioGroup group) const;
    GroupGains gains() const;
    float depth() const { return m_depth; }
    // The level a group falls to under speech, 0 to 1 (speech itself never ducks).
    void SetLevel(AudioGroup group, float level);
    float level(AudioGroup group) const { return m_levels[static_cast<size_t>(group)]; }

private:
    float m_depth = 0;
    GroupGains m_levels{kLevel, kLevel, kLevel, 1};
};

struct AudioVoice {
    AudioClipPtr clip;
    VoiceState state = VoiceState::Stopped;
    double position = 0; // clip frames from the start
    float volume = 1;    // [0, 1]
    float pitch = 1;     // playback speed
    float pan = 0;       // -1 left .. 1 right
    bool loop = false;
    bool mute = false;
    AudioGroup group = AudioGroup::Effects;
    // Set each frame from the source's place in the world (1 and 0 for a 2D sound), and
    // where it is in the listener's frame (x right, y up, z ahead) when it is placed.
    float spatialGain = 1;
    float spatialPan = 0;
    bool spatial = false;
    Vec3 heardFrom{0};
    // A fade: `fade` moves toward `fadeTarget` by `fadeRate` a second of sound while the
    // voice plays (StepFade); reaching 0 with `fadeStops` stops the voice.
    float fade = 1;
    float fadeTarget = 1;
    float fadeRate = 0;
    bool fadeStops = false;
    // Counts the voice's starts (Play), so a backend that plays it elsewhere tells a
    // restart from the same playback going on.
    uint32_t serial = 0;
    // Set each frame by the system from its group switches: muted voices advance and
    // add nothing; the group's volume scales the voice.
    bool groupMuted = false;
    float groupVolume = 1;
};

// Moves a playing voice's fade by `seconds`; stops it at a fade-out's end when asked.
void StepFade(AudioVoice& v, float seconds);

// The master bus: the sum of the voices is scaled by kMasterBusLevel (about -4 dB of
// headroom, so that a room of loud sounds stays under the limiter most of the time),
// then by the master volume, then a soft limiter passes levels up to kLimitKnee as they
// are and bends louder ones toward kLimitCeiling, never above it: the output is never
// clipped at full scale. Mono first folds both sides into each: (left + right) / 2.
inline constexpr float kMasterBusLevel = 0.63f;
inline constexpr float kLimitKnee = 0.8f;
inline constexpr float kLimitCeiling = 0.98f;
float SoftLimit(float x);
// The bus over an interleaved stereo buffer of `frames` frames, in place.
void FinishBus(float* out, size_t frames, float masterVolume, bool mono);

// How the voices meet on the bus: the master volume, mono, and each group's gain under
// speech (Ducker::gains; speech's own is taken as 1).
struct MixBus {
    float master = 1;
    bool mono = false;
    GroupGains duck{1, 1, 1, 1};
};

// A voice's level in the mix before its pan: volume, place, fade, group volume and the
// group's duck; 0 when it or its group is muted.
float VoiceGain(const AudioVoice& v, const GroupGains& duck);

// Adds `frames` frames of every playing voice to `out` (2 x frames floats, which the
// caller clears), advancing them. Then the master bus (above). A null `out` advances the
// voices alone, exactly as far as a mix would.
void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, const MixBus& bus,
               float* out, size_t frames);
// The same with one duck gain for every group but speech, in stereo.
void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, float masterVolume,
               float* out, size_t frames, float duck = 1);
// Whether a voice of the speech group is playing and audible.
bool SpeechPlaying(const std::vector<AudioVoice*>& voices);

} // namespace engine
