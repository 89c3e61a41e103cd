#pragma once
// The windowed game's sound through OpenAL Soft: head-related 3D sound on headphones
// (HRTF), panning on speakers, and the rooms' reverb (EFX).
//
// - The voices' logical state stays the AudioSystem's (advanced on every backend alike);
//   this backend mirrors it: each playing or paused voice has an OpenAL source on its
//   clip's buffer (one buffer a clip, made at its first play), started at the voice's
//   place, paused and resumed with it, and sought back to it when the two have drifted
//   apart by more than kResyncSeconds (a long frame, a seek). Its gain is the voice's level
//   in the mix (VoiceGain: the engine's distance law, fades, groups, ducking); its place is
//   the direction the listener hears it from. A voice that stops, or leaves the scene,
//   stops its source, which goes back to the pool.
// - The rooms: two auxiliary effect slots with an EFX reverb each carry the two layers of
//   the reverb blend (ReverbBlend), the slot's gain the layer's weight; the sounds of the
//   world (effects, ambience) send to both, music and speech stay dry.
// - OpenAL Soft renders through a loopback device into the SDL audio device's callback,
//   on SDL's audio thread, so the mixing leaves the game's frame; the callback then runs
//   the master bus of the engine's mixer (mono, the bus level, the soft limiter:
//   FinishBus), so nothing reaches the device above kLimitCeiling. The main thread and
//   that callback share only the device (OpenAL Soft's own locking) and three atomics.
// - Open fails, with the reason, when OpenAL Soft lacks its loopback device, float
//   stereo output, EFX or its sends, or when SDL opens no device; the AudioSystem then
//   falls back to the engine's mixer.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    static constexpr double kResyncSeconds = 0.08;

    static Result<std::unique_ptr<OpenAlBackend>> Open(int sampleRate, bool headphones);
    ~OpenAlBackend() override;
    const char* name() const override { return "openal"; }
    bool wantsSamples() const override { return false; }
    void Submit(const float*, size_t) override {}
    bool playsVoices() const override { return true; }
    void Present(const AudioScene& scene) override;
    // Resets the device with HRTF asked for (headphones) or refused (speakers).
    void SetHeadphones(bool headphones) override;

    // Whether OpenAL Soft renders with HRTF now.
    bool hrtfActive() const;
    // Output frames the device has taken so far (its thread counts them).
    uint64_t renderedFrames() const;
    // The OpenAL sources that play voices now.
    size_t playingSources() const;
    // The largest absolute sample handed to the device so far (after the bus).
    float peak() const;

    struct Impl;

private:
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace engine
