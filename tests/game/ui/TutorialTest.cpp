/*
 * Checks the tutorial arrow and the typewriter label by loading small JSON scenes, driving the
 * components directly and stepping frames by hand. The arrow tests give it a target or a list of
 * steps, then read its scale, its texture tiling and which objects are active. The typewriter
 * tests set interval and text before the first frame, because the shown text is compared with the
 * time stepped so far.
 */
#include "game/ui/Tutorial.h"
#include "game/player/TutorialArrow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec3;
using engine::testing::SceneTestContext;

class TutorialArrow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // Both targets start inactive, so finding one active later proves that the arrow's code
        // showed it.
        ASSERT_TRUE(c.Load(R"({"objects": [
          {"name": "Arrow", "position": [0, 1, 0], "scale": [0.5, 0.5, 1],
           "components": [{"type": "MeshRenderer", "mesh": "Cube"},
                          {"type": "Tutorial", "meshArrow": "Arrow", "offset": 2, "rateSacle": 0.25}]},
          {"name": "T0", "position": [0, 1, 4], "active": false},
          {"name": "T1", "position": [3, 1, 0], "active": false}]})"));
        c.Step();
        arrow = c.Get<Tutorial>("Arrow");
        ASSERT_TRUE(arrow);
    }
    SceneTestContext c;
    Tutorial* arrow = nullptr;
};

TEST_F(TutorialArrow, StretchesTowardItsTargetWithTheTextureTiledAlongIt) {
    arrow->SetTransArrowTutorial(&c.Find("T0")->transform());
    c.Step(2);
    EXPECT_TRUE(c.Find("T0")->activeSelf()) << "the target is shown";
    EXPECT_FLOAT_EQ(arrow->valueScale, 4);
    EXPECT_FLOAT_EQ(arrow->transform().localScale().z, 1);    // 4 x 0.25
    EXPECT_FLOAT_EQ(arrow->transform().localScale().x, 0.5f); // the width stays
    // The target is 4 units away and the offset is 2, which gives the tiling of 8.
    EXPECT_FLOAT_EQ(arrow->meshArrow->material().mainTextureScale.x, 8);
    const Vec3 forward = arrow->transform().forward();
    EXPECT_NEAR(forward.z, 1, 1e-4);

    // A moving target is followed every frame.
    c.Find("T0")->transform().SetPosition(Vec3(0, 1, 2));
    c.Step();
    EXPECT_FLOAT_EQ(arrow->valueScale, 2);
}

TEST_F(TutorialArrow, ATargetAtTheArrowsOwnPositionGivesAZeroLengthArrow) {
    c.Find("T1")->transform().SetPosition(arrow->transform().position());
    arrow->SetTransArrowTutorial(&c.Find("T1")->transform());
    c.Step(2);
    // The zeros also rule out NaN from a direction of no length, since a float comparison with NaN
    // fails.
    EXPECT_FLOAT_EQ(arrow->valueScale, 0);
    EXPECT_FLOAT_EQ(arrow->transform().localScale().z, 0);
    EXPECT_FLOAT_EQ(arrow->meshArrow->material().mainTextureScale.x, 0);
}

TEST_F(TutorialArrow, FinishingTheLastStepHidesItsTargetAndTheArrow) {
    arrow->stepTutorials = {&c.Find("T0")->transform(), &c.Find("T1")->transform()};
    // The argument is the index of the step to go to: 0 shows T0, finishing with 1 swaps T0 for
    // T1, and 2, one past the end, closes the tutorial.
    arrow->EventTutorial(0);
    arrow->EventFinishTutorial(1);
    EXPECT_FALSE(c.Find("T0")->activeSelf());
    EXPECT_TRUE(c.Find("T1")->activeSelf());
    EXPECT_TRUE(c.Find("Arrow")->activeSelf());
    arrow->EventFinishTutorial(2);
    EXPECT_FALSE(c.Find("T1")->activeSelf());
    EXPECT_FALSE(c.Find("Arrow")->activeSelf());
    EXPECT_TRUE(arrow->stepTutorials.empty()) << "an inactive arrow stops and forgets its steps";
}

TEST_F(TutorialArrow, AStepOutsideTheListIsRefusedAndNothingBreaks) {
    // Clearing the log first ties the error found below to this call. The scene sets no steps, so
    // 3 is outside an empty list.
    engine::Log::Clear();
    arrow->EventTutorial(3);
    EXPECT_TRUE(engine::Log::ContainsError("has no step 3"));
    c.Step();
}

class Typewriter : public ::testing::Test {
protected:
    // Steps no frame itself, so the interval and text are in place before the first update.
    void Start(float interval, const std::string& text) {
        RegisterAllTypes();
        ASSERT_TRUE(c.Load(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"},
             {"type": "TypewritterEffectNew", "m_label": "Canvas/Label"}]}]}]})"));
        type = c.Get<TypewritterEffectNew>("Canvas/Label");
        type->m_characterInterval = interval;
        type->m_text = text;
    }
    std::string Shown() const { return c.Get<engine::ui::Text>("Canvas/Label")->text(); }
    SceneTestContext c;
    TypewritterEffectNew* type = nullptr;
};

TEST_F(Typewriter, RevealsOneCharacterPerIntervalAndSeveralInALongFrame) {
    Start(0.1f, "Hello");
    c.Step(1, 0.1);
    EXPECT_EQ(Shown(), "H");
    // 0.1 + 0.25 s makes three whole intervals, hence three letters; the next full second covers
    // more intervals than the letters left, and the text simply ends.
    c.Step(1, 0.25);
    EXPECT_EQ(Shown(), "Hel");
    c.Step(1, 1);
    EXPECT_EQ(Shown(), "Hello");
}

TEST_F(Typewriter, AnIntervalOfZeroRevealsTheWholeTextInTheFirstFrame) {
    Start(0, "Tất cả");
    c.Step();
    EXPECT_EQ(Shown(), "Tất cả");
}

// These letters take two bytes each in UTF-8, so revealing byte by byte would show half a letter
// after the first interval.
TEST_F(Typewriter, ACharacterOfSeveralBytesAppearsWhole) {
    Start(0.1f, "Привет");
    c.Step(1, 0.1);
    EXPECT_EQ(Shown(), "П");
    c.Step(1, 0.1);
    EXPECT_EQ(Shown(), "Пр");
}

} // namespace
} // namespace game::testing
