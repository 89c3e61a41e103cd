/*
 * Checks tween animations described as components in scene JSON. The scene is loaded through the
 * test context, the components start and stop their tweens as they or their object are switched on
 * and off, and the tests read the resulting transform. Type registration has to happen before a
 * load, so the fixture does it first.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenTypes.h"

namespace engine::testing {
namespace {

class TweenAnimationTest : public TweenTest {
protected:
    // The scenes below refer to tween components by type name, which the loader must know before
    // it reads them.
    void SetUp() override { RegisterTweenTypes(); }
};

// A propeller as a designer places it: a relative, endless, linear spin.
constexpr const char* kPropeller = R"({"objects": [{"name": "Drone", "children": [
  {"name": "Propeller", "components": [
    {"type": "TweenAnimation", "m_animationType": "LocalRotate", "m_endValue": [0, 360, 0],
     "m_duration": 1, "m_ease": "Linear", "m_loops": -1, "m_loopType": "Restart",
     "m_rotateMode": "FastBeyond360", "m_relative": true},
    {"type": "TweenVisualManager", "m_onEnable": "Play", "m_onDisable": "Rewind"}]}]}]})";

float Yaw(const Transform& t) {
    return t.localEulerAngles().y;
}

TEST_F(TweenAnimationTest, ASceneAnimationPlaysWhenOnPausesWhenOffAndItsManagerRewindsIt) {
    ASSERT_TRUE(c.Load(kPropeller));
    Transform& propeller = c.Find("Drone/Propeller")->transform();
    auto* anim = c.Get<TweenAnimation>("Drone/Propeller");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->m_ease, Ease::Linear);
    // The spin is 360 degrees per second, so 15 frames give a quarter turn. The next 60 add a full
    // turn and bring the same yaw back.
    c.Step(15);
    EXPECT_NEAR(Yaw(propeller), 90, 1e-2f);
    c.Step(60);
    EXPECT_NEAR(Yaw(propeller), 90, 1e-2f); // a whole turn later

    // The animation alone pauses where it is.
    anim->SetEnabled(false);
    // These 10 frames must not count: after enabling again, 15 frames lead from 90 to 180.
    c.Step(10);
    EXPECT_NEAR(Yaw(propeller), 90, 1e-2f);
    anim->SetEnabled(true);
    c.Step(15);
    EXPECT_NEAR(Yaw(propeller), 180, 1e-2f);

    // The manager switched off rewinds it to rest; switched on, it plays from there.
    auto* manager = c.Get<TweenVisualManager>("Drone/Propeller");
    manager->SetEnabled(false);
    // Measured as an angle from identity because a yaw near zero could just as well read as nearly
    // 360.
    EXPECT_NEAR(math::Angle(propeller.localRotation(), math::Identity()), 0, 1e-2f);
    c.Step(10);
    EXPECT_NEAR(math::Angle(propeller.localRotation(), math::Identity()), 0, 1e-2f);
    manager->SetEnabled(true);
    c.Step(15);
    EXPECT_NEAR(Yaw(propeller), 90, 1e-2f);

    // Deactivating the object stops it like disabling does.
    c.Find("Drone")->SetActive(false);
    c.Step(20);
    EXPECT_NEAR(math::Angle(propeller.localRotation(), math::Identity()), 0, 1e-2f);
}

TEST_F(TweenAnimationTest, ABadEaseNameFailsTheLoadWithTheAcceptedNames) {
    Status s = c.Load(R"({"objects": [{"name": "P", "components": [
        {"type": "TweenAnimation", "m_ease": "Bouncy"}]}]})");
    ASSERT_FALSE(s);
    // The message has to name the field at fault and list valid choices, which lets a scene be
    // corrected from the error alone.
    EXPECT_NE(s.error().find("m_ease"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find("\"OutBack\""), std::string::npos) << s.error();
}

TEST_F(TweenAnimationTest, AFiniteAnimationPlaysAgainFromWhereItEnded) {
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Sign", "components": [
        {"type": "TweenAnimation", "m_autoPlay": false, "m_animationType": "LocalMove",
         "m_endValue": [0, 1, 0], "m_relative": true, "m_duration": 0.5}]}]})"));
    GameObject* go = c.Find("Sign");
    auto* anim = go->GetComponent<TweenAnimation>();
    // Waits as long as the animation would last, so an unwanted automatic start would have had
    // time to show.
    c.Step(30);
    EXPECT_FALSE(anim->tween().IsActive()); // no autoplay
    anim->Play();
    c.Step(30);
    ExpectNear(go->transform().localPosition(), {0, 1, 0});
    EXPECT_FALSE(anim->tween().IsActive());
    // The end value is relative and read from the current position on each play, so a second run
    // climbs from 1 to 2 instead of repeating 0 to 1.
    anim->Play();
    c.Step(30);
    ExpectNear(go->transform().localPosition(), {0, 2, 0});
}

} // namespace
} // namespace engine::testing
