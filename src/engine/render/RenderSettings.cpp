/*
 * Turns a scene's render block into checked settings: the reflected fields tie its keys to
 * members, and the reader fills a local record that it returns only once the fog and film look
 * limits hold, so a caller gets a complete set or an error.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

// These strings are the keys scene files use; renaming one makes blocks that still set the old key
// fail to read.
void RenderSettings::Reflect(Reflector<RenderSettings>& r) {
    r.Field("ambientColor", &RenderSettings::ambientColor);
    r.Field("fog", &RenderSettings::fog);
    r.Field("fogMode", &RenderSettings::fogMode);
    r.Field("fogColor", &RenderSettings::fogColor);
    r.Field("fogStart", &RenderSettings::fogStart);
    r.Field("fogEnd", &RenderSettings::fogEnd);
    r.Field("fogDensity", &RenderSettings::fogDensity);
    r.Field("toneMap", &RenderSettings::toneMap);
    r.Field("exposure", &RenderSettings::exposure);
    r.Field("grain", &RenderSettings::grain);
    r.Field("vignette", &RenderSettings::vignette);
    r.Field("fringe", &RenderSettings::fringe);
    r.Field("shafts", &RenderSettings::shafts);
    r.Field("shaftLights", &RenderSettings::shaftLights);
}

Result<RenderSettings> RenderSettings::Read(const Json& block) {
    if (!block.is_object()) return Result<RenderSettings>::Error("expected an object");
    RenderSettings s;
    NoObjectRefs refs("render settings");
    if (Status st = ReadFields(RecordFields<RenderSettings>(), &s, block, refs); !st) return st;
    // Applies even while fog is off. Equal distances, say 10 and 10, fail too, as the fade would
    // have no length.
    if (s.fogMode == FogMode::Linear && !(s.fogEnd > s.fogStart))
        return Result<RenderSettings>::Error("fogEnd: expected a distance beyond fogStart");
    if (s.fogDensity < 0)
        return Result<RenderSettings>::Error("fogDensity: expected a number >= 0");
    struct Range {
        const char* key;
        float value, lo, hi;
    };
    const Range ranges[] = {{"exposure", s.exposure, 0.25f, 4},
                            {"grain", s.grain, 0, 0.2f},
                            {"vignette", s.vignette, 0, 1},
                            {"fringe", s.fringe, 0, 8},
                            {"shafts", s.shafts, 0, 1}};
    // Both ends are allowed: grain 0.2 passes, 0.3 fails. The negated test also refuses NaN, and
    // the first bad value ends the read.
    for (const Range& r : ranges)
        if (!(r.value >= r.lo && r.value <= r.hi))
            return Result<RenderSettings>::Error(
                Str(r.key, ": expected a number from ", r.lo, " to ", r.hi));
    return s;
}

} // namespace engine
