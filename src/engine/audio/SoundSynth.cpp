/*
 * Renders a JSON recipe into an AudioClip in two stages. ReadRecipe checks the input through a
 * Reader and fills a Recipe of Voices, where keys left out keep their defaults; the first error
 * becomes the result. SynthesizeSound then has RenderVoice add each voice into one buffer of
 * doubles, applies the echo, folds a loop's overhang into its start and scales the whole to its
 * peak. The echo comes before the fold so that it rings on into the overhang. Noise is seeded from
 * the recipe, so a recipe repeats exactly.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A value that is a constant or piecewise-linear breakpoints over time.
struct Param {
    std::vector<std::pair<double, double>> points; // (seconds, value); one point = constant
    double At(double t) const {
        // Needs at least one point, with times that do not go back, as Reader::ParamOf ensures.
        // The first and last values hold outside the range.
        if (points.size() == 1 || t <= points.front().first) return points.front().second;
        if (t >= points.back().first) return points.back().second;
        // The first breakpoint later than t. The returns above keep it off both ends, so the one
        // before it exists. With points (0, 100) and (2, 300), t = 0.5 gives f = 0.25 and the
        // value 150.
        auto hi = std::upper_bound(points.begin(), points.end(), t,
                                   [](double v, const auto& p) { return v < p.first; });
        auto lo = hi - 1;
        const double span = hi->first - lo->first;
        const double f = span > 0 ? (t - lo->first) / span : 1;
        return lo->second + (hi->second - lo->second) * f;
    }
};

// Reads a Param at times that only go forward, stepping through the breakpoints instead
// of searching them; the values are those of Param::At.
class ParamCursor {
public:
    // Keeps a reference to the points, so the Param must outlive the cursor.
    explicit ParamCursor(const Param& p) : m_p(p.points) {}
    double At(double t) {
        if (m_p.size() == 1 || t <= m_p.front().first) return m_p.front().second;
        if (t >= m_p.back().first) return m_p.back().second;
        // Since t is before the last breakpoint, the loop stops inside the list. m_hi keeps its
        // place between calls and does not step back, which is why times may only go forward.
        while (m_p[m_hi].first <= t)
            ++m_hi;
        const auto& lo = m_p[m_hi - 1];
        const auto& hi = m_p[m_hi];
        const double span = hi.first - lo.first;
        const double f = span > 0 ? (t - lo.first) / span : 1;
        return lo.second + (hi.second - lo.second) * f;
    }

private:
    const std::vector<std::pair<double, double>>& m_p;
    size_t m_hi = 1;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// One layer of the sound. The defaults stand for keys the recipe leaves out, and they switch the
// extras off: depths and fmRatio at 0, no filter, a drive of 1, a single repeat.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;
    // When unset, the voice runs to the recipe's end; see RenderVoice.
    std::optional<double> length;
    Param freq{{{0, 220}}};
    Param amp{{{0, 0.5}}};
    // Attack, decay and release are in seconds; sustain is a level that scales amp.
    double attack = 0.005, decay = 0, sustain = 1, release = 0.005;
    double pulseWidth = 0.5;
    double detune = 0;
    double vibratoRate = 0, vibratoDepth = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    double fmRatio = 0;
    Param fmIndex{{{0, 0}}};
    FilterType filter = FilterType::None;
    Param cutoff{{{0, 1000}}};
    double q = 0.707;
    double drive = 1;
    int repeatCount = 1;
    double repeatEvery = 0;
};

struct Recipe {
    double length = 1;
    int sampleRate = 44100;
    double gain = 0.8;
    bool loop = false;
    double loopFade = 0.5;
    uint32_t seed = 1;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<Voice> voices;
};

// --- checked reading --------------------------------------------------------------------

class Reader {
public:
    // Empty while nothing has failed. Callers may ignore the results of single reads and test this
    // at the end, as later failures do not overwrite the first.
    std::string error;

    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }
    // Refuses unknown keys, so a misspelled one is reported instead of quietly leaving a default
    // in place.
    bool Keys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) return Fail(path.empty() ? "recipe" : path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Keys that begin with two slashes are notes inside the recipe and are skipped; rfind
            // at position 0 is a starts-with test.
            if (it.key().rfind("//", 0) == 0) continue;
            bool known = false;
            for (const char* k : allowed)
                known = known || it.key() == k;
            if (!known) return Fail(Join(path, it.key()), "no such key");
        }
        return true;
    }
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    // A missing key counts as success and leaves out as it was, so the caller's default stands. A
    // wrong type or a value out of range leaves it alone too, but records the error.
    bool Number(const Json& j, const std::string& path, const char* key, double& out, double lo,
                double hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(Join(path, key), "expected a number");
        const double v = it->get<double>();
        if (v < lo || v > hi)
            return Fail(Join(path, key), Str("expected a number in [", lo, ", ", hi, "]"));
        out = v;
        return true;
    }
    bool Bool(const Json& j, const std::string& path, const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(Join(path, key), "expected true or false");
        out = it->get<bool>();
        return true;
    }
    bool ParamOf(const Json& j, const std::string& path, const char* key, Param& out, double lo,
                 double hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        const std::string p = Join(path, key);
        const char* expected = "expected a number or breakpoints [[seconds, value], ...]";
        if (it->is_number()) {
            const double v = it->get<double>();
            if (v < lo || v > hi) return Fail(p, Str("expected values in [", lo, ", ", hi, "]"));
            // A plain number becomes a single breakpoint, which Param::At treats as a constant.
            out.points = {{0, v}};
            return true;
        }
        if (!it->is_array() || it->empty()) return Fail(p, expected);
        // Collected apart from out, so a list that fails halfway leaves the default whole.
        Param param;
        for (const Json& point : *it) {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
                !point[1].is_number())
                return Fail(p, expected);
            const double t = point[0].get<double>(), v = point[1].get<double>();
            // Equal times are allowed and make a jump: with (0, 1), (1, 1), (1, 5) the value is 1
            // up to one second and 5 from there on.
            if (!param.points.empty() && t < param.points.back().first)
                return Fail(p, "breakpoint times must not go back");
            if (v < lo || v > hi) return Fail(p, Str("expected values in [", lo, ", ", hi, "]"));
            param.points.emplace_back(t, v);
        }
        out = std::move(param);
        return true;
    }
    template <class E>
    bool Choice(const Json& j, const std::string& path, const char* key, E& out,
                std::initializer_list<std::pair<const char*, E>> names, bool required) {
        auto it = j.find(key);
        // Built up front because a missing key, a value that is not a string and an unknown name
        // share this message.
        std::string expected = "expected one of";
        for (const auto& n : names)
            expected += Str(" \"", n.first, "\"");
        if (it == j.end()) return required ? Fail(Join(path, key), expected) : true;
        if (it->is_string())
            for (const auto& n : names)
                if (it->get<std::string>() == n.first) {
                    out = n.second;
                    return true;
                }
        return Fail(Join(path, key), expected);
    }
    // Null means either that the key is absent or that its object was refused. The caller skips
    // the section in both cases, and a refusal stays in error.
    const Json* Object(const Json& j, const std::string& path, const char* key,
                       std::initializer_list<const char*> allowed) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!Keys(*it, Join(path, key), allowed)) return nullptr;
        return &*it;
    }
};

bool ReadVoice(Reader& r, const Json& j, const std::string& path, Voice& v) {
    if (!r.Keys(j, path,
                {"wave", "start", "length", "freq", "amp", "env", "pulseWidth", "detune", "vibrato",
                 "tremolo", "fm", "filter", "drive", "repeat"}))
        return false;
    r.Choice(j, path, "wave", v.wave,
             {{"sine", Wave::Sine},
              {"triangle", Wave::Triangle},
              {"square", Wave::Square},
              {"saw", Wave::Saw},
              {"noise", Wave::Noise},
              {"pink", Wave::Pink},
              {"brown", Wave::Brown}},
             true);
    r.Number(j, path, "start", v.start, 0, 600);
    // Negative marks a key that was not given, as the range starts at 0. A given 0 is therefore
    // kept as a real length, distinct from unset.
    double length = -1;
    r.Number(j, path, "length", length, 0, 600);
    if (length >= 0) v.length = length;
    r.ParamOf(j, path, "freq", v.freq, 0, 20000);
    r.ParamOf(j, path, "amp", v.amp, 0, 4);
    r.Number(j, path, "pulseWidth", v.pulseWidth, 0.01, 0.99);
    r.Number(j, path, "detune", v.detune, -2400, 2400);
    r.Number(j, path, "drive", v.drive, 1, 100);
    if (const Json* env = r.Object(j, path, "env", {"attack", "decay", "sustain", "release"})) {
        const std::string p = Reader::Join(path, "env");
        r.Number(*env, p, "attack", v.attack, 0, 60);
        r.Number(*env, p, "decay", v.decay, 0, 60);
        r.Number(*env, p, "sustain", v.sustain, 0, 1);
        r.Number(*env, p, "release", v.release, 0, 60);
    }
    if (const Json* vib = r.Object(j, path, "vibrato", {"rate", "depth"})) {
        r.Number(*vib, Reader::Join(path, "vibrato"), "rate", v.vibratoRate, 0, 100);
        r.Number(*vib, Reader::Join(path, "vibrato"), "depth", v.vibratoDepth, 0, 1);
    }
    if (const Json* trem = r.Object(j, path, "tremolo", {"rate", "depth"})) {
        r.Number(*trem, Reader::Join(path, "tremolo"), "rate", v.tremoloRate, 0, 100);
        r.Number(*trem, Reader::Join(path, "tremolo"), "depth", v.tremoloDepth, 0, 1);
    }
    if (const Json* fm = r.Object(j, path, "fm", {"ratio", "index"})) {
        r.Number(*fm, Reader::Join(path, "fm"), "ratio", v.fmRatio, 0, 32);
        r.ParamOf(*fm, Reader::Join(path, "fm"), "index", v.fmIndex, 0, 100);
    }
    if (const Json* f = r.Object(j, path, "filter", {"type", "cutoff", "q"})) {
        const std::string p = Reader::Join(path, "filter");
        r.Choice(*f, p, "type", v.filter,
                 {{"lowpass", FilterType::Lowpass},
                  {"highpass", FilterType::Highpass},
                  {"bandpass", FilterType::Bandpass}},
                 true);
        r.ParamOf(*f, p, "cutoff", v.cutoff, 10, 20000);
        r.Number(*f, p, "q", v.q, 0.1, 30);
    }
    if (const Json* rep = r.Object(j, path, "repeat", {"count", "every"})) {
        // Read as a double because Number writes doubles, then cut to a whole number: 2.9 gives 2
        // repeats.
        double count = 1;
        r.Number(*rep, Reader::Join(path, "repeat"), "count", count, 1, 1000);
        r.Number(*rep, Reader::Join(path, "repeat"), "every", v.repeatEvery, 0, 600);
        v.repeatCount = static_cast<int>(count);
    }
    // The reads above do not stop at a failure, so this one test answers for them all.
    return r.error.empty();
}

Result<Recipe> ReadRecipe(const Json& j) {
    Reader r;
    Recipe recipe;
    if (!r.Keys(j, "",
                {"length", "sampleRate", "gain", "loop", "loopFade", "seed", "echo", "voices"}))
        return Result<Recipe>::Error(r.error);
    if (!j.contains("length")) return Result<Recipe>::Error("length: missing (seconds of sound)");
    r.Number(j, "", "length", recipe.length, 0.001, 600);
    double rate = recipe.sampleRate;
    r.Number(j, "", "sampleRate", rate, 8000, 96000);
    recipe.sampleRate = static_cast<int>(rate);
    r.Number(j, "", "gain", recipe.gain, 0, 4);
    r.Bool(j, "", "loop", recipe.loop);
    r.Number(j, "", "loopFade", recipe.loopFade, 0, 10);
    double seed = recipe.seed;
    // The upper bound is the largest uint32_t, and a double holds every such integer exactly, so
    // whole seeds survive the round trip.
    r.Number(j, "", "seed", seed, 0, 4294967295.0);
    recipe.seed = static_cast<uint32_t>(seed);
    if (const Json* echo = r.Object(j, "", "echo", {"delay", "feedback", "mix"})) {
        r.Number(*echo, "echo", "delay", recipe.echoDelay, 0.001, 5);
        r.Number(*echo, "echo", "feedback", recipe.echoFeedback, 0, 0.95);
        r.Number(*echo, "echo", "mix", recipe.echoMix, 0, 1);
    }
    auto voices = j.find("voices");
    if (voices == j.end() || !voices->is_array() || voices->empty())
        return Result<Recipe>::Error(r.error.empty() ? "voices: expected a list of voices"
                                                     : r.error);
    // Ends at the first bad voice. The index goes into the path, so an error names its place, such
    // as voices[2].freq.
    for (size_t i = 0; i < voices->size() && r.error.empty(); ++i) {
        Voice v;
        if (ReadVoice(r, (*voices)[i], Str("voices[", i, "]"), v))
            recipe.voices.push_back(std::move(v));
    }
    if (!r.error.empty()) return Result<Recipe>::Error(r.error);
    return recipe;
}

// --- rendering --------------------------------------------------------------------------

class Noise {
public:
    // The multiplication spreads neighbouring seeds apart. Unsigned arithmetic wraps, so the
    // sequence is the same on every platform.
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    double White() {
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, are scaled to [-1, 1). The low bits of such a
        // generator repeat after short periods, so they are dropped.
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }
    // Sums three low-passed copies of one white draw, each with a different memory, plus some of
    // the draw itself, to approximate a spectrum that falls off gently with frequency.
    double Pink() {
        const double w = White();
        m_b0 = 0.99765 * m_b0 + w * 0.0990460;
        m_b1 = 0.96300 * m_b1 + w * 0.2965164;
        m_b2 = 0.57000 * m_b2 + w * 1.0526913;
        return (m_b0 + m_b1 + m_b2 + w * 0.1848) * 0.25;
    }
    double Brown() {
        // A running sum of white noise with a leak. Dividing by 1.02 pulls it back towards 0 and
        // keeps it within [-1, 1], as (1 + 0.02) / 1.02 is 1.
        m_brown = (m_brown + 0.02 * White()) / 1.02;
        return m_brown * 3.5;
    }

private:
    uint32_t m_state;
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_brown = 0;
};

// RBJ biquad, coefficients refreshed as the cutoff moves.
class Biquad {
public:
    // Changes the coefficients and leaves the history of Process alone, so the cutoff can move in
    // the middle of a sound without restarting the filter.
    void Set(FilterType type, double cutoff, double q, double rate) {
        // Stays below half the sample rate, where the formulas hold: at 8000 Hz a cutoff of 20000
        // becomes 3600.
        const double f = std::clamp(cutoff, 10.0, rate * 0.45);
        const double w = kTwoPi * f / rate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
        case FilterType::Lowpass:
            b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
            break;
        case FilterType::Highpass:
            b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
            break;
        case FilterType::Bandpass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        case FilterType::None:
            b0 = 1;
            break;
        }
        // Dividing by a0 here spares Process a division per sample.
        const double a0 = 1 + alpha;
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0;
        m_a1 = -2 * cw / a0, m_a2 = (1 - alpha) / a0;
    }
    double Process(double x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        // The older slot of each pair must be filled before the newer one is overwritten.
        m_x2 = m_x1, m_x1 = x, m_y2 = m_y1, m_y1 = y;
        return y;
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Level of the voice t seconds after its start, 0 outside [0, length). An attack or decay of 0
// skips its branch, so neither is ever a divisor.
double Envelope(const Voice& v, double t, double length) {
    if (t < 0 || t >= length) return 0;
    double level;
    if (t < v.attack)
        level = t / v.attack;
    else if (t < v.attack + v.decay)
        level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
    else
        level = v.sustain;
    // The release multiplies whatever level has been reached, so a short voice fades even from
    // mid-attack. With length 1, release 0.2 and sustain 0.5, t = 0.9 gives 0.25. A release longer
    // than the voice covers its whole length.
    const double releaseStart = std::max(0.0, length - v.release);
    if (t > releaseStart && v.release > 0) level *= (length - t) / (length - releaseStart);
    return level;
}

// sin(angle) per sample, the reference.
struct ExactSine {
    static double Sin(double angle) { return std::sin(angle); }
};

// sin(angle) from one period of samples with a straight line between neighbours: the
// error is at most (2 pi / N)^2 / 8, under 3e-7 for N = 4096.
struct TableSine {
    static constexpr int kSize = 4096;
    static const std::vector<double>& Table() {
        static const std::vector<double> table = [] {
            // One entry more than the period, so the neighbour i + 1 exists for the last step.
            std::vector<double> t(kSize + 1);
            for (int i = 0; i <= kSize; ++i)
                t[i] = std::sin(kTwoPi * i / kSize);
            return t;
        }();
        return table;
    }
    static double Sin(double angle) {
        const double cycles = angle * (1 / kTwoPi);
        // Subtracting the floor wraps negative angles into the period as well.
        const double pos = (cycles - std::floor(cycles)) * kSize;
        // A tiny negative angle can round to exactly 4096; the limit then gives i = 4095 with a
        // fraction of 1, which reads the extra last entry.
        const int i = std::min(static_cast<int>(pos), kSize - 1);
        const double* t = Table().data();
        return t[i] + (t[i + 1] - t[i]) * (pos - i);
    }
};

// Phase is in cycles, not radians. The noise waves ignore it and draw the next value from the
// shared generator instead.
template <class S> double Oscillator(Wave wave, double phase, double pulseWidth, Noise& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return S::Sin(kTwoPi * p);
    case Wave::Triangle:
        // Starts at -1, crosses 0 at p = 0.25, peaks at 1 at p = 0.5 and falls back.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square:
        return p < pulseWidth ? 1 : -1;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Noise:
        return noise.White();
    case Wave::Pink:
        return noise.Pink();
    case Wave::Brown:
        return noise.Brown();
    }
    return 0;
}

// Vibrato and phase modulation move the phase, so they keep std::sin in both ways: a
// phase a hair off moves a saw's or a square's edge by a whole sample. The table only
// shapes levels (the sine wave itself, tremolo), where its error stays below 1e-6.
template <class S>
void RenderVoice(const Voice& v, const Recipe& recipe, uint32_t seed, std::vector<double>& out) {
    const double rate = recipe.sampleRate;
    // Measured on the buffer, so it takes in a loop's overhang and repeats that begin there are
    // still rendered.
    const double total = static_cast<double>(out.size()) / rate;
    const double length = v.length.value_or(std::max(0.0, recipe.length - v.start));
    // Detune is in hundredths of a semitone: 1200 doubles the frequency, -1200 halves it.
    const double detune = std::pow(2.0, v.detune / 1200);
    // Made once for all repeats, so each repeat gets fresh noise. The filter, cursors and phases
    // are made anew inside the loop, because t starts again from 0.
    Noise noise(seed);
    for (int k = 0; k < v.repeatCount; ++k) {
        const double begin = v.start + k * v.repeatEvery;
        // Starts do not decrease with k, so no later repeat can fit either.
        if (begin >= total) break;
        Biquad filter;
        ParamCursor freq(v.freq), amp(v.amp), cutoff(v.cutoff), fmIndex(v.fmIndex);
        double phase = 0, modPhase = 0;
        const size_t first = static_cast<size_t>(begin * rate);
        const size_t last = std::min(out.size(), static_cast<size_t>((begin + length) * rate));
        for (size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i - first) / rate;
            // Computing coefficients costs a sine and a cosine, so they are refreshed every 16
            // samples. The first sample is included, so the filter is set before it is used.
            if (v.filter != FilterType::None && (i - first) % 16 == 0)
                filter.Set(v.filter, cutoff.At(t), v.q, rate);
            double f = freq.At(t) * detune;
            // The depth is a share of the frequency: 0.05 at 440 Hz swings between 418 and 462.
            if (v.vibratoDepth > 0) f *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
            double pm = 0;
            if (v.fmRatio > 0) {
                // The index is a swing in radians; dividing by two pi turns it into the cycles
                // that Oscillator expects.
                pm = fmIndex.At(t) * std::sin(kTwoPi * modPhase) / kTwoPi;
                modPhase += f * v.fmRatio / rate;
            }
            double s = Oscillator<S>(v.wave, phase + pm, v.pulseWidth, noise);
            // Summed step by step instead of computed as frequency times t, so a changing
            // frequency bends the pitch without a jump in phase.
            phase += f / rate;
            if (v.filter != FilterType::None) s = filter.Process(s);
            // Dividing by tanh(drive) keeps an input of 1 at 1, however strong the drive.
            if (v.drive > 1) s = std::tanh(s * v.drive) / std::tanh(v.drive);
            double level = amp.At(t) * Envelope(v, t, length);
            if (v.tremoloDepth > 0)
                level *= 1 - v.tremoloDepth * (0.5 + 0.5 * S::Sin(kTwoPi * v.tremoloRate * t));
            // Added, not assigned, as voices and overlapping repeats share the buffer.
            out[i] += s * level;
        }
    }
}

} // namespace

Result<AudioClip> SynthesizeSound(const Json& recipeJson, const std::string& name, SynthSine sine) {
    Result<Recipe> read = ReadRecipe(recipeJson);
    if (!read) return read.status();
    const Recipe& recipe = read.value();
    // Rounded, because a product that lands a hair below a whole number would lose a frame if cut.
    const size_t frames = static_cast<size_t>(std::llround(recipe.length * recipe.sampleRate));
    // At most half the clip: one second at 44100 Hz with a loopFade of 2 still folds 22050 frames.
    const size_t fade =
        recipe.loop ? std::min(frames / 2, static_cast<size_t>(recipe.loopFade * recipe.sampleRate))
                    : 0;
    // A loop renders past its end; the overhang is folded into the start below.
    std::vector<double> mix(frames + fade, 0.0);
    for (size_t i = 0; i < recipe.voices.size(); ++i) {
        // A seed per voice, so two noise voices do not produce the same signal.
        const uint32_t seed = recipe.seed + static_cast<uint32_t>(i) * 7919u;
        if (sine == SynthSine::Exact)
            RenderVoice<ExactSine>(recipe.voices[i], recipe, seed, mix);
        else
            RenderVoice<TableSine>(recipe.voices[i], recipe, seed, mix);
    }

    if (recipe.echoMix > 0) {
        // At least one sample, because an echo with a mix but no delay given would otherwise take
        // the remainder by 0.
        const size_t delay =
            std::max<size_t>(1, static_cast<size_t>(recipe.echoDelay * recipe.sampleRate));
        std::vector<double> line(delay, 0.0);
        for (size_t i = 0; i < mix.size(); ++i) {
            // The slot holds what was written one delay ago: with a delay of 4410, sample 5000
            // reads slot 590, filled at sample 590. It must be read before the next line
            // overwrites it.
            const double delayed = line[i % delay];
            line[i % delay] = mix[i] + delayed * recipe.echoFeedback;
            mix[i] += delayed * recipe.echoMix;
        }
    }
    for (size_t i = 0; i < fade; ++i) {
        // At i = 0 the result is wholly mix[frames], the sample that follows the clip's last one,
        // so the jump back to the start is continuous. The weight then shifts to the start's own
        // sound.
        const double w = static_cast<double>(i) / static_cast<double>(fade);
        mix[i] = mix[i] * w + mix[frames + i] * (1 - w);
    }
    mix.resize(frames);

    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::abs(s));
    double scale = recipe.gain;
    // A peak of 2 with a gain of 0.8 would reach 1.6, so the scale becomes 0.49. Silence has a
    // peak of 0 and does not get here, so the division holds.
    if (peak * scale > 0.98) scale = 0.98 / peak; // never clip
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = recipe.sampleRate;
    clip.loopable = recipe.loop;
    clip.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        clip.samples[i] = static_cast<float>(mix[i] * scale);
    return clip;
}

} // namespace engine
