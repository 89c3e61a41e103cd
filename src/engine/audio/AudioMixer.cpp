#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A voice's place moves by `step` clip frames an output frame, as the sum
// `position += step` in double precision, rounded after every addition; a voice's
// logical state (time, its end, its wraps) is that sum, mixed or not. Summing it one frame
// at a time costs a dependent addition a frame and a double-to-integer split a sample, so
// it is summed in runs instead, with no change to a single bit: while the position stays
// inside one binade [2^e, 2^(e+1)) it is a whole multiple of that binade's ulp u, and each
// addition then adds the same multiple of u (the step rounded to u), so the position k
// frames on is exactly X + k*S in units of u, a 64-bit integer sum. A run ends where the
// sum would leave the binade or reach the clip's end; that one frame is summed in double
// as before (the wrap, the stop, the new binade). Runs that nothing hears are skipped
// whole.
struct Run {
    int64_t units = 0; // the position in units of u
    int64_t step = 0;  // the step in units of u
    int shift = 0;     // 52 - e: the bits of the position below its whole frames
    size_t frames = 0; // frames of the run (each then leaves the position in the binade)
};

// The run from `position`, at most `most` frames long; none (0 frames) when the next frame
// must be summed in double: a position below 1 or far above any clip, a step that is not a
// whole multiple of u after rounding to nearest without a tie, or the edge of the binade
// or of the clip one frame ahead.
Run RunFrom(double position, double step, double clipFrames, size_t most) {
    Run r;
    if (!(position >= 1) || !(position < clipFrames) || !(step > 0)) return r;
    const int e = std::ilogb(position);
    if (e > 52) return r;
    const double scaled = std::ldexp(step, 52 - e);
    if (!(scaled < 0x1p53) || scaled - std::nearbyint(scaled) == 0.5) return r;
    const auto units = static_cast<int64_t>(std::ldexp(position, 52 - e)); // exact
    const auto s = static_cast<int64_t>(std::nearbyint(scaled));
    if (s <= 0) return r;
    // The first sum that is not inside: the binade's end, or the clip's when it is nearer
    // (clipFrames in units is whole then: u <= 1).
    const double binadeEnd = std::ldexp(1.0, e + 1);
    const int64_t limit = clipFrames < binadeEnd
                              ? static_cast<int64_t>(std::ldexp(clipFrames, 52 - e))
                              : int64_t{1} << 53;
    const int64_t inside = (limit - units - 1) / s; // sums that stay below the limit
    r.units = units;
    r.step = s;
    r.shift = 52 - e;
    r.frames = std::min<size_t>(most, static_cast<size_t>(inside));
    return r;
}

// One frame summed in double, as the definition says: the sample at the position, then
// the step, then the end of the clip (a stop, or a wrap). False when the voice stopped.
bool OneFrame(AudioVoice& v, const float* s, size_t last, double n, double step, float* out,
              float left, float right) {
    if (out) {
        const size_t i = static_cast<size_t>(v.position);
        if (i <= last) {
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            const float b = i < last ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = a + (b - a) * frac;
            out[0] += sample * left;
            out[1] += sample * right;
        }
    }
    v.position += step;
    if (v.position >= n) {
        if (!v.loop) {
            v.state = VoiceState::Stopped;
            v.position = 0;
            return false;
        }
        v.position = std::fmod(v.position, n);
    }
    return true;
}

// The samples of a run into `out`, each taken exactly as OneFrame would take it: the
// whole frame and the fraction are the integer and fraction bits of the position in
// units, the fraction rounded to float as the double difference would be.
void MixRun(const Run& r, const AudioVoice& v, const float* s, size_t last, float* out, float left,
            float right) {
    const float unit = std::ldexp(1.0f, -r.shift);
    const int64_t mask = (int64_t{1} << r.shift) - 1;
    const float wrapSample = v.loop ? s[0] : 0.0f;
    int64_t p = r.units;
    for (size_t f = 0; f < r.frames; ++f, p += r.step) {
        const auto i = static_cast<size_t>(p >> r.shift);
        const float frac = static_cast<float>(p & mask) * unit;
        const float a = s[i];
        const float b = i < last ? s[i + 1] : wrapSample;
        const float sample = a + (b - a) * frac;
        out[2 * f] += sample * left;
        out[2 * f + 1] += sample * right;
    }
}

// Adds the voice's next `frames` frames to `out` (none when `out` is null or the voice is
// silent) and advances it by them.
void MixOne(AudioVoice& v, int outputRate, float* out, size_t frames, const GroupGains& duck) {
    const AudioClip& clip = *v.clip;
    const double n = static_cast<double>(clip.frames());
    if (n <= 0) {
        v.state = VoiceState::Stopped;
        v.position = 0;
        return;
    }
    const double step = static_cast<double>(clip.sampleRate) / outputRate * std::max(0.0f, v.pitch);
    const float pan = std::clamp(v.pan + v.spatialPan, -1.0f, 1.0f);
    const float gain = VoiceGain(v, duck);
    const float left = gain * (1 - std::max(pan, 0.0f));
    const float right = gain * (1 + std::min(pan, 0.0f));
    float* mix = gain > 0 ? out : nullptr;
    const float* s = clip.samples.data();
    const size_t last = clip.frames() - 1;
    if (step == 0) {
        // It holds its place (the first frame still stops one that is past its end).
        for (size_t f = 0; f < frames; ++f)
            if (!OneFrame(v, s, last, n, step, mix ? mix + 2 * f : nullptr, left, right) || !mix)
                return;
        return;
    }
    for (size_t f = 0; f < frames;) {
        const Run r = RunFrom(v.position, step, n, frames - f);
        if (r.frames == 0) {
            if (!OneFrame(v, s, last, n, step, mix ? mix + 2 * f : nullptr, left, right)) return;
            ++f;
            continue;
        }
        if (mix) MixRun(r, v, s, last, mix + 2 * f, left, right);
        v.position = std::ldexp(
            static_cast<double>(r.units + static_cast<int64_t>(r.frames) * r.step), -r.shift);
        f += r.frames;
    }
}

} // namespace

// Below kLimitKnee the signal passes untouched; above it, it bends toward kLimitCeiling
// and never goes past it, so no sample is ever clipped at full scale.
float SoftLimit(float x) {
    const float a = std::abs(x);
    if (a <= kLimitKnee) return x;
    const float room = kLimitCeiling - kLimitKnee;
    const float limited = kLimitKnee + room * std::tanh((a - kLimitKnee) / room);
    return x < 0 ? -limited : limited;
}

void FinishBus(float* out, size_t frames, float masterVolume, bool mono) {
    if (!out) return;
    if (mono)
        for (size_t f = 0; f < frames; ++f) {
            const float both = (out[2 * f] + out[2 * f + 1]) * 0.5f;
            out[2 * f] = out[2 * f + 1] = both;
        }
    const float master = std::clamp(masterVolume, 0.0f, 1.0f) * kMasterBusLevel;
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = SoftLimit(out[i] * master);
}

float VoiceGain(const AudioVoice& v, const GroupGains& duck) {
    const float level = v.group == AudioGroup::Speech
                            ? 1.0f
                            : std::clamp(duck[static_cast<size_t>(v.group)], 0.0f, 1.0f);
    return v.mute || v.groupMuted
               ? 0.0f
               : std::clamp(v.volume, 0.0f, 1.0f) * std::clamp(v.spatialGain, 0.0f, 1.0f) *
                     std::clamp(v.fade, 0.0f, 1.0f) * std::clamp(v.groupVolume, 0.0f, 1.0f) * level;
}

SpatialMix Spatialize(const Vec3& listener, const Vec3& listenerRight, const Vec3& source,
                      float minDistance, float maxDistance) {
    SpatialMix m;
    const Vec3 d = source - listener;
    const float dist = glm::length(d);
    const float lo = std::max(minDistance, 1e-3f);
    // Never below lo. When the two are equal, any distance that gets past the next test is at most
    // lo, so the division by hi - fadeFrom is not reached.
    const float hi = std::max(maxDistance, lo);
    if (dist >= hi) {
        m.gain = 0;
    } else {
        m.gain = dist <= lo ? 1.0f : lo / dist;
        // With distances 2 and 10 the fade starts at 8; at 9 the gain is 2/9 times 1/2, about
        // 0.11.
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
    // Without a positive rate one step spans the whole 0 to 1 range, so the fade finishes in a
    // single call.
    const float step = v.fadeRate > 0 ? v.fadeRate * dt : 1.0f;
    v.fade = v.fade < v.fadeTarget ? std::min(v.fadeTarget, v.fade + step)
                                   : std::max(v.fadeTarget, v.fade - step);
    if (v.fade <= 0 && v.fadeStops) {
        v.state = VoiceState::Stopped;
        // Rewound, so a voice played again starts from the beginning of its clip.
        v.position = 0;
        v.fadeStops = false;
    }
}

float Ducker::Step(bool speaking, float seconds) {
    const float dt = std::max(seconds, 0.0f);
    if (speaking)
        m_depth = std::min(1.0f, m_depth + dt / kAttack);
    else
        m_depth = std::max(0.0f, m_depth - dt / kRelease);
    return gain();
}

float Ducker::gain(AudioGroup group) const {
    return 1 - m_depth * (1 - level(group));
}

GroupGains Ducker::gains() const {
    GroupGains g{};
    for (size_t i = 0; i < kAudioGroupCount; ++i)
        g[i] = gain(static_cast<AudioGroup>(i));
    return g;
}

void Ducker::SetLevel(AudioGroup group, float level) {
    if (group == AudioGroup::Speech) return;
    m_levels[static_cast<size_t>(group)] = std::clamp(level, 0.0f, 1.0f);
}

bool SpeechPlaying(const std::vector<AudioVoice*>& voices) {
    for (const AudioVoice* v : voices)
        if (v && v->clip && v->state == VoiceState::Playing && !v->mute && !v->groupMuted &&
            v->group == AudioGroup::Speech && v->volume > 0)
            return true;
    return false;
}

void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, const MixBus& bus,
               float* out, size_t frames) {
    for (AudioVoice* v : voices)
        if (v && v->clip && v->state == VoiceState::Playing)
            MixOne(*v, outputRate, out, frames, bus.duck);
    FinishBus(out, frames, bus.master, bus.mono);
}

void MixVoices(const std::vector<AudioVoice*>& voices, int outputRate, float masterVolume,
               float* out, size_t frames, float duck) {
    MixBus bus;
    bus.master = masterVolume;
    bus.duck = {duck, duck, duck, 1};
    MixVoices(voices, outputRate, bus, out, frames);
}

} // namespace engine
