/*
 * Turns a time fraction into eased progress and converts Ease values to and from their names.
 * EvaluateEase clamps its input, then picks one closed formula per curve; the Quad to Quint
 * families share the power helpers, and the bounce family is built from OutBounce alone. Curves
 * run from 0 to 1, up to float rounding, but Back and Elastic leave that range on the way, so
 * callers must tolerate values below 0 or above 1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// The customary overshoot of the Back curves: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;
// InOutBack halves the height of each half curve, so the larger constant (about 2.59) is needed to
// keep the overshoot near 10 %.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Elastic curves: three visible wobbles (period 0.3 of the duration), decaying by 2^-10t.
constexpr float kElasticPeriod = 2 * kPi / 3;
// Used with 20 * t, this gives a wobble period of 4.5 / 20 = 0.225 of the duration.
constexpr float kElasticInOutPeriod = 2 * kPi / 4.5f;

// Four parabolas of equal steepness, where n = d * d makes the first reach 1 at t = 1 / d. The
// later ones are shifted to their own lowest point and lifted by 0.75, 0.9375 and 0.984375, so
// neighbours meet at 1. For t = 0.5 the second applies: 7.5625 * 0.04545² + 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= base;
    return r;
}

// In, Out and InOut of the power curves t^n.
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
// The factor 2^(n-1) makes both halves meet at 0.5. With n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

} // namespace

float EvaluateEase(Ease ease, float t) {
    // The circular curves depend on this clamp: beyond 1, InCirc would take the root of a negative
    // number.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InPow(t, 2);
    case Ease::OutQuad:
        return OutPow(t, 2);
    case Ease::InOutQuad:
        return InOutPow(t, 2);
    case Ease::InCubic:
        return InPow(t, 3);
    case Ease::OutCubic:
        return OutPow(t, 3);
    case Ease::InOutCubic:
        return InOutPow(t, 3);
    case Ease::InQuart:
        return InPow(t, 4);
    case Ease::OutQuart:
        return OutPow(t, 4);
    case Ease::InOutQuart:
        return InOutPow(t, 4);
    case Ease::InQuint:
        return InPow(t, 5);
    case Ease::OutQuint:
        return OutPow(t, 5);
    case Ease::InOutQuint:
        return InOutPow(t, 5);
    // The exponential curves jump the last 2^-10 at their ends so that they meet 0 and 1
    // exactly.
    case Ease::InExpo:
        return t <= 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
        return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBack: {
        // u runs from -1 to 0, which turns InBack's cubic around so that the overshoot comes at
        // the end.
        const float u = t - 1;
        return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InOutBack: {
        constexpr float c = kBackInOutOvershoot;
        if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
        const float u = 2 * t - 2;
        return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
        // The formula alone gives about -0.0005 at 0, so the ends are pinned. The 0.75 within
        // 10.75 is a quarter of the period of 3, which puts the sine at -1 when t reaches 1 and
        // the result at 1.
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElasticPeriod) + 1;
    case Ease::InOutElastic:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        // The phase 11.125 is 10 plus a quarter of 4.5, so at t = 0.5 the sine is -1 and both
        // branches give 0.5.
        return t < 0.5f ? -(std::exp2(20 * t - 10) *
                            std::sin((20 * t - 11.125f) * kElasticInOutPeriod)) /
                              2
                        : std::exp2(-20 * t + 10) *
                                  std::sin((20 * t - 11.125f) * kElasticInOutPeriod) / 2 +
                              1;
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half plays a full bounce at half height: t = 0.25 gives (1 - 0.7656) / 2 = 0.1172,
        // and t = 0.75 gives 0.8828.
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

Result<Ease> ParseEase(std::string_view name) {
    // The match is exact, case included. The index is cast straight to Ease, so the enumerators
    // must count up from 0 in the order of kNames.
    const auto& names = EnumNames<Ease>::kNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<Ease>(i);
    std::string known;
    for (const char* n : names)
        known += Str(known.empty() ? "" : ", ", n);
    return Result<Ease>::Error(Str("unknown ease '", name, "' (expected one of ", known, ")"));
}

std::string_view EaseName(Ease ease) {
    return EnumName(ease);
}

} // namespace engine
