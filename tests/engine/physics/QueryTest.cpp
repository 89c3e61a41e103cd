/*
 * Checks how raycasts, sphere overlaps and gravity settings answer in small hand-built scenes. The
 * tests place colliders and then call static functions on Physics, which work on the current
 * world, as none is passed in. No test here steps the simulation, so the answers must follow from
 * transforms, layers and enabled flags as they stand at the call. The layer mask and the trigger
 * setting decide which colliders count, and distances run to the surface, not the centre.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/LayerMask.h"

namespace engine::testing {
namespace {

using QueryTest = PhysicsTest;

// Far is created first, so the result can't come from creation order. Near is 2 deep and centred
// at z = 5, which puts its front face at z = 4. The direction has length 2, yet the distance must
// read 4: it is in world units, not in multiples of the direction.
TEST_F(QueryTest, RaycastReportsTheNearestHit) {
    Box("Far", Vec3(0, 0, 10), Vec3(2));
    GameObject* near = Box("Near", Vec3(0.5f, 0, 5), Vec3(2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 2), hit, 100));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &near->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4, 1e-3);
    EXPECT_NEAR(hit.point.z, 4, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 3.9f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 100)) << "a zero direction hits nothing";
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), 100));
}

// The boxes stand in line with front faces at z = 2.5, 4.5 and 7.5. The inverted mask keeps all
// layers but the two named, so the ray passes two boxes and stops at 7.5, inside a reach of 10 but
// outside one of 7.
TEST_F(QueryTest, RayMaskSkipsPlayerAndNotAffectRaycastLayers) {
    Box("PlayerBody", Vec3(0, 0, 3), Vec3(1), "Player");
    Box("Glass", Vec3(0, 0, 5), Vec3(1), "NotAffectRaycast");
    GameObject* item = Box("Item", Vec3(0, 0, 8), Vec3(1), "Default");
    const uint32_t mask = ~Layers::GetMask({"Player", "NotAffectRaycast"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10, mask));
    EXPECT_EQ(hit.transform, &item->transform());
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.transform->gameObject().name, "PlayerBody")
        << "the default mask sees the Player layer";
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 7, mask)) << "the item is beyond 7";
    // The same through a LayerMask as level data writes it.
    LayerMask fromData;
    ASSERT_TRUE(FieldCodec<LayerMask>::Read(fromData, Json::array({"Default"}), LiveRefs()));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10, fromData));
    EXPECT_EQ(hit.transform, &item->transform());
}

TEST_F(QueryTest, DefaultMaskSkipsIgnoreRaycastLayer) {
    Box("Hidden", Vec3(0, 0, 3), Vec3(1), "Ignore Raycast");
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10, Physics::kAllLayers));
}

TEST_F(QueryTest, RaysHitTriggersUnlessAskedNotTo) {
    Box("Volume", Vec3(0, 0, 3), Vec3(1), "Default", true);
    Box("Wall", Vec3(0, 0, 6), Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.transform->gameObject().name, "Volume");
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.transform->gameObject().name, "Wall");
    // The general switch rules only queries that leave the trigger argument out. With it off the
    // plain ray passes Volume, while an explicit Collide still hits it.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.transform->gameObject().name, "Wall");
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.transform->gameObject().name, "Volume");
}

// A query that used poses from the last step would fail here, since no step is ever taken. The
// door is 2 wide, so at x = 5 it spans 4 to 6 and is clear of the ray at x = 0.
TEST_F(QueryTest, QueriesSeeCollidersWhereTheirTransformsAreNow) {
    GameObject* door = Box("Door", Vec3(0, 0, 5), Vec3(2, 2, 0.2f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    // Moved (as a tween would) with no step in between.
    door->transform().SetPosition(Vec3(5, 0, 5));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10));
    // A child collider moves with its parent.
    GameObject* frame = Object("Frame", Vec3(0, 0, 20));
    GameObject* panel = world.CreateObject("Panel", &frame->transform());
    // Panel's centre comes to 20 - 12 = 8 and its unit box begins at 7.5. With Frame at 22 the
    // same sum gives 10 - 0.5 = 9.5.
    panel->transform().SetLocalPosition(Vec3(0, 0, -12));
    panel->AddComponent<BoxCollider>();
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
    frame->transform().SetPosition(Vec3(0, 0, 22));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    // The parent's scale reaches the child's place and its shape: the panel's centre
    // comes to z = 22 - 12 * 0.5 and its depth to 0.5.
    frame->transform().SetLocalScale(Vec3(1, 1, 0.5f));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 40));
    EXPECT_NEAR(hit.distance, 15.75f, 1e-3);
    // A disabled collider is not hit.
    panel->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 40));
}

// Collider and transform name the child that was struck, rigidbody the parent that moves it.
// Right's sphere has a radius of 0.5 and its centre at z = 5, hence the distance of 4.5.
TEST_F(QueryTest, RayNamesTheChildColliderOfARigidBody) {
    GameObject* root = Object("Crate", Vec3(0, 0, 5));
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* left = world.CreateObject("Left", &root->transform());
    left->transform().SetLocalPosition(Vec3(-2, 0, 0));
    left->AddComponent<BoxCollider>();
    GameObject* right = world.CreateObject("Right", &root->transform());
    right->transform().SetLocalPosition(Vec3(2, 0, 0));
    right->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 0, 0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.collider, right->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &right->transform());
    EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    ASSERT_TRUE(Physics::Raycast(Vec3(-2, 0, 0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.collider, left->GetComponent<Collider>());
    // Each child keeps its own layer for the mask.
    right->layer = Layers::NameToLayer("Player");
    EXPECT_FALSE(Physics::Raycast(Vec3(2, 0, 0), Vec3(0, 0, 1), 10, ~Layers::GetMask({"Player"})));
}

// Room spans -1 to 1 around the ray's origin. The ray leaves through the side at z = 1 without a
// hit there and goes on to Wall, whose face is at z = 4.
TEST_F(QueryTest, RayFromInsideAColliderIgnoresIt) {
    Box("Room", Vec3(0), Vec3(2));
    GameObject* wall = Box("Wall", Vec3(0, 0, 5), Vec3(2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.transform, &wall->transform());
}

// The first sphere has a radius of 1 and its centre 0.5 above the floor at x = 0. Crate begins at
// x = 0.5 and Volume ends at x = -0.5, so both reach into it, while Far begins at 9.5.
TEST_F(QueryTest, SphereOverlapsHonourTheMaskAndTriggers) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(1, 0.5f, 0), Vec3(1));
    GameObject* volume = Box("Volume", Vec3(-1, 0.5f, 0), Vec3(1), "Default", true);
    Box("Far", Vec3(10, 0.5f, 0), Vec3(1));
    auto names = [](std::vector<Collider*> list) {
        std::vector<std::string> out;
        for (Collider* c : list)
            out.push_back(c->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 1)),
              (std::vector<std::string>{"Crate", "Floor", "Volume"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 1, ~Layers::GetMask({"Ground"}),
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Crate"}));
    // The ground test of a walking character: a small sphere at the feet.
    const uint32_t ground = Layers::GetMask({"Ground"});
    // The floor's top is at y = 0. A sphere of radius 0.2 centred at 0.1 dips below it; centred at
    // 0.3 it stays 0.1 clear.
    EXPECT_TRUE(Physics::CheckSphere(Vec3(5, 0.1f, 5), 0.2f, ground));
    EXPECT_FALSE(Physics::CheckSphere(Vec3(5, 0.3f, 5), 0.2f, ground));
    EXPECT_FALSE(Physics::CheckSphere(Vec3(1, 1.5f, 0), 0.2f, ground))
        << "above the crate, not the floor";
    EXPECT_TRUE(Physics::CheckSphere(Vec3(1, 1.1f, 0), 0.2f));
    // An object switched off and a collider switched off both drop out of the next query, with no
    // step between.
    volume->SetActive(false);
    crate->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 1)),
              (std::vector<std::string>{"Floor"}));
}

TEST_F(QueryTest, GravityIsPerWorldAndStartsFromTheProjectDefault) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    Physics::SetGravity(Vec3(0, -20, 0));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    // The default is only a starting value: changing it leaves the existing world's -20 alone.
    // Constructing other also makes it the current world, so the next read sees -5, and
    // MakeCurrent is needed to get back to the fixture's world.
    Physics::SetDefaultGravity(Vec3(0, -5, 0));
    World other;
    EXPECT_EQ(Physics::gravity(), Vec3(0, -5, 0)) << "a new world starts from the default";
    world.MakeCurrent();
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
}

} // namespace
} // namespace engine::testing
