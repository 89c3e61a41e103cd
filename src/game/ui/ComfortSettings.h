#pragma once
// The stored display and comfort choices of the settings popup: graphics quality (low or
// high, high unless chosen), "reduce flashing" (off unless chosen), the subtitle size
// (medium unless chosen), the captions of sounds (off unless chosen), and whether the content
// warning was shown. Setting one stores it and applies it at once; ApplyStored applies them all
// when the game starts.
#include <string>

#include "engine/render/QualitySettings.h"

namespace game {

enum class SubtitleSize { Small, Medium, Large };

class ComfortSettings {
public:
    static constexpr const char* kQualityKey = "Save_GraphicsQuality";    // 0 low, 1 high
    static constexpr const char* kFlashingKey = "Save_ReduceFlashing";    // 0 or 1
    static constexpr const char* kSubtitleKey = "Save_SubtitleSize";      // 0, 1 or 2
    static constexpr const char* kWarningKey = "Save_ContentWarningSeen"; // 0 or 1
    static constexpr const char* kCaptionsKey = "Save_SoundCaptions";     // 0 or 1

    static void ApplyStored();

    static engine::GraphicsQuality quality();
    static void SetQuality(engine::GraphicsQuality quality);
    static bool reduceFlashing();
    static void SetReduceFlashing(bool reduce);
    static SubtitleSize subtitleSize();
    static void SetSubtitleSize(SubtitleSize size);
    // The subtitles' font size factor: 0.8, 1 or 1.35.
    static float SubtitleScale();

    // Captions of the sounds that matter to play, beside the subtitles (SoundCaptions).
    static bool soundCaptions();
    static void SetSoundCaptions(bool on);

    static bool contentWarningSeen();
    static void MarkContentWarningSeen();
};

} // namespace game
