#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void MixOne(AudioVoice& v, int outputRate, float* out, size_t frames, float duck) {
    const AudioClip& clip = *v.clip;
    const double n = static_cast<double>(clip.frames());
    if (n <= 0) {
        v.state = VoiceState::Stopped;
        v.position = 0;
        return;
    }
    const double step = static_cast<double>(clip.sampleRate) / outputRate * std::max(0.0f, v.pitch);
    const float pan = std::clamp(v.pan + v.spatialPan, -1.0f, 1.0f);
    const float level = v.group == AudioGroup::Speech ? 1.0f : std::clamp(duck, 0.0f, 1.0f);
    const float gain =
        v.mute || v.groupMuted
            ? 0.0f
            : std::clamp(v.volume, 0.0f, 1.0f) * std::clamp(v.spatialGain, 0.0f, 1.0f) *
                  std::clamp(v.fade, 0.0f, 1.0f) * std::clamp(v.groupVolume, 0.0f, 1.0f) * level;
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

// Below kLimitKnee the signal passes untouched; above it, it bends toward kLimitCeiling
// and never goes past it, so no sample is ever clipped at full scale.
float SoftLimit(float x) {
    const float a = std::abs(x);
    if (a <= kLimitKnee) return x;
    const float room = kLimitCeiling - kLimitKnee;
    const float limited = kLimitKnee + room * std::tanh((a - kLimitKnee) / room);
    return x < 0 ? -limited : limited;
}

} // namespace

SpatialMix Spatialize(const Vec3& listener, const Vec3& listenerRight, const Vec3& source,
                      float minDistance, float maxDistance) {
    SpatialMix m;
    const Vec3 d = source - listener;
    const float dist = glm::length(d);
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    if (dist >= hi) {
        m.gain = 0;
    } else {
        m.gain = dist <= lo ? 1.0f : lo / dist;
        const float fadeFrom = hi - 0.25f * (hi - lo);
        if (dist > fadeFrom) m.gain *= (hi - dist) / (hi - fadeFrom);
    }
    const float rightLen = glm::length(listenerRight);
    if (dist > 1e-4f && rightLen > 1e-6f)
        m.pan = std::clamp(glm::dot(d / dist, listenerRight / rightLen), -1.0f, 1.0f);
    return m;
}

void StepFade(AudioVoice& v, float seconds) {
    if (v.state != VoiceState::Playing || v.fade == v.fadeTarget) return;
    const float dt = std::max(seconds, 0.0f);
    const float step = v.fadeRate > 0 ? v.fadeRate * dt : 1.0f;
    v.fade = v.fade < v.fadeTarget ? std::min(v.fadeTarget, v.fade + step)
                                   : std::max(v.fadeTarget, v.fade - step);
    if (v.fade <= 0 && v.fadeStops) {
        v.state = VoiceState::Stopped;
        v.position = 0;
        v.fadeStops = false;
    }
}

float Ducker::Step(bool speaking, float seconds) {
    const float dt = std::max(seconds, 0.0f);
    if (speaking)
        m_gain = std::max(kLevel, m_gain - dt * (1 - kLevel) / kAttack);
    else
        m_gain = std::min(1.0f, m_gain + dt * (1 - kLevel) / kRelease);
    return m_gain;
}

bool SpeechPlaying(const std::vector<AudioVoice*>& voices) {
    for (const AudioVoice* v : voices)
        if (v && v->clip && v->state == VoiceState::Playing && !v->mute && !v->groupMuted &&
            v->group == AudioGroup::Speech && v->volume > 0)
            return true;
    return false;
}

void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, float masterVolume,
               float* out, size_t frames, float duck) {
    for (AudioVoice* v : voices)
        if (v && v->clip && v->state == VoiceState::Playing)
            MixOne(*v, outputRate, out, frames, duck);
    const float master = std::clamp(masterVolume, 0.0f, 1.0f) * kMasterBusLevel;
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = SoftLimit(out[i] * master);
}

} // namespace engine
