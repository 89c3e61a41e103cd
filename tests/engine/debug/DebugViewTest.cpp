// The debug view's gathering, without GL: a small world of colliders, a trigger and a
// baked floor with an agent, stepped by hand; the null backend's frame holds what the
// window would draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/debug/DebugView.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneTestContext.h"
#include "support/TestProject.h"

namespace engine::testing {
namespace {

// Distance on the ground, ignoring height, because the agent and the baked surface may differ a
// little in y. For (0, 5, 0) and (3, 0, 4) it gives 5.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

// A 20 x 20 floor, a crate on it, a trigger volume over the far corner, and a camera
// high above looking down (the camera's own object carries no collider).
constexpr const char* kWorld = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}]},
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Crate", "position": [4, 0.5, 4], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
  {"name": "Volume", "position": [-6, 1, -6],
   "components": [{"type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true}]}
]})";

class DebugViewTest : public ::testing::Test {
protected:
    // Types are registered before a scene names them. The backend is told to keep its frames here,
    // so that frame() has one to return after a step.
    void SetUp() override {
        NameTestProject();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterRenderTypes();
        c.world.GetSystem<RenderSystem>().nullBackend()->KeepFrames(true);
    }
    // Shows the loader's message on failure. The ASSERT returns from this helper, not from the
    // test that called it.
    void Load(const char* json = kWorld) {
        Status s = c.Load(json);
        ASSERT_TRUE(s.ok()) << s.error();
    }
    DebugView& view() { return c.world.GetSystem<DebugView>(); }
    // Hands out the backend's latest frame by reference, so it reflects the last step taken; step
    // first, then read.
    const RenderFrame& frame() {
        NullBackend* null = c.world.GetSystem<RenderSystem>().nullBackend();
        EXPECT_NE(null, nullptr);
        return null->lastFrame();
    }
    // Feeding the key changes nothing by itself. The step lets the view see the press, and the
    // same step gathers and draws with the new setting.
    void PressF3() {
        InputFeed::PressKey(Key::F3);
        c.Step();
    }

    SceneTestContext c;
};

// Each shape's wireframe: its outline edges only, never the diagonals across a flat face.
TEST_F(DebugViewTest, CollidersAreDrawnAsTheirEdges) {
    struct Case {
        const char* name;
        const char* component;
        size_t edges;       // 0: a round shape, checked by its points
        float sphereRadius; // > 0: every point lies this far from the centre
    };
    // The two meshes share the same triangles, with five distinct edges between them. In the flat
    // quad the shared diagonal lies within one face and is left out, giving 4. Raising the third
    // corner to y = 1 folds the mesh along that diagonal, so it becomes a real edge and 5 remain.
    const Case cases[] = {
        {"box", R"({"type": "BoxCollider", "size": [2, 4, 6]})", 12, 0},
        {"flat quad mesh",
         R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]],
                               "triangles": [0, 2, 1, 0, 3, 2]})",
         4, 0},
        {"folded mesh", R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[1,1,1],[0,0,1]],
                            "triangles": [0, 2, 1, 0, 3, 2]})",
         5, 0},
        {"sphere", R"({"type": "SphereCollider", "radius": 1.5})", 0, 1.5f},
        {"capsule", R"({"type": "CapsuleCollider", "radius": 0.5, "height": 3})", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new context for each shape keeps the counts free of the shapes tested before it.
        SceneTestContext one;
        Status s = one.Load(Str(R"({"objects": [{"name": "Shape", "position": [10, 0, 0],
                                   "components": [)",
                                k.component, "]}]}"));
        ASSERT_TRUE(s.ok()) << s.error();
        // Gather is called directly, so the view need not be switched on and no step is taken.
        const DebugLines& lines = one.world.GetSystem<DebugView>().Gather(one.world);
        const auto segments = lines.Segments(DebugKind::Collider);
        EXPECT_EQ(lines.Count(DebugKind::Trigger), 0u);
        if (k.edges) {
            EXPECT_EQ(segments.size(), k.edges);
            continue;
        }
        // Round shapes: rings and meridians over the surface; none cuts through it.
        ASSERT_GT(segments.size(), 20u);
        const Bounds box = one.Get<Collider>("Shape")->bounds();
        for (const auto& [a, b] : segments) {
            // This is the one position check the capsule gets, as its sphereRadius is 0.
            EXPECT_TRUE(box.Contains(a) && box.Contains(b));
            if (k.sphereRadius > 0) {
                const Vec3 centre(10, 0, 0);
                EXPECT_NEAR(glm::length(a - centre), k.sphereRadius, 1e-3f);
                // Both ends lie on the sphere, but a long chord between them would pass through
                // the inside. With radius 1.5 the midpoint must stay more than 1.2 from the
                // centre; a segment straight across would have its midpoint at 0.
                EXPECT_GT(glm::length((a + b) * 0.5f - centre), k.sphereRadius * 0.8f);
            }
        }
    }
}

TEST_F(DebugViewTest, TriggersHaveTheirOwnKindAndColour) {
    Load();
    const DebugLines& lines = view().Gather(c.world);
    // Two boxes of 12 edges each. The trigger's 12 are counted under their own kind.
    EXPECT_EQ(lines.Count(DebugKind::Collider), 24u) << "the floor and the crate";
    ASSERT_EQ(lines.Count(DebugKind::Trigger), 12u) << "the volume";
    const Bounds volume = c.Get<Collider>("Volume")->bounds();
    for (const auto& [a, b] : lines.Segments(DebugKind::Trigger)) {
        EXPECT_TRUE(volume.Contains(a) && volume.Contains(b));
    }
    for (const DebugLineBatch& b : lines.batches())
        if (b.kind == DebugKind::Trigger && !b.points.empty()) {
            EXPECT_NE(b.color, DebugLines::KindColor(DebugKind::Collider));
        }

    // A disabled collider leaves the view with the physics world.
    c.Get<Collider>("Volume")->SetEnabled(false);
    // Gathered again with no step in between, so disabling the collider takes effect at once.
    EXPECT_EQ(view().Gather(c.world).Count(DebugKind::Trigger), 0u);
}

// The camera sits on a child while the capsule is on its parent, so leaving out the viewer has to
// look up the hierarchy and not just at the camera's own object.
TEST_F(DebugViewTest, TheViewersOwnCollidersAreLeftOut) {
    Load(R"({"objects": [
      {"name": "Player", "position": [0, 1, 0], "components": [{"type": "CapsuleCollider"}],
       "children": [{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
      {"name": "Crate", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]})");
    EXPECT_EQ(view().Gather(c.world).Count(DebugKind::Collider), 12u) << "the crate alone";
}

TEST_F(DebugViewTest, NavMeshEdgesAndTheAgentsPathFromAgentToTarget) {
    Load();
    NavigationSystem& nav = c.world.GetSystem<NavigationSystem>();
    // The agent needs a mesh before it can be given a destination, so the bake comes first.
    ASSERT_TRUE(nav.Bake(c.world, NavBakeSettings{}));
    std::vector<Vec3> verts;
    std::vector<int> counts;
    nav.AppendPolygons(verts, counts);
    // Each entry of counts is the number of corners of one polygon, and the corners of all
    // polygons follow one another in verts.
    ASSERT_EQ(static_cast<int>(counts.size()), nav.lastBake().polygons);
    for (const Vec3& v : verts) {
        EXPECT_NEAR(v.y, 0, 0.25f) << "on the floor";
        // The floor is 20 wide and centred on the origin, so no corner may lie beyond 10 on either
        // axis.
        EXPECT_LE(std::max(std::abs(v.x), std::abs(v.z)), 10.0f);
    }

    GameObject* walker = c.world.CreateObject("Walker");
    // Placed before the agent component is added, so the agent starts from this spot and not from
    // the origin.
    walker->transform().SetPosition(Vec3(-6, 0, 6));
    auto* agent = walker->AddComponent<NavMeshAgent>();
    const Vec3 target(7, 0, -7);
    ASSERT_TRUE(agent->SetDestination(target));
    // Long enough to move visibly and short enough not to arrive: the checks need both a changed
    // position and a path still in use.
    c.Step(40);
    ASSERT_TRUE(agent->hasPath());

    const DebugLines& lines = view().Gather(c.world);
    size_t edges = 0;
    for (int n : counts)
        edges += static_cast<size_t>(n);
    EXPECT_EQ(lines.Count(DebugKind::NavMesh), edges) << "every polygon's outline";

    const auto path = lines.Segments(DebugKind::AgentPath);
    ASSERT_FALSE(path.empty());
    const Vec3 at = walker->transform().position();
    EXPECT_GT(Flat(at, Vec3(-6, 0, 6)), 0.5f) << "the agent has moved on";
    EXPECT_LT(Flat(path.front().first, at), 1e-3f) << "starts where the agent stands";
    EXPECT_LT(Flat(path.back().second, target), 0.05f) << "ends at its target";
    // Each segment must begin exactly where the one before it ended. The loop starts at 1 because
    // the first segment was checked against the agent above.
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(path[i].first, path[i - 1].second) << "one unbroken line";

    agent->ResetPath();
    EXPECT_EQ(view().Gather(c.world).Count(DebugKind::AgentPath), 0u);
}

TEST_F(DebugViewTest, F3TogglesAndOffGathersAndDrawsNothing) {
    Load();
    int sourceCalls = 0;
    // The fixture's address is the key under which the source is later removed. The callback holds
    // sourceCalls by reference, so it must not be called once this test has returned.
    view().AddSource(this, [&](DebugLines& out) {
        ++sourceCalls;
        out.Add(DebugKind::Ray, Vec3(0), Vec3(0, 0, 1));
    });
    // Steps three frames with the view off, then notes how many screen items there are without the
    // overlay. Later checks compare against this number.
    const size_t screenBefore = [&] {
        c.Step(3);
        return frame().screen.size();
    }();
    EXPECT_FALSE(view().on()) << "off by default";
    EXPECT_TRUE(view().lines().empty());
    EXPECT_TRUE(frame().lines.empty());
    EXPECT_EQ(sourceCalls, 0);
    EXPECT_TRUE(view().frameTimes().empty());

    PressF3();
    ASSERT_TRUE(view().on());
    // Pressing the key took one step, and the source was called once in it.
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_EQ(view().lines().Count(DebugKind::Ray), 1u);
    // One list a colour and kind, each with whole segments.
    size_t kinds = 0;
    for (const FrameLines& l : frame().lines) {
        EXPECT_FALSE(l.points.empty());
        // Points are stored in pairs, two to a segment, so an odd count would mean a broken line.
        EXPECT_EQ(l.points.size() % 2, 0u);
        ++kinds;
    }
    // No mesh was baked and no agent exists here, so those kinds have nothing to draw and must not
    // leave empty lists in the frame.
    EXPECT_EQ(kinds, 3u) << "colliders, the trigger and the source's ray";
    EXPECT_GT(frame().screen.size(), screenBefore) << "the frame times and the legend";

    PressF3();
    EXPECT_FALSE(view().on());
    // The gathered lines are dropped in the step that switches the view off, not kept for next
    // time.
    EXPECT_TRUE(view().lines().empty());
    c.Step(2);
    EXPECT_TRUE(frame().lines.empty());
    EXPECT_EQ(frame().screen.size(), screenBefore);
    EXPECT_EQ(sourceCalls, 1);

    // A removed source is not called again.
    view().RemoveSource(this);
    // Switches the view on again, since with it off the source would not be called whether or not
    // it had been removed.
    PressF3();
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_EQ(view().lines().Count(DebugKind::Ray), 0u);
}

TEST_F(DebugViewTest, FrameTimesKeepTheLastFramesAndGiveTheRate) {
    Load();
    view().SetOn(true);
    // Ten steps of a thirtieth of a second give ten entries and a rate of 30; the history is not
    // padded to its full length.
    c.Step(10, 1.0 / 30);
    std::vector<float> times = view().frameTimes();
    ASSERT_EQ(times.size(), 10u);
    for (float t : times)
        EXPECT_NEAR(t, 1.0f / 30, 1e-4f);
    EXPECT_NEAR(view().fps(), 30, 0.05f);

    // The history holds the newest frames only.
    c.Step(static_cast<int>(DebugView::kFrameHistory), 1.0 / 60);
    // The steps before this one fill the whole history with sixtieths and push out the first ten
    // entries. This last, slower frame then pushes out one sixtieth, so the newest time is at the
    // back and the oldest at the front.
    c.Step(1, 1.0 / 20);
    times = view().frameTimes();
    ASSERT_EQ(times.size(), DebugView::kFrameHistory);
    EXPECT_NEAR(times.back(), 1.0f / 20, 1e-4f);
    EXPECT_NEAR(times.front(), 1.0f / 60, 1e-4f);
    // The rate shows in the overlay's first line.
    const auto& screen = frame().screen;
    // The kind of item is tested before its text is read, so items that are not text are passed
    // over.
    const bool shown = std::any_of(screen.begin(), screen.end(), [](const ScreenItem& i) {
        return i.isText && i.text.text.find(" fps") != std::string::npos;
    });
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace engine::testing
