/*
 * Checks how a CameraBrain moves the main camera to the live virtual camera, by a cut or by a
 * blend over time. Each test loads a small scene, switches virtual cameras on or off, steps the
 * world and reads the main camera's pose and lens. One step is 1/60 s, so a blend of one second
 * takes 60 steps. The first step after loading matters: it makes A live, and only then can a
 * switch to B start a blend.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

namespace engine::testing {
namespace {

// A main camera with a brain and three virtual cameras 10 units apart on X. Only A is
// active at load; B and C wait to be switched on.
std::string BrainScene(float blendTime, const char* style = "EaseInOut") {
    // The raw string is interrupted twice to insert the style and the time. A and B differ in
    // position and lens, and B in rotation too, so a blend shows in all three; C gives no lens.
    return Str(R"({"objects": [
      {"name": "Main", "tag": "MainCamera", "components": [
         {"type": "Camera"},
         {"type": "CameraBrain", "defaultBlend": {"style": ")",
               style, R"(", "time": )", blendTime, R"(}}]},
      {"name": "A", "position": [0, 0, 0], "components": [
         {"type": "VirtualCamera", "lens": {"fieldOfView": 60, "farClipPlane": 100}}]},
      {"name": "B", "active": false, "position": [10, 0, 0], "rotation": [0, 90, 0], "components": [
         {"type": "VirtualCamera", "lens": {"fieldOfView": 40, "farClipPlane": 300}}]},
      {"name": "C", "active": false, "position": [20, 0, 0], "components": [{"type": "VirtualCamera"}]}
    ]})");
}

class CameraBrainTest : public RenderFixture {
protected:
    Transform& Main() { return c.Find("Main")->transform(); }
    CameraBrain& Brain() { return *c.Get<CameraBrain>("Main"); }
    Camera& Cam() { return *c.Get<Camera>("Main"); }
    GameObject* Obj(const char* name) {
        GameObject* go = c.world.Find(name);
        // B and C start inactive, so an object that Find does not return is looked up by name
        // among the roots.
        if (!go)
            for (GameObject* root : c.world.roots())
                if (root->name == name) go = root;
        return go;
    }
    VirtualCamera* Live() { return Rs().liveVirtualCamera(); }
};

TEST_F(CameraBrainTest, FirstLiveCameraIsCutToAndLensIsCopied) {
    LoadOrFail(BrainScene(1));
    c.Step(1);
    EXPECT_EQ(Main().position(), Vec3(0));
    // The default blend lasts a second, but with no earlier live camera there is nothing to blend
    // from.
    EXPECT_FALSE(Brain().isBlending());
    EXPECT_FLOAT_EQ(Cam().farClipPlane, 100);
    EXPECT_TRUE(c.Get<VirtualCamera>("A")->isLive());
}

TEST_F(CameraBrainTest, ZeroDurationCuts) {
    LoadOrFail(BrainScene(0));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(1);
    EXPECT_NEAR(Main().position().x, 10, 1e-5);
    EXPECT_LT(math::Angle(Main().rotation(), math::Euler(0, 90, 0)), 1e-2f);
    EXPECT_FLOAT_EQ(Cam().fieldOfView, 40);
    EXPECT_FALSE(Brain().isBlending());
}

TEST_F(CameraBrainTest, CutStyleCutsWhateverTheTime) {
    // The three seconds would leave the view close to A after one step if the style did not
    // override them.
    LoadOrFail(BrainScene(3, "Cut"));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(1);
    EXPECT_NEAR(Main().position().x, 10, 1e-5);
}

// Position, rotation and field of view at fractions of a 1 s blend from A to B.
TEST_F(CameraBrainTest, BlendEasesInAndOutOverItsDuration) {
    struct Case {
        const char* style;
        int frames;
        float expected; // fraction of the way from A to B
    };
    // The fraction for 45 frames is 3 * 0.5625 - 2 * 0.421875 = 0.84375, the mirror image of the
    // one for 15.
    const Case cases[] = {
        {"EaseInOut", 15, 0.15625f}, // 3t² - 2t³ at t = 0.25: slow start
        {"EaseInOut", 30, 0.5f},     // halfway at half the duration
        {"EaseInOut", 45, 0.84375f}, {"Linear", 15, 0.25f}, {"Linear", 30, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Str(k.style, " after ", k.frames, " frames"));
        // Loading again starts each case with A active and B off, so no blend carries over from
        // the case before.
        Status s = c.Load(BrainScene(1, k.style));
        ASSERT_TRUE(s.ok()) << s.error();
        c.Step(1);
        Obj("B")->SetActive(true);
        c.Step(k.frames);
        // For EaseInOut after 15 frames: x is 1.5625, the field of view 60 - 3.125 = 56.875, and
        // the turn about 14.06 degrees.
        EXPECT_NEAR(Main().position().x, 10 * k.expected, 1e-3);
        EXPECT_NEAR(Cam().fieldOfView, 60 - 20 * k.expected, 1e-3);
        EXPECT_NEAR(math::Angle(Main().rotation(), math::Identity()), 90 * k.expected, 0.05);
        EXPECT_TRUE(Brain().isBlending());
        // Progress is the share of time that has passed, not the eased fraction: 0.25 after 15
        // frames in both styles.
        EXPECT_NEAR(Brain().blendProgress(), k.frames / 60.0f, 1e-4);
    }
}

TEST_F(CameraBrainTest, BlendEndsOnTheTargetAndFollowsItWhileItMoves) {
    LoadOrFail(BrainScene(1));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(30);
    // The target moves in the middle of the blend. The blend has to end at the new place, so B's
    // pose cannot be fixed when the blend starts.
    Obj("B")->transform().SetPosition(Vec3(10, 4, 0));
    c.Step(30);
    EXPECT_FALSE(Brain().isBlending());
    EXPECT_NEAR(glm::distance(Main().position(), Vec3(10, 4, 0)), 0, 1e-4);
    Obj("B")->transform().SetPosition(Vec3(11, 4, 0));
    c.Step(1);
    EXPECT_NEAR(Main().position().x, 11, 1e-5); // once live, the camera sticks to it
}

TEST_F(CameraBrainTest, NewestActiveCameraWinsAndDeactivatingReturnsToThePreviousOne) {
    LoadOrFail(BrainScene(0));
    c.Step(1);
    // Both go on before the same step, so the order of these two calls alone makes C the newest.
    Obj("B")->SetActive(true);
    Obj("C")->SetActive(true);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("C"));
    EXPECT_NEAR(Main().position().x, 20, 1e-5);

    // The view returns to B and not to A: the order of activation is kept beyond the newest
    // camera.
    Obj("C")->SetActive(false);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("B"));
    EXPECT_NEAR(Main().position().x, 10, 1e-5);

    // Re-activating an older camera makes it the newest.
    Obj("A")->SetActive(false);
    Obj("A")->SetActive(true);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("A"));
    Obj("A")->SetActive(false);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("B"));
}

TEST_F(CameraBrainTest, ReturningBlendsBackFromWhereTheViewIs) {
    LoadOrFail(BrainScene(1));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(30); // halfway to B
    const float mid = Main().position().x;
    Obj("B")->SetActive(false);
    c.Step(1);
    // No jump: the way back starts at the mid-blend pose.
    EXPECT_NEAR(Main().position().x, mid, 0.05);
    EXPECT_TRUE(Brain().isBlending());
    // With the step above this makes 60 frames: the way back takes the full second though it
    // covers half the distance.
    c.Step(59);
    EXPECT_NEAR(Main().position().x, 0, 1e-4);
    EXPECT_FALSE(Brain().isBlending());
}

TEST_F(CameraBrainTest, DisabledVirtualCameraStepsAside) {
    LoadOrFail(BrainScene(0));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(1);
    // The object stays active here; switching off the component alone is enough to remove it from
    // the choice.
    c.Get<VirtualCamera>("B")->SetEnabled(false);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("A"));
}

TEST_F(CameraBrainTest, HigherPriorityBeatsRecency) {
    LoadOrFail(BrainScene(0));
    // B is activated later and would win by recency, so only the priority can keep A live.
    c.Get<VirtualCamera>("A")->priority = 20;
    Obj("B")->SetActive(true);
    c.Step(1);
    EXPECT_EQ(Live(), c.Get<VirtualCamera>("A"));
}

TEST_F(CameraBrainTest, BlendStopsAtTimeScaleZeroUnlessItIgnoresTimeScale) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoreTimeScale" : "scaled");
        LoadOrFail(BrainScene(1));
        Brain().ignoreTimeScale = ignore;
        c.Step(1);
        Obj("B")->SetActive(true);
        c.Step(15);
        // A quarter of the blend is done: x is 1.5625. With time stopped it must stay there, while
        // ignoring the time scale brings the blend to 30 frames and x to 5.
        const float before = Main().position().x;
        Time::SetTimeScale(0);
        c.Step(15);
        if (ignore)
            EXPECT_NEAR(Main().position().x, 5, 1e-3);
        else
            EXPECT_FLOAT_EQ(Main().position().x, before);
        // The time scale is static, so it is restored for the next round and for later tests.
        Time::SetTimeScale(1);
    }
}

TEST_F(CameraBrainTest, WithNoLiveCameraTheViewStaysPut) {
    LoadOrFail(BrainScene(0));
    c.Step(1);
    Obj("B")->SetActive(true);
    c.Step(1);
    // A goes first, while B is live, so switching B off leaves no camera to fall back on.
    Obj("A")->SetActive(false);
    Obj("B")->SetActive(false);
    c.Step(3);
    EXPECT_EQ(Live(), nullptr);
    EXPECT_NEAR(Main().position().x, 10, 1e-5);
    // A camera going live after a gap with none is cut to, not blended from the old view.
    Brain().defaultBlend.time = 2;
    Obj("C")->SetActive(true);
    c.Step(1);
    // A two-second blend from the old view would have moved x only to about 10.002 after one step.
    EXPECT_NEAR(Main().position().x, 20, 1e-5);
}

TEST_F(CameraBrainTest, BadLensFailsTheLoad) {
    Status s = c.Load(R"({"objects": [{"name": "V", "components": [
        {"type": "VirtualCamera", "lens": {"fieldOfView": 200}}]}]})");
    // The lens is checked while loading, so a bad angle is an error that names its field and never
    // reaches a camera.
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("fieldOfView"), std::string::npos) << s.error();
}

} // namespace
} // namespace engine::testing
