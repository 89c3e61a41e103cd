// The kangaroo's hops and chase, its catch volume, and the falling wall.
#include <gtest/gtest.h>

#include "../player/PlayerRig.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Collider.h"
#include "game/creatures/BoxCollierPlayerKangaroo.h"
#include "game/creatures/KangarooMovement.h"
#include "game/level/MapController.h"
#include "game/level/WallFall.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

using engine::Vec3;

// A map with the kangaroo (inactive until the chase), its three waypoints along +x, its
// start point, marker and catch volume; the attack camera sits outside the kangaroo, on
// the map itself. Beside it a falling wall.
constexpr const char* kChase = R"(,
  {"name": "Screens", "components": [{"type": "UIManager", "loseUI": "Screens/Lose"}],
   "children": [{"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]}]},
  {"name": "Map", "components": [{"type": "MapController"}], "children": [
    {"name": "Stage", "position": [0, 0, 20], "children": [
      {"name": "Spawn", "position": [0, 0, 0]},
      {"name": "W1", "position": [2, 0, 0]}, {"name": "W2", "position": [4, 0, 0]}, {"name": "W3", "position": [6, 0, 0]},
      {"name": "Kangaroo", "active": false, "components": [
         {"type": "NavMeshAgent", "speed": 0, "acceleration": 100},
         {"type": "KangarooMovement", "aIKangaroo": "Map/Stage/Kangaroo", "body": "Map/Stage/Kangaroo/Body",
          "targetKangaroo": "Map/Target", "m_posSpawnZub": "Map/Stage/Spawn",
          "posMoveKangaroo": ["Map/Stage/W1", "Map/Stage/W2", "Map/Stage/W3"]}],
       "children": [{"name": "Body", "rotation": [0, 30, 0]},
         {"name": "Catch", "position": [0, 1, 0], "components": [
           {"type": "SphereCollider", "isTrigger": true, "radius": 1},
           {"type": "BoxCollierPlayerKangaroo", "m_kangarooMovement": "Map/Stage/Kangaroo", "m_cam": "Map/AttackCam",
            "m_sphereColliderZub": "Map/Stage/Kangaroo/Catch"}]}]}]},
    {"name": "Target"},
    {"name": "AttackCam", "active": false, "components": [{"type": "CameraShake", "shake": "Map/AttackCam"}]},
    {"name": "Wall", "active": false, "position": [20, 3, 0], "components": [
       {"type": "WallFall", "posMove": ["Map/Low", "Map/High"]}]},
    {"name": "Low", "position": [20, 0, 0]}, {"name": "High", "position": [20, 3, 0]}]})";

// Overwrites as many characters as the plain opening has, without comparing them, so the scene
// must start with exactly that text. The settings have to stand beside the objects at the top
// level, hence the change at the front.
std::string WithNavMesh(std::string scene) {
    scene.replace(0, std::string(R"({"objects": [)").size(),
                  R"({"settings": {"navigation": {"agentRadius": 0.4}}, "objects": [)");
    return scene;
}

// Adds the chase scene and an absolute test clock to the player rig. Activating the kangaroo
// starts its sequence, so tests prepare the object first, then call Start, then move along the
// clock with StepTo.
class Kangaroo : public PlayerRig {
protected:
    // Tests with several rows call this again for a fresh scene. It does not touch m_now, so they
    // set the clock back to 0 themselves; otherwise the next StepTo would ask for too little time
    // or a negative one.
    void SetUp() override {
        PlayerRig::SetUp();
        engine::RegisterNavTypes();
        c = std::make_unique<engine::testing::SceneTestContext>();
        engine::InputFeed::SetScreenSize({1920, 1080});
        ASSERT_TRUE(c->Load(WithNavMesh(PlayerScene(kChase)), "InGame"));
        // Half a second of frames that the test's clock does not count: m_now is still 0
        // afterwards.
        c->Step(30);
        GameController::ins->mapController = c->Get<MapController>("Map");
        kangaroo = c->Get<KangarooMovement>("Map/Stage/Kangaroo");
        catcher = c->Get<BoxCollierPlayerKangaroo>("Map/Stage/Kangaroo/Catch");
        ASSERT_TRUE(kangaroo && catcher);
    }
    // The list is cut before activation because the hops begin with it. The scene provides three
    // waypoints, so larger counts would add empty entries.
    void Start(size_t waypoints) {
        kangaroo->posMoveKangaroo.resize(waypoints);
        kangaroo->gameObject().SetActive(true);
    }
    // Up to `seconds` after the start of the test's clock.
    void StepTo(double seconds) {
        // Only the difference is stepped, so targets must not decrease. Frames stepped directly on
        // the context have to be added to m_now by hand, as the catch test does.
        c->StepSeconds(seconds - m_now);
        m_now = seconds;
    }
    bool Active(const char* path) const { return c->Find(path)->activeInHierarchy(); }
    MenuUI Shown() const { return UIManager::ins ? UIManager::ins->shown() : MenuUI::None; }
    engine::Transform& Kang() const { return kangaroo->transform(); }

    KangarooMovement* kangaroo = nullptr;
    BoxCollierPlayerKangaroo* catcher = nullptr;
    double m_now = 0;
};

TEST_F(Kangaroo, HopsEveryWaypointThenRunsOneSecondPlusThreeAWaypointAfterActivation) {
    struct Case {
        size_t waypoints;
        double chaseAt; // seconds after activation
    };
    // The rule is 1 + 3n seconds: no waypoints gives 1, three give 10.
    for (const Case& k : {Case{0, 1}, Case{3, 10}}) {
        SCOPED_TRACE(k.waypoints);
        SetUp();
        m_now = 0;
        Start(k.waypoints);
        // The two checks lie 0.05 s either side of the expected moment, three frames each way.
        StepTo(k.chaseAt - 0.05);
        EXPECT_FALSE(kangaroo->IsChasing());
        StepTo(k.chaseAt + 0.05);
        EXPECT_TRUE(kangaroo->IsChasing());
        // Waypoints are 2 apart on x, so three end at 6 and none leaves it at 0.
        EXPECT_NEAR(Kang().localPosition().x, 2.0f * k.waypoints, 0.05f) << "at the last waypoint";
    }
}

// The times fit a 1 s wait, a turn from 1.0 to 1.5 and a jump from 1.5 to 2.5: 1.25 is halfway
// through the turn to 90 degrees, and 2.0 is halfway along the 2 m jump.
TEST_F(Kangaroo, AHopTurnsTowardTheWaypointThenJumpsThere) {
    Start(3);
    StepTo(1.25);
    EXPECT_NEAR(Kang().localEulerAngles().y, 45, 4) << "halfway through the turn to +x";
    StepTo(1.49);
    EXPECT_NEAR(Kang().localEulerAngles().y, 90, 1);
    EXPECT_NEAR(Kang().localPosition().x, 0, 0.05f) << "the jump starts after the turn";
    StepTo(2.0);
    EXPECT_NEAR(Kang().localPosition().x, 1, 0.05f);
    EXPECT_GT(Kang().localPosition().y, 0.02f) << "in the air";
    // One second of waiting plus the three seconds of the first hop. The second hop opens with a
    // turn, so x is still exactly at the first waypoint.
    StepTo(4.0);
    EXPECT_NEAR(Kang().localPosition().x, 2, 1e-3);
}

// Distances are counted from z 20, where the stage stands. Each row moves the player and then
// checks that marker and agent either follow together or stay together.
TEST_F(Kangaroo, WithinEightMetresTheChaseKeepsItsLastDestination) {
    Start(0);
    Body().SetPosition({0, 0.1f, 5}); // 15 m away
    StepTo(1.2);
    ASSERT_TRUE(kangaroo->IsChasing());
    auto* agent = c->Get<engine::NavMeshAgent>("Map/Stage/Kangaroo");
    const Vec3 marker = c->Find("Map/Target")->transform().position();
    EXPECT_NEAR(marker.z, 5, 0.1f) << "the marker is on the player";
    EXPECT_NEAR(agent->destination().z, 5, 0.2f);
    struct Case {
        float z;       // where the player stands
        float markerZ; // where the marker is then
    };
    // 13 m: followed; 7 m: kept; 11.9 m: followed again.
    for (const Case& k : {Case{7, 7}, Case{13, 7}, Case{8.1f, 8.1f}}) {
        Body().SetPosition({0, 0.1f, k.z});
        StepTo(m_now + 0.1);
        EXPECT_NEAR(c->Find("Map/Target")->transform().position().z, k.markerZ, 0.1f) << k.z;
        EXPECT_NEAR(agent->destination().z, k.markerZ, 0.2f) << k.z;
    }
}

// Here there is no earlier destination to keep, so the first aim has to ignore the eight metre
// rule. The marker starts at the map's origin, and reading 15 shows that it was really moved.
TEST_F(Kangaroo, AChaseThatBeginsWithinEightMetresStillHeadsForThePlayer) {
    Start(0);
    Body().SetPosition({0, 0.1f, 15}); // 5 m away
    StepTo(1.2);
    ASSERT_TRUE(kangaroo->IsChasing());
    EXPECT_NEAR(c->Get<engine::NavMeshAgent>("Map/Stage/Kangaroo")->destination().z, 15, 0.2f);
    EXPECT_NEAR(c->Find("Map/Target")->transform().position().z, 15, 0.1f);
}

// Both runs put the player in the same place at the same time; the flag set on the catch volume is
// the one difference.
TEST_F(Kangaroo, TheCatchShowsTheLoseScreenTwoPointOneSecondsLaterUnlessThePlayerSlid) {
    for (const bool slid : {false, true}) {
        SCOPED_TRACE(slid ? "after a slide" : "caught");
        SetUp();
        m_now = 0;
        Start(0);
        StepTo(1.2);
        // True stands for the player having slid, and in that state touching the volume must have
        // no effect.
        if (slid) catcher->SetCanAttackPlayer(true);
        // Right on the kangaroo, inside the catch sphere of radius 1.
        Body().SetPosition({0, 0.1f, 20});
        c->Step(2);
        // The two frames that let the trigger notice the player were stepped past the clock, so it
        // is advanced by 2/60 s to keep the times below true.
        m_now += 2.0 / 60;
        const double caught = m_now;
        EXPECT_EQ(Active("Map/AttackCam"), !slid);
        EXPECT_EQ(catcher->GetActiveCamAttack(), !slid);
        // 2.05 and 2.15 enclose the 2.1 s delay: nothing may show at the first, and the lose
        // screen must be up at the second.
        StepTo(caught + 2.05);
        EXPECT_EQ(Shown(), MenuUI::None);
        StepTo(caught + 2.15);
        EXPECT_EQ(Shown(), slid ? MenuUI::None : MenuUI::LoseUI);
        EXPECT_EQ(Active("Map"), slid) << "losing hides the map";
        if (!slid) {
            EXPECT_FALSE(kangaroo->aIKangaroo->enabled()) << "frozen in its attack";
            // The body starts turned by 30 degrees, so 0 means that the catch straightened it.
            EXPECT_NEAR(c->Find("Map/Stage/Kangaroo/Body")->transform().localEulerAngles().y, 0,
                        1e-3);
        }
    }
}

TEST_F(Kangaroo, AReviveAfterTheCatchIsNotLeftInTheAttackCamera) {
    Start(0);
    StepTo(1.2);
    Body().SetPosition({0, 0.1f, 20});
    // The catch comes just after 1.2 s and the screen 2.1 s later, at about 3.3 s, so 4 is past
    // both.
    StepTo(4);
    ASSERT_EQ(Shown(), MenuUI::LoseUI);
    // The revive brings the map back without a reload.
    Body().SetPosition({0, 0.1f, -10});
    // The player was moved away first; left at z 20, they would stand in the catch volume again
    // when the chase restarts.
    c->Find("Map")->SetActive(true);
    c->Step(1);
    EXPECT_FALSE(Active("Map/AttackCam"));
    EXPECT_FALSE(catcher->GetActiveCamAttack()) << "so the slides work again";
    EXPECT_FALSE(Active("Map/Stage/Kangaroo")) << "the chase waits for its volume";
    EXPECT_NEAR(Kang().localPosition().z, 0, 1e-3) << "back on its start point";
    // The chase again: armed once more, and the camera stays off until a catch.
    kangaroo->gameObject().SetActive(true);
    c->Step(1);
    // False is the armed state, the opposite of the value the slide case sets.
    EXPECT_FALSE(catcher->GetCanAttackPlayer());
    EXPECT_TRUE(c->Get<engine::SphereCollider>("Map/Stage/Kangaroo/Catch")->enabled());
    EXPECT_FALSE(Active("Map/AttackCam"));
}

// The wall's height a moment into its cycle (0 = its activation).
TEST_F(Kangaroo, TheFallingWallHoldsShakesFallsWaitsAndRises) {
    struct Moment {
        double at;
        float y;
    };
    for (const int timeFall : {0, 2}) {
        SCOPED_TRACE(timeFall);
        SetUp();
        m_now = 0;
        auto* wall = c->Get<WallFall>("Map/Wall");
        // Set before activation, which starts the cycle. Every moment in the table is then shifted
        // by this many seconds.
        wall->timeFall = timeFall;
        c->Find("Map/Wall")->SetActive(true);
        const engine::Transform& t = wall->transform();
        // The heights trace a 7.5 s cycle: up until 4, falling until 5, down until 7, rising until
        // 7.5. The second fall then runs from 11.5 to 12.5, so 10.9 still reads 3 and 12.6 reads
        // 0.
        const Moment moments[] = {{3.9, 3},     {4.5, 1.5f}, {5.1, 0},  {6.9, 0},
                                  {7.25, 1.5f}, {7.6, 3},    {10.9, 3}, {12.6, 0}};
        for (const Moment& m : moments) {
            StepTo(timeFall + m.at);
            EXPECT_NEAR(t.localPosition().y, m.y, 0.12f) << m.at;
        }
        EXPECT_NEAR(t.localScale().x, 1, 1e-3) << "each shake ends at rest";
    }
}

// The restart at 2 s moves the whole cycle: the wall holds until 6 and is down at 7. A first chain
// left running would pull it away from 3 at the early checks.
TEST_F(Kangaroo, AWallSwitchedOffAndOnRunsOneCycleFromTheStart) {
    auto* wall = c->Get<WallFall>("Map/Wall");
    engine::GameObject* go = c->Find("Map/Wall");
    go->SetActive(true);
    StepTo(2);
    go->SetActive(false);
    go->SetActive(true);
    // The first chain would be halfway down at 4.5.
    for (const double at : {4.5, 5.9}) {
        StepTo(at);
        EXPECT_NEAR(wall->transform().localPosition().y, 3, 0.05f) << at;
    }
    StepTo(7.1);
    EXPECT_NEAR(wall->transform().localPosition().y, 0, 0.05f);
}

} // namespace
} // namespace game::testing
