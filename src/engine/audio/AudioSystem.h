#pragma once
// The audio frame service: it keeps the enabled sources and, in the Render phase of
// every frame, mixes the sound of that frame's real duration (48 kHz stereo) from the
// playing ones and hands it to the backend. Created on first use (a source enabling
// asks for it), with the null backend; the windowed game opens the device.
//
// The logical side (positions, ends, fades, ducking, the room the listener is in and the
// reverb's crossfade) runs here on every backend, headless included, so it never depends
// on the device. Only the sound itself differs: the engine's mixer for the SDL and null
// backends, OpenAL Soft for OpenAlBackend (head-related sound on headphones, the rooms'
// reverb), which gets the frame's voices instead of a mix.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Reverb.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem final : public System {
public:
    static constexpr int kSampleRate = 48000;

    AudioSystem();
    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Audio; }
    uint32_t phases() const override { return PhaseBit(Phase::Render); }

    void Add(AudioSource& source);
    void Remove(const AudioSource& source);
    size_t sourceCount() const { return m_sources.size(); }

    // Opens the sound device: OpenAL Soft when it is there with its reverb (unless
    // $LOWLIGHT_AUDIO is "mixer"), else the engine's own mixer through SDL, saying why in
    // one log line. Without a sound device the null backend stays and the status carries
    // SDL's line.
    Status OpenDevice();
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }

    // Where spatial sources are heard from; none: every source plays 2D.
    void SetListener(AudioListener* listener);
    AudioListener* listener() const;
    // The gain of the groups under speech this frame (the effects'; duck() has each).
    float duckGain() const { return m_ducker.gain(); }
    const Ducker& duck() const { return m_ducker; }
    // The level a group falls to while speech plays (Ducker::kLevel unless set): the
    // settings' "music under speech".
    void SetDuckLevel(AudioGroup group, float level) { m_ducker.SetLevel(group, level); }
    // Both sides of the output folded into one (each ear hears the whole mix).
    void SetMono(bool mono) { m_mono = mono; }
    bool mono() const { return m_mono; }
    // Headphones: head-related sound where the backend can (OpenAL Soft's HRTF);
    // speakers: panning. Kept for a backend opened later.
    void SetHeadphones(bool headphones);
    bool headphones() const { return m_headphones; }

    // The rooms' reverb zones of the loaded scene (its settings' "audio" block), the zone
    // the listener is in (-1: none), and the crossfade between the rooms' reverbs.
    void OnSceneLoaded(World& world, const Scene& scene, const Json& settings) override;
    void SetReverbSettings(ReverbSettings settings);
    const ReverbSettings& reverbSettings() const { return m_rooms; }
    int listenerZone() const { return m_zone; }
    const ReverbBlend& reverb() const { return m_reverb; }
    // What the last frame handed a backend that plays voices (built only for one).
    const AudioScene& lastScene() const { return m_scene; }

    // Whole groups at once, on top of each source's own mute and pause: a muted group's
    // sources play on silently; a paused group's sources hold their place (and fades)
    // until it resumes. New sources of the group follow the switch as they start.
    void SetGroupMuted(AudioGroup group, bool muted);
    bool groupMuted(AudioGroup group) const { return m_groupMuted[static_cast<size_t>(group)]; }
    void SetGroupPaused(AudioGroup group, bool paused);
    // A whole group's volume, 0 to 1 (1 unless set): the settings' music, effects and
    // speech levels.
    void SetGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const { return m_groupVolume[static_cast<size_t>(group)]; }
    bool groupPaused(AudioGroup group) const { return m_groupPaused[static_cast<size_t>(group)]; }
    // The enabled sources (read-only use: automation queries, tests).
    std::vector<AudioSource*> sources() const;

    float masterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float v);

    // Mixes and submits `seconds` of sound (whole output frames; the remainder carries
    // to the next call). The frame calls it with the frame's real duration. A backend that
    // wants no samples (headless) gets the frame count alone: the voices advance, fade,
    // end and duck exactly as when mixed, and nothing is mixed.
    void Advance(double seconds);

private:
    void PlaceVoices();
    void StepRooms(double seconds);
    void BuildScene(const GroupGains& duck);

    std::vector<Ref<AudioSource>> m_sources;
    Ref<AudioListener> m_listener;
    Ducker m_ducker;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<float> m_buffer;
    std::vector<AudioVoice*> m_voices;
    double m_carry = 0;
    double m_lastRealtime = -1;
    float m_masterVolume = 1;
    bool m_mono = false;
    bool m_headphones = false;
    ReverbSettings m_rooms;
    ReverbBlend m_reverb;
    int m_zone = -1;
    bool m_reverbSnap = true;
    AudioScene m_scene;
    std::array<bool, kAudioGroupCount> m_groupMuted{};
    std::array<bool, kAudioGroupCount> m_groupPaused{};
    std::array<float, kAudioGroupCount> m_groupVolume{1, 1, 1, 1};
};

} // namespace engine
