/*
 * Steps small scenes and checks what bodies do: fall, collide, push, freeze, sleep and spin. Tests
 * add a Rigidbody to an object, apply forces or edit transforms, call Step and then read poses,
 * velocities and contact logs. Data goes both ways: a step writes a moving body's pose into its
 * transform, and a transform set by hand is where the next step starts from. One Step is 0.02 s,
 * so 50 of them make a second, and the expected distances and speeds rest on that.
 */
#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

using RigidbodyTest = PhysicsTest;

// The centre falls 4.5 units, from 5 to 0.5, which takes about 0.96 s or 48 steps. The first 10
// steps therefore end in mid-air, at about -2 units per second, and the 150 after them leave time
// to land and settle.
TEST_F(RigidbodyTest, FallsLandsAndWritesItsPoseBack) {
    GameObject* floor = Floor();
    GameObject* crate = Box("Crate", Vec3(0, 5, 0), Vec3(1));
    auto* rb = crate->AddComponent<Rigidbody>();
    ContactLog* log = Log(crate, "crate");
    Step(10);
    EXPECT_LT(crate->transform().position().y, 5.0f) << "gravity pulls it down";
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_EQ(log->collisions, 0);
    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
    // One collision at the landing, naming the floor, pushing up.
    EXPECT_EQ(log->collisions, 1);
    EXPECT_EQ(log->lastCollision.gameObject, floor);
    EXPECT_EQ(log->lastCollision.rigidbody, nullptr);
    ASSERT_FALSE(log->lastCollision.contacts.empty());
    EXPECT_GT(log->lastCollision.contacts[0].normal.y, 0.9f);
    // Relative velocity is the log owner's own minus the other's. A free fall of 4.5 units ends
    // near 9.4 units per second, well past the limit of 5.
    EXPECT_LT(log->lastCollision.relativeVelocity.y, -5.0f) << "it was falling at the contact";
    EXPECT_GT(log->lastCollision.impulse.y, 0.0f);
    EXPECT_EQ(Journal::Count("crate*Floor"), 1);
}

TEST_F(RigidbodyTest, BothSidesHearACollisionBetweenTwoBodies) {
    GameObject* a = Ball("A", Vec3(-2, 0, 0), 0.5f);
    a->AddComponent<Rigidbody>()->SetUseGravity(false);
    a->GetComponent<Rigidbody>()->SetVelocity(Vec3(5, 0, 0));
    GameObject* b = Ball("B", Vec3(2, 0, 0), 0.5f);
    b->AddComponent<Rigidbody>()->SetUseGravity(false);
    ContactLog* la = Log(a, "a");
    ContactLog* lb = Log(b, "b");
    Step(50);
    EXPECT_EQ(la->collisions, 1);
    EXPECT_EQ(lb->collisions, 1);
    EXPECT_EQ(la->lastCollision.rigidbody, b->GetComponent<Rigidbody>());
    EXPECT_GT(la->lastCollision.relativeVelocity.x, 1.0f) << "a was the faster one";
    EXPECT_LT(lb->lastCollision.relativeVelocity.x, -1.0f);
    ASSERT_FALSE(la->lastCollision.contacts.empty());
    EXPECT_LT(la->lastCollision.contacts[0].normal.x, -0.9f) << "out of b toward a";
    EXPECT_GT(lb->lastCollision.contacts[0].normal.x, 0.9f);
    EXPECT_GT(b->GetComponent<Rigidbody>()->velocity().x, 1.0f) << "b was struck";
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    Floor();
    GameObject* pusher = Box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1));
    auto* k = pusher->AddComponent<Rigidbody>();
    k->SetIsKinematic(true);
    GameObject* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    crate->AddComponent<Rigidbody>();
    ContactLog* kinematicLog = Log(pusher, "pusher");
    Step(20);
    // Each pass moves the pusher 0.05, which makes 2.5 units per second and 3 units in all. Its
    // face starts 2 units from the crate, so contact comes after about 40 passes and the last 20
    // carry the crate about 1 unit. The pusher also stands on the floor, but a collision count of
    // 1 means that a kinematic body on a static collider reports nothing.
    for (int i = 0; i < 60; ++i) {
        pusher->transform().SetPosition(pusher->transform().position() + Vec3(0.05f, 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4) << "nothing moves a kinematic body";
    EXPECT_GT(crate->transform().position().x, 0.9f) << "pushed ahead of it";
    EXPECT_EQ(kinematicLog->collisions, 1) << "the kinematic side hears the dynamic body";
    // Forces do nothing to it.
    k->AddForce(Vec3(0, 1000, 0), ForceMode::Impulse);
    Step();
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 amount;
    Vec3 velocityAfterOneStep; // of a 2 kg body at rest, without gravity
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
    const ForceCase& c = GetParam();
    GameObject* go = Ball("Ball", Vec3(0), 0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce(c.amount, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep.x, 1e-3);
    EXPECT_NEAR(rb->velocity().y, c.velocityAfterOneStep.y, 1e-3);
    // Forces last one step only; what they gave stays.
    Step();
    // A force still held would have taken the first case from 1 to 2.
    EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep.x, 1e-3);
}

const ForceCase kForceCases[] = {
    {"Force", ForceMode::Force, Vec3(100, 0, 0), Vec3(100 / 2.0f * 0.02f, 0, 0)},
    {"Acceleration", ForceMode::Acceleration, Vec3(50, 0, 0), Vec3(50 * 0.02f, 0, 0)},
    {"Impulse", ForceMode::Impulse, Vec3(3, 0, 0), Vec3(1.5f, 0, 0)},
    {"VelocityChange", ForceMode::VelocityChange, Vec3(3, 0, 0), Vec3(3, 0, 0)},
};
// The case's name ends up in the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModeTest, ::testing::ValuesIn(kForceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first blast has a radius of 4: Near stands 2 away from it and Far 9. Velocities are read
// before the next step, so an impulse has to show in them at once.
TEST_F(RigidbodyTest, ExplosionPushesBodiesAwayAndUpWithinItsRadius) {
    Floor();
    GameObject* nearBox = Box("Near", Vec3(2, 0.5f, 0), Vec3(1));
    auto* nearBody = nearBox->AddComponent<Rigidbody>();
    GameObject* farBox = Box("Far", Vec3(-9, 0.5f, 0), Vec3(1));
    auto* farBody = farBox->AddComponent<Rigidbody>();
    Step(30); // settle
    for (Rigidbody* rb : {nearBody, farBody})
        rb->AddExplosionForce(50, Vec3(0, 0.5f, 0), 4, 0.4f, ForceMode::Impulse);
    EXPECT_GT(nearBody->velocity().x, 1.0f) << "away from the blast";
    EXPECT_GT(nearBody->velocity().y, 0.5f) << "the upward modifier lifts it";
    EXPECT_NEAR(glm::length(farBody->velocity()), 0, 1e-3) << "outside the radius";
    Step(10);
    EXPECT_GT(nearBox->transform().position().x, 2.2f);
    EXPECT_GT(nearBox->transform().position().y, 0.55f);
    // Closer means harder.
    GameObject* closer = Box("Closer", Vec3(0, 0.5f, 1.2f), Vec3(1));
    auto* closerBody = closer->AddComponent<Rigidbody>();
    GameObject* further = Box("Further", Vec3(0, 0.5f, -3.0f), Vec3(1));
    auto* furtherBody = further->AddComponent<Rigidbody>();
    // Closer lies 1.2 away on the +z side and Further 3 away on the -z side, so Further's velocity
    // is negated to compare speeds. An upward modifier of 0 leaves the lift out.
    closerBody->AddExplosionForce(50, Vec3(0, 0.5f, 0), 4, 0, ForceMode::Impulse);
    furtherBody->AddExplosionForce(50, Vec3(0, 0.5f, 0), 4, 0, ForceMode::Impulse);
    EXPECT_GT(closerBody->velocity().z, -furtherBody->velocity().z);
    EXPECT_LT(furtherBody->velocity().z, 0.0f);
}

// Hover gets 1 unit per second along x, and 50 steps make 1 s, hence x = 1. Still is frozen on all
// axes, so neither gravity, the push nor the torque may move or turn it.
TEST_F(RigidbodyTest, ConstraintsFreezeTheirAxes) {
    GameObject* hover = Ball("Hover", Vec3(0, 5, 0), 0.5f);
    auto* h = hover->AddComponent<Rigidbody>();
    h->SetConstraints(RigidbodyConstraints::FreezePositionY);
    GameObject* still = Ball("Still", Vec3(5, 5, 0), 0.5f);
    auto* s = still->AddComponent<Rigidbody>();
    s->SetConstraints(RigidbodyConstraints::FreezeAll);
    h->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
    s->AddForce(Vec3(1, 1, 1), ForceMode::VelocityChange);
    s->AddTorque(Vec3(0, 10, 0), ForceMode::VelocityChange);
    Step(50);
    EXPECT_NEAR(hover->transform().position().y, 5, 1e-4) << "no fall on a frozen Y";
    EXPECT_NEAR(hover->transform().position().x, 1, 0.02f) << "X still moves";
    EXPECT_NEAR(glm::length(still->transform().position() - Vec3(5, 5, 0)), 0, 1e-4);
    EXPECT_NEAR(math::Angle(still->transform().rotation(), math::Identity()), 0, 1e-3);
    // Lifting the constraints lets it fall, as a broken drone does.
    s->SetConstraints(RigidbodyConstraints::None);
    Step(10);
    EXPECT_LT(still->transform().position().y, 4.9f);
}

// The limit of 500 steps, 10 s, keeps a body that never falls asleep from hanging the test. The
// push must wake the crate within the call itself, before any step.
TEST_F(RigidbodyTest, RestingBodySleepsAndWakesOnForce) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 0.6f, 0), Vec3(1));
    auto* rb = crate->AddComponent<Rigidbody>();
    int steps = 0;
    while (!rb->IsSleeping() && steps < 500) {
        Step();
        ++steps;
    }
    ASSERT_TRUE(rb->IsSleeping()) << "still awake after " << steps << " steps";
    rb->AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Step(5);
    EXPECT_GT(crate->transform().position().y, 0.6f);
    // A door moved out from under a sleeping body wakes it.
    GameObject* shelf = Box("Shelf", Vec3(10, 2, 0), Vec3(2, 0.2f, 2));
    // The pot starts exactly on the shelf: its top is at 2 + 0.1 = 2.1, and half of the pot's 0.5
    // gives 2.35. The shelf has no Rigidbody, so only the change of its transform can wake the
    // pot.
    GameObject* pot = Box("Pot", Vec3(10, 2.35f, 0), Vec3(0.5f));
    auto* potBody = pot->AddComponent<Rigidbody>();
    for (int i = 0; i < 500 && !potBody->IsSleeping(); ++i)
        Step();
    ASSERT_TRUE(potBody->IsSleeping());
    shelf->transform().SetPosition(Vec3(20, 2, 0));
    Step(30);
    EXPECT_LT(pot->transform().position().y, 2.0f);
}

// The body covers 0.02 per step. One step after the teleport to 10 gives 10.02, five steps while
// disabled add nothing, and one step after enabling gives 10.04, so the velocity survived both.
TEST_F(RigidbodyTest, TeleportAndDisableKeepTheBodyConsistent) {
    GameObject* ball = Ball("Ball", Vec3(0), 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1, 0, 0));
    Step();
    ball->transform().SetPosition(Vec3(10, 0, 0)); // teleport: the velocity is kept
    Step();
    EXPECT_NEAR(ball->transform().position().x, 10.02f, 1e-3);
    // Out of the world its collider is static and its velocity waits for it.
    rb->SetEnabled(false);
    Step(5);
    EXPECT_NEAR(ball->transform().position().x, 10.02f, 1e-4);
    EXPECT_TRUE(Physics::Raycast(Vec3(10.02f, 0, -5), Vec3(0, 0, 1), 10))
        << "the collider stays as a static one";
    rb->SetEnabled(true);
    Step();
    EXPECT_NEAR(ball->transform().position().x, 10.04f, 1e-3);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4);
}

// The centre of mass follows the collider's offset at once, with no step. Pi radians per second
// over 50 steps is half a turn, so the origin, which starts 2 units to the left of the centre,
// ends 2 units to the right of it, at x = 4.
TEST_F(RigidbodyTest, CentreOfMassIsTheMiddleOfItsColliders) {
    GameObject* go = Object("Dumbbell", Vec3(0));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetCenter(Vec3(2, 0, 0));
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2, 1e-4);
    // Spinning about the centre of mass leaves it in place and swings the origin round it.
    rb->SetAngularVelocity(Vec3(0, 3.14159265f, 0));
    Step(50);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2, 1e-2);
    EXPECT_NEAR(go->transform().position().x, 4, 0.05f);
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// Load has no Rigidbody of its own: alone it is static, under the cart it becomes part of the
// cart's body. The same downward ray is cast in both states, and only the body it reports may
// differ.
TEST_F(PhysicsTest, ColliderReparentedUnderABodyJoinsIt) {
    GameObject* cart = Object("Cart", Vec3(0, 5, 0));
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1, 0, 0));
    GameObject* load = Box("Load", Vec3(0, 5, 2), Vec3(1));
    Step();
    EXPECT_EQ(load->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    load->transform().SetParent(&cart->transform());
    // Taken after the reparenting, so the later comparison covers the ride alone.
    const Vec3 offset = load->transform().position() - cart->transform().position();
    const float cartX = cart->transform().position().x;
    Step(10);
    EXPECT_EQ(load->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_GT(cart->transform().position().x, cartX + 0.1f);
    EXPECT_NEAR(glm::length(load->transform().position() - cart->transform().position() - offset),
                0, 1e-4)
        << "rides along";
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - load->transform().position()), 0, 1e-3)
        << "the load is the body's only solid part now";
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(load->transform().position() + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 5));
    EXPECT_EQ(hit.rigidbody, rb);
    // Taken off again, it is static where it was left.
    load->transform().SetParent(nullptr);
    const float x = load->transform().position().x;
    Step(10);
    EXPECT_NEAR(load->transform().position().x, x, 1e-5);
    // With no collider left, the centre of mass falls back to the body's own origin.
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - cart->transform().position()), 0, 1e-3);
    ASSERT_TRUE(
        Physics::Raycast(load->transform().position() + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 5));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

} // namespace
} // namespace engine::testing
