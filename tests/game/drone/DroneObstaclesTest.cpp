/*
 * Tests what happens when the drone, the player or a key press sets off the drone-related volumes
 * and the exploding prop. The DroneObstacles fixture adds its objects to the player rig, then
 * moves the player or the drone's body into a volume, steps some frames and reads flags, colliders
 * and transforms. An obstacle has to be revealed by the player before the drone can clear it, so
 * most of its tests stand the player in a reveal volume first. The Explosions fixture loads a prop
 * and a crate instead, and counts the pieces the blast leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/DroneVolumes.h"
#include "game/drone/Explosion.h"
#include "game/drone/ObstacleUseDrone.h"
#include "game/level/MapController.h"
#include "game/player/PlayerRig.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

using engine::Vec3;
namespace math = engine::math;

// Two obstacles of one group along x = +-5 (A pushed, B turned), each revealed by its
// player volume 4 m behind it; an obstacle without a glow; the drone's body (a small
// kinematic sphere, tag "Drone") parked out of the way; the HUD's two drone buttons; the
// broken-drone volume with its decoy 0.5 from its goal; a teleport-point volume.
constexpr const char* kObstacles = R"(,
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [{"namePop": "MAP1_THE_GLOW", "canShowPop": true}],
     "m_lstPosTeleportDrone": ["Map/T0", "Map/T1", "Map/T2"]}],
   "children": [{"name": "T0"}, {"name": "T1"}, {"name": "T2"}]},
  {"name": "Flight", "components": [{"type": "DroneMovement"}]},
  {"name": "DroneBody", "tag": "Drone", "position": [0, 1, 20], "components": [{"type": "SphereCollider", "radius": 0.3},
     {"type": "Rigidbody", "isKinematic": true}]},
  {"name": "A", "position": [5, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "ObstacleUseDrone", "m_lstObstacleUseDrone": ["A", "B"], "m_highlightEffect": "A/Part", "m_obstacle": "A/Part",
      "m_targetMovePos": "A/Target", "m_movePos": true, "m_tutorialDrone": "HintA"}],
   "children": [{"name": "Part", "components": [{"type": "MeshRenderer"}, {"type": "Outline"}]},
                {"name": "Target", "position": [0, 0, 1.2]}]},
  {"name": "B", "position": [-5, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "ObstacleUseDrone", "m_lstObstacleUseDrone": ["A", "B"], "m_highlightEffect": "B/Part", "m_obstacle": "B/Part",
      "m_rotObstacle": [0, 90, 0]}],
   "children": [{"name": "Part", "components": [{"type": "MeshRenderer"}, {"type": "Outline"}]}]},
  {"name": "HintA", "active": false},
  {"name": "RevealA", "position": [5, 1.5, 4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "ObstacleUseDrone", "m_obstacleShowHighlight": "A"}]},
  {"name": "RevealB", "position": [-5, 1.5, 4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "ObstacleUseDrone", "m_obstacleShowHighlight": "B"}]},
  {"name": "Dull", "position": [0, 1, -8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "ObstacleUseDrone", "m_obstacle": "Dull/Part", "m_canShowHighlight": true}],
   "children": [{"name": "Part"}]},
  {"name": "Broken", "position": [-8, 1.5, -8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxChangeDroneBroken", "m_droneFake": "Decoy"}]},
  {"name": "Decoy", "position": [-8, 4.8, -8.5]},
  {"name": "Relocate", "position": [8, 1.5, -8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxOnChangedLocationDrone", "m_objChangedVt": "NextSign", "m_vtTeleportDrone": 2}]},
  {"name": "NextSign", "active": false},
  {"name": "Screens", "active": false, "components": [{"type": "UIManager", "gamePlay": "Hud"}]},
  {"name": "Hud", "components": [{"type": "GamePlayUI", "menuUI": "GamePlay",
     "m_btnChangeCamDrone": "Hud/Drone", "m_btnTeleportDrone": "Hud/Call"}],
   "children": [{"name": "Drone"}, {"name": "Call"}]})";

// SetUp already loads the scene, so a test needs to call Load itself only to start again from
// untouched obstacles.
class DroneObstacles : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        Load();
    }
    // The switcher was handed in by hand; it does not outlive the test's world.
    void TearDown() override { UIManager::ins.Reset(); }
    // Loads the scene and then links by hand what it leaves open: the current map, the drone's
    // flight component and the screen switcher. These are looked up again on each call, and a test
    // that reloads must likewise fetch its own component pointers again.
    void Load() {
        LoadRig(kObstacles);
        map = c->Get<MapController>("Map");
        GameController::ins->mapController = map;
        GameController::ins->droneMovement = c->Get<DroneMovement>("Flight");
        // The screen switcher stays asleep (its start would switch to the home screen
        // and put the player away); the volumes only reach the HUD through it.
        UIManager::ins = c->Get<UIManager>("Screens");
    }
    // Puts the player on the ground plan at x, z, just above the floor, and steps so that the
    // volumes there can notice it. To reveal A or B, use the centre of its reveal volume: (5, 4)
    // or (-5, 4).
    void StandAt(float x, float z, int frames = 3) {
        Body().SetPosition({x, 0.1f, z});
        c->Step(frames);
    }
    // The drone flies into the obstacle and back out of it.
    void Touch(const char* obstacle) {
        // The drone is placed straight at the obstacle's centre, not flown along a path, so
        // nothing between the two is touched. Afterwards it returns to its parking place from the
        // scene, and two more frames let the obstacle see it leave. The whole call takes five
        // frames, which matters to tests that measure time.
        auto& drone = c->Find("DroneBody")->transform();
        drone.SetPosition(c->Find(obstacle)->transform().position());
        c->Step(3);
        drone.SetPosition({0, 1, 20});
        c->Step(2);
    }
    ObstacleUseDrone* Obstacle(const char* name) const { return c->Get<ObstacleUseDrone>(name); }
    // The visible child that gets pushed or turned; the obstacle's own object holds the trigger
    // collider.
    engine::Transform& Part(const std::string& name) const {
        return c->Find(name + "/Part")->transform();
    }
    // True as long as the map may still show the glow popup; the scene starts it as true.
    bool Glow() const { return map->GetCanShowPop("MAP1_THE_GLOW"); }

    MapController* map = nullptr;
};

// The same obstacle is touched twice, before and after its reveal. The first touch must leave the
// collider on, because a collider switched off too early would make the second touch impossible.
TEST_F(DroneObstacles, AnUnrevealedObstacleIgnoresTheDroneAndCanStillBeClearedLater) {
    Touch("A");
    ObstacleUseDrone* a = Obstacle("A");
    EXPECT_FALSE(a->m_collided);
    EXPECT_TRUE(c->Get<engine::Collider>("A")->enabled());
    c->StepSeconds(2);
    // Part has no position in the scene, so it starts at local zero and any shake or push would
    // show as a length above zero.
    EXPECT_NEAR(glm::length(Part("A").localPosition()), 0, 1e-4f) << "not shaken, not pushed";

    StandAt(5, 4);
    EXPECT_TRUE(a->m_canShowHighlight);
    EXPECT_TRUE(c->Get<engine::Outline>("A/Part")->highlighted);
    EXPECT_FALSE(c->Get<engine::Collider>("RevealA")->enabled()) << "a volume reveals once";
    Touch("A");
    EXPECT_TRUE(a->m_collided);
    EXPECT_FALSE(c->Get<engine::Collider>("A")->enabled());
    EXPECT_FALSE(a->m_canShowHighlight);
    EXPECT_FALSE(c->Get<engine::Outline>("A/Part")->highlighted) << "dark again once hit";
    c->StepSeconds(2);
    // Part and Target are both children of A, so the push ends at Target's local z of 1.2. Two
    // seconds are enough for a push of one and a half.
    EXPECT_NEAR(Part("A").localPosition().z, 1.2f, 1e-3f);
}

// Both orders are tried so that the popup cannot depend on one particular obstacle of the group
// being hit last.
TEST_F(DroneObstacles, TheGlowPopupGoesOnlyWithTheGroupsLastHitInEitherOrder) {
    const std::vector<std::pair<const char*, const char*>> orders = {{"A", "B"}, {"B", "A"}};
    for (const auto& [first, second] : orders) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        // A hit obstacle has its collider off, so the second order needs a fresh scene.
        Load();
        // Both obstacles are revealed before the first touch, because an unrevealed one would
        // ignore the drone and the group could not be completed.
        StandAt(5, 4);
        StandAt(-5, 4);
        Touch(first);
        EXPECT_TRUE(Glow()) << "one of two hit";
        Touch(second);
        EXPECT_FALSE(Glow());
    }
}

// Each movement is sampled shortly before and shortly after its expected end. A is looked at 1.3 s
// and 1.55 s after the touch, B at 2.6 s and 2.85 s, so a duration that is off by more than these
// margins fails.
TEST_F(DroneObstacles, APushEndsOneAndAHalfSecondsAfterTheTouchAndATurnTwoPointEight) {
    struct Case {
        const char* obstacle;
        float endsAfter;
    };
    for (const Case& k : {Case{"A", 1.5f}, Case{"B", 2.8f}}) {
        SCOPED_TRACE(k.obstacle);
        Load();
        StandAt(5, 4);
        StandAt(-5, 4);
        auto& drone = c->Find("DroneBody")->transform();
        // Touch is not used here because its own frames would count as part of the movement. The
        // drone simply stays inside the obstacle.
        drone.SetPosition(c->Find(k.obstacle)->transform().position());
        // Time runs from the frame whose physics step sees the touch.
        for (int i = 0; i < 5 && !Obstacle(k.obstacle)->m_collided; ++i)
            c->Step(1);
        // The loop above gives up after five frames; without this check a missed touch would show
        // up as a confusing timing failure.
        ASSERT_TRUE(Obstacle(k.obstacle)->m_collided);
        // A is pushed, so its end is read from the local z position; B is turned, so its end is a
        // small angle to a yaw of 90. The first letter of the name picks the test.
        auto done = [&] {
            engine::Transform& part = Part(k.obstacle);
            if (k.obstacle[0] == 'A') return std::abs(part.localPosition().z - 1.2f) < 1e-3f;
            return math::Angle(part.localRotation(), math::Euler(0, 90, 0)) < 0.1f;
        };
        c->StepSeconds(k.endsAfter - 0.2f);
        EXPECT_FALSE(done()) << "still on its way";
        c->StepSeconds(0.25f);
        EXPECT_TRUE(done());
    }
}

// The hint is switched on first, so that the hit has something to hide. Asking for it again
// afterwards must have no effect.
TEST_F(DroneObstacles, TheHitPutsAwayTheDroneHintForGood) {
    StandAt(5, 4);
    ObstacleUseDrone* a = Obstacle("A");
    a->ActiveTutorialDrone();
    EXPECT_TRUE(c->Find("HintA")->activeSelf());
    Touch("A");
    EXPECT_FALSE(c->Find("HintA")->activeSelf());
    a->ActiveTutorialDrone();
    EXPECT_FALSE(c->Find("HintA")->activeSelf()) << "dismissed";
}

// Dull is marked as revealed in the scene, so the missing Outline on its part is what stops it,
// not a missing reveal. The hit must leave the collider, the flag and the map's popup untouched
// and leave an error in the log.
TEST_F(DroneObstacles, AnObstacleWithoutItsGlowIsLeftAsItIsAndSaysSo) {
    Touch("Dull");
    ObstacleUseDrone* dull = Obstacle("Dull");
    EXPECT_FALSE(dull->m_collided);
    EXPECT_TRUE(c->Get<engine::Collider>("Dull")->enabled());
    EXPECT_TRUE(Glow());
    EXPECT_TRUE(engine::Log::ContainsError("ObstacleUseDrone Dull: no outline highlight"));
}

// The goal lies at (-8, 4.8, -8) above the player and the decoy waits at z -8.5. At 50 units a
// second half a unit takes 0.01 s, less than one frame, so the breakdown begins and ends without a
// visible flight.
TEST_F(DroneObstacles, TheDecoyAlreadyOverThePlayerEndsTheBreakdownInTheFirstFrame) {
    auto* flight = c->Get<DroneMovement>("Flight");
    StandAt(-8, -8, 1);
    StandAt(-8, -8, 1);
    EXPECT_FALSE(c->Find("Decoy")->activeSelf());
    EXPECT_TRUE(c->Find("Hud/Drone")->activeSelf());
    EXPECT_TRUE(c->Find("Hud/Call")->activeSelf());
    EXPECT_FALSE(flight->m_checkDroneBroken);
    EXPECT_FALSE(flight->m_followPlayer);
}

// A flight of 30 units at 50 a second takes 0.6 s. The first frames use up a little of it, so the
// decoy is still flying 0.5 s later and has arrived after another 0.1 s.
TEST_F(DroneObstacles, AFarDecoyFliesFiftyUnitsASecondWhileTheDroneStaysBroken) {
    auto* flight = c->Get<DroneMovement>("Flight");
    c->Find("Decoy")->transform().SetPosition({-8, 4.8f, 22}); // 30 away from its goal
    StandAt(-8, -8, 2);
    EXPECT_TRUE(flight->m_checkDroneBroken);
    EXPECT_TRUE(flight->m_followPlayer);
    // The button for switching to the drone is hidden during the flight; the call button is
    // checked again once the decoy has landed.
    EXPECT_FALSE(c->Find("Hud/Drone")->activeSelf());
    c->StepSeconds(0.5f);
    EXPECT_TRUE(flight->m_checkDroneBroken) << "about 28.5 / 50 s of flight";
    c->StepSeconds(0.1f);
    EXPECT_FALSE(flight->m_checkDroneBroken);
    EXPECT_FALSE(c->Find("Decoy")->activeSelf());
    EXPECT_TRUE(c->Find("Hud/Call")->activeSelf());
}

TEST_F(DroneObstacles, ADecoyNeverSwingsPastItsGoalInLongFrames) {
    // 10 away and a third of a second a frame: a full step of 50 x dt would land 6.7
    // beyond the goal, then 10 before it again, for ever.
    c->Find("Decoy")->transform().SetPosition({-8, 4.8f, 2});
    // The body is moved directly because StandAt would step frames of normal length, and the decoy
    // could fly part of its way before the long frames start.
    Body().SetPosition({-8, 0.1f, -8});
    // At a third of a second a frame, one step could cover about 16.7 units, more than the 10 to
    // go, so the decoy has to stop at the goal instead of taking the full step.
    c->Step(4, 1.0 / 3);
    EXPECT_FALSE(c->Find("Decoy")->activeSelf());
    EXPECT_FALSE(c->Get<DroneMovement>("Flight")->m_checkDroneBroken);
}

// The volume carries index 2, the last of the map's three points. It switches itself off after
// use, which is why it cannot fire a second time, and wakes the object it names.
TEST_F(DroneObstacles, ATeleportPointVolumeMovesTheDronesPointOnce) {
    StandAt(8, -8);
    EXPECT_EQ(map->GetVtTeleportDrone(), 2);
    EXPECT_FALSE(c->Find("Relocate")->activeSelf());
    EXPECT_TRUE(c->Find("NextSign")->activeSelf());
}

// A prop over a loose crate; the floor named "Floor" is the rig's.
class Explosions : public PlayerRig {
protected:
    // A held prop (kinematic) waits; a dropped one falls onto the floor.
    void Load(int cubesInRow, bool dropped = false) {
        // The same prop is built with either body: a kinematic one ignores gravity and stays at
        // height 1, a plain one falls as soon as physics runs.
        const std::string body =
            dropped ? R"({"type": "Rigidbody"})" : R"({"type": "Rigidbody", "isKinematic": true})";
        LoadRig(R"(,
  {"name": "Prop", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}, )" +
                body + R"(, {"type": "Explosion", "cubesInRow": )" + std::to_string(cubesInRow) +
                R"(}]},
  {"name": "Crate", "position": [1, 0.5, 10], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
    }
    // Adds one for each rigid body whose object is named "Piece", so the prop and the crate are
    // not counted.
    int Pieces() const {
        int n = 0;
        for (auto* go : c->world.FindObjectsOfType<engine::Rigidbody>())
            n += go->gameObject().name == "Piece";
        return n;
    }
};

// A row of 2 gives a block of 2 x 2 x 2 = 8 cubes. A row of 0 leaves no pieces, yet the crate must
// still be pushed, so the push does not depend on there being cubes.
TEST_F(Explosions, ThePropLeavesItsBlockOfCubesAndPushesWhatIsNear) {
    struct Case {
        int cubesInRow;
        int pieces;
    };
    for (const Case& k : {Case{0, 0}, Case{2, 8}}) {
        SCOPED_TRACE(k.cubesInRow);
        Load(k.cubesInRow);
        auto* crate = c->Get<engine::Rigidbody>("Crate");
        c->Get<Explosion>("Prop")->explode();
        // Read without a step in between: the prop disappears and the pieces exist as soon as
        // explode returns.
        EXPECT_FALSE(c->Find("Prop")->activeSelf());
        EXPECT_EQ(Pieces(), k.pieces);
        // The push shows as a velocity once physics has run. The crate stands at x 1 and the prop
        // at x 0, so away from the blast means towards positive x.
        c->Step(2);
        EXPECT_GT(crate->velocity().x, 0.5f) << "blown away from the prop";
    }
}

// Averaging the eight centres checks the placement of the whole block without relying on the order
// in which the cubes are created.
TEST_F(Explosions, TheBlockIsCentredOnTheProp) {
    Load(2);
    c->Get<Explosion>("Prop")->explode();
    Vec3 sum(0);
    for (auto* body : c->world.FindObjectsOfType<engine::Rigidbody>())
        if (body->gameObject().name == "Piece") {
            sum += body->transform().position();
            EXPECT_FLOAT_EQ(body->mass(), 0.2f);
        }
    // Cubes at pivot - 0.2 and pivot + 0: the block's corner sits at the prop's position
    // minus half the block, so its cubes' centres average 0.1 below it on each axis.
    EXPECT_NEAR(glm::distance(sum / 8.0f, Vec3(0, 1, 10) - Vec3(0.1f)), 0, 1e-4f);
}

// Two triggers are tested with separate scenes. The falling prop has already gone off when Load
// returns, so the checks follow at once; the held prop must survive the loading, or the key press
// would prove nothing.
TEST_F(Explosions, FallingOntoTheFloorOrTheDeskKeySetsItOff) {
    Load(1, true);
    EXPECT_FALSE(c->Find("Prop")->activeSelf()) << "fell during the rig's settling";
    EXPECT_EQ(Pieces(), 1);

    Load(1);
    ASSERT_TRUE(c->Find("Prop")->activeSelf());
    engine::InputFeed::PressKey(engine::Key::T);
    c->Step(2);
    EXPECT_FALSE(c->Find("Prop")->activeSelf());
    EXPECT_EQ(Pieces(), 1);
}

} // namespace
} // namespace game::testing
