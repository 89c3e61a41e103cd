#pragma once
// Where mixed sound goes. The AudioSystem mixes exactly the sound of each frame's real
// duration and hands it to its backend once a frame, from the main thread; sources'
// positions and isPlaying come from that mixing, not from the device, so they advance
// the same way whether sound reaches a speaker or not.
//
// - NullAudioBackend (the default, headless runs and tests) counts the frames it was
//   given. It asks for no samples, so nothing is mixed (the voices still advance exactly
//   as a mix would move them); a test that reads the sound asks for them with
//   KeepSamples(true), and then it keeps the level and the whole of the last buffer.
// - SdlAudioBackend queues the buffers on an SDL audio device (SDL_QueueAudio; SDL's
//   thread drains the queue, nothing of ours is shared with it). It keeps a small
//   cushion queued so a late frame does not starve the device, and drops the queue
//   when frames run ahead of the device by more than a quarter second.
// - OpenAlBackend (OpenAlBackend.h) plays the voices themselves rather than a mix: each
//   frame the system advances the voices as always (mixing nothing) and then Presents the
//   frame's scene (AudioScene below); OpenAL Soft places, reverberates and mixes them on
//   the sound device's own thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Reverb.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

// One voice as a frame leaves it, for a backend that plays voices itself.
struct VoiceView {
    const void* key = nullptr; // the same voice from frame to frame
    uint32_t serial = 0;       // changes when the voice starts again (AudioVoice::serial)
    AudioClipPtr clip;
    bool paused = false; // paused, or in a paused group (it holds its place)
    double position = 0; // clip frames from the start, where the voice is now
    bool loop = false;
    float pitch = 1;
    float gain = 0; // VoiceGain: volume, distance, fade, group volume and duck
    // Where it is heard from, in the listener's frame: x to the right, y up, z ahead;
    // `spatial` false: a 2D sound, in the head, `pan` from left to right.
    bool spatial = false;
    Vec3 place{0};
    float pan = 0;
    // Whether the room's reverb takes it (sounds of the world: effects and ambience;
    // music and speech stay dry).
    bool reverb = false;
};

struct AudioScene {
    std::vector<VoiceView> voices; // every playing or paused voice; the rest are stopped
    std::array<ReverbBlend::Layer, 2> reverb{};
    float masterVolume = 1;
    bool mono = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether it wants the sound itself; when not, the system mixes nothing and submits
    // `frames` with null samples.
    virtual bool wantsSamples() const { return true; }
    // Interleaved stereo float frames at the system's output rate.
    virtual void Submit(const float* samples, size_t frames) = 0;
    // Whether it plays the voices itself: then the system mixes nothing for it and hands
    // it each frame's scene through Present (after Submit, with null samples).
    virtual bool playsVoices() const { return false; }
    virtual void Present(const AudioScene&) {}
    // Head-related sound for headphones (on) or panning for speakers (off); a backend
    // that cannot place sounds that way ignores it.
    virtual void SetHeadphones(bool) {}
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool wantsSamples() const override { return m_keepSamples; }
    void Submit(const float* samples, size_t frames) override;
    uint64_t submittedFrames() const { return m_frames; }
    // Off at the start: nothing is mixed for it.
    void KeepSamples(bool keep) { m_keepSamples = keep; }
    // The largest absolute sample of the last buffer, and the whole last buffer (0 and
    // empty while it keeps no samples).
    float lastPeak() const { return m_lastPeak; }
    const std::vector<float>& lastBuffer() const { return m_last; }

private:
    bool m_keepSamples = false;
    uint64_t m_frames = 0;
    float m_lastPeak = 0;
    std::vector<float> m_last;
};

class SdlAudioBackend final : public AudioBackend {
public:
    // Opens the default output device (the SDL_AUDIODRIVER environment variable picks
    // the driver: "dummy" plays to nowhere at the real pace). Fails with SDL's line.
    static Result<std::unique_ptr<SdlAudioBackend>> Open(int sampleRate);
    ~SdlAudioBackend() override;
    const char* name() const override { return "sdl"; }
    void Submit(const float* samples, size_t frames) override;
    size_t queuedFrames() const;
    int sampleRate() const { return m_rate; }

private:
    SdlAudioBackend(uint32_t device, int rate) : m_device(device), m_rate(rate) {}
    uint32_t m_device;
    int m_rate;
    std::vector<float> m_silence;
};

} // namespace engine
