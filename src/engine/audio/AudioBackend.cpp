/*
 * Takes each frame's stereo sound and either just counts it, keeping the last buffer when samples
 * come with it, or queues it on an SDL device. Open is the only way to get the SDL backend, so its
 * destructor can count on having a device and a subsystem reference to release.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

void NullAudioBackend::Submit(const float* samples, size_t frames) {
    m_frames += frames;
    if (!samples) {
        m_last.clear();
        m_lastPeak = 0;
        return;
    }
    m_last.assign(samples, samples + frames * 2);
    m_lastPeak = 0;
    for (float s : m_last)
        m_lastPeak = std::max(m_lastPeak, std::abs(s));
}

Result<std::unique_ptr<SdlAudioBackend>> SdlAudioBackend::Open(int sampleRate) {
    using R = Result<std::unique_ptr<SdlAudioBackend>>;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return R::Error(Str("SDL audio: ", SDL_GetError()));
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr; // queued, not pulled
    SDL_AudioSpec have{};
    // No format changes are allowed, so SDL converts for the hardware and the queue keeps the
    // requested rate and layout.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Copied before the subsystem is released, as later SDL calls may replace the error text.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return R::Error(Str("SDL audio: cannot open the output device: ", error));
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(device, sampleRate));
}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudioBackend::queuedFrames() const {
    return SDL_GetQueuedAudioSize(m_device) / (2 * sizeof(float));
}

void SdlAudioBackend::Submit(const float* samples, size_t frames) {
    // At 48000 Hz the cushion is 1920 frames and the ceiling 12000; silence is added when fewer
    // than 480 frames, 10 ms, remain.
    const size_t cushion = static_cast<size_t>(m_rate) / 25; // 40 ms
    const size_t ceiling = static_cast<size_t>(m_rate) / 4;
    const size_t queued = queuedFrames();
    if (queued > ceiling) SDL_ClearQueuedAudio(m_device);
    // queued still holds the count from before the clear, so a queue that was just dropped gets
    // its cushion too.
    if (queued < cushion / 4 || queued > ceiling) {
        m_silence.assign(cushion * 2, 0.0f);
        SDL_QueueAudio(m_device, m_silence.data(),
                       static_cast<Uint32>(m_silence.size() * sizeof(float)));
    }
    if (frames > 0)
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(frames * 2 * sizeof(float)));
}

} // namespace engine
