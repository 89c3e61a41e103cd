#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem() : m_backend(std::make_unique<NullAudioBackend>()) {}

void AudioSystem::Add(AudioSource& source) {
    for (const Ref<AudioSource>& s : m_sources)
        if (s.Get() == &source) return;
    m_sources.push_back(&source);
}

void AudioSystem::Remove(const AudioSource& source) {
    std::erase_if(m_sources, [&](const Ref<AudioSource>& s) { return !s || s.Get() == &source; });
}

Status AudioSystem::OpenDevice() {
    Result<std::unique_ptr<SdlAudioBackend>> sdl = SdlAudioBackend::Open(kSampleRate);
    if (!sdl) return sdl.status();
    m_backend = std::move(sdl.value());
    return {};
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetListener(AudioListener* listener) {
    m_listener = listener ? Ref<AudioListener>(listener) : Ref<AudioListener>();
}

AudioListener* AudioSystem::listener() const {
    return m_listener.Get();
}

void AudioSystem::PlaceVoices() {
    const AudioListener* ear = m_listener.Get();
    const bool hears = ear && ear->isActiveAndEnabled();
    for (const Ref<AudioSource>& ref : m_sources) {
        AudioSource& s = *ref.Get();
        AudioVoice& v = s.voice();
        const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        if (!hears || blend <= 0) {
            v.spatialGain = 1;
            v.spatialPan = 0;
            continue;
        }
        const SpatialMix m = Spatialize(ear->transform().position(), ear->transform().right(),
                                        s.transform().position(), s.minDistance, s.maxDistance);
        v.spatialGain = 1 + (m.gain - 1) * blend;
        v.spatialPan = m.pan * blend;
    }
}

void AudioSystem::SetGroupMuted(AudioGroup group, bool muted) {
    m_groupMuted[static_cast<size_t>(group)] = muted;
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    m_groupVolume[static_cast<size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::SetGroupPaused(AudioGroup group, bool paused) {
    m_groupPaused[static_cast<size_t>(group)] = paused;
}

std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& s : m_sources)
        if (AudioSource* source = s.Get()) out.push_back(source);
    return out;
}

void AudioSystem::SetMasterVolume(float v) {
    m_masterVolume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::Run(Phase, World& world) {
    // Real time, not the capped frame time: the device plays on through a long frame.
    const double now = world.clock().realtime;
    const double elapsed =
        m_lastRealtime < 0 ? world.clock().unscaledDeltaTime : now - m_lastRealtime;
    m_lastRealtime = now;
    Advance(std::clamp(elapsed, 0.0, 1.0));
}

void AudioSystem::Advance(double seconds) {
    const double exact = seconds * kSampleRate + m_carry;
    // Whole frames; a tiny epsilon keeps 1/60 s at 48 kHz at exactly 800 frames.
    const size_t frames = static_cast<size_t>(std::floor(exact + 1e-6));
    m_carry = std::max(0.0, exact - static_cast<double>(frames));
    // Headless, nothing asks for the sound: the voices advance without it.
    const bool mix = m_backend->wantsSamples();
    if (mix) m_buffer.assign(frames * 2, 0.0f);
    m_voices.clear();
    std::erase_if(m_sources, [](const Ref<AudioSource>& s) { return !s; });
    PlaceVoices();
    // A paused group's voices are left out of this buffer entirely: they neither advance
    // nor fade nor count as speech.
    for (const Ref<AudioSource>& s : m_sources) {
        AudioVoice& v = s.Get()->voice();
        const size_t g = static_cast<size_t>(v.group);
        if (m_groupPaused[g]) continue;
        v.groupMuted = m_groupMuted[g];
        v.groupVolume = m_groupVolume[g];
        StepFade(v, static_cast<float>(seconds));
        m_voices.push_back(&v);
    }
    const float duck = m_ducker.Step(SpeechPlaying(m_voices), static_cast<float>(seconds));
    MixVoices(m_voices, kSampleRate, m_masterVolume, mix ? m_buffer.data() : nullptr, frames, duck);
    m_backend->Submit(mix ? m_buffer.data() : nullptr, frames);
}

} // namespace engine
