/*
 * Bakes navigation meshes from box colliders and checks the paths, sampled points and agent
 * movement they give. The NavTest fixture only places the level, so a test changes what it needs
 * first and then calls Bake(); a later change to the level shows after another bake. The static
 * NavMesh queries name no world, which is why the fixture makes its own current. Agents move only
 * as world.Frame() is called, so the tests step fixed frames and then look at positions. The scene
 * tests at the end reach the same system through JSON, where the load itself bakes or fails.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/CoreTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "support/SceneTestContext.h"
#include "support/TestProject.h"

namespace engine::testing {
namespace {

// A fixed step makes the runs repeatable and turns frame counts into time: 240 frames are 4
// seconds.
constexpr float kFrame = 1.0f / 60;

// Distance over the ground only, so a small difference in height between the mesh and the floor
// does not count.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

// A 30 × 30 floor split by a wall along x = 0 that leaves a gap for z > 8, a separate
// island platform to the east, and a crate (not floor) in one corner.
class NavTest : public ::testing::Test {
protected:
    // The types are registered and the world made current before the first object gets its
    // component.
    NavTest() {
        NameTestProject();
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        world.MakeCurrent();
        // One unit thick and centred at -0.5, so its top is at y = 0, the height the tests expect.
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(30, 1, 30), "Ground");
        // Centred at z = -3.5 and 23 long, it runs from -15, the floor's edge, to 8. The only way
        // across is between 8 and 15.
        Box("Wall", Vec3(0, 1.5f, -3.5f), Vec3(1, 3, 23));
        // Spans x from 37 to 43, while the floor ends at 15: 22 units of nothing between them.
        Box("Island", Vec3(40, -0.5f, 0), Vec3(6, 1, 6), "Ground");
        Box("Crate", Vec3(-10, 0.5f, -10), Vec3(4, 1, 4));
    }

    GameObject* Box(const std::string& name, const Vec3& p, const Vec3& size,
                    const std::string& layer = "Default") {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(p);
        go->layer = Layers::NameToLayer(layer);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    void Bake() {
        NavBakeSettings s;
        s.cellSize = 0.2f;
        ASSERT_TRUE(nav().Bake(world, s));
        ASSERT_TRUE(nav().hasMesh());
    }
    // The object is placed before the agent is added, so the component starts at p. The high
    // acceleration brings it to speed 5 in about a quarter of a second, which keeps travel times
    // close to length over speed.
    NavMeshAgent* Agent(const Vec3& p, float speed = 5) {
        GameObject* go = world.CreateObject("Agent");
        go->transform().SetPosition(p);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 20;
        a->angularSpeed = 720;
        return a;
    }
    NavigationSystem& nav() { return world.GetSystem<NavigationSystem>(); }

    World world;
};

// The floors are the colliders on the layer the project names, whatever its name; with
// none named there is nothing to walk on.
TEST_F(NavTest, TheFloorsAreOnTheLayerTheProjectNames) {
    // The floor was placed before this renaming and keeps its layer number, so it must be found
    // under the new name.
    Layers::SetName(6, "Floors");
    SetProjectNames({"Floors", "Rooms"});
    Bake();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-5, 0, 0), hit, 0.5f, NavMesh::kAllAreas));
    SetProjectNames({"", "Rooms"});
    NavBakeSettings s;
    s.cellSize = 0.2f;
    // Having no floor layer is not an error: the bake succeeds and finds no walkable triangle.
    ASSERT_TRUE(nav().Bake(world, s));
    EXPECT_EQ(nav().lastBake().walkableTriangles, 0);
}

TEST_F(NavTest, PathGoesRoundTheWall) {
    Bake();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // The start, the end and at least one turn between them.
    ASSERT_GE(path.corners().size(), 3u) << "it must turn to pass the gap";
    EXPECT_NEAR(path.corners().front().x, -5, 0.1f);
    EXPECT_NEAR(path.corners().back().x, 5, 0.1f);
    EXPECT_NEAR(path.corners().back().y, 0, 0.2f) << "corners lie on the floor";
    // The first and last corners lie at z = 0 beside the wall, so only the inner ones are held to
    // the gap.
    for (size_t i = 1; i + 1 < path.corners().size(); ++i)
        EXPECT_GT(path.corners()[i].z, 8.0f) << "turns at the gap, clear of the wall";
    // From z = 0 to past 8 and back again is more than 16, whatever the way across.
    EXPECT_GT(path.Length(), 2 * 8.0f);
    // A point standing above the floor (a character's centre) still maps onto it.
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 1.1f, 0), Vec3(-5, 1.1f, 5), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.corners().size(), 2u) << "a straight line";
}

TEST_F(NavTest, PathToTheIslandIsPartialAndOffTheMeshIsInvalid) {
    Bake();
    NavMeshPath path;
    // A partial path still returns true; only the status tells that it ends short of the target.
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(40, 0, 0), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    // The floor ends at 15 and the mesh keeps the agent's radius of 0.5 from the edge. The
    // tolerance allows for a grid of 0.2 cells.
    EXPECT_NEAR(path.corners().back().x, 15 - 0.5f, 0.3f)
        << "ends at the floor's edge nearest the island";
    // Beyond the floor, high above it and well below it: too far to be mapped onto the mesh. The
    // path object still holds the partial path from before, so the empty corners show that a
    // failure clears it.
    for (const Vec3& target : {Vec3(0, 0, 100), Vec3(-5, 30, 0), Vec3(-5, -5, 0)}) {
        EXPECT_FALSE(NavMesh::CalculatePath(Vec3(-5, 0, 0), target, path));
        EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners().empty());
    }
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), 0, path))
        << "an empty area mask";
}

TEST_F(NavTest, OnlyGroundFloorsAreWalkable) {
    Bake();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(5, 0.5f, 5), hit, 1));
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    // The distance runs from the point asked for to the one found, here half a unit straight down.
    EXPECT_NEAR(hit.distance, 0.5f, 0.2f);
    // The crate's top is at y = 1, within reach of the point, while the ground is 1.1 below and
    // out of reach.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(-10, 1.1f, -10), hit, 0.5f)) << "the crate's top";
    // The crate reaches 2 units to each side of this point, so the nearest open floor is well past
    // the 0.5 searched.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(-10, 0, -10), hit, 0.5f)) << "under the crate";
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0, 3.1f, -3), hit, 0.5f)) << "the wall's top";
    // The wall's face is at x = 0.5, and a radius of 0.5 puts the mesh's edge near 1. From 0.6 a
    // reach of 0.2 gets only to 0.8.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0.6f, 0, -3), hit, 0.2f))
        << "the agent radius keeps off walls";
    // A modifier makes the crate a floor of its own (too high to step onto: an island).
    world.Find("Crate")->AddComponent<NavMeshModifier>();
    Bake();
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-10, 1.1f, -10), hit, 0.5f));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(5, 0, 5), Vec3(-10, 1, -10), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    // Left out of the bake, it is neither floor nor obstacle.
    world.Find("Crate")->GetComponent<NavMeshModifier>()->ignoreFromBuild = true;
    Bake();
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-10, 0, -10), hit, 0.5f));
}

// One floor scaled 1,500 made a bake of 10-23 s and 4 GB; a scale of 9.2e18 overflowed
// the grid's int sizes. Past the limit the bake is refused at once, with the line that
// says why, and the mesh is empty.
TEST_F(NavTest, AGridPastTheLimitIsRefusedBeforeAnythingIsAllocated) {
    GameObject* floor = world.Find("Floor");
    for (float scale : {1500.0f, 9.2e18f}) {
        // At 1,500 the floor is 45,000 units wide, or 225,000 cells of 0.2 each way: some 50
        // billion in all, more than a 32-bit int can count.
        SCOPED_TRACE(scale);
        floor->transform().SetLocalScale(Vec3(scale, 1, scale));
        NavBakeSettings s;
        const Status baked = nav().Bake(world, s);
        ASSERT_FALSE(baked);
        EXPECT_NE(baked.error().find("a bake takes at most"), std::string::npos) << baked.error();
        EXPECT_FALSE(nav().hasMesh());
        // The same verdict comes from the list of objects alone, with no bake run.
        EXPECT_FALSE(CheckBakeGrid(std::vector<GameObject*>{floor}, s)) << "the checker sees it";
    }
    // Back at its own size the floor passes, and the bake that follows shows a refusal does not
    // stand in the way of the next one.
    floor->transform().SetLocalScale(Vec3(1));
    EXPECT_TRUE(CheckBakeGrid(std::vector<GameObject*>{floor}, NavBakeSettings{}));
    Bake();
}

TEST_F(NavTest, MovingAndDynamicCollidersAreNotLevelGeometry) {
    GameObject* crate = Box("Loose", Vec3(5, 0.5f, 5), Vec3(2));
    crate->AddComponent<Rigidbody>();
    GameObject* volume = Box("Volume", Vec3(5, 0.5f, -5), Vec3(2));
    volume->GetComponent<Collider>()->SetIsTrigger(true);
    Bake();
    NavMeshHit hit;
    // Both points lie at the middle of a box 2 wide. Had the box counted as an obstacle, the
    // nearest floor would be over 1 away, far past the reach of 0.2.
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(5, 0, 5), hit, 0.2f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(5, 0, -5), hit, 0.2f));
}

TEST_F(NavTest, WithoutAMeshEverythingIsInvalid) {
    NavMeshPath path;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), hit, 10));
    NavMeshAgent* a = Agent(Vec3(-5, 0, 0));
    EXPECT_FALSE(a->isOnNavMesh());
    // Without a mesh the request is turned down at once, not kept for a later bake.
    EXPECT_FALSE(a->SetDestination(Vec3(5, 0, 0)));
}

TEST_F(NavTest, AgentReachesATargetRoundTheWallFacingItsWay) {
    Bake();
    NavMeshAgent* a = Agent(Vec3(-5, 0, 0));
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(Vec3(5, 0, 0)));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    // Read before the first frame, while it is still the whole length; the travel time is checked
    // against it at the end.
    const float planned = a->remainingDistance();
    EXPECT_GT(planned, 16.0f);
    Transform& t = a->transform();
    int frames = 0;
    bool faced = false;
    // Ends on arrival or after 10 seconds, so a count below 600 afterwards means that the agent
    // arrived.
    for (; frames < 600 && Flat(t.position(), Vec3(5, 0, 0)) > 0.05f; ++frames) {
        world.Frame(kFrame);
        const Vec3 p = t.position();
        // Half the wall's thickness plus the agent's radius, less 0.05 of slack: up to z = 8 the
        // centre may not come within 0.95 of x = 0.
        ASSERT_FALSE(std::abs(p.x) < 0.5f + 0.45f && p.z < 8.0f) << "crossed the wall at " << p.z;
        const Vec3 v = a->velocity();
        // Looks only at speeds above 2: a vector near zero has no steady direction, and
        // normalising zero gives NaN. Facing its way once is enough.
        if (glm::length(v) > 2) faced |= glm::dot(glm::normalize(v), t.forward()) > 0.95f;
    }
    EXPECT_LT(frames, 600) << "did not arrive";
    EXPECT_TRUE(faced) << "turns to face where it goes";
    EXPECT_NEAR(a->remainingDistance(), 0, 0.05f);
    // Arrived: it comes to rest there.
    for (int i = 0; i < 30; ++i)
        world.Frame(kFrame);
    EXPECT_NEAR(glm::length(a->velocity()), 0, 1e-3);
    EXPECT_NEAR(Flat(t.position(), Vec3(5, 0, 0)), 0, 0.05f);
    // At 5 units per second it needs about the path's length / speed.
    EXPECT_NEAR(frames * kFrame, planned / 5, 0.6f);
}

// Four agents sent to one spot from a line: those that avoid each other end spread
// round it at about their radii apart; those that do not end on top of one another.
TEST_F(NavTest, AvoidingAgentsSentToOneSpotStayApartAndOthersMerge) {
    Bake();
    for (const bool avoid : {true, false}) {
        std::vector<NavMeshAgent*> group;
        for (int i = 0; i < 4; ++i) {
            // They start 1.5 apart, more than the 1.0 of two radii, so contact comes only as they
            // close in on the spot.
            NavMeshAgent* a = Agent(Vec3(-12 + 1.5f * i, 0, -8));
            a->radius = 0.5f;
            a->avoidOthers = avoid;
            group.push_back(a);
        }
        for (NavMeshAgent* a : group)
            ASSERT_TRUE(a->SetDestination(Vec3(-6, 0, 4)));
        for (int f = 0; f < 360; ++f)
            world.Frame(kFrame);
        float closest = 1e9f, farthest = 0;
        for (size_t i = 0; i < group.size(); ++i) {
            const Vec3 p = group[i]->transform().position();
            farthest = std::max(farthest, Flat(p, Vec3(-6, 0, 4)));
            // Starting at i + 1 takes each pair once and never an agent with itself: six pairs for
            // four agents.
            for (size_t j = i + 1; j < group.size(); ++j)
                closest = std::min(closest, Flat(p, group[j]->transform().position()));
        }
        if (avoid) {
            // Two radii make 1.0, so a light overlap is let through and a deep one is not.
            EXPECT_GT(closest, 0.8f) << "two avoiding agents overlap";
            EXPECT_LT(farthest, 2.0f) << "the group still gathers round the spot";
        } else {
            EXPECT_LT(closest, 0.05f) << "agents that do not avoid share the spot";
        }
        // The world lives on into the second round, where the first group would still be standing
        // on the spot.
        for (NavMeshAgent* a : group)
            a->gameObject().SetActive(false);
    }
}

// A crowd's separation through the grid pushes every agent exactly as trying every pair
// does: a tight block of agents of mixed sizes, some on one spot, sent to one point.
TEST_F(NavTest, TheCrowdsGridGivesTheSamePushesAsEveryPair) {
    Bake();
    std::vector<std::vector<Vec3>> runs;
    // The largest size_t is a threshold no crowd reaches, so the first run tries every pair; 0
    // puts the second run on the grid from the start.
    for (const size_t gridFrom : {std::numeric_limits<size_t>::max(), size_t{0}}) {
        nav().separationGridFrom = gridFrom;
        std::vector<NavMeshAgent*> crowd;
        for (int i = 0; i < 70; ++i) {
            // The others stand in rows of ten, 0.45 apart. The smallest two radii add up to 0.6,
            // so neighbours overlap from the first frame.
            const Vec3 at = i < 6 ? Vec3(-12, 0, 2) // six on the same spot
                                  : Vec3(-13 + 0.45f * (i % 10), 0, 2 + 0.45f * (i / 10));
            NavMeshAgent* a = Agent(at);
            a->radius = 0.3f + 0.05f * static_cast<float>(i % 5);
            // One agent in seven does not avoid the others (3, 10, 17 and so on), so both ways
            // must agree on whom to leave out.
            a->avoidOthers = i % 7 != 3;
            crowd.push_back(a);
        }
        for (NavMeshAgent* a : crowd)
            ASSERT_TRUE(a->SetDestination(Vec3(-6, 0, 6)));
        for (int f = 0; f < 90; ++f)
            world.Frame(kFrame);
        runs.emplace_back();
        for (NavMeshAgent* a : crowd) {
            runs.back().push_back(a->transform().position());
            // Takes the first crowd out, so the second run meets the same conditions.
            a->gameObject().SetActive(false);
        }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        SCOPED_TRACE(i);
        // Compared exactly, with no tolerance. Float sums depend on their order, so the grid must
        // add up the pushes in a way that rounds just as the pairs do.
        EXPECT_EQ(runs[0][i].x, runs[1][i].x);
        EXPECT_EQ(runs[0][i].z, runs[1][i].z);
    }
    // Agents on one spot have no direction between them to be pushed along, so the separation has
    // to find one. Both of these avoid others.
    EXPECT_GT(Flat(runs[0][0], runs[0][1]), 0.3f) << "the stacked ones were pushed apart";
}

// A path asked for its status only skips the search when the target is on a part of the
// mesh the start cannot reach; everything else is the full path.
TEST_F(NavTest, StatusOnlyPathsSkipTheSearchOnlyForAnUnreachableTarget) {
    Bake();
    NavMeshPath full, status;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(40, 0, 0), NavMesh::kAllAreas, status,
                                       NavPathDetail::StatusOnly));
    EXPECT_EQ(status.status(), NavMeshPathStatus::PathPartial);
    // The full search would give corners up to the floor's edge; here only the status is filled
    // in.
    EXPECT_TRUE(status.corners().empty());
    // The last target is closer to the floor's corner than the agent's radius, so it is off the
    // mesh itself but near enough to be mapped onto a part that can be reached.
    for (const Vec3& to : {Vec3(5, 0, 0), Vec3(-5, 0, 5), Vec3(14.9f, 0, -14.9f)}) {
        SCOPED_TRACE(to.x);
        ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, 0), to, full));
        ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, 0), to, NavMesh::kAllAreas, status,
                                           NavPathDetail::StatusOnly));
        EXPECT_EQ(status.status(), full.status());
        EXPECT_EQ(status.corners(), full.corners());
    }
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(-5, 0, 0), Vec3(0, 0, 100), NavMesh::kAllAreas,
                                        status, NavPathDetail::StatusOnly))
        << "off the mesh is still invalid";
}

TEST_F(NavTest, AgentStopsShortAndCanBeHeldWarpedAndRedirected) {
    Bake();
    NavMeshAgent* a = Agent(Vec3(-5, 0, -10));
    a->stoppingDistance = 2;
    ASSERT_TRUE(a->SetDestination(Vec3(-5, 0, 0)));
    for (int i = 0; i < 240; ++i)
        world.Frame(kFrame);
    // The target is at z = 0 and the agent comes from -10, so stopping 2 short leaves it at -2.
    EXPECT_NEAR(a->transform().position().z, -2, 0.15f);
    a->stoppingDistance = 0;
    // Held: it comes to rest where it is.
    ASSERT_TRUE(a->SetDestination(Vec3(-5, 0, -14)));
    // Ten frames get it moving, so the stop has to brake an agent under way. It then has a second
    // to come to rest before its place is noted.
    for (int i = 0; i < 10; ++i)
        world.Frame(kFrame);
    a->SetIsStopped(true);
    for (int i = 0; i < 60; ++i)
        world.Frame(kFrame);
    const Vec3 held = a->transform().position();
    world.Frame(kFrame);
    EXPECT_NEAR(glm::length(a->transform().position() - held), 0, 1e-4);
    a->SetIsStopped(false);
    // Warped: placed on the mesh, path cleared.
    ASSERT_TRUE(a->Warp(Vec3(10, 0.7f, 10)));
    EXPECT_FALSE(a->hasPath());
    // The height of 0.7 asked for is not kept: the agent is set down on the mesh.
    EXPECT_NEAR(a->transform().position().y, 0, 0.2f);
    EXPECT_FALSE(a->Warp(Vec3(0, 0, 200))) << "nowhere near the mesh";
    // Moved by its transform from outside: it goes on from there.
    a->transform().SetPosition(Vec3(-5, 0, -5));
    // From the new place this is 2 units. From the warped one at (10, 0, 10) the way leads round
    // the wall and is over 20, too far for the 120 frames below at speed 5.
    ASSERT_TRUE(a->SetDestination(Vec3(-5, 0, -7)));
    for (int i = 0; i < 120; ++i)
        world.Frame(kFrame);
    EXPECT_NEAR(a->transform().position().z, -7, 0.1f);
    // A speed of 0 holds it; a disabled agent does not move.
    a->speed = 0;
    // The destination is accepted even at speed 0; the agent just makes no way towards it.
    ASSERT_TRUE(a->SetDestination(Vec3(-5, 0, 5)));
    for (int i = 0; i < 30; ++i)
        world.Frame(kFrame);
    EXPECT_NEAR(a->transform().position().z, -7, 0.1f);
    // The speed comes back first, so that being disabled is the only thing left to hold the agent.
    a->speed = 5;
    a->SetEnabled(false);
    EXPECT_FALSE(a->hasPath());
    for (int i = 0; i < 30; ++i)
        world.Frame(kFrame);
    EXPECT_NEAR(a->transform().position().z, -7, 0.1f);
}

TEST_F(NavTest, AgentFollowsAGivenPartialPathToItsEnd) {
    Bake();
    NavMeshAgent* a = Agent(Vec3(10, 0, 0));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(a->transform().position(), Vec3(40, 0, 0), path));
    ASSERT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(a->SetPath(path));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    for (int i = 0; i < 120; ++i)
        world.Frame(kFrame);
    // The end lies near x = 14.5, about 4.5 units off, which 2 seconds at speed 5 cover with time
    // to spare.
    EXPECT_NEAR(a->transform().position().x, path.corners().back().x, 0.05f);
    NavMeshPath invalid;
    // A path that was never calculated is refused by the agent.
    EXPECT_FALSE(a->SetPath(invalid));
}

class NavSceneTest : public ::testing::Test {
protected:
    NavSceneTest() {
        NameTestProject();
        RegisterPhysicsTypes();
        RegisterNavTypes();
    }
    SceneTestContext c;
};

TEST_F(NavSceneTest, SceneSettingsBakeAtLoadWithoutAnyAgent) {
    ASSERT_TRUE(c.Load(
        R"({"settings": {"navigation": {"agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.3,
                                                       "maxSlope": 40, "cellSize": 0.2}},
        "objects": [{"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
                     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})"));
    NavMeshPath path;
    // No test code has called for a bake, so a path here shows that the load made the mesh from
    // the scene's settings.
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(-5, 0, -5), Vec3(5, 0, 5), path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    auto* nav = c.world.TryGetSystem<NavigationSystem>();
    ASSERT_NE(nav, nullptr);
    EXPECT_FLOAT_EQ(nav->settings().agentRadius, 0.4f);
    // A scene without the block replaces it and leaves no mesh.
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Floor", "layer": "Ground",
                     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})"));
    // Asked through the pointer taken before the second load: the system stays the same object,
    // and only its mesh goes.
    EXPECT_FALSE(nav->hasMesh());
}

TEST_F(NavSceneTest, BadSettingsFailTheLoad) {
    struct Case {
        const char* block;
        const char* message;
    };
    // Each block breaks one rule. The misspelt agentRadious is deliberate: an unknown field must
    // be an error, or a typing slip would quietly leave the default in force.
    for (const Case& k :
         {Case{R"({"agentRadius": -1})", "navigation: agentRadius must be greater than 0"},
          Case{R"({"cellSize": 0})", "navigation: cellSize must be greater than 0"},
          Case{R"({"maxSlope": 95})", "maxSlope must be between 0 and 90"},
          Case{R"({"agentRadious": 0.5})", "agentRadious: no such field"},
          Case{R"({"agentHeight": "tall"})", "agentHeight: expected a number"}}) {
        // The block is spliced in as the navigation settings of a scene without objects, so
        // nothing else in it can fail the load.
        const Status s = c.Load(std::string(R"({"settings": {"navigation": )") + k.block +
                                R"(}, "objects": []})");
        ASSERT_FALSE(s.ok()) << k.block;
        EXPECT_NE(s.error().find(k.message), std::string::npos) << s.error();
    }
}

} // namespace
} // namespace engine::testing
