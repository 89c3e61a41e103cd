/*
 * Builds small object trees in a World and checks how poses compose through parents, survive a
 * change of parent and are found by path. Each test makes its own World and works on Transform
 * references taken from the objects it creates. Poses are set through one route, local or world,
 * and read back through the other, so a fault in the conversion between them shows up. The last
 * test runs a table of changes in order and gathers every version number seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/World.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component by itself. EXPECT rather than ASSERT
// lets a failure report all three components.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, AxesFollowTheWorldConvention) {
    World w;
    Transform& t = w.CreateObject("T")->transform();
    ExpectVec(t.forward(), {0, 0, 1});
    ExpectVec(t.right(), {1, 0, 0});
    t.SetEulerAngles({0, 90, 0}); // positive yaw turns +Z toward +X
    // With yaw 90 the forward axis takes the place of +X, and right, a quarter turn further on,
    // becomes -Z.
    ExpectVec(t.forward(), {1, 0, 0});
    ExpectVec(t.right(), {0, 0, -1});
    t.SetEulerAngles({30, 0, 0}); // positive pitch tips forward down
    // Pitch 30 gives forward (0, -sin 30, cos 30), about (0, -0.5, 0.866), so both bounds sit just
    // inside the exact values.
    EXPECT_LT(t.forward().y, -0.49f);
    EXPECT_GT(t.forward().z, 0.86f);
    t.SetEulerAngles({0, 0, 90}); // roll turns up toward -X
    ExpectVec(t.up(), {-1, 0, 0});
}

TEST(Transform, ChildWorldPoseComposesThroughRotatedScaledParent) {
    World w;
    Transform& parent = w.CreateObject("P")->transform();
    Transform& child = w.CreateObject("C", &parent)->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), yaw 90
    // turns that to (2, 0, 0), and adding the parent's (10, 0, 0) gives 12.
    ExpectVec(child.position(), {12, 0, 0});
    ExpectVec(child.forward(), {1, 0, 0});
    ExpectVec(child.lossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). Yaw leaves it alone and dividing by the scale
    // of 2 gives 2.
    ExpectVec(child.localPosition(), {0, 2, 0});
    ExpectVec(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    World w;
    Transform& a = w.CreateObject("A")->transform();
    Transform& b = w.CreateObject("B")->transform();
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 45, 0});
    b.SetPosition({1, 2, 3});
    b.SetEulerAngles({0, 10, 0});
    const Vec3 before = b.position();
    // Keeping the world pose means rewriting the local one: under a parent with yaw 45, b needs a
    // local yaw of -35 to stay at 10.
    b.SetParent(&a);
    ExpectVec(b.position(), before);
    EXPECT_NEAR(b.eulerAngles().y, 10, 1e-3);
    EXPECT_EQ(a.childCount(), 1u);
    b.SetParent(nullptr, false);
    ExpectVec(b.localPosition(), b.position()); // the local values are kept as the world ones
    EXPECT_EQ(a.childCount(), 0u);
}

TEST(Transform, RefusesACycleAndFindsByPath) {
    World w;
    Transform& a = w.CreateObject("A")->transform();
    Transform& b = w.CreateObject("B", &a)->transform();
    Transform& c = w.CreateObject("C", &b)->transform();
    // C is a grandchild of A, so this would close a loop. The call has to leave A a root, and the
    // lookups below rely on the tree being unchanged.
    a.SetParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    // A transform's Find takes a path below itself, without its own name, while the world's Find
    // starts with the root's name.
    EXPECT_EQ(a.Find("B/C"), &c);
    EXPECT_EQ(a.Find("B/X"), nullptr);
    EXPECT_EQ(w.Find("A/B/C"), &c.gameObject());
    EXPECT_EQ(c.gameObject().path(), "A/B/C");
    const uint64_t v = c.worldVersion();
    a.SetPosition({1, 0, 0});
    EXPECT_GT(c.worldVersion(), v) << "a parent's move changes its descendants' world version";
}

// Whatever caches a pose by worldVersion (physics, the recorder's checksums) is only as
// good as this: every way to move an object, or its ancestor, or to give it another
// parent, gives it a version it never had.
TEST(Transform, EveryChangeOfPoseGivesANewWorldVersion) {
    World w;
    Transform& p = w.CreateObject("P")->transform();
    Transform& other = w.CreateObject("Other")->transform();
    other.SetLocalPosition({5, 0, 0});
    Transform& t = w.CreateObject("T", &p)->transform();
    // The lambdas hold references and run in the order listed, each on the pose the previous one
    // left. The two parent changes must come while t is still under p, so they stand before the
    // entries that give it a new parent.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"SetLocalPosition", [&] { t.SetLocalPosition({1, 2, 3}); }},
        {"SetLocalRotation", [&] { t.SetLocalRotation(math::Euler({0, 30, 0})); }},
        {"SetLocalScale", [&] { t.SetLocalScale({2, 2, 2}); }},
        {"SetLocalEulerAngles", [&] { t.SetLocalEulerAngles({10, 0, 0}); }},
        {"SetPosition", [&] { t.SetPosition({0, 1, 0}); }},
        {"SetRotation", [&] { t.SetRotation(math::Euler({0, 0, 20})); }},
        {"SetEulerAngles", [&] { t.SetEulerAngles({0, 45, 0}); }},
        {"SetPositionAndRotation", [&] { t.SetPositionAndRotation({3, 0, 0}, Quat(1, 0, 0, 0)); }},
        {"SetForward", [&] { t.SetForward({1, 0, 0}); }},
        {"Translate", [&] { t.Translate({0, 0, 1}); }},
        {"Rotate", [&] { t.Rotate({0, 15, 0}); }},
        {"RotateAround", [&] { t.RotateAround({0, 0, 0}, {0, 1, 0}, 30); }},
        {"LookAt", [&] { t.LookAt({0, 0, -10}); }},
        {"parent moved", [&] { p.SetLocalPosition({0, 0, 7}); }},
        {"parent turned", [&] { p.Rotate({0, 90, 0}); }},
        {"new parent, world pose kept", [&] { t.SetParent(&other); }},
        {"new parent, local pose kept", [&] { t.SetParent(&p, false); }},
        {"made a root", [&] { t.SetParent(nullptr, false); }},
    };
    // Seeding the set with all three transforms makes versions unique across objects too, not just
    // over the life of one.
    std::set<uint64_t> seen = {p.worldVersion(), other.worldVersion(), t.worldVersion()};
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_TRUE(seen.insert(t.worldVersion()).second) << name;
    }
    // A transform made after another was freed never takes up one of its versions.
    w.Destroy(&t.gameObject());
    w.Frame(1.0 / 60);
    // A counter that started afresh for each transform would repeat a number already in the set
    // here.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen.insert(w.CreateObject("New")->transform().worldVersion()).second) << i;
}

} // namespace
} // namespace engine
