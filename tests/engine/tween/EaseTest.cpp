/*
 * Checks the easing curves by value, by shape and by name. Known points pin down individual
 * curves, while two loops over the enum's name table apply the shared rules to each curve listed
 * there: start at 0, end at 1, clamp the input and parse back from its own name.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// One sample of a curve. The expected value may leave the range 0 to 1: OutBack at 0.5 is
// 1.0876975, so input is clamped but output is not.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Values of the standard curves, worked out by hand from their closed forms.
const EasePoint kPoints[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

// InOut curves are sampled off centre because symmetry puts them at 0.5 in the middle whatever
// their power. InOutQuad at 0.25, for instance, is 2 * 0.25 * 0.25 = 0.125.
TEST(Ease, CurvesMatchTheirClosedFormsAtKnownPoints) {
    for (const EasePoint& p : kPoints)
        EXPECT_NEAR(EvaluateEase(p.ease, p.t), p.expected, 1e-5f)
            << EaseName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walking the name table covers a newly added curve without an edit here. The cast relies on
    // enum values counting up from 0 in the same order as the names.
    for (size_t i = 0; i < EnumNames<Ease>::kNames.size(); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-5f) << EaseName(e);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-5f) << EaseName(e);
        // Exact equality is right here: an input outside 0 to 1 is clamped to the end point first,
        // so both calls evaluate the same number.
        EXPECT_EQ(EvaluateEase(e, -3), EvaluateEase(e, 0)) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 7), EvaluateEase(e, 1)) << EaseName(e);
    }
}

TEST(Ease, InAndOutMirrorEachOther) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InQuad, Ease::OutQuad},     {Ease::InCubic, Ease::OutCubic},
        {Ease::InExpo, Ease::OutExpo},     {Ease::InBack, Ease::OutBack},
        {Ease::InBounce, Ease::OutBounce}, {Ease::InSine, Ease::OutSine}};
    for (auto [in, out] : pairs)
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
            EXPECT_NEAR(EvaluateEase(in, t), 1 - EvaluateEase(out, 1 - t), 1e-5f)
                << EaseName(in) << " " << t;
}

TEST(Ease, NamesParseBackToTheirCurve) {
    for (size_t i = 0; i < EnumNames<Ease>::kNames.size(); ++i) {
        Result<Ease> parsed = ParseEase(EnumNames<Ease>::kNames[i]);
        ASSERT_TRUE(parsed) << EnumNames<Ease>::kNames[i];
        EXPECT_EQ(parsed.value(), static_cast<Ease>(i));
    }
    // Matching is exact: wrong case, a trailing space, an empty name and an unknown word are each
    // refused rather than mapped to a default.
    for (const char* bad : {"outBack", "OutBack ", "", "Smooth"}) {
        Result<Ease> parsed = ParseEase(bad);
        ASSERT_FALSE(parsed) << bad;
        EXPECT_NE(parsed.error().find(Str("unknown ease '", bad, "'")), std::string::npos)
            << parsed.error();
        // InOutSine was not part of the input, so finding it shows that the message lists the
        // accepted names.
        EXPECT_NE(parsed.error().find("InOutSine"), std::string::npos);
    }
}

} // namespace
} // namespace engine
