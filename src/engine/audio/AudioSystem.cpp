/*
 * Turns the frame's real time into sound. Run measures the elapsed seconds and Advance converts
 * them to whole output frames, then places, fades, ducks and mixes the voices before handing the
 * result to the backend. The order matters: dead sources are dropped before the steps that
 * dereference them, and the ducker and reverb step before BuildScene reads them. A backend that
 * plays voices itself also receives a scene describing each started voice. Group switches, volumes
 * and the listener are only stored when set and take effect at the next Advance.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem() : m_backend(std::make_unique<NullAudioBackend>()) {}

void AudioSystem::Add(AudioSource& source) {
    for (const Ref<AudioSource>& s : m_sources)
        if (s.Get() == &source) return;
    m_sources.push_back(&source);
}

void AudioSystem::Remove(const AudioSource& source) {
    // Entries whose source is already gone are swept out along with the one asked for.
    std::erase_if(m_sources, [&](const Ref<AudioSource>& s) { return !s || s.Get() == &source; });
}

Status AudioSystem::OpenDevice() {
    const char* choice = std::getenv("LOWLIGHT_AUDIO");
    if (choice && std::string_view(choice) == "mixer") {
        Log::Info("audio: the engine's own mixer ($LOWLIGHT_AUDIO=mixer)");
    } else {
        // An error that begins with "SDL audio" comes from the output device steps in
        // OpenAlBackend::Open. The prefix test below depends on that wording; any other error
        // falls through to the mixer.
        Result<std::unique_ptr<OpenAlBackend>> al = OpenAlBackend::Open(kSampleRate, m_headphones);
        if (al) {
            m_backend = std::move(al.value());
            return {};
        }
        // No device at all: the mixer would find none either.
        if (al.error().rfind("SDL audio", 0) == 0) return al.status();
        Log::Info(
            Str("audio: OpenAL Soft unavailable (", al.error(), "); the engine's own mixer plays"));
    }
    Result<std::unique_ptr<SdlAudioBackend>> sdl = SdlAudioBackend::Open(kSampleRate);
    if (!sdl) return sdl.status();
    m_backend = std::move(sdl.value());
    return {};
}

void AudioSystem::SetHeadphones(bool headphones) {
    m_headphones = headphones;
    m_backend->SetHeadphones(headphones);
}

void AudioSystem::OnSceneLoaded(World&, const Scene&, const Json& settings) {
    // The block was checked when the file was read, so a bad one cannot reach here.
    ReverbSettings rooms;
    // A scene without an "audio" block still installs default settings, so the previous scene's
    // rooms do not linger.
    if (settings.is_object())
        if (auto it = settings.find("audio"); it != settings.end())
            if (Result<ReverbSettings> r = ReadReverbSettings(*it)) rooms = std::move(r.value());
    SetReverbSettings(std::move(rooms));
}

void AudioSystem::SetReverbSettings(ReverbSettings settings) {
    m_rooms = std::move(settings);
    // The zone is an index into the list just replaced, so the old number means nothing now.
    m_zone = -1;
    m_reverbSnap = true; // a new map starts in its room's sound, not faded in from dry
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Null becomes the null backend, so m_backend can be dereferenced everywhere without a check.
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetListener(AudioListener* listener) {
    m_listener = listener ? Ref<AudioListener>(listener) : Ref<AudioListener>();
}

AudioListener* AudioSystem::listener() const {
    return m_listener.Get();
}

// Writes each voice's spatial gain, pan and listener-relative position. It dereferences every
// entry unchecked, so Advance must have erased the dead ones first.
void AudioSystem::PlaceVoices() {
    const AudioListener* ear = m_listener.Get();
    const bool hears = ear && ear->isActiveAndEnabled();
    for (const Ref<AudioSource>& ref : m_sources) {
        AudioSource& s = *ref.Get();
        AudioVoice& v = s.voice();
        const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        const std::optional<AudioSource::Place>& place = s.place();
        if (!hears || (blend <= 0 && !place)) {
            v.spatialGain = 1;
            v.spatialPan = 0;
            v.spatial = false;
            continue;
        }
        const Vec3 at = place ? place->where : s.transform().position();
        const Transform& head = ear->transform();
        const SpatialMix m =
            place ? Spatialize(head.position(), head.right(), at, place->minDistance,
                               place->maxDistance)
                  : Spatialize(head.position(), head.right(), at, s.minDistance, s.maxDistance);
        // A source with a place counts as fully spatial, whatever its spatialBlend.
        const float b = place ? 1.0f : blend;
        // Blends from the flat 2D values towards the spatial ones: with blend 0.5, a distance gain
        // of 0.4 gives 1 + (0.4 - 1) * 0.5 = 0.7, and a pan of -0.8 gives -0.4.
        v.spatialGain = 1 + (m.gain - 1) * b;
        v.spatialPan = m.pan * b;
        const Vec3 d = at - head.position();
        v.spatial = true;
        // The offset in the listener's own axes: right, up, forward.
        v.heardFrom =
            Vec3(glm::dot(d, glm::normalize(head.right())), glm::dot(d, glm::normalize(head.up())),
                 glm::dot(d, glm::normalize(head.forward())));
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
    // Dead entries stay in the list until the next Advance or Remove, so they are skipped here.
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
    // The first run has no earlier time to subtract (-1 marks that) and uses the frame's delta
    // instead.
    const double elapsed =
        m_lastRealtime < 0 ? world.clock().unscaledDeltaTime : now - m_lastRealtime;
    m_lastRealtime = now;
    // After a stall of 5 s only one second is played; the rest is dropped, as m_lastRealtime has
    // already moved on.
    Advance(std::clamp(elapsed, 0.0, 1.0));
}

void AudioSystem::Advance(double seconds) {
    // At 1/144 s a call is worth 333.33 frames: three calls give 333, 333 and 334, so no time is
    // lost to rounding.
    const double exact = seconds * kSampleRate + m_carry;
    // Whole frames; a tiny epsilon keeps 1/60 s at 48 kHz at exactly 800 frames.
    const size_t frames = static_cast<size_t>(std::floor(exact + 1e-6));
    // The epsilon can round up past the exact value, which would leave a slightly negative carry.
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
        // Copied on each call, so a source added later picks up its group's switches too.
        v.groupMuted = m_groupMuted[g];
        v.groupVolume = m_groupVolume[g];
        StepFade(v, static_cast<float>(seconds));
        m_voices.push_back(&v);
    }
    // Stepped before the mix, because the bus takes this frame's gains from it.
    m_ducker.Step(SpeechPlaying(m_voices), static_cast<float>(seconds));
    MixBus bus;
    bus.master = m_masterVolume;
    bus.mono = m_mono;
    bus.duck = m_ducker.gains();
    MixVoices(m_voices, kSampleRate, bus, mix ? m_buffer.data() : nullptr, frames);
    StepRooms(seconds);
    m_backend->Submit(mix ? m_buffer.data() : nullptr, frames);
    if (m_backend->playsVoices()) {
        // Built after MixVoices, so the scene carries the positions the voices have reached by the
        // end of this frame.
        BuildScene(bus.duck);
        m_backend->Present(m_scene);
    }
}

void AudioSystem::StepRooms(double seconds) {
    const AudioListener* ear = m_listener.Get();
    m_zone =
        ear && ear->isActiveAndEnabled() ? ZoneAt(m_rooms.zones, ear->transform().position()) : -1;
    const ReverbPreset target =
        m_zone >= 0 ? m_rooms.zones[static_cast<size_t>(m_zone)].preset : ReverbPreset::None;
    // A fade time of 0 makes the first step after new settings jump straight to the target room.
    m_reverb.Step(target, static_cast<float>(seconds), m_reverbSnap ? 0 : m_rooms.fadeSeconds);
    m_reverbSnap = false;
}

void AudioSystem::BuildScene(const GroupGains& duck) {
    m_scene.voices.clear();
    for (const Ref<AudioSource>& ref : m_sources) {
        const AudioVoice& v = ref.Get()->voice();
        // A voice left out here loses its source in OpenAlBackend::Present, whereas a paused one
        // stays in the scene and keeps it.
        if (!v.clip || v.state == VoiceState::Stopped) continue;
        VoiceView view;
        // The voice's address identifies it from frame to frame; a changed serial tells the
        // backend to start it afresh.
        view.key = &v;
        view.serial = v.serial;
        view.clip = v.clip;
        view.paused = v.state == VoiceState::Paused || m_groupPaused[static_cast<size_t>(v.group)];
        view.position = v.position;
        view.loop = v.loop;
        view.pitch = v.pitch;
        view.gain = VoiceGain(v, duck);
        view.spatial = v.spatial;
        view.place = v.heardFrom;
        view.pan = v.pan;
        // Voices of the other groups stay dry in every room.
        view.reverb = v.group == AudioGroup::Effects || v.group == AudioGroup::Ambience;
        m_scene.voices.push_back(std::move(view));
    }
    m_scene.reverb = m_reverb.layers();
    m_scene.masterVolume = m_masterVolume;
    m_scene.mono = m_mono;
}

} // namespace engine
