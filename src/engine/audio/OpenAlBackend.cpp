/*
 * Plays the engine's voices through an OpenAL loopback device, whose output is rendered on demand
 * inside SDL's audio callback. Open builds the chain from the loopback device through context,
 * reverb slots and SDL output, and Impl's destructor takes down however much of it exists. Each
 * frame Present matches the scene's voices to OpenAL sources by key, lets Sync correct each one,
 * then recycles the sources and buffers no longer needed. Pull runs on SDL's audio thread; the
 * output settings and the meters cross between the threads as atomics.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Both the cap on sources TakeSource generates and the number requested from the device in
// Attributes.
constexpr size_t kMostSources = 96;

// Looks up an extension function, through the device if one is given. It returns false when the
// name is unknown, so Open can chain the lookups and stop at the first one missing.
template <class F> bool Load(F& f, ALCdevice* device, const char* name) {
    f = reinterpret_cast<F>(device ? alcGetProcAddress(device, name) : alGetProcAddress(name));
    return f != nullptr;
}

} // namespace

// Owns every OpenAL and SDL handle of the backend. Handles start at zero or null, which is how the
// destructor knows what was really created when Open gives up halfway.
struct OpenAlBackend::Impl {
    int rate = 48000;
    SDL_AudioDeviceID sdl = 0;
    bool sdlInit = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // How many rooms a source can feed: 1 or 2 once Open has succeeded.
    int sends = 0;
    bool floatBuffers = false;
    bool spatializeExt = false;

    LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    LPALCRESETDEVICESOFT reset = nullptr;
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF slotf = nullptr;

    // One reverb slot with its effect. The preset and gain record what was last sent, so Rooms can
    // find a loaded preset again and skip gains that have not changed.
    struct Room {
        ALuint slot = 0;
        ALuint effect = 0;
        ReverbPreset preset = ReverbPreset::None;
        float gain = -1;
    };
    std::array<Room, 2> rooms{};

    // The OpenAL source that stands for one engine voice. The serial and clip are those of the
    // last Sync and reveal a restart; the clip pointer is only compared, never followed, since the
    // clip may be gone.
    struct Voice {
        ALuint source = 0;
        uint32_t serial = 0;
        const AudioClip* clip = nullptr;
        bool reverb = false;
        bool seen = false;
    };
    std::unordered_map<const void*, Voice> voices;
    std::vector<ALuint> freeSources;
    // Counts sources generated, not sources in use: it never falls, because returned sources wait
    // in freeSources.
    size_t madeSources = 0;
    bool saidFull = false;

    // The weak pointer lets a clip die while its buffer is cached, and tells a living clip from a
    // new one allocated at the same address.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    // Shared with the device's thread.
    std::atomic<float> master{1};
    std::atomic<bool> mono{false};
    std::atomic<uint64_t> rendered{0};
    std::atomic<float> peak{0};

    ~Impl();
    std::vector<ALCint> Attributes(bool headphones) const;
    ALuint BufferOf(const AudioClipPtr& clip);
    ALuint TakeSource();
    void GiveBack(Voice& v);
    void Sync(Voice& slot, const VoiceView& v, bool fresh);
    bool Place(ALuint source, const VoiceView& v);
    void SetSends(Voice& slot, bool reverb);
    void Rooms(const std::array<ReverbBlend::Layer, 2>& layers);
    void LoadPreset(Room& room, ReverbPreset preset);
    static void Pull(void* self, Uint8* stream, int bytes);
};

// The zero-terminated attribute list, used both to create the context and to reset the device, so
// a reset changes nothing but the HRTF request. Two sends are requested, one for each reverb slot,
// so that both rooms can sound during a crossfade.
std::vector<ALCint> OpenAlBackend::Impl::Attributes(bool headphones) const {
    return {ALC_FREQUENCY,
            rate,
            ALC_FORMAT_CHANNELS_SOFT,
            ALC_STEREO_SOFT,
            ALC_FORMAT_TYPE_SOFT,
            ALC_FLOAT_SOFT,
            ALC_HRTF_SOFT,
            headphones ? ALC_TRUE : ALC_FALSE,
            ALC_MAX_AUXILIARY_SENDS,
            2,
            ALC_OUTPUT_LIMITER_SOFT,
            ALC_FALSE, // the bus's own limiter follows
            ALC_MONO_SOURCES,
            static_cast<ALCint>(kMostSources),
            0};
}

// SDL's callback, run on its audio thread. It fills the stream with interleaved float stereo, so
// 4096 bytes are 4096 / 8 = 512 frames.
void OpenAlBackend::Impl::Pull(void* self, Uint8* stream, int bytes) {
    auto* m = static_cast<Impl*>(self);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    m->render(m->device, out, static_cast<ALCsizei>(frames));
    // Relaxed order is enough: each setting stands alone, and a change may arrive one block late.
    FinishBus(out, frames, m->master.load(std::memory_order_relaxed),
              m->mono.load(std::memory_order_relaxed));
    float top = 0;
    for (size_t i = 0; i < frames * 2; ++i)
        top = std::max(top, std::abs(out[i]));
    // Only this thread writes the peak, so a separate load and store lose nothing. It holds the
    // highest level since the device opened.
    if (top > m->peak.load(std::memory_order_relaxed))
        m->peak.store(top, std::memory_order_relaxed);
    m->rendered.fetch_add(frames, std::memory_order_relaxed);
}

OpenAlBackend::Impl::~Impl() {
    // Must come first: the callback renders from the OpenAL device and reads this object.
    if (sdl) SDL_CloseAudioDevice(sdl); // the device's thread ends here
    if (context) {
        // Sources go before buffers and slots, since OpenAL refuses to delete a buffer or slot
        // that a source still uses.
        for (auto& [key, v] : voices)
            alDeleteSources(1, &v.source);
        for (ALuint s : freeSources)
            alDeleteSources(1, &s);
        for (auto& [key, b] : buffers)
            alDeleteBuffers(1, &b.id);
        // The ids are nonzero only if the EFX functions were loaded, so no null function pointer
        // is called here.
        for (Room& r : rooms) {
            if (r.slot) deleteSlots(1, &r.slot);
            if (r.effect) deleteEffects(1, &r.effect);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    if (sdlInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Builds the chain step by step; on any error the unique_ptr destroys the Impl and releases what
// was made so far. The "SDL audio" prefix is kept for failures of the output device, because
// AudioSystem::OpenDevice takes it to mean that the mixer need not be tried.
Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::Open(int sampleRate, bool headphones) {
    using R = Result<std::unique_ptr<OpenAlBackend>>;
    auto m = std::make_unique<Impl>();
    m->rate = sampleRate;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") ||
        !Load(m->loopbackOpen, nullptr, "alcLoopbackOpenDeviceSOFT") ||
        !Load(m->formatSupported, nullptr, "alcIsRenderFormatSupportedSOFT") ||
        !Load(m->render, nullptr, "alcRenderSamplesSOFT"))
        return R::Error("no loopback device");
    // A loopback device plays nothing by itself; it produces samples only when Pull asks for them.
    m->device = m->loopbackOpen(nullptr);
    if (!m->device) return R::Error("the loopback device does not open");
    if (!m->formatSupported(m->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return R::Error(Str("no float stereo output at ", sampleRate, " Hz"));
    if (!alcIsExtensionPresent(m->device, "ALC_EXT_EFX")) return R::Error("no EFX");
    // Without the HRTF extension the reset pointer stays null, which turns SetHeadphones into a
    // no-op.
    const bool hrtfExt = alcIsExtensionPresent(m->device, "ALC_SOFT_HRTF") &&
                         Load(m->reset, m->device, "alcResetDeviceSOFT");
    const std::vector<ALCint> attrs = m->Attributes(headphones);
    m->context = alcCreateContext(m->device, attrs.data());
    if (!m->context || !alcMakeContextCurrent(m->context))
        return R::Error("no context on the loopback device");
    // The attribute was only a request, so the number actually granted is read back.
    alcGetIntegerv(m->device, ALC_MAX_AUXILIARY_SENDS, 1, &m->sends);
    if (m->sends < 1) return R::Error("no auxiliary sends");
    // SetSends uses the send number as an index into rooms, which has two entries.
    m->sends = std::min(m->sends, 2);
    if (!Load(m->genEffects, nullptr, "alGenEffects") ||
        !Load(m->deleteEffects, nullptr, "alDeleteEffects") ||
        !Load(m->effecti, nullptr, "alEffecti") || !Load(m->effectf, nullptr, "alEffectf") ||
        !Load(m->genSlots, nullptr, "alGenAuxiliaryEffectSlots") ||
        !Load(m->deleteSlots, nullptr, "alDeleteAuxiliaryEffectSlots") ||
        !Load(m->sloti, nullptr, "alAuxiliaryEffectSloti") ||
        !Load(m->slotf, nullptr, "alAuxiliaryEffectSlotf"))
        return R::Error("EFX functions missing");
    // Clears any earlier error, so the check after the loop speaks for the reverb objects alone.
    alGetError();
    for (Impl::Room& room : m->rooms) {
        m->genEffects(1, &room.effect);
        m->effecti(room.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        m->genSlots(1, &room.slot);
        // Both rooms start silent, and the cached gain is set to match.
        m->slotf(room.slot, AL_EFFECTSLOT_GAIN, 0);
        room.gain = 0;
    }
    if (alGetError() != AL_NO_ERROR) return R::Error("no EFX reverb");
    m->floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    m->spatializeExt = alIsExtensionPresent("AL_SOFT_source_spatialize");
    // The engine's distance law is in each voice's gain; OpenAL places by direction.
    alDistanceModel(AL_NONE);
    if (!hrtfExt && headphones) Log::Info("audio: OpenAL Soft without HRTF; panning for speakers");

    // The output comes last, since the callback needs a finished loopback device as soon as it
    // runs.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return R::Error(Str("SDL audio: ", SDL_GetError()));
    m->sdlInit = true;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Impl::Pull;
    // The callback keeps the Impl's address, which stays the same when the unique_ptr is moved
    // into the backend.
    want.userdata = m.get();
    SDL_AudioSpec have{};
    // With no changes allowed (the final 0), SDL converts to whatever the hardware wants, and Pull
    // can count on float stereo at the requested rate.
    m->sdl = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m->sdl) return R::Error(Str("SDL audio: cannot open the output device: ", SDL_GetError()));
    // SDL opens devices paused; this starts the callback.
    SDL_PauseAudioDevice(m->sdl, 0);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(m)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, as unique_ptr needs in order to delete it.
OpenAlBackend::~OpenAlBackend() = default;

void OpenAlBackend::SetHeadphones(bool headphones) {
    if (!m->reset) return;
    const std::vector<ALCint> attrs = m->Attributes(headphones);
    // The lock keeps Pull from rendering while the device is being reset.
    SDL_LockAudioDevice(m->sdl);
    if (!m->reset(m->device, attrs.data()))
        Log::Errorf("audio: OpenAL Soft refused a reset of its device");
    SDL_UnlockAudioDevice(m->sdl);
}

// Asks the device what is in effect, which may differ from what was requested.
bool OpenAlBackend::hrtfActive() const {
    ALCint on = 0;
    alcGetIntegerv(m->device, ALC_HRTF_SOFT, 1, &on);
    return on == ALC_TRUE;
}

uint64_t OpenAlBackend::renderedFrames() const {
    return m->rendered.load(std::memory_order_relaxed);
}

// Counts the voices that hold a source, paused ones included.
size_t OpenAlBackend::playingSources() const {
    return m->voices.size();
}

float OpenAlBackend::peak() const {
    return m->peak.load(std::memory_order_relaxed);
}

// Returns the OpenAL buffer for a clip, uploading its samples on first use. It returns 0 for an
// empty clip or a failed upload; as a source's buffer, 0 means none, so that voice stays silent.
ALuint OpenAlBackend::Impl::BufferOf(const AudioClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers.end()) { // an older clip at the same address
        alDeleteBuffers(1, &it->second.id);
        buffers.erase(it);
    }
    if (clip->samples.empty() || clip->sampleRate <= 0) return 0;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const auto count = static_cast<ALsizei>(clip->samples.size());
    if (floatBuffers) {
        alBufferData(id, AL_FORMAT_MONO_FLOAT32, clip->samples.data(),
                     count * static_cast<ALsizei>(sizeof(float)), clip->sampleRate);
    } else {
        // Without float support the samples become 16-bit: 0.5 gives 16383.5, rounded to 16384.
        // The clamp keeps a sample above 1 from overflowing the integer.
        std::vector<int16_t> pcm(clip->samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(
                std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767));
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(), count * 2, clip->sampleRate);
    }
    // A failure is not cached, so the next fresh start of this clip tries again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::Errorf("audio: OpenAL Soft took no buffer for the sound '", clip->name, "'");
        return 0;
    }
    buffers[clip.get()] = Buffer{clip, id};
    return id;
}

// Hands out a returned source if there is one, else generates a new one up to the cap. It returns
// 0 when neither is possible.
ALuint OpenAlBackend::Impl::TakeSource() {
    if (!freeSources.empty()) {
        const ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    if (madeSources >= kMostSources) return 0;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++madeSources;
    // Positions are relative to the listener, so the OpenAL listener itself never has to move.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    // The default maximum of 1 would cut off the sqrt(2) boost that Sync gives to unplaced sounds.
    alSourcef(s, AL_MAX_GAIN, 2);
    return s;
}

// Makes a source ready for reuse without deleting it. Detaching the buffer matters, as Present
// could not delete it while a source held it. The caller still has to erase the map entry.
void OpenAlBackend::Impl::GiveBack(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    SetSends(v, false);
    freeSources.push_back(v.source);
}

// Connects send i to room i, or disconnects them all. A source feeds both rooms alike; the
// crossfade lies in the slots' gains, so moving between rooms touches no source.
void OpenAlBackend::Impl::SetSends(Voice& slot, bool reverb) {
    slot.reverb = reverb;
    for (int i = 0; i < sends; ++i)
        alSource3i(slot.source, AL_AUXILIARY_SEND_FILTER,
                   reverb ? static_cast<ALint>(rooms[static_cast<size_t>(i)].slot)
                          : AL_EFFECTSLOT_NULL,
                   i, AL_FILTER_NULL);
}

// Returns whether the voice is placed in a direction (else it plays in the middle).
bool OpenAlBackend::Impl::Place(ALuint source, const VoiceView& v) {
    // OpenAL's listener frame: x right, y up, -z ahead.
    ALfloat x = 0, y = 0, z = 0;
    bool spatialize = false;
    // A sound practically at the listener's head has no usable direction and plays in the middle.
    if (v.spatial && glm::length(v.place) > 1e-3f) {
        x = v.place.x;
        y = v.place.y;
        z = -v.place.z;
        spatialize = true;
    } else if (!v.spatial && std::abs(v.pan) > 1e-3f) {
        // Maps pan to an angle on the front half circle: 0.5 gives 45 degrees, so x = 0.71 and z =
        // -0.71, while 1 is fully to the right.
        const float a = std::clamp(v.pan, -1.0f, 1.0f) * std::numbers::pi_v<float> / 2;
        x = std::sin(a);
        z = -std::cos(a);
        spatialize = true;
    }
    alSource3f(source, AL_POSITION, x, y, z);
    if (spatializeExt)
        alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, spatialize ? AL_TRUE : AL_FALSE);
    return spatialize;
}

// Brings one source into line with its voice. A fresh voice gets its buffer and starts at the
// voice's position; a running one has its gain, pitch and place updated and is moved only if it
// has drifted too far. The clip must have frames and a positive rate, which Present checks.
void OpenAlBackend::Impl::Sync(Voice& slot, const VoiceView& v, bool fresh) {
    const ALuint s = slot.source;
    const double rateOf = v.clip->sampleRate;
    const double length = static_cast<double>(v.clip->frames()) / rateOf;
    // Positions count clip frames: 66150 at 44100 Hz is 1.5 s.
    const auto logical = static_cast<ALfloat>(v.position / rateOf);
    // OpenAL Soft spreads a sound in the middle over both sides at equal power (-3 dB
    // each); the engine's mixer gives it to both at full level, so 2D sounds (music,
    // speech, the interface) are raised by that much to sound as loud on either path.
    const bool placed = Place(s, v);
    const float gain =
        std::clamp(v.gain, 0.0f, 1.0f) * (placed ? 1.0f : std::numbers::sqrt2_v<float>);
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, std::clamp(v.pitch, 0.01f, 3.0f));
    // The sends are rewired only on a change or a fresh start, not every frame.
    if (slot.reverb != v.reverb || fresh) SetSends(slot, v.reverb);
    if (fresh) {
        // OpenAL does not let the buffer of a playing or paused source be changed, so a restarted
        // voice is stopped first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferOf(v.clip)));
        alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_SEC_OFFSET, logical);
        // A voice that begins paused is left unstarted; once resumed, it reaches the play call at
        // the end of this method.
        if (!v.paused) alSourcePlay(s);
        return;
    }
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (v.paused) {
        if (state == AL_PLAYING) alSourcePause(s);
        return;
    }
    if (state == AL_PLAYING) {
        ALfloat heard = 0;
        alGetSourcef(s, AL_SEC_OFFSET, &heard);
        double apart = std::abs(static_cast<double>(heard) - logical);
        // Drift in a loop is measured the short way round: in a 4 s loop, 3.98 s against 0.02 s is
        // 0.04 s apart, not 3.96 s.
        if (v.loop) apart = std::min(apart, length - apart);
        // Source and voice advance on different clocks, so small differences are normal and left
        // alone; only a larger gap is worth a jump.
        if (apart > kResyncSeconds) alSourcef(s, AL_SEC_OFFSET, logical);
        return;
    }
    // Paused or stopped on this side while the voice plays: play on from where the voice
    // is (a source that ran off its end a moment early stays ended).
    if (state == AL_STOPPED && !v.loop && length - logical < kResyncSeconds) return;
    if (state == AL_STOPPED) alSourceRewind(s);
    alSourcef(s, AL_SEC_OFFSET, logical);
    alSourcePlay(s);
}

// Copies a preset's parameters into the room's effect and attaches it to the slot. The slot's gain
// is left to Rooms.
void OpenAlBackend::Impl::LoadPreset(Room& room, ReverbPreset preset) {
    const ReverbParams& p = ReverbParamsOf(preset);
    effectf(room.effect, AL_REVERB_DENSITY, p.density);
    effectf(room.effect, AL_REVERB_DIFFUSION, p.diffusion);
    effectf(room.effect, AL_REVERB_GAIN, p.gain);
    effectf(room.effect, AL_REVERB_GAINHF, p.gainHF);
    effectf(room.effect, AL_REVERB_DECAY_TIME, p.decayTime);
    effectf(room.effect, AL_REVERB_DECAY_HFRATIO, p.decayHFRatio);
    effectf(room.effect, AL_REVERB_REFLECTIONS_GAIN, p.reflectionsGain);
    effectf(room.effect, AL_REVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
    effectf(room.effect, AL_REVERB_LATE_REVERB_GAIN, p.lateReverbGain);
    effectf(room.effect, AL_REVERB_LATE_REVERB_DELAY, p.lateReverbDelay);
    effectf(room.effect, AL_REVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF);
    // A slot copies its effect when the effect is attached.
    sloti(room.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(room.effect));
    room.preset = preset;
}

// Assigns the blend's two layers to the two slots. A preset that is already loaded keeps its slot,
// so its reverb is not interrupted. With A and None loaded and layers A 0.4 and B 0.6, A stays in
// slot 0, B is loaded into slot 1, and the gains become 0.4 and 0.6.
void OpenAlBackend::Impl::Rooms(const std::array<ReverbBlend::Layer, 2>& layers) {
    std::array<float, 2> gains{0, 0};
    // True while some audible layer uses the preset; such a slot must not be overwritten for the
    // other layer.
    const auto wanted = [&](ReverbPreset p) {
        for (const ReverbBlend::Layer& l : layers)
            if (l.preset == p && p != ReverbPreset::None && l.weight > 0) return true;
        return false;
    };
    for (const ReverbBlend::Layer& l : layers) {
        if (l.preset == ReverbPreset::None || l.weight <= 0) continue;
        size_t at = rooms.size();
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].preset == l.preset) at = i;
        if (at == rooms.size()) {
            for (size_t i = 0; i < rooms.size() && at == rooms.size(); ++i)
                if (!wanted(rooms[i].preset)) at = i;
            if (at == rooms.size()) continue;
            LoadPreset(rooms[at], l.preset);
        }
        // If both layers name the same preset they share a slot, and the larger weight counts.
        gains[at] = std::max(gains[at], l.weight);
    }
    // A slot that no layer claimed falls to gain 0 but keeps its preset, ready if the listener
    // returns to that room.
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].gain != gains[i]) {
            slotf(rooms[i].slot, AL_EFFECTSLOT_GAIN, gains[i]);
            rooms[i].gain = gains[i];
        }
}

// Applies one frame's scene by mark and sweep: every voice is marked unseen, those in the scene
// are synced and marked seen, and the rest give back their sources.
void OpenAlBackend::Present(const AudioScene& scene) {
    m->master.store(scene.masterVolume, std::memory_order_relaxed);
    m->mono.store(scene.mono, std::memory_order_relaxed);
    for (auto& [key, v] : m->voices)
        v.seen = false;
    for (const VoiceView& view : scene.voices) {
        // A skipped view is not marked seen, so any source it held is recycled below.
        if (!view.clip || view.clip->frames() == 0 || view.clip->sampleRate <= 0) continue;
        auto it = m->voices.find(view.key);
        bool fresh = it == m->voices.end();
        if (fresh) {
            const ALuint source = m->TakeSource();
            if (!source) {
                // Logged once in the backend's lifetime. The voice gets no map entry, so it tries
                // for a source again next frame.
                if (!m->saidFull)
                    Log::Errorf("audio: every OpenAL source is busy; a sound is left out");
                m->saidFull = true;
                continue;
            }
            it = m->voices.emplace(view.key, Impl::Voice{source}).first;
        }
        Impl::Voice& slot = it->second;
        // A known voice that was restarted or given another clip keeps its source but is loaded
        // and started anew.
        fresh = fresh || slot.serial != view.serial || slot.clip != view.clip.get();
        slot.serial = view.serial;
        slot.clip = view.clip.get();
        slot.seen = true;
        m->Sync(slot, view, fresh);
    }
    // Must run before the buffer sweep, because GiveBack detaches the buffers about to be deleted.
    for (auto it = m->voices.begin(); it != m->voices.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        m->GiveBack(it->second);
        it = m->voices.erase(it);
    }
    // Buffers of clips nothing holds any more.
    for (auto it = m->buffers.begin(); it != m->buffers.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second.id);
        it = m->buffers.erase(it);
    }
    m->Rooms(scene.reverb);
}

} // namespace engine
