#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace engine {
namespace {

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
    ExpectVec(t.forward(), {1, 0, 0});
    ExpectVec(t.right(), {0, 0, -1});
    t.SetEulerAngles({30, 0, 0}); // positive pitch tips forward down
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
    ExpectVec(child.position(), {12, 0, 0});
    ExpectVec(child.forward(), {1, 0, 0});
    ExpectVec(child.lossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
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
    a.SetParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(a.Find("B/C"), &c);
    EXPECT_EQ(a.Find("B/X"), nullptr);
    EXPECT_EQ(w.Find("A/B/C"), &c.gameObject());
    EXPECT_EQ(c.gameObject().path(), "A/B/C");
    const uint64_t v = c.worldVersion();
    a.SetPosition({1, 0, 0});
    EXPECT_GT(c.worldVersion(), v) << "a parent's move changes its descendants' world version";
}

} // namespace
} // namespace engine
