#pragma once
// The audio frame service: it keeps the enabled sources and, in the Render phase of
// every frame, mixes the sound of that frame's real duration (48 kHz stereo) from the
// playing ones and hands it to the backend. Created on first use (a source enabling
// asks for it), with the null backend; the windowed game opens the device.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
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

    // Sends the sound to the device through SDL. On failure the null backend stays and
    // the status carries SDL's line.
    Status OpenDevice();
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }

    // Where spatial sources are heard from; none: every source plays 2D.
    void SetListener(AudioListener* listener);
    AudioListener* listener() const;
    // The gain of the groups under speech this frame.
    float duckGain() const { return m_ducker.gain(); }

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

    std::vector<Ref<AudioSource>> m_sources;
    Ref<AudioListener> m_listener;
    Ducker m_ducker;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<float> m_buffer;
    std::vector<AudioVoice*> m_voices;
    double m_carry = 0;
    double m_lastRealtime = -1;
    float m_masterVolume = 1;
    std::array<bool, kAudioGroupCount> m_groupMuted{};
    std::array<bool, kAudioGroupCount> m_groupPaused{};
    std::array<float, kAudioGroupCount> m_groupVolume{1, 1, 1, 1};
};

} // namespace engine
