// The GL backend's frame preparation, culling and light ranking, without a GL context:
// what a frame would draw, with which lights, and which instances only fill depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

#include "engine/render/GlCulling.h"
#include "engine/render/GlFramePrep.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GlShadowMap.h"
#include "engine/render/Light.h"

namespace engine::testing {
namespace {

// The colour defaults to white, so two lights built here differ in rank by place and range alone
// unless a test passes colours. Fields not set here keep FrameLight's defaults.
FrameLight Point(Vec3 at, float range, Vec3 color = Vec3(1)) {
    FrameLight l{};
    l.type = LightType::Point;
    l.position = at;
    l.range = range;
    l.color = color;
    return l;
}

// The half angle runs from the axis to the rim. The full-strength inner cone ends at 0.8 of it, so
// cosInner is the larger cosine: for 30 degrees, cos 24 = 0.914 against cos 30 = 0.866. `dir` is
// stored as given, so callers pass a unit vector.
FrameLight Spot(Vec3 at, Vec3 dir, float range, float halfAngleDeg, bool shadow = false) {
    FrameLight l = Point(at, range);
    l.type = LightType::Spot;
    l.direction = dir;
    l.cosOuter = std::cos(glm::radians(halfAngleDeg));
    l.cosInner = std::cos(glm::radians(halfAngleDeg * 0.8f));
    l.castsShadow = shadow;
    return l;
}

// Dim on purpose: at 0.1 it can win a place over a bright point light by its type but not by its
// brightness.
FrameLight Sun() {
    FrameLight l{};
    l.type = LightType::Directional;
    l.direction = Vec3(0, -1, 0);
    l.color = Vec3(0.1f);
    return l;
}

// The eye at the origin looking down -z, 90 degrees wide, out to 100 m.
RenderFrame Eye() {
    RenderFrame f;
    f.hasCamera = true;
    // At depth d this view spans d to each side and d up and down, so at z = -10 its left edge is
    // x = -10. The cases below are placed by that rule. cameraPosition is not set here; a test
    // that moves the eye sets it itself.
    f.view = glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    f.projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    return f;
}

MeshInstance At(Vec3 p, float scale = 1) {
    MeshInstance in;
    // The scale is applied before the translation, so `p` remains the instance's centre whatever
    // its size.
    in.model = glm::scale(glm::translate(Mat4(1), p), Vec3(scale));
    return in;
}

// The model matrix is stored column by column, so elements 12 to 14 are the translation. The tests
// tell instances apart by this place, since preparing a frame regroups them.
Vec3 Where(const GlInstanceData& d) {
    return {d.model[12], d.model[13], d.model[14]};
}

TEST(GlCullingTest, SpheresAgainstTheFrustum) {
    // The planes come from projection times view, so they are in world space, like the spheres
    // tested against them. The side planes lean at 45 degrees: the centre at x = -11, z = -10 is 1
    // / sqrt(2) = 0.71 outside the left one, less than its radius of 2, while x = -20 is 7.07
    // outside with a radius of 1.
    const auto planes = FrustumPlanes(Eye().projection * Eye().view);
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, -10}, 1, true},
        {"behind the eye", {0, 0, 10}, 1, false},
        {"wholly left of the view", {-20, 0, -10}, 1, false},
        {"centre outside, rim inside", {-11, 0, -10}, 2, true},
        {"beyond the far plane", {0, 0, -105}, 1, false},
        {"straddling the far plane", {0, 0, -100.5f}, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereInFrustum(planes, c.centre, c.radius), c.seen) << c.what;
}

TEST(GlCullingTest, DistanceToAPlacedBox) {
    // A cube of side 1 about its own origin, so a scale of 10 along x puts its faces at x = 5 and
    // -5, and a point at x = 7 is 2 away. Turned a quarter about y, the long side lies along z and
    // the same point is 7 - 0.5 = 6.5 away.
    const Vec3 lo(-0.5f), hi(0.5f);
    Mat4 sheared(1);
    // Tilting the y axis toward x leaves the box's axes no longer at right angles. For this, and
    // for a box flattened to no height, the expected answer is 0, as if the point touched it: a
    // distance too small keeps an object lit, while one too large could hand it to the fog.
    sheared[1] = Vec4(0.5f, 1, 0, 0);
    struct Case {
        const char* what;
        Mat4 model;
        Vec3 point;
        float distance;
    } cases[] = {
        {"inside", Mat4(1), {0.2f, 0, 0}, 0},
        {"off a face", Mat4(1), {2.5f, 0, 0}, 2},
        {"off a corner", Mat4(1), {1.5f, 1.5f, 0.5f}, std::sqrt(2.0f)},
        {"scaled long along x", glm::scale(Mat4(1), Vec3(10, 1, 1)), {7, 0, 0}, 2},
        {"turned a quarter about y",
         glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 1, 0)) *
             glm::scale(Mat4(1), Vec3(10, 1, 1)),
         {7, 0, 0},
         6.5f},
        {"sheared: unknown", sheared, {5, 0, 0}, 0},
        {"flattened: unknown", glm::scale(Mat4(1), Vec3(1, 0, 1)), {5, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BoxDistance(c.model, lo, hi, c.point), c.distance, 1e-4f) << c.what;
}

TEST(GlCullingTest, FogLetsThroughLessWithDistance) {
    // `none` keeps its fog off and stands for a frame without any. In the linear fog, half way is
    // (20 - 15) / (20 - 10) = 0.5; in the exponential one, 10 m at density 0.1 leaves exp(-1).
    RenderFrame none, linear, exponential, wall;
    linear.fog = exponential.fog = wall.fog = true;
    linear.fogStart = 10, linear.fogEnd = 20;
    exponential.fogExponential = true, exponential.fogDensity = 0.1f;
    // The ramp has no width here, so dividing by end minus start would divide by zero. The
    // expected result is a step: all of the light at 14 m, none at 15 m.
    wall.fogStart = wall.fogEnd = 15; // a fog that starts where it ends
    struct Case {
        const char* what;
        const RenderFrame& f;
        float distance, letThrough;
    } cases[] = {
        {"no fog", none, 1000, 1},
        {"linear, before it starts", linear, 5, 1},
        {"linear, half way", linear, 15, 0.5f},
        {"linear, past its end", linear, 30, 0},
        {"exponential", exponential, 10, std::exp(-1.0f)},
        {"a wall, before", wall, 14, 1},
        {"a wall, at it", wall, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FogLetThrough(c.f, c.distance), c.letThrough, 1e-5f) << c.what;
    // Infinity lets a caller compare distances without a separate case for a frame without fog:
    // nothing finite lies beyond it.
    EXPECT_EQ(FullFogDistance(none), std::numeric_limits<float>::infinity());
    // Linear fog has an exact end. Exponential fog has none, so a cut-off stands in for it: ln
    // 1024 / 0.1, about 69.3 m for the density above.
    EXPECT_EQ(FullFogDistance(linear), 20);
    // Below a quarter of a colour step: exp(-d x density) = 1 / 1024.
    EXPECT_NEAR(FogLetThrough(exponential, FullFogDistance(exponential)), 1.0f / 1024, 1e-6f);
}

TEST(GlCullingTest, LightsReachingAnObject) {
    const Vec3 at(0, 0, -10);
    struct Case {
        const char* what;
        // Their order matters: a light's place in this list is its bit in the expected mask.
        std::vector<FrameLight> lights;
        // The most lights one object may take. When more reach it, the weaker ones are dropped, as
        // with colours 0.2, 3 and 1 under a cap of 2, which leaves the second and third.
        size_t cap;
        // The index of the light that owns the shadow map, or -1 for none. It keeps its place
        // under the cap even when a brighter light competes for it.
        int shadowLight;
        // Bit i stands for light i, lowest bit first, so 0b110 means lights 1 and 2. Eight bits
        // leave no room for a ninth light.
        uint8_t expected;
    } cases[] = {
        {"in reach, out of reach",
         {Point(at + Vec3(2, 0, 0), 5), Point(at + Vec3(9, 0, 0), 5)},
         8,
         -1,
         0b01},
        {"reach touching the sphere's rim", {Point(at + Vec3(5.9f, 0, 0), 5)}, 8, -1, 0b1},
        {"a spot pointing at it, one pointing away",
         {Spot(at + Vec3(0, 4, 0), Vec3(0, -1, 0), 8, 30),
          Spot(at + Vec3(0, 4, 0), Vec3(0, 1, 0), 8, 30)},
         8,
         -1,
         0b01},
        {"a narrow spot beside it, within the sphere's angular size",
         {Spot(at + Vec3(0, 4, 0), glm::normalize(Vec3(0.3f, -1, 0)), 8, 10)},
         8,
         -1,
         0b1},
        {"cap 2 keeps the brightest",
         {Point(at, 5, Vec3(0.2f)), Point(at, 5, Vec3(3)), Point(at, 5, Vec3(1))},
         2,
         -1,
         0b110},
        {"a directional light before any point light", {Point(at, 5, Vec3(9)), Sun()}, 1, -1, 0b10},
        {"the shadow light kept though dim",
         {Point(at, 5, Vec3(3)), Spot(at + Vec3(0, 3, 0), Vec3(0, -1, 0), 8, 40, true)},
         1,
         1,
         0b10},
        {"only the first eight lights count", std::vector<FrameLight>(9, Point(at, 5)), 8, -1,
         0xff},
    };
    for (const Case& c : cases) {
        RenderFrame f = Eye();
        f.lights = c.lights;
        // The object is a sphere of radius 1, which widens every reach by 1: a light 5.9 away with
        // range 5 still touches it. The narrow spot points 16.7 degrees past the object with a 10
        // degree cone, but from 4 m away the sphere itself covers asin(1/4) = 14.5 degrees to each
        // side, so the two overlap.
        EXPECT_EQ(LightsReaching(f, at, 1, c.cap, c.shadowLight), c.expected) << c.what;
    }
}

// The warm-up's promise: whatever frame lights a view holds (any of the scene's, in any
// order of rank, with a lamp carried there or not, any of its spots shadowed), the lights
// LightsReaching gives an object are counted among its possible light counts.
TEST(GlCullingTest, PossibleLightCountsHoldEveryFramesLightSet) {
    const Vec3 at(0, 0, -10);
    // Five of the seven reach the object: three point lights and two spots. Their colours and
    // distances differ, so that the ranking has something to choose between under a cap.
    const std::vector<FrameLight> scene = {
        Point(at + Vec3(2, 0, 0), 5, Vec3(0.3f)),
        Point(at + Vec3(0, 3, 0), 6, Vec3(2)),
        Point(at + Vec3(-3, 0, 0), 6, Vec3(1)),
        Spot(at + Vec3(0, 4, 0), Vec3(0, -1, 0), 8, 30),
        Spot(at + Vec3(4, 0, 0), Vec3(-1, 0, 0), 9, 25),
        Point(at + Vec3(30, 0, 0), 5),                  // out of reach
        Spot(at + Vec3(0, 4, 0), Vec3(0, 1, 0), 8, 30), // pointing away
    };
    // Stands 3 m in front of the object and points straight at it. It is not in `scene`, because
    // the counts must allow for a carried lamp without being told of one.
    const FrameLight lamp = Spot(at + Vec3(0, 0, 3), Vec3(0, 0, -1), 18, 27);
    const Vec3 eyes[] = {Vec3(0), at + Vec3(0, 0, 2), at + Vec3(20, 0, 0)};
    for (const bool shadows : {true, false}) {
        // With five lights reaching and perhaps the lamp, both caps can force lights to be
        // dropped; the smaller one does so far more often.
        const size_t cap = shadows ? 5 : 3;
        std::vector<LightCount> possible;
        // No frame, eye or fog is passed in: the counts have to hold for whatever ranking those
        // produce later.
        PossibleLightCounts(scene, at, 1, cap, shadows, possible);
        for (const LightCount& k : possible) {
            EXPECT_LE(k.lights, cap);
            EXPECT_LE(k.spots, k.lights);
            EXPECT_LE(k.spots, 3); // the two that reach it and a lamp
            EXPECT_TRUE(shadows || !k.shadowed);
        }
        int frames = 0;
        // Each bit of `subset` says whether one scene light is in the frame: 2^7 = 128 choices.
        for (uint32_t subset = 0; subset < 1u << scene.size(); ++subset)
            for (const bool carried : {false, true})
                for (const Vec3& eye : eyes) {
                    RenderFrame f = Eye();
                    // Moving the eye changes how much fog lies in front of each light, and so
                    // which lights win under the cap.
                    f.cameraPosition = eye;
                    f.fog = true, f.fogStart = 2, f.fogEnd = 30;
                    for (size_t i = 0; i < scene.size(); ++i)
                        if (subset >> i & 1u) f.lights.push_back(scene[i]);
                    // Put at the front, the lamp moves every other light up by one index. The spot
                    // bits are therefore worked out afterwards, from the frame's own list and not
                    // from `scene`.
                    if (carried) f.lights.insert(f.lights.begin(), lamp);
                    // A light's index must fit the mask, so longer lists are passed over.
                    if (f.lights.size() > kGlMaxLights) continue;
                    uint8_t spotBits = 0;
                    for (size_t i = 0; i < f.lights.size(); ++i)
                        if (f.lights[i].type == LightType::Spot)
                            spotBits = static_cast<uint8_t>(spotBits | 1u << i);
                    for (int shadow = -1; shadow < static_cast<int>(f.lights.size()); ++shadow) {
                        // A frame can have no shadow light (-1); otherwise it must be a spot, and
                        // shadows must be switched on. Other combinations are not promised to be
                        // counted.
                        if (shadow >= 0 && (!shadows || !(spotBits >> shadow & 1u))) continue;
                        const uint8_t mask = LightsReaching(f, at, 1, cap, shadow);
                        // The count is what remains in the mask after culling and the cap.
                        // `shadowed` asks whether the shadow light itself is in it: a shadow spot
                        // pointing away from the object does not make the object shadowed.
                        const LightCount got{static_cast<uint8_t>(std::popcount(mask)),
                                             static_cast<uint8_t>(std::popcount(
                                                 static_cast<uint8_t>(mask & spotBits))),
                                             shadow >= 0 && (mask >> shadow & 1u)};
                        ++frames;
                        EXPECT_NE(std::find(possible.begin(), possible.end(), got), possible.end())
                            << "lights " << int(got.lights) << " spots " << int(got.spots)
                            << " shadowed " << got.shadowed << " (subset " << subset << ", lamp "
                            << carried << ", shadow light " << shadow << ", cap " << cap << ")";
                    }
                }
        // 128 subsets, with and without the lamp, from three eyes, make 768 rounds, and each round
        // that is not skipped adds at least its frame without a shadow light. The floor shows that
        // the loops did not pass by skipping.
        EXPECT_GT(frames, 700); // every subset seen, with and without the lamp, from each eye
    }
    // Nothing reaches it: unlit, or lit by a carried lamp alone.
    std::vector<LightCount> alone;
    PossibleLightCounts({scene[5]}, at, 1, 5, false, alone);
    // Comparing whole vectors also fixes the order and rules out duplicates.
    EXPECT_EQ(alone, (std::vector<LightCount>{{0, 0, false}, {1, 1, false}}));
}

TEST(GlCullingTest, TheFogBetweenTheEyeAndALightLowersItsRank) {
    const Vec3 at(0, 0, -10);
    RenderFrame f = Eye();
    // The near lamp is seen through 7 m, so (15 - 7) / 10 = 0.8 of its light gets through; the far
    // one, at 14 m, keeps 0.1. That turns colours 1 and 2 into 0.8 and 0.2, and the dimmer lamp
    // wins the single place.
    f.fog = true, f.fogStart = 5, f.fogEnd = 15;
    // The brighter lamp stands deep in the fog (0.1 let through), the dimmer one near.
    f.lights = {Point(Vec3(0, 0, -14), 6, Vec3(2)), Point(Vec3(0, 0, -7), 6, Vec3(1))};
    EXPECT_EQ(LightsReaching(f, at, 1, 1, -1), 0b10);
    f.fog = false;
    // With the fog off the order turns round, which shows that the fog alone decided it above.
    EXPECT_EQ(LightsReaching(f, at, 1, 1, -1), 0b01);
}

TEST(GlCullingTest, PackedLightsFitTheShadersOneLoopBody) {
    const PackedLight sun = PackLight(Sun());
    EXPECT_EQ(sun.pos, Vec4(0, 1, 0, 0)); // a position at infinity, toward the light
    EXPECT_EQ(sun.dir.w, 0);              // no range term
    const PackedLight point = PackLight(Point(Vec3(1, 2, 3), 4));
    EXPECT_EQ(point.pos, Vec4(1, 2, 3, 1));
    // The range is packed as 1 / range squared, here 1 / 4². Zero in the same slot, as for the
    // sun, takes the falloff with distance away.
    EXPECT_FLOAT_EQ(point.dir.w, 1 / 16.0f);
    // A point light's cone term clamps to 1 whatever the angle.
    EXPECT_EQ(point.color.w, 0);
    EXPECT_EQ(point.cone.x, 1);
    const FrameLight s = Spot(Vec3(0), Vec3(0, -1, 0), 5, 30);
    const PackedLight spot = PackLight(s);
    // The cone is a straight line in the cosine: scale in color.w, offset in cone.x. To give 0 at
    // cos 30 = 0.866 and 1 at cos 24 = 0.914, the scale must be about 21 and the offset about
    // -18.2. A point light's scale of 0 and offset of 1 give 1 at any angle.
    auto cone = [&](float cosAngle) { return cosAngle * spot.color.w + spot.cone.x; };
    EXPECT_NEAR(cone(s.cosOuter), 0, 1e-4f);
    EXPECT_NEAR(cone(s.cosInner), 1, 1e-4f);
}

// Supplies the texture and text lookups that Prepare calls, so no GL texture is needed. A test may
// call Prepare several times on the same object, and each call must replace the previous frame's
// lists.
class GlFramePrepTest : public ::testing::Test {
protected:
    void SetUp() override {
        prep.texture = [](const std::string& name) {
            // The handle depends on the name's length alone: "a" gives 101, "bb" 102 and "checker"
            // 107. Names that must count as different textures need different lengths.
            return name.empty() ? 1u : static_cast<uint32_t>(100 + name.size());
        };
        prep.text = [](const FrameText& t) {
            // An empty text gets a default texture, which marks it as having nothing to draw.
            return t.text.empty() ? GlTextTexture{} : GlTextTexture{7, 40, 10};
        };
    }
    GlFramePrep prep;
};

TEST_F(GlFramePrepTest, UnseenInstancesAreDroppedUnlessTheyCastTheShadow) {
    RenderFrame f = Eye();
    // The cone opens toward +z and ends at z = 15. The instance at z = 9 is inside it, the one at
    // z = 40 is past its range, and the one at z = -5 is behind the lamp.
    f.lights = {Spot(Vec3(0, 0, 5), Vec3(0, 0, 1), 10, 40, true)}; // lights only behind the eye
    MeshBatch b;
    b.instances = {At({0, 0, -5}), At({0, 0, 9}), At({0, 0, 40})};
    f.batches = {b};
    prep.Prepare(f, true);
    EXPECT_EQ(prep.shadowLight, 0);
    ASSERT_EQ(prep.meshCmds.size(), 1u);
    EXPECT_EQ(prep.meshCmds[0].count, 1u);
    // A command is a run in the shared instance list, from `first` for `count` entries. Mesh and
    // shadow commands index the same list.
    EXPECT_EQ(Where(prep.instances[prep.meshCmds[0].first]), Vec3(0, 0, -5));
    // Behind the eye, but in the shadow light's reach: into the shadow map only.
    ASSERT_EQ(prep.shadowCmds.size(), 1u);
    EXPECT_EQ(prep.shadowCmds[0].count, 1u);
    EXPECT_EQ(Where(prep.instances[prep.shadowCmds[0].first]), Vec3(0, 0, 9));

    // Without a shadow map nothing is drawn for the light's sake.
    prep.Prepare(f, false);
    EXPECT_EQ(prep.shadowLight, -1);
    EXPECT_TRUE(prep.shadowCmds.empty());
    // The caster behind the eye is gone from the list too, not just left without a command.
    EXPECT_EQ(prep.instances.size(), 1u);
    // A transparent batch casts no shadow.
    f.batches[0].transparent = true;
    prep.Prepare(f, true);
    EXPECT_TRUE(prep.shadowCmds.empty());
}

TEST_F(GlFramePrepTest, InstancesWhollyInTheFogOnlyFillDepth) {
    RenderFrame f = Eye();
    f.fog = true, f.fogStart = 5, f.fogEnd = 20;
    MeshBatch b;
    // Near; far but its near face inside the fog's end; wholly past the end.
    b.instances = {At({0, 0, -8}), At({0, 0, -20}, 2), At({0, 0, -30})};
    f.batches = {b};
    prep.Prepare(f, false);
    ASSERT_EQ(prep.meshCmds.size(), 1u);
    EXPECT_EQ(prep.meshCmds[0].count, 2u);
    // Past the fog's end an object shows nothing but fog, so its lights do not matter, but it
    // still hides what stands behind it. It goes to a separate list for that.
    ASSERT_EQ(prep.farCmds.size(), 1u);
    EXPECT_EQ(prep.farCmds[0].count, 1u);
    EXPECT_EQ(Where(prep.instances[prep.farCmds[0].first]), Vec3(0, 0, -30));
    // A long wall whose centre is deep in the fog but whose near end is not stays lit.
    f.batches[0].instances = {At({0, 0, -25})};
    // The stretch is along the wall's own z, so its centre stays at -25 while a mesh of unit
    // length now runs from -15 to -35. Judging by the centre alone would lose the lit end, since
    // the fog closes at 20.
    f.batches[0].instances[0].model = glm::scale(f.batches[0].instances[0].model, Vec3(1, 1, 20));
    prep.Prepare(f, false);
    EXPECT_TRUE(prep.farCmds.empty());
    EXPECT_EQ(prep.meshCmds.size(), 1u);
    // Transparent ones in the fog are not drawn at all: they hide nothing.
    f.batches[0].transparent = true;
    f.batches[0].instances = {At({0, 0, -30})};
    prep.Prepare(f, false);
    EXPECT_TRUE(prep.farCmds.empty());
    EXPECT_TRUE(prep.meshCmds.empty());
}

TEST_F(GlFramePrepTest, ABatchIsOneDrawPerLightSetInTheOrderOfItsNearestInstance) {
    RenderFrame f = Eye();
    // The two point lights stand 20 m apart with a range of 4, so no object here gets both, and
    // the spot's narrow cone misses them all.
    f.lights = {Point(Vec3(-10, 0, -10), 4), Point(Vec3(10, 0, -10), 4),
                Spot(Vec3(0, 5, -10), Vec3(0, -1, 0), 8, 20)};
    MeshBatch b;
    b.texture = "checker";
    b.surface = 2;
    // Ordered near to far as RenderSystem hands them: right, left, right, unlit, left.
    b.instances = {At({9, 0, -10}), At({-9, 0, -10}), At({10, 0, -11}), At({0, 0, -50}),
                   At({-10, 0, -12})};
    f.batches = {b};
    prep.Prepare(f, false);
    // Marks which of the frame's lights are spots, whether or not they reach anything.
    EXPECT_EQ(prep.spotLights, 0b100);
    ASSERT_EQ(prep.meshCmds.size(), 3u);
    // The nearest instance is on the right, so light 1's set comes first, then light 0's, then the
    // unlit one.
    const uint8_t sets[] = {0b010, 0b001, 0b000};
    const uint32_t counts[] = {2, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(prep.meshCmds[i].lights, sets[i]) << i;
        EXPECT_EQ(prep.meshCmds[i].count, counts[i]) << i;
        EXPECT_EQ(prep.meshCmds[i].texture, 107u); // the texture lookup's handle for "checker"
        EXPECT_TRUE(prep.meshCmds[i].textured);
        EXPECT_EQ(prep.meshCmds[i].surface, 2);
    }
    // Within a set the near-to-far order is kept: x = 9 first, then x = 10.
    EXPECT_EQ(Where(prep.instances[prep.meshCmds[0].first + 1]), Vec3(10, 0, -11));
    // A cap of one light an object: still one set each here.
    f.maxObjectLights = 0; // below one counts as one
    prep.Prepare(f, false);
    EXPECT_EQ(prep.meshCmds.size(), 3u);
}

TEST_F(GlFramePrepTest, OutlinesAreOneDrawAMeshWithTheirWidth) {
    RenderFrame f = Eye();
    FrameOutline a, b, c;
    a.mesh = c.mesh = PrimitiveType::Sphere;
    b.mesh = PrimitiveType::Cube;
    a.width = 0.05f, b.width = 0.1f, c.width = 0.2f;
    a.color = Color(1, 0, 0);
    f.outlines = {a, b, c};
    prep.Prepare(f, false);
    ASSERT_EQ(prep.meshCmds.size(), 2u);
    EXPECT_TRUE(prep.meshCmds[0].outline && prep.meshCmds[1].outline);
    // The cube is drawn first although a sphere heads the list: grouping by mesh does not keep the
    // order in which the outlines were given.
    EXPECT_EQ(prep.meshCmds[0].mesh, PrimitiveType::Cube);
    EXPECT_EQ(prep.meshCmds[1].mesh, PrimitiveType::Sphere);
    EXPECT_EQ(prep.meshCmds[1].count, 2u);
    const GlInstanceData& first = prep.instances[prep.meshCmds[1].first];
    // The width travels in the instance's emission slot, so outlines of different widths can share
    // a draw. The two spheres keep their order: 0.05 comes before 0.2.
    EXPECT_EQ(first.emission[0], 0.05f);
    EXPECT_EQ(first.color[0], 1);
}

TEST_F(GlFramePrepTest, QuadRunsWithTheSameStateMergeAndUndrawableTextsAreSkipped) {
    RenderFrame f;
    auto quads = [](const char* texture, bool additive = false) {
        ScreenItem item;
        item.quads.texture = texture;
        item.quads.additive = additive;
        // Six vertices are two triangles, one quad.
        item.quads.vertices.resize(6);
        return item;
    };
    ScreenItem text, empty;
    text.isText = empty.isText = true;
    text.text.text = "Hello";
    // Order on the screen matters, as later items cover earlier ones. The two additive "bb" items
    // have equal state but must not merge, because the text lies between them.
    f.screen = {quads("a"), quads("a"), quads("bb"),      quads("bb", true),
                empty,      text,       quads("bb", true)};
    f.screen[1].clip = Vec4(0); // same clip as the first: merged
    prep.Prepare(f, false);
    // a a | b | b+ | (no text) | text | b+
    ASSERT_EQ(prep.screenCmds.size(), 5u);
    EXPECT_EQ(prep.screenCmds[0].count, 12u);
    EXPECT_TRUE(prep.screenCmds[2].additive);
    EXPECT_EQ(prep.screenCmds[3].texture, 7u);
    // Five quad items and the one drawable text, at six vertices each. The empty text adds none.
    EXPECT_EQ(prep.quadVerts.size(), 36u);
    // No camera: no world, nothing of the mesh passes.
    EXPECT_TRUE(prep.meshCmds.empty() && prep.worldCmds.empty());
    // A different clip rectangle splits a run.
    f.screen = {quads("a"), quads("a")};
    f.screen[1].clip = Vec4(0, 0, 10, 10);
    prep.Prepare(f, false);
    EXPECT_EQ(prep.screenCmds.size(), 2u);
}

TEST_F(GlFramePrepTest, DebugLinesKeepWholeSegments) {
    RenderFrame f = Eye();
    // Three points make one segment with one left over; a single point makes none, so the second
    // colour gets no command.
    f.lines = {{Color(1, 0, 0), {Vec3(0), Vec3(1), Vec3(2)}}, {Color(0, 1, 0), {Vec3(0)}}};
    prep.Prepare(f, false);
    ASSERT_EQ(prep.lineCmds.size(), 1u);
    EXPECT_EQ(prep.lineCmds[0].count, 2u); // the odd point has no partner
    EXPECT_EQ(prep.lineVerts.size(), 2u);
}

TEST(GlProgramTest, ADrawsLightsGoShadowFirstThenSpotsAndItsKeyCountsThem) {
    struct Case {
        const char* what;
        uint8_t lights, spots;
        int shadow;
        std::vector<int> order;
    } cases[] = {
        {"points only", 0b1011, 0, -1, {0, 1, 3}},
        {"spots before points", 0b1111, 0b1010, -1, {1, 3, 0, 2}},
        {"the shadow spot first", 0b1111, 0b1010, 3, {3, 1, 0, 2}},
        {"the shadow light not among them", 0b0011, 0b0010, 3, {1, 0}},
    };
    for (const Case& c : cases) {
        // Filled with zeros, and 0 is also a valid light index, so only the first `n` entries mean
        // anything.
        std::array<int, 8> order{};
        const int n = OrderLights(c.lights, c.spots, c.shadow, order);
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + n), c.order) << c.what;
        // The shader gives the first SPOTS lights a cone: they must be the spots.
        const std::string defines =
            LitDefines(LitFeatures(0, false, 0, c.lights, c.spots, c.shadow));
        int spots = 0;
        for (int k = 0; k < n; ++k)
            spots += c.spots >> order[k] & 1;
        EXPECT_NE(defines.find(Str("#define LIGHTS ", n, "\n")), std::string::npos) << c.what;
        EXPECT_NE(defines.find(Str("#define SPOTS ", spots, "\n")), std::string::npos) << c.what;
        for (int k = 0; k < spots; ++k)
            EXPECT_TRUE(c.spots >> order[k] & 1) << c.what;
        // A shadow light that does not reach the object must not switch shadows on in its shader,
        // as in the last case, where light 3 is missing from 0b0011.
        const bool shadowed = c.shadow >= 0 && (c.lights >> c.shadow & 1);
        EXPECT_NE(defines.find(Str("#define SHADOW ", shadowed ? 1 : 0)), std::string::npos)
            << c.what;
    }
    // Tiles: detail and a shine whose exponent the shader squares its way to.
    const std::string tiles = LitDefines(LitFeatures(kLitFogExp, true, 2, 0b1, 0, -1));
    for (const char* d : {"#define TEX 1", "#define DETAIL 1", "#define SHINE 1", "#define FOG 2",
                          "#define SHINE_EXP 40"})
        EXPECT_NE(tiles.find(d), std::string::npos) << d;
}

TEST(GlShaderTest, TheInstancedShadersShareOnePreludeAndAreGlslEsText) {
    const std::pair<const char*, const char*> sources[] = {
        {"lit.vert", shaders::kLitVert},     {"lit.frag", shaders::kLitFrag},
        {"depth.vert", shaders::kDepthVert}, {"outline.vert", shaders::kOutlineVert},
        {"quad.vert", shaders::kQuadVert},   {"tv_led.frag", shaders::kTvLedFrag},
        {"line.vert", shaders::kLineVert},   {"post.vert", shaders::kPostVert},
    };
    for (const auto& [name, text] : sources) {
        const std::string s = text;
        // GLSL has no #include of its own, so shared text has to be joined in before the source
        // reaches the driver.
        EXPECT_EQ(s.find("#include"), std::string::npos) << name;
        // The GLSL ES character set has neither quotes nor apostrophes.
        EXPECT_EQ(s.find_first_of("\"'"), std::string::npos) << name;
        EXPECT_NE(s.find("void main()"), std::string::npos) << name;
    }
    for (const char* instanced : {shaders::kLitVert, shaders::kDepthVert, shaders::kOutlineVert}) {
        const std::string s = instanced;
        const std::string decl = "layout(location = 12) in vec4 iUvST;";
        const size_t at = s.find(decl);
        ASSERT_NE(at, std::string::npos);
        // The declaration comes with the shared prelude; a shader that repeated it would not
        // compile.
        EXPECT_EQ(s.find(decl, at + decl.size()), std::string::npos); // declared once
    }
    // The instance attributes sit where GlInstanceData puts them.
    EXPECT_EQ(offsetof(GlInstanceData, normal), 16 * sizeof(float));
    EXPECT_EQ(offsetof(GlInstanceData, color), 25 * sizeof(float));
}

TEST(GlShadowMapTest, TheLightsViewHoldsItsConeOutToItsRange) {
    // The lamp is 5 m up with a range of 10, so its reach ends at y = -5. At floor level its rim
    // is tan 30 x 5 = 2.89 m out; the point tested near it is at 2.77 m.
    const FrameLight l = Spot(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, 30, true);
    const Mat4 m = ShadowMatrix(l);
    auto clip = [&](Vec3 p) {
        const Vec4 c = m * Vec4(p, 1);
        // The divide by w turns clip coordinates into the cube from -1 to 1, which `inside` checks
        // on all three axes, depth included.
        return Vec3(c) / c.w;
    };
    auto inside = [](Vec3 ndc) { return glm::all(glm::lessThanEqual(glm::abs(ndc), Vec3(1))); };
    EXPECT_TRUE(inside(clip(Vec3(0, 0, 0))));                                 // straight below
    EXPECT_TRUE(inside(clip(Vec3(std::tan(glm::radians(29.0f)) * 5, 0, 0)))); // near the rim
    EXPECT_FALSE(inside(clip(Vec3(0, -6, 0))));                               // past its range
    EXPECT_FALSE(inside(clip(Vec3(0, 6, 0))));                                // behind it
    EXPECT_FALSE(inside(clip(Vec3(5, 0, 0)))); // well outside the cone
}

} // namespace
} // namespace engine::testing
