#pragma once
// A player of one clip on an object. Sound time is real time: a source plays on while
// the game is frozen (time scale 0) until it is paused, as the game's own pause code
// expects; its position advances in the Render phase of each frame by the frame's real
// duration, whether a sound device is open or not (see AudioBackend.h).
//
// - Play: from the start (also when playing or paused). Refused, with an error line,
//   while the source is disabled or its object inactive; without a clip it does nothing.
// - Stop: back to the start, not playing. Pause: keeps the position, not playing;
//   only a playing source pauses. UnPause: a paused source plays on from its position;
//   on a stopped source it does nothing (so pausing and resuming everything never
//   starts what was silent).
// - A source that is not looping stops by itself at the end of its clip.
// - mute silences a source that goes on playing (and advancing); volume in [0, 1].
// - playOnAwake: plays each time the source becomes enabled and active.
// - Disabling the source or deactivating its object stops it.
// - Changing the clip stops the source.
// - spatialBlend 0 plays the sound as it is (2D); 1 places it at the object for the
//   scene's AudioListener (see Spatialize: distance attenuation between minDistance and
//   maxDistance, stereo pan from the listener's right); in between blends the two.
//   Without an enabled listener every sound plays 2D.
// - PlaceAt (code only, not scene data): the sound is heard from a point of the world,
//   fully 3D between the distances given, whatever its spatialBlend and wherever its
//   object is (one source that plays sounds from many places: the catalogue's); Unplace
//   gives it back to its object and blend.
// - group: speech ducks all other groups while it plays (Ducker); the system mutes or
//   pauses whole groups (AudioSystem::SetGroupMuted / SetGroupPaused).
// - fade: a level in [0, 1] on top of volume that FadeTo moves over time, in sound
//   time (it holds while the source is paused or not playing). A fade-out asked to stop
//   stops the source when it reaches 0. Play, Stop and SetClip leave the fade alone, so
//   a caller that fades in sets it to 0 first.
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource final : public Behaviour {
public:
    const AudioClipPtr& clip() const { return m_voice.clip; }
    void SetClip(AudioClipPtr clip);
    float volume() const { return m_voice.volume; }
    void SetVolume(float v);
    float pitch() const { return m_voice.pitch; }
    void SetPitch(float p);
    float panStereo() const { return m_voice.pan; }
    void SetPanStereo(float p);
    bool loop() const { return m_voice.loop; }
    void SetLoop(bool v) { m_voice.loop = v; }
    bool mute() const { return m_voice.mute; }
    void SetMute(bool v) { m_voice.mute = v; }
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool v) { m_playOnAwake = v; }

    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 25;
    AudioGroup group() const { return m_voice.group; }
    void SetGroup(AudioGroup g) { m_voice.group = g; }

    struct Place {
        Vec3 where{0};
        float minDistance = 1;
        float maxDistance = 25;
    };
    void PlaceAt(const Vec3& where, float minDistance, float maxDistance);
    void Unplace() { m_place.reset(); }
    const std::optional<Place>& place() const { return m_place; }

    float fade() const { return m_voice.fade; }
    // At once, cancelling any fade in progress.
    void SetFade(float level);
    // From the current level to `target` over `seconds` (at once when seconds <= 0);
    // `stopAtZero`: a fade to 0 stops the source when it gets there.
    void FadeTo(float target, float seconds, bool stopAtZero = false);
    bool fading() const { return m_voice.fade != m_voice.fadeTarget; }

    bool isPlaying() const { return m_voice.state == VoiceState::Playing; }
    bool isPaused() const { return m_voice.state == VoiceState::Paused; }
    // Seconds into the clip. Setting it seeks (clamped to the clip) without changing
    // whether the source plays.
    float time() const;
    void SetTime(float seconds);

    void Play();
    void Stop();
    void Pause();
    void UnPause();

    void OnEnable() override;
    void OnDisable() override;

    // Used by the AudioSystem's mixing.
    AudioVoice& voice() { return m_voice; }

    static void Reflect(Reflector<AudioSource>& r);

private:
    // `isPlaying` as scene data and in automation `set`: true plays, false stops.
    void SetPlayingState(bool playing);

    AudioVoice m_voice;
    bool m_playOnAwake = true;
    std::optional<Place> m_place;
};

// Where the scene hears from (put it on the main camera). The last one enabled is used.
class AudioListener final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<AudioListener>&) {}
};

} // namespace engine
