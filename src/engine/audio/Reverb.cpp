/*
 * Turns a map's audio settings into the two-layer reverb mix that follows the listener.
 * ReadReverbSettings reads the zones and checks them once. After that, ZoneAt picks the zone index
 * for a point, and that zone's preset is the target handed to ReverbBlend::Step on each audio
 * step. ReverbParamsOf gives the numbers for a preset. The blend keeps its state between steps,
 * while the other functions depend only on their arguments.
 */
#include "engine/audio/Reverb.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

ReverbParams Make(float density, float diffusion, float gain, float gainHF, float decay,
                  float decayHF, float reflections, float reflectionsDelay, float late,
                  float lateDelay, float air) {
    ReverbParams p;
    p.density = density;
    p.diffusion = diffusion;
    p.gain = gain;
    p.gainHF = gainHF;
    p.decayTime = decay;
    p.decayHFRatio = decayHF;
    p.reflectionsGain = reflections;
    p.reflectionsDelay = reflectionsDelay;
    p.lateReverbGain = late;
    p.lateReverbDelay = lateDelay;
    p.airAbsorptionGainHF = air;
    return p;
}

} // namespace

// The sets are built on the first call and live until the program ends, so the returned reference
// may be kept. None, or a value outside the enum, gets the set whose gains are zero.
const ReverbParams& ReverbParamsOf(ReverbPreset preset) {
    // density, diffusion, gain, gain HF, decay s, decay HF ratio, reflections, their delay,
    // late reverb, its delay, air absorption HF.
    static const ReverbParams none = Make(0, 0, 0, 1, 0.1f, 1, 0, 0, 0, 0, 1);
    static const ReverbParams tiled =
        Make(1, 0.9f, 0.36f, 0.85f, 2.6f, 0.9f, 0.45f, 0.012f, 1.3f, 0.02f, 0.994f);
    static const ReverbParams metal =
        Make(0.55f, 0.45f, 0.34f, 0.75f, 1.7f, 1.25f, 1.1f, 0.006f, 1.0f, 0.012f, 0.994f);
    static const ReverbParams dark =
        Make(1, 1, 0.32f, 0.3f, 4.8f, 0.5f, 0.2f, 0.04f, 1.5f, 0.05f, 0.99f);
    static const ReverbParams concrete =
        Make(0.8f, 0.8f, 0.3f, 0.6f, 1.2f, 0.7f, 0.35f, 0.009f, 1.0f, 0.014f, 0.994f);
    switch (preset) {
    case ReverbPreset::TiledHall:
        return tiled;
    case ReverbPreset::MetalCorridor:
        return metal;
    case ReverbPreset::LargeDarkRoom:
        return dark;
    case ReverbPreset::ConcreteRoom:
        return concrete;
    default:
        return none;
    }
}

// Half the size lies on each side of the centre, and the faces count as inside. A box centred at x
// = -3.5 and 23 wide holds x from -15 to 8.
bool ReverbZone::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f && d.z <= size.z * 0.5f;
}

void ReverbZone::Reflect(Reflector<ReverbZone>& r) {
    r.Field("name", &ReverbZone::name);
    r.Field("preset", &ReverbZone::preset);
    r.Field("center", &ReverbZone::center);
    r.Field("size", &ReverbZone::size);
}

// These are the keys a map writes, not the member names: zones is stored as reverbZones.
void ReverbSettings::Reflect(Reflector<ReverbSettings>& r) {
    r.Field("reverbZones", &ReverbSettings::zones);
    r.Field("reverbFadeSeconds", &ReverbSettings::fadeSeconds);
}

Result<ReverbSettings> ReadReverbSettings(const Json& block) {
    using R = Result<ReverbSettings>;
    if (!block.is_object()) return R::Error("expected an object");
    ReverbSettings s;
    NoObjectRefs refs("reverb zones");
    // Erasing works on a copy because the caller's block is const; erase hands back the next
    // entry, so the loop steps forward only when it keeps one.
    Json fields = block; // a "//" key is a comment
    for (auto it = fields.begin(); it != fields.end();)
        it = it.key().rfind("//", 0) == 0 ? fields.erase(it) : std::next(it);
    if (Status st = ReadFields(RecordFields<ReverbSettings>(), &s, fields, refs); !st) return st;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(s.fadeSeconds >= 0 && s.fadeSeconds <= 30))
        return R::Error("reverbFadeSeconds: expected 0 to 30 seconds");
    for (size_t i = 0; i < s.zones.size(); ++i) {
        const ReverbZone& z = s.zones[i];
        const std::string which =
            z.name.empty() ? Str("reverbZones[", i, "]") : Str("reverb zone \"", z.name, "\"");
        // The negation catches NaN and sides of zero or less; infinity is above 0 and needs the
        // isfinite tests.
        if (!(z.size.x > 0 && z.size.y > 0 && z.size.z > 0) || !std::isfinite(z.size.x) ||
            !std::isfinite(z.size.y) || !std::isfinite(z.size.z))
            return R::Error(Str(which, ": size: expected three sides above 0"));
        if (!std::isfinite(z.center.x) || !std::isfinite(z.center.y) || !std::isfinite(z.center.z))
            return R::Error(Str(which, ": center: expected a finite point"));
    }
    return s;
}

int ZoneAt(const std::vector<ReverbZone>& zones, const Vec3& p) {
    int best = -1;
    float bestVolume = 0;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (!zones[i].Contains(p)) continue;
        const float v = zones[i].size.x * zones[i].size.y * zones[i].size.z;
        // The test for best < 0 lets the first match in whatever its volume. The strict comparison
        // then keeps the earlier zone on a tie.
        if (best < 0 || v < bestVolume) {
            best = static_cast<int>(i);
            bestVolume = v;
        }
    }
    return best;
}

void ReverbBlend::Step(ReverbPreset target, float seconds, float fadeSeconds) {
    if (m_layers[0].preset != target) {
        // The one we walk back into keeps the level it fell to; of the other two the
        // louder fades out, the fainter goes.
        Layer in{target, 0};
        // With A rising at 0.2 and B falling at 0.8, a new target C starts at 0, B goes on fading
        // and A is dropped. Turning back to B instead makes B rise from 0.8 while A falls from
        // 0.2.
        Layer out = m_layers[0];
        if (m_layers[1].preset == target)
            in = m_layers[1];
        else if (m_layers[1].weight > out.weight)
            out = m_layers[1];
        m_layers = {in, out};
    }
    // A fade of zero or less gives a full step of 1, which completes the change in this call.
    // Negative time counts as none, so weights never run backwards.
    const float step = fadeSeconds > 0 ? std::max(seconds, 0.0f) / fadeSeconds : 1.0f;
    m_layers[0].weight = std::min(1.0f, m_layers[0].weight + step);
    m_layers[1].weight = std::max(0.0f, m_layers[1].weight - step);
    // A layer that has faded out goes back to None, so layers() no longer reports its preset.
    if (m_layers[1].weight <= 0) m_layers[1] = Layer{};
}

float ReverbBlend::weight(ReverbPreset preset) const {
    float w = 0;
    for (const Layer& l : m_layers)
        if (l.preset == preset && preset != ReverbPreset::None) w = std::max(w, l.weight);
    return w;
}

} // namespace engine
