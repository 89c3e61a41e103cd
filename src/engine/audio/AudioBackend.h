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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether it wants the sound itself; when not, the system mixes nothing and submits
    // `frames` with null samples.
    virtual bool wantsSamples() const { return true; }
    // Interleaved stereo float frames at the system's output rate.
    virtual void Submit(const float* samples, size_t frames) = 0;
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
