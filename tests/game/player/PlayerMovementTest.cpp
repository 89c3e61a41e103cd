/*
 * Runs the player's movement through whole frames of a small world and measures where the body
 * ends up. Input arrives as it would in play, through the on-screen stick or the input feed, while
 * the view, gravity and modes are set by direct calls. A frame lasts 1/60 s, so 60 steps at speed
 * 5 should give 5 units of travel, and most expected numbers follow from that. Tolerances leave
 * room for the frame in which a change is first noticed.
 */
#include <cmath>

#include "PlayerRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Path.h"
#include "engine/anim/PathMover.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UiAutomation.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

// Unlike a fixture that loads in SetUp, this one leaves LoadRig to the tests, because they need
// different scenes and some load a fresh world for each case. The helpers use the loaded world, so
// LoadRig has to come first.
class Movement : public PlayerRig {
protected:
    void Hold(Vec2 stick) {
        // The simulated finger needs several frames to reach its place, hence the loop. Passing
        // {0, 0} lets the stick go. A failed assertion leaves only this helper, and the calling
        // test runs on.
        ASSERT_TRUE(engine::ui::SimulateStick(c->world, stick));
        while (engine::ui::Busy(c->world))
            c->Step();
        // One more frame, so that the movement has run with the stick in its final position.
        c->Step();
    }
    void Face(float pitch, float yaw) {
        // The view is passed twice, as angles and as a rotation, and both have to describe the
        // same direction.
        look->SetRotCamPlayer({pitch, yaw}, math::Euler(pitch, yaw, 0));
    }
    void Lift(float height) {
        // The body is set in the air directly; the step lets the ground check notice it before the
        // assertion reads the flag.
        Body().SetPosition(Body().position() + Vec3(0, height, 0));
        c->Step();
        ASSERT_FALSE(movement->m_isGrounded);
    }
};

// sqrt(2.5 x 2 x 50): the take-off speed of a 2.5 unit jump under gravity -50.
const float kJumpSpeed = std::sqrt(250.0f);

TEST_F(Movement, AReleasedStickOnFlatGroundKeepsTheBodyPressedDown) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    c->Step(120);
    EXPECT_TRUE(movement->m_isGrounded);
    EXPECT_TRUE(movement->GetCheckPlayerIdle());
    EXPECT_EQ(movement->m_move, Vec3(0, 0.1f, 0))
        << "the upward step comes every frame, walking or not";
    // Two seconds on the floor add nothing to the -50 set at the start. If gravity also counted
    // while grounded, the speed would be near -150.
    EXPECT_FLOAT_EQ(movement->m_velocity.y, -50) << "landing does not reset the falling speed";
    EXPECT_NEAR(Body().position().y, 0.08f, 0.02f) << "resting a skin width above the floor";
}

TEST_F(Movement, WalkingFollowsTheViewAndLookingDownShortensTheStep) {
    struct Case {
        float pitch, yaw;
        Vec2 stick;
        Vec3 perSecond; // at speed 5
    };
    // At yaw 45 the speed splits evenly over both axes: 5 x 0.707 is about 3.54 on each.
    const float s45 = 5 * std::sqrt(0.5f);
    // The stick is read relative to the view: at yaw 180, pushing left walks toward +X. Pitch
    // shortens the forward part by its cosine, so looking down 60 degrees leaves 5 x 0.5 = 2.5.
    const Case cases[] = {
        {0, 0, {0, 1}, {0, 0, 5}},      {0, 90, {0, 1}, {5, 0, 0}},   {0, 0, {1, 0}, {5, 0, 0}},
        {0, 45, {0, 1}, {s45, 0, s45}}, {0, 180, {-1, 0}, {5, 0, 0}}, {60, 0, {0, 1}, {0, 0, 2.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << k.pitch << " yaw " << k.yaw);
        LoadRig();
        movement->SetStartPlayer(5, true);
        Face(k.pitch, k.yaw);
        Hold(k.stick);
        EXPECT_FALSE(movement->GetCheckPlayerIdle());
        // Measured only after Hold, because the body already moves while the stick is being pushed
        // out.
        const Vec3 from = Body().position();
        c->Step(60);
        const Vec3 moved = Body().position() - from;
        EXPECT_NEAR(moved.x, k.perSecond.x, 0.05f);
        EXPECT_NEAR(moved.z, k.perSecond.z, 0.05f);
        EXPECT_NEAR(moved.y, 0, 0.01f) << "still on the floor";
        Hold({0, 0});
    }
}

TEST_F(Movement, KeysWalkThroughTheStickAtOnceAndZSwitchesToTheSmoothedAxes) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    // SetKey holds the key down until it is cleared, while PressKey below stands for a single
    // press.
    engine::InputFeed::SetKey(engine::Key::D, true);
    Vec3 from = Body().position();
    c->Step(30);
    EXPECT_NEAR(Body().position().x - from.x, 2.5f, 0.05f)
        << "D reads as the stick pushed fully right: half a second at 5 units per second";

    // Half a second without a key lets the walk end, so the second measurement starts from rest in
    // the new mode.
    engine::InputFeed::SetKey(engine::Key::D, false);
    c->Step(30);
    engine::InputFeed::PressKey(engine::Key::Z);
    c->Step();
    EXPECT_TRUE(movement->m_editor);
    engine::InputFeed::SetKey(engine::Key::D, true);
    from = Body().position();
    c->Step(30);
    const float smoothed = Body().position().x - from.x;
    // A steady ramp over 1/3 s costs half of that time at full speed: 5 x (0.5 - 0.167) is about
    // 1.7 units. The bounds lie around that and stay below the 2.5 of the direct mode.
    EXPECT_GT(smoothed, 1.2f);
    EXPECT_LT(smoothed, 2.2f) << "the axis ramps up over a third of a second";
    engine::InputFeed::SetKey(engine::Key::D, false);
    engine::InputFeed::PressKey(engine::Key::Z);
    c->Step();
    EXPECT_FALSE(movement->m_editor);
}

TEST_F(Movement, JumpsLeaveOnlyFromTheGroundWhileAStrongJumpWorksInTheAir) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    c->Step(5);

    engine::InputFeed::PressKey(engine::Key::Space);
    c->Step();
    EXPECT_NEAR(movement->m_velocity.y, kJumpSpeed, 1e-3f) << "about 15.8 units per second";
    c->Step(10);
    // After about 0.18 s the rise is 15.8 x 0.18 - 25 x 0.18 x 0.18, roughly 2 units, so 1.5
    // leaves a margin.
    EXPECT_GT(Body().position().y, 1.5f);
    EXPECT_FALSE(movement->m_isGrounded);

    // Gravity has taken only about 8 off the take-off speed, so the body is still rising here.
    // What counts is that it is off the ground.
    const float falling = movement->m_velocity.y;
    movement->Jump();
    EXPECT_FLOAT_EQ(movement->m_velocity.y, falling) << "no jump in mid-air";
    movement->JumpStrong(2);
    // The multiplier scales the height and not the speed: sqrt(2 x 2.5 x 2 x 50) is about 22.4.
    EXPECT_NEAR(movement->m_velocity.y, std::sqrt(500.0f), 1e-3f)
        << "twice the height, no ground test";

    // The strong jump needs about a second to rise and fall back, so two seconds are enough to
    // land.
    c->Step(120);
    EXPECT_TRUE(movement->m_isGrounded);
    movement->m_jumpHeight = 0;
    movement->Jump();
    // The speed stays negative because a grounded body keeps its falling speed and the refused
    // jump leaves it alone.
    EXPECT_LT(movement->m_velocity.y, 0) << "a zero jump height never jumps";
}

TEST_F(Movement, AGravityThatPointsUpGivesNoJumpRatherThanANaN) {
    LoadRig();
    // With gravity 20 the take-off formula would take the root of 2.5 x -2 x 20 = -100. The
    // resulting NaN would pass from the velocity into the position, where it could not be undone
    // by later frames.
    movement->SetGravityPlayer(20);
    movement->Jump();
    EXPECT_FLOAT_EQ(movement->m_velocity.y, 0);
    movement->JumpStrong(1);
    EXPECT_FLOAT_EQ(movement->m_velocity.y, 0);
    c->Step();
    EXPECT_FALSE(std::isnan(Body().position().y));
}

TEST_F(Movement, GravityAccumulatesOnlyInTheAir) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    movement->SetVelocityPlayer({0, 0, 0});
    // High enough for the measurement: in the half second that follows, the body falls about 6 of
    // the 20 units and cannot land early.
    Lift(20);
    // Read after the step inside Lift, so whatever that frame added is not part of the difference.
    const float v0 = movement->m_velocity.y;
    c->Step(30);
    // Each frame adds gravity x frame time: 30 frames of 1/60 s under -50.
    EXPECT_NEAR(movement->m_velocity.y - v0, -25, 1e-3f);
    c->Step(120);
    EXPECT_TRUE(movement->m_isGrounded);
    EXPECT_NEAR(Body().position().y, 0.08f, 0.02f);
}

TEST_F(Movement, ASpawnSetsTheStrongGravityWhileAReviveKeepsARewardsGravity) {
    struct Case {
        bool newMap;
        float gravityAfter;
    };
    // Only the new-map case replaces the gravity, giving -50; the revive keeps the -25 set below.
    // The falling speed becomes -50 in both, so it does not follow the gravity in force.
    for (const Case& k : {Case{true, -50}, Case{false, -25}}) {
        LoadRig();
        movement->m_gravity = -25; // a reward popup's lighter gravity
        // Switched off first, so that both colliders being on afterwards is the work of
        // SetStartPlayer.
        movement->SetBoxPlayer(false);
        movement->SetStartPlayer(7, k.newMap);
        EXPECT_FLOAT_EQ(movement->m_gravity, k.gravityAfter);
        EXPECT_FLOAT_EQ(movement->m_speed, 7);
        EXPECT_EQ(movement->m_velocity, Vec3(0, -50, 0));
        EXPECT_TRUE(c->Get<engine::CharacterController>("Player")->enabled());
        EXPECT_TRUE(c->Get<engine::CapsuleCollider>("Player")->enabled());
    }
}

TEST_F(Movement, PilotingTheDroneOrLosingTheViewFreezesTheBodyInTheAir) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    // The stick stays pushed through the whole test, so the body stands still because of the mode
    // and not for want of input.
    Hold({0, 1});
    const auto frozen = [&](const char* why) {
        const Vec3 at = Body().position();
        c->Step(30);
        // Exact equality: neither gravity nor the stick may move the body by even a small amount.
        EXPECT_EQ(Body().position(), at) << why;
    };
    Lift(3);
    GameController::ins->m_moveDrone = true;
    frozen("drone piloted");
    // Cleared before the view is taken away, so that each cause has to freeze the body alone.
    GameController::ins->m_moveDrone = false;
    controller->ActiveCamTarget(false);
    frozen("view off the player");
    controller->ActiveCamTarget(true);
    const Vec3 at = Body().position();
    c->Step(10);
    // Falling and walking both resume without a new press, since the stick was never released.
    EXPECT_LT(Body().position().y, at.y);
    EXPECT_GT(Body().position().z, at.z);
}

TEST_F(Movement, APushCarriesThePlayerAlongItsOwnAxesForHalfASecond) {
    LoadRig();
    Body().SetRotation(math::Euler(0, 90, 0));
    movement->PushPlayer({0, 0, 1}, 4);
    c->Step(15);
    // Changes the direction without restarting the time. 15 frames at speed 4 go 1 unit out and
    // the remaining 15 come 1 unit back; a restarted half second would end near -1.
    movement->DirPushPlayer({0, 0, -1}, 4);
    EXPECT_TRUE(movement->m_timerIsRunning);
    c->Step(45);
    EXPECT_FALSE(movement->m_timerIsRunning);
    EXPECT_FLOAT_EQ(movement->m_pushTimeRemaining, 0);
    // Forward (+X, the body turned 90) for a quarter second, back for the rest of the
    // half second: 1 unit out, 1 unit back.
    EXPECT_NEAR(Body().position().x, 0, 0.1f);
    movement->PushPlayer({0, 0, 1}, 4);
    c->Step(60);
    // An undisturbed push covers 4 x 0.5 = 2 units, and the second half of these 60 frames adds
    // nothing.
    EXPECT_NEAR(Body().position().x, 2, 0.1f);
}

TEST_F(Movement, ASlideRideTurnsTheCollidersOffUntilItsEnd) {
    LoadRig(R"(, {"name": "Slide", "components": [{"type": "Path", "kind": "Linear",
                 "points": [[0, 6, 0], [0, 6, 10]]}]})");
    // The rig has no path mover, so one is added and handed over before the ride starts.
    movement->m_slideMover = c->Find("Player")->AddComponent<engine::PathMover>();
    int ends = 0;
    // The path is 10 units long and is ridden at 10 units per second, so the ride takes one
    // second: z is 5 after 30 frames, and the 70th frame lies past the end.
    movement->MoveSlide(c->Get<engine::Path>("Slide"), 10, [&] { ++ends; });
    auto* body = c->Get<engine::CharacterController>("Player");
    // Checked before any step: the colliders go off within the call itself.
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(c->Get<engine::CapsuleCollider>("Player")->enabled());
    c->Step(30);
    EXPECT_NEAR(Body().position().z, 5, 0.2f);
    EXPECT_NEAR(Body().position().y, 6, 1e-3f) << "no gravity while carried";
    EXPECT_EQ(ends, 0);
    c->Step(40);
    // Exactly one call, although several frames pass after the end of the path.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(body->enabled());
    EXPECT_TRUE(c->Get<engine::CapsuleCollider>("Player")->enabled());
}

TEST_F(Movement, TheRemoteInTheHandIsAnimatedExactlyWhileWalking) {
    LoadRig();
    engine::GameObject* remote = c->Find("Player/CamPivot/Remote");
    remote->SetActive(true);
    // The rig's remote is an inactive object without an animator, so both are supplied before
    // walking starts.
    movement->m_remoteControl = remote->AddComponent<engine::Animator>();
    movement->SetStartPlayer(5, true);
    Hold({0, 1});
    EXPECT_TRUE(movement->m_remoteControl->enabled());
    Hold({0, 0});
    c->Step();
    EXPECT_FALSE(movement->m_remoteControl->enabled());
}

// A camera shot hands the view over and back through the flow controller, which switches
// the HUD's controls (here the stick) off and on under the finger that holds the stick.
TEST_F(Movement, AStickHeldThroughACameraShotWalksAgainWhenTheViewComesBack) {
    LoadRig(R"(,
  {"name": "ShotCam", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Hud", "components": [{"type": "UIManager", "gamePlay": "Hud/GamePlay"}],
   "children": [{"name": "GamePlay", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay",
      "m_uIGame": ["Canvas/Stick"], "m_floatingJoystick": "Canvas/Stick"}]}]})");
    movement->SetStartPlayer(5, true);
    Face(0, 0);
    Hold({0, 1});
    c->Step(30);
    GameController& flow = *c->Get<GameController>("GameController");
    engine::GameObject* cam = c->Find("ShotCam");

    // The flag selects the direction: false hands the view to the shot camera, and true with the
    // same camera gives it back.
    flow.ChangeCam(cam, false, 0.5f, nullptr);
    c->Step();
    ASSERT_FALSE(c->Find("Canvas/Stick")->activeSelf()) << "the shot hides the controls";
    const Vec3 during = Body().position();
    // 30 frames at speed 5 make 2.5 units. Without this check, standing still in the shot could
    // simply mean that the stick had never worked.
    ASSERT_GT(during.z, 2) << "the stick walked before the shot";
    c->Step(60);
    EXPECT_NEAR(glm::distance(Body().position(), during), 0, 1e-3f) << "no walking in the shot";

    flow.ChangeCam(cam, true, 0.5f, nullptr);
    c->Step();
    ASSERT_TRUE(c->Find("Canvas/Stick")->activeSelf());
    const Vec3 back = Body().position();
    c->Step(60);
    // A full 5 units in 60 frames means that the stick is at full deflection again from the first
    // frames, with no Hold call in between.
    EXPECT_NEAR(Body().position().z - back.z, 5, 0.1f)
        << "the finger never lifted: the player walks on without a new press";
    Hold({0, 0});
    const Vec3 still = Body().position();
    c->Step(30);
    EXPECT_NEAR(glm::distance(Body().position(), still), 0, 1e-3f) << "and stops when it lifts";
}

} // namespace
} // namespace game::testing
