#pragma once
// The standard easing curves. An ease maps the linear progress of one loop of a tween,
// t in [0, 1], to the progress of its value: 0 at t = 0 and 1 at t = 1 for every curve;
// Back and Elastic overshoot outside [0, 1] in between.
//
// Scene files and level data name eases by the enumerator's text ("Linear", "InQuad",
// "OutBack", "InOutSine"...): EnumNames<Ease> lets a reflected Ease field read them, and
// ParseEase reads one from any string.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of every tween that is not given one: fast at the start, settling gently,
// which suits most moves, fades and scales without drawing the eye to the motion.
// Sequences are the exception: their own timeline is Linear (see Tweens::Sequence).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

template <> struct EnumNames<Ease> {
    static constexpr std::array kNames{
        "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce",
    };
};

// The eased progress at t; t is clamped to [0, 1] first.
float EvaluateEase(Ease ease, float t);

// Reads an ease by its exact (case-sensitive) name; an unknown name fails with a line
// that lists the accepted ones.
Result<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

} // namespace engine
