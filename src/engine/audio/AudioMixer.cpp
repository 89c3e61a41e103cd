#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void MixOne(AudioVoice& v, int outputRate, float* out, size_t frames) {
    const AudioClip& clip = *v.clip;
    const double n = static_cast<double>(clip.frames());
    if (n <= 0) {
        v.state = VoiceState::Stopped;
        v.position = 0;
        return;
    }
    const double step = static_cast<double>(clip.sampleRate) / outputRate * std::max(0.0f, v.pitch);
    const float pan = std::clamp(v.pan, -1.0f, 1.0f);
    const float gain = v.mute ? 0.0f : std::clamp(v.volume, 0.0f, 1.0f);
    const float left = gain * (1 - std::max(pan, 0.0f));
    const float right = gain * (1 + std::min(pan, 0.0f));
    const float* s = clip.samples.data();
    const size_t last = clip.frames() - 1;
    for (size_t f = 0; f < frames; ++f) {
        if (gain > 0) {
            const size_t i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            const float b = i < last ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = a + (b - a) * frac;
            out[2 * f] += sample * left;
            out[2 * f + 1] += sample * right;
        }
        v.position += step;
        if (v.position >= n) {
            if (!v.loop) {
                v.state = VoiceState::Stopped;
                v.position = 0;
                return;
            }
            v.position = std::fmod(v.position, n);
        }
    }
}

float SoftLimit(float x) {
    constexpr float kKnee = 0.9f;
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    const float limited = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -limited : limited;
}

} // namespace

void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, float masterVolume,
               float* out, size_t frames) {
    for (AudioVoice* v : voices)
        if (v && v->clip && v->state == VoiceState::Playing) MixOne(*v, outputRate, out, frames);
    const float master = std::clamp(masterVolume, 0.0f, 1.0f);
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = SoftLimit(out[i] * master);
}

} // namespace engine
