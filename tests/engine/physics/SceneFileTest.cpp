/*
 * Checks that physics components survive the trip from data to a live world: loaded from scene
 * JSON, read and written by a field codec, and copied with Instantiate. Bad values must fail the
 * whole load with a message that names the object and the field, and leave the world empty. Good
 * values must give components that behave as declared, which is tested by stepping the world and
 * casting rays into it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class PhysicsSceneTest : public ::testing::Test {
protected:
    // Runs after c is constructed but before a test body can call Load, which has to know the
    // physics types. Resetting the globals here and again in the destructor keeps settings changed
    // by one test from reaching the next.
    PhysicsSceneTest() {
        ResetPhysicsGlobals();
        RegisterPhysicsTypes();
    }
    ~PhysicsSceneTest() override { ResetPhysicsGlobals(); }
    SceneTestContext c;
};

// The component text is pasted in as it is, so it must be one complete JSON object. It becomes the
// only component of an object named Thing, the name that the error check looks for.
std::string SceneWith(const std::string& component) {
    return R"({"objects": [{"name": "Thing", "components": [)" + component + "]}]}";
}

struct BadField {
    const char* name;
    const char* component;
    const char* message; // part of the load's error line
};

class BadColliderTest : public PhysicsSceneTest, public ::testing::WithParamInterface<BadField> {};

// The message is matched as a part of the error, so a case may give the full text with the values
// found, as ZeroBoxSize does, or only its beginning. The empty root list shows that Thing was not
// left behind half loaded.
TEST_P(BadColliderTest, FailsTheLoadWithAClearLine) {
    const BadField& b = GetParam();
    const Status s = c.Load(SceneWith(b.component));
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(b.message), std::string::npos) << s.error();
    EXPECT_NE(s.error().find("Thing"), std::string::npos) << "names the object: " << s.error();
    EXPECT_EQ(c.world.roots().size(), 0u) << "nothing of the file went live";
}

// clang-format off
const BadField kBadFields[] = {
    {"ZeroBoxSize", R"({"type": "BoxCollider", "size": [1, 0, 1]})",
     "BoxCollider: size must be greater than 0 on every axis, found [1, 0, 1]"},
    {"NegativeBoxSize", R"({"type": "BoxCollider", "size": [-1, 1, 1]})", "BoxCollider: size must be greater than 0"},
    {"ZeroSphereRadius", R"({"type": "SphereCollider", "radius": 0})", "SphereCollider: radius must be greater than 0"},
    {"NegativeCapsuleHeight", R"({"type": "CapsuleCollider", "height": -2})", "CapsuleCollider: height must be greater than 0"},
    {"MeshWithoutTriangles", R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]]})",
     "MeshCollider: the mesh has no triangles"},
    {"MeshIndexOutOfRange", R"({"type": "MeshCollider", "vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})",
     "MeshCollider: triangle index 1 is outside the 1 vertices"},
    {"ControllerWithoutRadius", R"({"type": "CharacterController", "radius": 0})",
     "CharacterController: radius must be greater than 0"},
    {"MasslessBody", R"({"type": "Rigidbody", "mass": 0})", "Rigidbody: mass must be greater than 0"},
    {"UnknownConstraint", R"({"type": "Rigidbody", "constraints": ["FreezeEverything"]})", "constraints: expected a constraint name"},
    {"UnknownAxis", R"({"type": "CapsuleCollider", "direction": "W"})", "direction: expected one of \"X\" \"Y\" \"Z\""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Physics, BadColliderTest, ::testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneTest, DeclaredBodiesFallOntoDeclaredFloors) {
    ASSERT_TRUE(c.Load(R"({"objects": [
        {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 4, 0],
         "components": [{"type": "BoxCollider", "center": [0, 0.5, 0]},
                        {"type": "Rigidbody", "mass": 3, "constraints": ["FreezeRotation"]}]},
        {"name": "Ramp", "position": [6, 1, 0], "rotation": [0, 0, 20],
         "components": [{"type": "MeshCollider",
                         "vertices": [[-2, 0, -2], [2, 0, -2], [2, 0, 2], [-2, 0, 2]],
                         "triangles": [0, 2, 1, 0, 3, 2]}]}
    ]})"));
    c.StepSeconds(3);
    GameObject* crate = c.Find("Crate");
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.03f) << "its box sits above its origin";
    auto* rb = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 3);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
    RaycastHit hit;
    // The ramp turns 20 degrees about z through its origin at (6, 1, 0). The ray comes down
    // exactly there, so the tilt doesn't change the height of 1, and the normal's y is cos 20,
    // about 0.94.
    ASSERT_TRUE(Physics::Raycast(Vec3(6, 5, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.transform->gameObject().name, "Ramp");
    EXPECT_NEAR(hit.point.y, 1, 1e-3);
    EXPECT_GT(hit.normal.y, 0.9f);
}

TEST(PhysicsFieldCodec, ConstraintsReadAsNamesAndWriteBackTheShortestSpelling) {
    RigidbodyConstraints c{};
    ASSERT_TRUE(FieldCodec<RigidbodyConstraints>::Read(c, Json("FreezeAll"), LiveRefs()));
    EXPECT_EQ(c, RigidbodyConstraints::FreezeAll);
    // c still holds FreezeAll here, so Read has to replace the old value: names merely added to it
    // would leave everything frozen. The names go in with the position first and come out with the
    // rotation first, so the order written is the codec's own.
    ASSERT_TRUE(FieldCodec<RigidbodyConstraints>::Read(
        c, Json::array({"FreezePositionY", "FreezeRotation"}), LiveRefs()));
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::Write(c, LiveRefs()),
              Json::array({"FreezeRotation", "FreezePositionY"}));
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::Write(RigidbodyConstraints::None, LiveRefs()),
              Json("None"));
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, InstantiatedCopiesCarryTheirPhysicsFieldsWithoutErrors) {
    Floor();
    GameObject* bullet = Ball("Bullet", Vec3(0, 5, 0), 0.2f, true);
    auto* rb = bullet->AddComponent<Rigidbody>();
    rb->SetMass(0.5f);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    GameObject* walker = Object("Walker", Vec3(5, 1.1f, 0));
    walker->AddComponent<CharacterController>()->SetStepOffset(0.2f);
    // The copy is made from an inactive object and starts inactive too, which is why it is
    // switched on below before its motion is tested.
    bullet->SetActive(false);
    const size_t errors = engine::Log::ErrorCount();
    GameObject* copy = world.Instantiate(*bullet, Vec3(0, 5, 3), math::Identity());
    GameObject* walkerCopy = world.Instantiate(*walker);
    EXPECT_EQ(engine::Log::ErrorCount(), errors)
        << "run-time state is not copied, and not complained about";
    copy->SetActive(true);
    auto* copyBody = copy->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(copyBody->mass(), 0.5f);
    EXPECT_EQ(copyBody->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_TRUE(copy->GetComponent<Collider>()->isTrigger());
    EXPECT_FLOAT_EQ(walkerCopy->GetComponent<CharacterController>()->stepOffset(), 0.2f);
    // The copy is in the world: it falls, and rays see it.
    copyBody->SetVelocity(Vec3(0, 0, 10));
    Step(5);
    EXPECT_GT(copy->transform().position().z, 3.5f);
    EXPECT_TRUE(Physics::Raycast(copy->transform().position() + Vec3(0, 2, 0), Vec3(0, -1, 0), 3));
}

} // namespace
} // namespace engine::testing
