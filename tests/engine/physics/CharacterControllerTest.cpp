#include <functional>

#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

// A controller of radius 0.5, height 2, skin 0.08 and step 0.3 rests with its centre
// this high above the floor (the skin, plus the sweep's small back-off).
constexpr float kRestHeight = 1.082f;
constexpr float kFrame = 1.0f / 60;

class ControllerTest : public PhysicsTest {
protected:
    CharacterController* Controller(const Vec3& position) {
        GameObject* go = Object("Player", position, "Player");
        return go->AddComponent<CharacterController>();
    }
    // Frames of 1/60 s, each with one Move, as the player's Update does.
    void Walk(CharacterController* cc, const Vec3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc->Move(perFrame);
            world.Frame(kFrame);
        }
    }
    Vec3 At(CharacterController* cc) { return cc->transform().position(); }
};

TEST_F(ControllerTest, StandsOnAFlatFloorAtItsSkin) {
    Floor();
    CharacterController* cc = Controller(Vec3(0, 1.5f, 0));
    EXPECT_FALSE(cc->isGrounded());
    const CollisionFlags flags = cc->Move(Vec3(0, -1, 0));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(At(cc).y, kRestHeight, 0.01f);
    // Walking on: stays on the floor, grounded, at the same height.
    Walk(cc, Vec3(0.1f, -0.5f, 0), 30);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(At(cc).y, kRestHeight, 0.01f);
    EXPECT_NEAR(At(cc).x, 3, 1e-3);
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    // The player's idle frame: a small rise then gravity; it never leaves the floor.
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vec3(0, 0.1f * 15 * kFrame, 0));
        cc->Move(Vec3(0, -50 * kFrame, 0));
        world.Frame(kFrame);
        ASSERT_NEAR(At(cc).y, kRestHeight, 0.03f);
    }
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, SlidesAlongAWall) {
    Floor();
    Box("Wall", Vec3(2.5f, 1, 0), Vec3(1, 4, 40));
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    cc->Move(Vec3(0, -0.1f, 0));
    Walk(cc, Vec3(0.05f, -0.1f, 0.05f), 60);
    EXPECT_NEAR(At(cc).x, 2 - 0.58f, 0.01f) << "stopped by the wall, one radius and skin away";
    EXPECT_NEAR(At(cc).z, 3, 0.02f) << "the part along the wall is kept";
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
}

struct ObstacleCase {
    const char* name;
    std::function<void(PhysicsTest&)> build;
    bool passes; // gets over or onto it
    float minX;  // where it ends along x at least (passes) or at most (blocked)
    float minY, maxY;
};

class ControllerObstacleTest : public ControllerTest,
                               public ::testing::WithParamInterface<ObstacleCase> {};

// A box tilted about Z, rising toward +x.
void Ramp(PhysicsTest& t, const Vec3& center, const Vec3& size, float degrees) {
    t.Box("Ramp", center, size)->transform().SetRotation(math::Euler(0, 0, degrees));
}

TEST_P(ControllerObstacleTest, WalksOverOrIsStopped) {
    const ObstacleCase& c = GetParam();
    Floor();
    c.build(*this);
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    cc->Move(Vec3(0, -0.1f, 0));
    Walk(cc, Vec3(0.05f, -0.2f, 0), 100);
    const Vec3 p = At(cc);
    if (c.passes) {
        EXPECT_GT(p.x, c.minX);
    } else {
        EXPECT_LT(p.x, c.minX);
    }
    EXPECT_GT(p.y, c.minY);
    EXPECT_LT(p.y, c.maxY);
    EXPECT_EQ(HasFlag(cc->collisionFlags(), CollisionFlags::Sides), !c.passes);
    EXPECT_TRUE(cc->isGrounded());
}

// clang-format off
const ObstacleCase kObstacles[] = {
    {"StepBelowTheStepOffset", [](PhysicsTest& t) { t.Box("Step", Vec3(4, 0.1f, 0), Vec3(4, 0.2f, 4)); },
     true, 4.9f, 0.2f + kRestHeight - 0.01f, 0.2f + kRestHeight + 0.01f},
    {"StepAboveTheStepOffset", [](PhysicsTest& t) { t.Box("Step", Vec3(4, 0.25f, 0), Vec3(4, 0.5f, 4)); },
     false, 2 - 0.57f, kRestHeight - 0.01f, kRestHeight + 0.01f},
    {"GentleRampIsClimbed", [](PhysicsTest& t) { Ramp(t, Vec3(4, 0, 0), Vec3(6, 0.2f, 4), 30); },
     true, 4.8f, 1.5f, 2.2f},
    {"SteepRampIsAWall", [](PhysicsTest& t) { Ramp(t, Vec3(4, 0, 0), Vec3(6, 0.2f, 4), 60); },
     false, 3.9f, kRestHeight - 0.05f, 1.3f},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Physics, ControllerObstacleTest, ::testing::ValuesIn(kObstacles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, LandsAfterAFastFallWithoutPassingThroughAThinFloor) {
    Floor(40, 0.05f);
    CharacterController* cc = Controller(Vec3(0, 30, 0));
    float lowest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        cc->Move(Vec3(0, -50 * kFrame,
                      0)); // 50 units per second, more than the floor is thick per frame
        world.Frame(kFrame);
        lowest = std::min(lowest, At(cc).y);
    }
    EXPECT_NEAR(At(cc).y, kRestHeight, 0.01f);
    EXPECT_GT(lowest, kRestHeight - 0.01f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
}

TEST_F(ControllerTest, FastWalkDoesNotPassThroughAThinWall) {
    Floor();
    Box("Glass", Vec3(5, 1, 0), Vec3(0.05f, 4, 10));
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    cc->Move(Vec3(0, -0.1f, 0));
    Walk(cc, Vec3(15 * kFrame, -0.1f, 0), 60);
    EXPECT_LT(At(cc).x, 5 - 0.025f - 0.5f);
    EXPECT_GT(At(cc).x, 5 - 0.025f - 0.6f);
}

TEST_F(ControllerTest, HitsItsHeadOnACeiling) {
    Floor();
    Box("Ceiling", Vec3(0, 3, 0), Vec3(10, 0.5f, 10));
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    const CollisionFlags flags = cc->Move(Vec3(0, 2, 0));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_NEAR(At(cc).y, 2.75f - 1.082f, 0.01f);
}

TEST_F(ControllerTest, IgnoresItsOwnCollidersAndTriggersButNotOthers) {
    Floor();
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    // The player's own capsule for triggers and a child collider: never in its way.
    cc->gameObject().AddComponent<CapsuleCollider>();
    GameObject* lamp = world.CreateObject("Lamp", &cc->transform());
    lamp->transform().SetLocalPosition(Vec3(0.2f, 0.5f, 0));
    lamp->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Box("Volume", Vec3(2, 1, 0), Vec3(1, 2, 4), "Default", true);
    cc->Move(Vec3(0, -0.1f, 0));
    Walk(cc, Vec3(0.05f, -0.1f, 0), 60);
    EXPECT_NEAR(At(cc).x, 3, 1e-3);
    // A crate with a rigid body stops it (it does not push it).
    GameObject* crate = Box("Crate", Vec3(5, 0.5f, 0), Vec3(1));
    crate->AddComponent<Rigidbody>();
    Walk(cc, Vec3(0.05f, -0.1f, 0), 60);
    EXPECT_LT(At(cc).x, 4.5f - 0.5f);
}

TEST_F(ControllerTest, DisabledControllerDoesNotMoveAndTeleportIsHonoured) {
    Floor();
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CollisionFlags::None);
    EXPECT_NEAR(At(cc).x, 0, 1e-6);
    // Moved by setting the transform (disabled or not), it moves on from there.
    cc->transform().SetPosition(Vec3(10, kRestHeight, 0));
    cc->SetEnabled(true);
    cc->Move(Vec3(1, -0.1f, 0));
    EXPECT_NEAR(At(cc).x, 11, 1e-3);
    cc->transform().SetPosition(Vec3(-10, 5, 0));
    cc->Move(Vec3(0, -10, 0));
    EXPECT_NEAR(At(cc).y, kRestHeight, 0.01f);
    EXPECT_NEAR(At(cc).x, -10, 1e-4);
}

TEST_F(ControllerTest, PushedOutWhenSomethingMovesIntoIt) {
    Floor();
    CharacterController* cc = Controller(Vec3(0, kRestHeight, 0));
    GameObject* door = Box("Door", Vec3(3, 1, 0), Vec3(0.2f, 2, 4));
    door->transform().SetPosition(Vec3(0.4f, 1, 0)); // slid into the controller
    cc->Move(Vec3(0, -0.1f, 0));
    EXPECT_LT(At(cc).x, 0.3f - 0.58f + 0.01f) << "out of the door, on the side it came from";
    EXPECT_NEAR(At(cc).y, kRestHeight, 0.02f);
}

} // namespace
} // namespace engine::testing
