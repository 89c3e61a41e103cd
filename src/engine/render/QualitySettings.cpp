/*
 * Holds one set of settings for the whole process behind static accessors; setters only store a
 * value, which takes effect when a reader next asks for it.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {

struct Settings {
    int vSync = 1;
    int targetFps = -1;
    float lodBias = 1;
    GraphicsQuality quality = GraphicsQuality::High;
    bool reduceFlashing = false;
    float gamma = 1;
};
Settings& S() {
    static Settings s;
    return s;
}

} // namespace

int QualitySettings::vSyncCount() {
    return S().vSync;
}
void QualitySettings::SetVSyncCount(int count) {
    // Out-of-range counts are pulled in, not refused: -1 becomes 0 and 9 becomes 4.
    S().vSync = std::clamp(count, 0, 4);
}
int QualitySettings::targetFrameRate() {
    return S().targetFps;
}
void QualitySettings::SetTargetFrameRate(int fps) {
    // Stored unclamped because -1 and 0 carry a meaning of their own: unpaced.
    S().targetFps = fps;
}
float QualitySettings::lodBias() {
    return S().lodBias;
}
void QualitySettings::SetLodBias(float bias) {
    S().lodBias = bias;
}

GraphicsQuality QualitySettings::quality() {
    return S().quality;
}
void QualitySettings::SetQuality(GraphicsQuality quality) {
    S().quality = quality;
}
float QualitySettings::gamma() {
    return S().gamma;
}
void QualitySettings::SetGamma(float gamma) {
    // The lower limit also keeps the exponent 1 / gamma finite.
    S().gamma = std::clamp(gamma, kMinGamma, kMaxGamma);
}

bool QualitySettings::reduceFlashing() {
    return S().reduceFlashing;
}
void QualitySettings::SetReduceFlashing(bool reduce) {
    S().reduceFlashing = reduce;
}
float QualitySettings::FlashScale() {
    // Effects multiply their strength by this, so 0.8 becomes 0.2 while flashing is reduced.
    return S().reduceFlashing ? kReducedFlashScale : 1.0f;
}

} // namespace engine
