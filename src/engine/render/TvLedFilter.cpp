/*
 * Checks the TV-LED settings and exposes them to reflection by field name.
 */
#include "engine/render/TvLedFilter.h"

namespace engine {

Status TvLedFilter::Validate() const {
    // Negated so that NaN, which fails a comparison, is rejected along with values below 1, such
    // as 0.5.
    if (!(scanlineCount >= 1)) return Status::Error("scanlineCount: expected a number >= 1");
    if (scanlineStrength < 0 || scanlineStrength > 1)
        return Status::Error("scanlineStrength: expected 0..1");
    if (bleed < 0) return Status::Error("bleed: expected a number >= 0");
    return {};
}

void TvLedFilter::Reflect(Reflector<TvLedFilter>& r) {
    r.Field("scanlineCount", &TvLedFilter::scanlineCount);
    r.Field("scanlineStrength", &TvLedFilter::scanlineStrength);
    r.Field("bleed", &TvLedFilter::bleed);
    r.Field("brightness", &TvLedFilter::brightness);
}

} // namespace engine
