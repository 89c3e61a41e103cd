/*
 * Checks the synthesiser that turns JSON recipes into clips. Some tests go through every recipe in
 * the assets and check loudness, loop seams and the sine table against the exact sine. Others pass
 * small inline recipes straight to SynthesizeSound to pin down repeatability, voice timing and
 * error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/audio/SoundSynth.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

// The largest absolute sample, or 0 for a clip without samples.
float Peak(const AudioClip& c) {
    float p = 0;
    for (float s : c.samples)
        p = std::max(p, std::abs(s));
    return p;
}

TEST(SoundRecipes, EveryRecipeInTheAssetsMakesAClip) {
    const std::vector<std::string> names = AudioClips::RecipeNames();
    // Without a minimum count, an empty list of recipes would let the loop below pass without
    // checking anything.
    ASSERT_GE(names.size(), 12u);
    for (const char* needed :
         {"Step", "Jump", "Click", "OpenDoor", "ScrimletOneAttack", "BGMHome", "LoseScreen"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    for (const std::string& name : names) {
        Result<AudioClipPtr> clip = AudioClips::Load(name);
        ASSERT_TRUE(clip) << clip.error();
        const AudioClip& c = *clip.value();
        EXPECT_GT(c.length(), 0.01) << name;
        EXPECT_GT(Peak(c), 0.05f) << name << " is audible";
        EXPECT_LE(Peak(c), 0.98f) << name << " does not clip";
        if (c.loopable) {
            // The seam jumps no more than the sound moves between neighbouring samples.
            float largest = 0;
            for (size_t i = 1; i < c.frames(); ++i)
                largest = std::max(largest, std::abs(c.samples[i] - c.samples[i - 1]));
            // If the largest step inside the clip is 0.1, a last sample of 0.05 followed by a
            // first of -0.04 passes with a jump of 0.09.
            EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), largest)
                << name << " loops cleanly";
        }
    }
}

// The sine table stands in for std::sin in every shipped sound: the clips are the same
// to well below what a listener (or 16-bit output) could tell.
TEST(SoundRecipes, TheSineTableRendersEveryRecipeAsStdSinDoes) {
    double worst = 0;
    for (const std::string& name : AudioClips::RecipeNames()) {
        // The recipe is read and synthesised directly, since the choice of sine is an argument of
        // SynthesizeSound.
        Result<Json> recipe = ReadJsonFile(AudioClips::RecipePath(name));
        ASSERT_TRUE(recipe) << recipe.error();
        Result<AudioClip> table = SynthesizeSound(recipe.value(), name, SynthSine::Table);
        Result<AudioClip> exact = SynthesizeSound(recipe.value(), name, SynthSine::Exact);
        ASSERT_TRUE(table && exact) << name;
        // Equal lengths must be certain before the loop indexes both clips with one counter.
        ASSERT_EQ(table.value().frames(), exact.value().frames()) << name;
        double diff = 0;
        for (size_t i = 0; i < table.value().frames(); ++i)
            diff = std::max(diff, static_cast<double>(std::abs(table.value().samples[i] -
                                                               exact.value().samples[i])));
        EXPECT_LE(diff, 1e-3) << name;
        worst = std::max(worst, diff);
    }
    // Keeps the figure in the test report, so drift can be seen while it is still within the
    // limit.
    RecordProperty("worstDifference", std::to_string(worst));
    std::printf("largest difference over the recipes: %.3g\n", worst);
}

TEST(SoundSynth, ARecipeGivesTheSameClipEveryTime) {
    const Json recipe = Json::parse(R"({"length": 0.2, "seed": 4, "voices": [
        {"wave": "noise", "filter": {"type": "lowpass", "cutoff": [[0, 200], [0.2, 4000]]}},
        {"wave": "sine", "freq": 440, "fm": {"ratio": 2, "index": 1}}]})");
    // The two names differ on purpose: equal samples show that the noise depends on the recipe and
    // not on the clip's name.
    Result<AudioClip> a = SynthesizeSound(recipe, "a"), b = SynthesizeSound(recipe, "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value().samples, b.value().samples);
    // The recipe gives no sample rate, so this also pins the default: 0.2 s x 44100 = 8820.
    EXPECT_EQ(a.value().frames(), 8820u);
}

// The voice sounds from 0.25 to 0.35 s and again 0.5 s later, from 0.75 to 0.85 s. The probes at
// 0.3 and 0.8 fall inside these spans, the others before, between and after them.
TEST(SoundSynth, VoicesStartRepeatAndStopWhereTheRecipeSays) {
    Result<AudioClip> clip =
        SynthesizeSound(Json::parse(R"({"length": 1, "sampleRate": 8000, "gain": 1, "voices": [
        {"wave": "square", "start": 0.25, "length": 0.1, "freq": 100, "amp": 0.5,
         "env": {"attack": 0, "release": 0}, "repeat": {"count": 2, "every": 0.5}}]})"),
                        "s");
    ASSERT_TRUE(clip) << clip.error();
    // A square wave swings between plus and minus its amplitude, so the absolute value is 0.5 at
    // any point of a sounding voice. With no attack or release and a gain of 1, nothing else
    // shapes it.
    auto level = [&](double t) {
        return std::abs(clip.value().samples[static_cast<size_t>(t * 8000)]);
    };
    EXPECT_EQ(level(0.1), 0.0f);
    EXPECT_NEAR(level(0.3), 0.5f, 1e-5f);
    EXPECT_EQ(level(0.4), 0.0f);
    EXPECT_NEAR(level(0.8), 0.5f, 1e-5f);
    EXPECT_EQ(level(0.9), 0.0f);
}

TEST(SoundSynth, BadRecipesAreOneLineNamingTheKey) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Voices are counted from zero, so a fault in the second one is reported under `voices[1]`. An
    // unknown key such as `volume` is an error and is not ignored.
    const Case cases[] = {
        {R"({"voices": [{"wave": "sine"}]})", "length: missing"},
        {R"({"length": 1, "voices": []})", "voices: expected a list of voices"},
        {R"({"length": 1, "voices": [{"wave": "kazoo"}]})",
         "voices[0].wave: expected one of \"sine\""},
        {R"({"length": 1, "voices": [{"wave": "sine"}, {"wave": "saw", "filter": {"type": "notch"}}]})",
         "voices[1].filter.type: expected one of"},
        {R"({"length": 1, "voices": [{"wave": "sine", "freq": [[0, 100], [0.5]]}]})",
         "voices[0].freq: expected a number or breakpoints"},
        {R"({"length": 1, "voices": [{"wave": "sine", "freq": [[1, 100], [0.5, 200]]}]})",
         "voices[0].freq: breakpoint times must not go back"},
        {R"({"length": 1, "voices": [{"wave": "sine", "volume": 1}]})",
         "voices[0].volume: no such key"},
        {R"({"length": 1, "voices": [{"wave": "sine", "env": {"sustain": 2}}]})",
         "voices[0].env.sustain: expected a number in [0, 1]"},
        {R"({"length": -1, "voices": [{"wave": "sine"}]})", "length: expected a number in"},
        {R"({"length": 1, "echo": {"feedback": 1.5}, "voices": [{"wave": "sine"}]})",
         "echo.feedback"},
    };
    for (const Case& k : cases) {
        // The recipes are all well-formed JSON, so the failure comes from the synthesiser's own
        // checks.
        Result<AudioClip> clip = SynthesizeSound(Json::parse(k.recipe), "bad");
        ASSERT_FALSE(clip) << k.recipe;
        // `rfind` from position 0 can match only at the start, so the message has to begin with
        // the key's path.
        EXPECT_EQ(clip.error().rfind(k.message, 0), 0u) << clip.error();
    }
    Result<AudioClipPtr> missing = AudioClips::Load("NoSuchSound");
    ASSERT_FALSE(missing);
    // Searched for anywhere in the text, because the message may put the assets folder before this
    // path.
    EXPECT_NE(missing.error().find("sounds/NoSuchSound.json is missing"), std::string::npos)
        << missing.error();
}

} // namespace
} // namespace engine
