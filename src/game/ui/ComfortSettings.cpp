#include "game/ui/ComfortSettings.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"

namespace game {
using namespace engine;

void ComfortSettings::ApplyStored() {
    QualitySettings::SetQuality(quality());
    QualitySettings::SetReduceFlashing(reduceFlashing());
}

GraphicsQuality ComfortSettings::quality() {
    return PlayerPrefs::GetInt(kQualityKey, 1) == 0 ? GraphicsQuality::Low : GraphicsQuality::High;
}

void ComfortSettings::SetQuality(GraphicsQuality q) {
    PlayerPrefs::SetInt(kQualityKey, q == GraphicsQuality::Low ? 0 : 1);
    QualitySettings::SetQuality(q);
}

bool ComfortSettings::reduceFlashing() {
    return PlayerPrefs::GetInt(kFlashingKey, 0) != 0;
}

void ComfortSettings::SetReduceFlashing(bool reduce) {
    PlayerPrefs::SetInt(kFlashingKey, reduce ? 1 : 0);
    QualitySettings::SetReduceFlashing(reduce);
}

SubtitleSize ComfortSettings::subtitleSize() {
    // A stored value out of range (an edited file) reads as the nearest size.
    return static_cast<SubtitleSize>(std::clamp(PlayerPrefs::GetInt(kSubtitleKey, 1), 0, 2));
}

void ComfortSettings::SetSubtitleSize(SubtitleSize size) {
    PlayerPrefs::SetInt(kSubtitleKey, static_cast<int>(size));
}

bool ComfortSettings::soundCaptions() {
    return PlayerPrefs::GetInt(kCaptionsKey, 0) != 0;
}

void ComfortSettings::SetSoundCaptions(bool on) {
    PlayerPrefs::SetInt(kCaptionsKey, on ? 1 : 0);
}

float ComfortSettings::SubtitleScale() {
    switch (subtitleSize()) {
    case SubtitleSize::Small:
        return 0.8f;
    case SubtitleSize::Large:
        return 1.35f;
    default:
        return 1;
    }
}

bool ComfortSettings::contentWarningSeen() {
    return PlayerPrefs::GetInt(kWarningKey, 0) != 0;
}

void ComfortSettings::MarkContentWarningSeen() {
    PlayerPrefs::SetInt(kWarningKey, 1);
}

} // namespace game
