// The trigger pass's plain-geometry overlap tests: hand-made cases at the edges that
// matter (touching, rounded box edges and corners, parallel and crossing capsules), and
// agreement with the physics library's own contact test on many random placements, since
// the two must give the same trigger events.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/PrimitiveOverlap.h"

namespace engine::testing {
namespace {

using Kind = OverlapVolume::Kind;

OverlapVolume Sphere(Vec3 at, float r) {
    OverlapVolume v;
    v.kind = Kind::Sphere;
    v.centre = at;
    v.radius = r;
    return v;
}
OverlapVolume Capsule(Vec3 at, float r, float halfSegment, int axis = 1,
                      glm::mat3 axes = glm::mat3(1)) {
    OverlapVolume v = Sphere(at, r);
    v.kind = Kind::Capsule;
    v.halfSegment = halfSegment;
    v.axis = axis;
    v.axes = axes;
    return v;
}
OverlapVolume Box(Vec3 at, Vec3 half, float margin = 0, glm::mat3 axes = glm::mat3(1)) {
    OverlapVolume v;
    v.kind = Kind::Box;
    v.centre = at;
    v.half = half - Vec3(margin);
    v.radius = margin;
    v.axes = axes;
    return v;
}
glm::mat3 Turned(float degrees, Vec3 about) {
    return glm::mat3(glm::rotate(Mat4(1), glm::radians(degrees), about));
}

TEST(PrimitiveOverlapTest, CasesAtTheEdges) {
    const float k = std::sqrt(0.5f);
    struct Case {
        const char* what;
        OverlapVolume a, b;
        bool overlap;
    } cases[] = {
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
        {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
        {"sphere inside a box", Sphere({0.1f, 0, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"sphere off a face", Sphere({1.3f, 0, 0}, 0.25f), Box({0, 0, 0}, {1, 1, 1}), false},
        {"sphere touching a face", Sphere({1.25f, 0, 0}, 0.25f), Box({0, 0, 0}, {1, 1, 1}), true},
        // Off a corner along the diagonal: within the radius of the face planes, not of the corner.
        {"sphere beside a sharp corner", Sphere({1.2f, 1.2f, 1.2f}, 0.3f),
         Box({0, 0, 0}, {1, 1, 1}), false},
        // A rounded edge (margin 0.2) sits inside the sharp one: a sphere that would touch
        // the sharp edge misses the rounded one.
        {"sphere at a rounded edge", Sphere({1 + 0.1f * k, 1 + 0.1f * k, 0}, 0.1f),
         Box({0, 0, 0}, {1, 1, 1}, 0.2f), false},
        {"sphere off a turned box's face", Sphere({1.5f, 0, 0}, 0.2f),
         Box({0, 0, 0}, {1, 1, 1}, 0, Turned(45, {0, 0, 1})), true},
        {"parallel capsules side by side", Capsule({0, 0, 0}, 0.5f, 1),
         Capsule({1.0f, 0.5f, 0}, 0.5f, 1), true},
        {"parallel capsules end to end", Capsule({0, 0, 0}, 0.5f, 1),
         Capsule({0, 3.01f, 0}, 0.5f, 1), false},
        {"crossing capsules", Capsule({0, 0, 0}, 0.1f, 2, 0), Capsule({0, 0, 0.15f}, 0.1f, 2, 1),
         true},
        {"skew capsules apart", Capsule({0, 0, 0}, 0.1f, 2, 0), Capsule({0, 0, 0.25f}, 0.1f, 2, 1),
         false},
        {"capsule reaching a sphere with its end", Capsule({0, 0, 0}, 0.5f, 1),
         Sphere({0, 1.95f, 0}, 0.5f), true},
        {"capsule beside a box", Capsule({1.4f, 0, 0}, 0.5f, 1), Box({0, 0, 0}, {1, 1, 1}), true},
        {"capsule above a box's corner", Capsule({1.3f, 2.8f, 1.3f}, 0.3f, 1),
         Box({0, 0, 0}, {1, 1, 1}), false},
        {"lying capsule across a box's top", Capsule({0, 1.2f, 0}, 0.25f, 3, 0),
         Box({0, 0, 0}, {1, 1, 1}), true},
        {"lying capsule past a box's side", Capsule({2.2f, 0.5f, 0}, 0.25f, 1, 0),
         Box({0, 0, 0}, {1, 1, 1}), true},
        {"tilted capsule clear of a box", Capsule({2, 2, 0}, 0.2f, 1, 1, Turned(45, {0, 0, 1})),
         Box({0, 0, 0}, {1, 1, 1}), false},
    };
    for (const Case& c : cases) {
        bool ab = false, ba = false;
        ASSERT_TRUE(VolumesOverlap(c.a, c.b, ab)) << c.what;
        ASSERT_TRUE(VolumesOverlap(c.b, c.a, ba)) << c.what;
        EXPECT_EQ(ab, c.overlap) << c.what;
        EXPECT_EQ(ba, c.overlap) << c.what << " (the other way round)";
    }
    bool unused = false;
    EXPECT_FALSE(VolumesOverlap(Box({0, 0, 0}, {1, 1, 1}), Box({0, 0, 0}, {1, 1, 1}), unused))
        << "two boxes are left to the library";
}

TEST(PrimitiveOverlapTest, DistancePieces) {
    // Segment to segment: parallel, crossing at a right angle, and a degenerate one.
    EXPECT_NEAR(SegmentSegmentDistanceSq({0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {1, 5, 0}), 1, 1e-6f);
    EXPECT_NEAR(SegmentSegmentDistanceSq({-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}), 4, 1e-6f);
    EXPECT_NEAR(SegmentSegmentDistanceSq({3, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}), 4, 1e-6f);
    // Segment to box: closest at an end, in the middle, through it.
    const glm::mat3 id(1);
    EXPECT_NEAR(SegmentBoxDistanceSq({3, 0, 0}, {5, 0, 0}, Vec3(0), id, Vec3(1)), 4, 1e-5f);
    EXPECT_NEAR(SegmentBoxDistanceSq({-5, 3, 0}, {5, 3, 0}, Vec3(0), id, Vec3(1)), 4, 1e-5f);
    EXPECT_EQ(SegmentBoxDistanceSq({-5, 0, 0}, {5, 0, 0}, Vec3(0), id, Vec3(1)), 0);
    // Past a corner, the segment parallel to the box's edge.
    EXPECT_NEAR(SegmentBoxDistanceSq({2, 2, -5}, {2, 2, 5}, Vec3(0), id, Vec3(1)), 2, 1e-5f);
}

// The library's answer: a contact at distance <= 0, as the trigger pass counts it.
bool LibraryTouches(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
    struct Touch final : btCollisionWorld::ContactResultCallback {
        bool touched = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0) touched = true;
            return 0;
        }
    } touch;
    world.contactPairTest(&a, &b, touch);
    return touch.touched;
}

TEST(PrimitiveOverlapTest, AgreesWithTheLibrarysContactTest) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    auto size = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };

    // A random sphere, capsule (any axis) or box (with the margin the physics system gives
    // boxes), as the library's shape and as our volume.
    struct Made {
        std::unique_ptr<btCollisionShape> shape;
        OverlapVolume volume;
    };
    auto make = [&](int kind, const btTransform& pose) {
        Made m;
        if (kind == 0) {
            const float r = size(0.1f, 2);
            m.shape = std::make_unique<btSphereShape>(r);
            m.volume = Sphere(Vec3(0), r);
        } else if (kind == 1) {
            const float r = size(0.1f, 1), segment = size(0.05f, 3);
            const int axis = static_cast<int>(rng() % 3);
            if (axis == 0)
                m.shape = std::make_unique<btCapsuleShapeX>(r, segment);
            else if (axis == 1)
                m.shape = std::make_unique<btCapsuleShape>(r, segment);
            else
                m.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
            m.volume = Capsule(Vec3(0), r, segment / 2, axis);
        } else {
            const Vec3 half(size(0.05f, 2), size(0.05f, 2), size(0.05f, 2));
            auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            const float margin = std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z}));
            box->setMargin(margin);
            m.shape = std::move(box);
            m.volume = Box(Vec3(0), half, margin);
        }
        const btVector3 o = pose.getOrigin();
        m.volume.centre = Vec3(o.x(), o.y(), o.z());
        const btMatrix3x3& b = pose.getBasis();
        for (int i = 0; i < 3; ++i)
            m.volume.axes[i] = Vec3(b[0][i], b[1][i], b[2][i]);
        return m;
    };
    auto pose = [&](float spread) {
        btQuaternion q(size(-1, 1), size(-1, 1), size(-1, 1), size(-1, 1));
        if (q.length2() < 1e-4f) q = btQuaternion::getIdentity();
        return btTransform(q.normalized(), btVector3(size(-spread, spread), size(-spread, spread),
                                                     size(-spread, spread)));
    };

    int compared = 0, overlapping = 0;
    for (int i = 0; i < 6000; ++i) {
        const int ka = static_cast<int>(rng() % 3), kb = static_cast<int>(rng() % 3);
        if (ka == 2 && kb == 2) continue;
        const btTransform pa = pose(0.5f), pb = pose(3);
        Made a = make(ka, pa), b = make(kb, pb);
        float gap = 0;
        ASSERT_TRUE(VolumesGap(a.volume, b.volume, gap));
        // Where the two are within a hair of touching, the library's iterative answer and
        // ours may fall either side: those are not compared.
        if (std::abs(gap) < 2e-3f) continue;
        btCollisionObject oa, ob;
        oa.setCollisionShape(a.shape.get());
        oa.setWorldTransform(pa);
        ob.setCollisionShape(b.shape.get());
        ob.setWorldTransform(pb);
        const bool library = LibraryTouches(world, oa, ob);
        ASSERT_EQ(library, gap <= 0)
            << "kinds " << ka << " and " << kb << ", gap " << gap << ", case " << i;
        ++compared;
        overlapping += library;
    }
    // Enough of both answers for the agreement to mean something.
    EXPECT_GT(compared, 4000);
    EXPECT_GT(overlapping, 800);
    EXPECT_LT(overlapping, compared - 800);
}

} // namespace
} // namespace engine::testing
