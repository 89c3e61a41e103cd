/*
 * Tests the drone from flight and camera through damage and repair to its placement on each map
 * and the HUD buttons. Each test calls Load, which builds a cut-down game scene, runs two frames
 * and caches the components the tests drive. Control passes between player and drone through
 * GameController::ChangeDrone, a toggle, so tests must keep track of which side is active. Hold
 * supplies the stick, Face sets the view and Drag feeds in a single frame of turning. The saved
 * preferences are static state, so SetUp puts them back to known values before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/UiAutomation.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/SetCamDrone.h"
#include "game/flow/GameController.h"
#include "game/items/Items.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/FixedTouchField.h"
#include "game/player/SelectionRaycast.h"
#include "game/player/SetCamPlayer.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GamePlayUI.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

// An item that counts the picks the aim ray hands it.
class DroneTouchItem : public Items {
public:
    // Lets a test tell one pick from repeated picks, which a simple flag could not.
    int picks = 0;
    void PickItemNotNumber() override { ++picks; }
};

// The persistent rig of the in-game scene cut down to the drone's part: the flow
// controller, a main camera that follows the live virtual camera, the player on a floor,
// the aim ray on its own object, the drone under its persistent root (body on the Drone
// layer, frozen rigid body, camera pivot with shaker, piloted form, visible body with a
// propeller), a HUD with the stick, the look area and the drone buttons, a map with a
// drone teleport point, and a wall 10 units ahead of the drone's start.
std::string DroneScene(const std::string& extra) {
    // The text in extra follows the Canvas, the last object of the list, so when not empty it must
    // begin with a comma. The stick covers the left half of the screen and the look area the right
    // half. The propeller's two components start disabled, and the drone's rigid body starts
    // frozen, which matters to the tests on propellers and on breaking.
    return R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameController", "playerMovement": "Player",
      "playerController": "Player", "setCamPlayer": "Player", "droneMovement": "DroneRoot/Drone",
      "droneController": "DroneRoot/Drone", "setCamDrone": "DroneRoot/Drone", "m_cameraBrain": "MainCamera",
      "speedDrone": 6}]},
  {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 5, 10], "scale": [20, 20, 1], "components": [{"type": "BoxCollider"}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0.1, -5], "components": [
     {"type": "PlayerMovement", "m_groundLayer": ["Ground"], "m_camTarget": "Player/CamPivot",
      "m_joystick": "Canvas/Stick", "m_speed": 5},
     {"type": "PlayerController", "m_virtualCameraPlayer": "Player/CamPivot", "m_remoteControl": "Player/Remote"},
     {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot"},
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}],
   "children": [{"name": "CamPivot", "position": [0, 1.6, 0], "components": [{"type": "VirtualCamera"}]},
                {"name": "Remote", "active": false}]},
  {"name": "SelectionRay", "components": [{"type": "SelectionRaycast", "m_usePlayerBtn": "Canvas/Use",
      "m_checkCanRay": true}]},
  {"name": "DroneRoot", "dontDestroyOnLoad": true, "children": [
    {"name": "Drone", "tag": "Drone", "layer": "Drone", "position": [0, 5, 0], "components": [
       {"type": "CharacterController", "radius": 0.25, "height": 0.5, "stepOffset": 0},
       {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "constraints": "FreezeAll"},
       {"type": "DroneMovement", "controller": "DroneRoot/Drone", "camTarget": "DroneRoot/Drone/CamTarget",
        "m_floatingJoystick": "Canvas/Stick"},
       {"type": "DroneController", "m_objDontDestroyOnLoad": "DroneRoot", "m_droneFake": "DroneRoot/Drone/Fake",
        "m_droneReal": "DroneRoot/Drone/Real", "m_campTartget": "DroneRoot/Drone/CamTarget",
        "m_lstTweenAnimation": ["DroneRoot/Drone/Real/Propeller"], "m_lstTweenVisual": ["DroneRoot/Drone/Real/Propeller"]},
       {"type": "SetCamDrone", "m_camTarget": "DroneRoot/Drone/CamTarget", "virCam": "DroneRoot/Drone/CamTarget/Shake",
        "m_camShake": "DroneRoot/Drone/CamTarget/Shake", "m_touchField": "Canvas/Look"}],
     "children": [
       {"name": "CamTarget", "active": false, "children": [{"name": "Shake", "components": [
          {"type": "CameraShake", "shake": "DroneRoot/Drone/CamTarget/Shake"}, {"type": "VirtualCamera"}]}]},
       {"name": "Fake", "active": false},
       {"name": "Real", "scale": [10, 10, 10], "children": [{"name": "Propeller", "components": [
          {"type": "TweenAnimation", "m_endValue": [0, 360, 0], "m_loops": -1, "m_relative": true, "enabled": false},
          {"type": "TweenVisualManager", "enabled": false}]}]}]}]},
  {"name": "Map", "components": [{"type": "MapController", "m_farPlayer": 45,
      "m_lstPosTeleportDrone": ["Map/Tele0", "Map/Tele1"], "m_vtTeleportDrone": 1}],
   "children": [{"name": "Tele0", "position": [1, 2, 3]}, {"name": "Tele1", "position": [-4, 3, 2], "rotation": [0, 90, 0]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
      {"type": "UIManager", "gamePlay": "Canvas/GamePlay"}], "children": [
    {"name": "GamePlay", "active": false, "components": [
        {"type": "GamePlayUI", "menuUI": "GamePlay", "m_selection": "SelectionRay",
         "m_btnChangeCamDrone": "Canvas/BtnDrone", "m_btnTeleportDrone": "Canvas/BtnTeleport"}]},
      {"name": "Stick", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "color": [1, 1, 1, 0]},
         {"type": "FloatingJoystick", "background": "Canvas/Stick/Ring", "handle": "Canvas/Stick/Ring/Knob"}],
       "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}],
                     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                                                 {"type": "Image"}]}]}]},
      {"name": "Look", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "FixedTouchField"}]},
      {"name": "BtnDrone", "active": false}, {"name": "BtnTeleport", "active": false},
      {"name": "Use", "active": false}]})" +
           extra + "]}";
}

// Loading is left to the tests, because some add objects of their own and the scene text must be
// complete before it is parsed.
class Drone : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The item type exists only in this test, so it has to be registered before a scene can
        // name it.
        engine::TypeRegistry::Add<DroneTouchItem>("DroneTouchItem");
        engine::Log::Clear();
        // Level 0 stands for the first map in these tests, where an idle drone stays where it is.
        PrefsSave::LEVEL_CONTINUE_GAME = 0;
        PrefsSave::SAVESENDITIVITY = 0.9f; // s = 1
    }
    // A failed assertion in here ends only this helper and not the calling test, so the first
    // failure reported is the one to look at.
    void Load(const std::string& extra = "") {
        c = std::make_unique<engine::testing::SceneTestContext>();
        // The same size as the canvas's reference resolution.
        engine::InputFeed::SetScreenSize({1920, 1080});
        ASSERT_TRUE(c->Load(DroneScene(extra), "InGame"));
        // The components are looked up after two frames, and GameController::ins is only read once
        // the scene has been running.
        c->Step(2);
        gc = GameController::ins.Get();
        movement = c->Get<DroneMovement>("DroneRoot/Drone");
        controller = c->Get<DroneController>("DroneRoot/Drone");
        look = c->Get<SetCamDrone>("DroneRoot/Drone");
        field = c->Get<FixedTouchField>("Canvas/Look");
        hud = c->Get<GamePlayUI>("Canvas/GamePlay");
        ASSERT_TRUE(gc && movement && controller && look && field && hud);
        gc->mapController = c->Get<MapController>("Map");
        // Needs the flow controller found above, as it passes on the speed set in the scene: 6
        // units a second.
        movement->SetStartDrone(gc->speedDrone);
        // Only the tests' own deltas turn the view.
        field->SetEnabled(false);
    }
    // The transform of the drone's root object, which holds the controller and the rigid body; the
    // visible body is its child "Real".
    engine::Transform& Body() const { return movement->transform(); }
    engine::Transform& PlayerBody() const { return c->Find("Player")->transform(); }
    // Simulates a push and steps until the input has been played out, plus one frame for the game
    // to react. The stick stays where it was put, so a test that wants rest has to call Hold with
    // zero. The number of frames used varies with the input, so positions to compare are best read
    // after the call.
    void Hold(Vec2 stick) {
        const engine::Status held = engine::ui::SimulateStick(c->world, stick);
        ASSERT_TRUE(held) << held.error();
        while (engine::ui::Busy(c->world))
            c->Step();
        c->Step();
    }
    // Hands over the same view twice, as pitch and yaw and as a rotation, so that the two stay in
    // agreement. A negative pitch looks up.
    void Face(float pitch, float yaw) {
        look->SetRotCamDrone({pitch, yaw}, math::Euler(pitch, yaw, 0));
    }
    // The look field is disabled by Load, so the distance is written straight into it. It is
    // cleared after one frame, because otherwise each later step would go on turning the view.
    void Drag(Vec2 d) {
        field->TouchDist = d;
        c->Step();
        field->TouchDist = Vec2(0);
    }
    // Both components have to be on; with just one of them enabled this returns false, so a false
    // result does not prove that both are off.
    bool PropellersOn() const {
        return c->Get<engine::TweenAnimation>("DroneRoot/Drone/Real/Propeller")->enabled() &&
               c->Get<engine::TweenVisualManager>("DroneRoot/Drone/Real/Propeller")->enabled();
    }

    // Declared before the scene context so that it is destroyed after it.
    ScratchDataFolder data{"drone"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    // This pointer and the ones below it are borrowed from the loaded scene, and Load fills them
    // in again.
    GameController* gc = nullptr;
    DroneMovement* movement = nullptr;
    DroneController* controller = nullptr;
    SetCamDrone* look = nullptr;
    FixedTouchField* field = nullptr;
    GamePlayUI* hud = nullptr;
};

// Each row sets a view and a stick direction and compares one second of flight with the expected
// velocity. The last row matters: with the view tilted up, a sideways push must not gain height,
// since the sideways axis stays level.
TEST_F(Drone, ItFliesAlongTheViewPitchIncludedAtItsSpeed) {
    struct Case {
        float pitch, yaw;
        Vec2 stick;
        Vec3 perSecond; // at speed 6
    };
    // At a pitch of 30 degrees the speed of 6 splits into about 5.2 forward and 3 up or down, so
    // the total speed stays the same.
    const float c30 = 6 * std::cos(glm::radians(30.0f)), s30 = 6 * 0.5f;
    const Case cases[] = {
        {0, 0, {0, 1}, {0, 0, 6}},       // forward
        {0, 90, {0, 1}, {6, 0, 0}},      // forward, turned right
        {0, 0, {1, 0}, {6, 0, 0}},       // sideways
        {0, 0, {0, -1}, {0, 0, -6}},     // back
        {-30, 0, {0, 1}, {0, s30, c30}}, // looking up climbs
        {30, 0, {0, 1}, {0, -s30, c30}}, // looking down dives
        {-30, 0, {1, 0}, {6, 0, 0}},     // a sideways push stays level
    };
    Load();
    gc->ChangeDrone();
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << k.pitch << " yaw " << k.yaw << " stick "
                                          << k.stick.x << "," << k.stick.y);
        // Each case starts again in mid-air at height 5. A dive loses about 3 units and a forward
        // flight covers 6 of the 9.5 to the wall, so neither floor nor wall distorts the
        // measurement.
        Body().SetPosition({0, 5, 0});
        Face(k.pitch, k.yaw);
        Hold(k.stick);
        // Taken after Hold, so the frames in which the stick was still moving are left out.
        const Vec3 from = Body().position();
        // Sixty default frames make one second, so the distance can be compared directly with the
        // velocity.
        c->Step(60);
        const Vec3 moved = Body().position() - from;
        EXPECT_NEAR(moved.x, k.perSecond.x, 0.05f);
        EXPECT_NEAR(moved.y, k.perSecond.y, 0.05f);
        EXPECT_NEAR(moved.z, k.perSecond.z, 0.05f);
        // Releases the stick so that the next case does not fly while its view is being set.
        Hold({0, 0});
    }
}

// The stick is pushed once and stays held through the whole test. What changes is who may use it:
// first the drone is not piloted, then it is piloted but canMove is false, and at last it flies.
TEST_F(Drone, ItStaysStillUnlessPilotedAndFliesOnAlongAFrozenView) {
    Load();
    Hold({0, 1});
    c->Step(30);
    // Compared exactly, because an idle drone must not move by even a rounding error.
    EXPECT_EQ(Body().position(), Vec3(0, 5, 0)) << "walking: the drone is idle";

    gc->ChangeDrone();
    movement->canMove = false;
    c->Step(30);
    EXPECT_EQ(Body().position(), Vec3(0, 5, 0)) << "flight input refused";

    movement->canMove = true;
    look->SetStopRotateCam(true);
    // Face still works while turning is stopped; it is the drag that is refused. This gives the
    // frozen view a direction that can be told from the start, so the flight along x proves which
    // view is used.
    Face(0, 90);
    Drag({500, 500});
    EXPECT_EQ(look->tempCamTarget, Vec2(0, 90)) << "the frozen view does not turn";
    c->Step(30);
    // Thirty frames at speed 6 are about 3 units, so 2 leaves room for the start of the movement.
    EXPECT_GT(Body().position().x, 2) << "but the drone flies along it";
}

// The wall is centred at z 10 and is 1 thick, so its face is at 9.5. With a radius of 0.25 the
// drone's centre should stop near 9.25, which the two limits enclose.
TEST_F(Drone, AWallStopsItsFlight) {
    Load();
    gc->ChangeDrone();
    Face(0, 0);
    Hold({0, 1});
    c->Step(180); // 18 units at speed 6, the wall's face is 9.5 ahead
    EXPECT_LT(Body().position().z, 9.5f - 0.2f);
    EXPECT_GT(Body().position().z, 9);
}

// The angle is the drag times 0.2 at the normal sensitivity: 10 pixels turn by 2 degrees. Pitch is
// held between -75 and 65, while 100000 pixels sideways give a yaw of 20000 that is neither
// clamped nor wrapped.
TEST_F(Drone, TheDragTurnsTheViewOnlyWhilePilotedWithItsPitchClamp) {
    struct Case {
        float sensitivity;
        Vec2 drag;   // pixels in one frame
        Vec2 angles; // pitch, yaw after it, from (0, 0)
    };
    const Case cases[] = {
        {0.9f, {10, 0}, {0, 2}},         // 10 x 10 x 0.02 x 1
        {0, {10, 0}, {0, 0.2f}},         // sensitivity 0 still turns, at a tenth
        {0.9f, {0, 10}, {-2, 0}},        // dragging up looks up
        {0.9f, {0, 100000}, {-75, 0}},   // the highest look up
        {0.9f, {0, -100000}, {65, 0}},   // the lowest look down
        {0.9f, {100000, 0}, {0, 20000}}, // the yaw never stops
    };
    Load();
    // Dragging before ChangeDrone must leave the drone's view alone, since the same look area
    // serves the player on foot.
    Drag({50, 50});
    EXPECT_EQ(look->tempCamTarget, Vec2(0)) << "walking: the drone's view stays";
    gc->ChangeDrone();
    engine::Transform& pivot = c->Find("DroneRoot/Drone/CamTarget")->transform();
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sensitivity " << k.sensitivity << " drag " << k.drag.x << "," << k.drag.y);
        PrefsSave::SAVESENDITIVITY = k.sensitivity;
        // Puts the view back to zero, because turns add up and each row expects its angles from
        // (0, 0).
        look->SetRotCamFirstGame({0, 0}, math::Identity());
        Drag(k.drag);
        EXPECT_NEAR(look->tempCamTarget.x, k.angles.x, 1e-3f);
        EXPECT_NEAR(look->tempCamTarget.y, k.angles.y, 1e-2f);
        // The pivot is compared as a rotation and not by its angles: a yaw of 20000 is 55 full
        // turns and 200 degrees, so the object itself may report a different number for the same
        // direction.
        EXPECT_LT(math::Angle(pivot.rotation(), math::Euler(k.angles.x, k.angles.y, 0)), 1e-2f);
    }
}

// Follows the drone through its whole damage cycle: four hits that only count, the breaking hit,
// the fall to the floor and the repair.
TEST_F(Drone, FourHitsOnlyCountAndTheFifthBreaksIt) {
    Load();
    // The buttons, the propellers and the scale are first set to values that breaking has to
    // change. Without this the later checks could pass although nothing had happened.
    hud->Active2BtnDrone(true);
    controller->OnOffDronePropeller(true);
    controller->SetLocalScaleDrone(Vec3(4));
    int called = 0;
    for (int hit = 1; hit <= 4; ++hit) {
        // The callback runs before DroneBroken returns, since the count is compared on the lines
        // right after it with no frame stepped.
        movement->DroneBroken([&] { ++called; });
        EXPECT_EQ(movement->GetCountDroneBroken(), hit);
        EXPECT_EQ(called, hit) << "each of the first four hits calls back";
        EXPECT_FALSE(movement->GetCheckDroneBroken());
    }
    EXPECT_TRUE(c->Find("Canvas/BtnDrone")->activeSelf());

    movement->DroneBroken([&] { ++called; });
    EXPECT_EQ(called, 4) << "the breaking hit does not call back";
    // The breaking hit also starts the count again, so the next breakdown takes five hits too.
    EXPECT_EQ(movement->GetCountDroneBroken(), 0);
    EXPECT_TRUE(movement->GetCheckDroneBroken());
    EXPECT_TRUE(movement->GetFollowPlayer());
    EXPECT_FALSE(c->Find("Canvas/BtnDrone")->activeSelf());
    EXPECT_FALSE(c->Find("Canvas/BtnTeleport")->activeSelf());
    // The scale was set to 4 above; breaking puts the visible body back to its full size of 10.
    EXPECT_EQ(c->Find("DroneRoot/Drone/Real")->transform().localScale(), Vec3(10));
    EXPECT_FALSE(PropellersOn());
    // With the constraints lifted physics takes over. Had they stayed frozen, the drone would hang
    // in the air.
    EXPECT_EQ(movement->rb->constraints(), engine::RigidbodyConstraints::None);
    c->StepSeconds(0.5);
    // Half a second of free fall is about 1.2 units, from height 5 to about 3.8, so 4.5 leaves a
    // good margin.
    EXPECT_LT(Body().position().y, 4.5f) << "a broken drone falls under physics";
    c->StepSeconds(2);
    // The floor's top is at height 0 and the drone's collider has a radius of 0.25, so its centre
    // comes to rest at about 0.25.
    EXPECT_NEAR(Body().position().y, 0.25f, 0.1f) << "onto the floor";

    // Repair undoes the broken state where the drone lies: it freezes the body again and sets it
    // upright, but does not lift it back into the air.
    movement->RepairDrone();
    EXPECT_FALSE(movement->GetCheckDroneBroken());
    EXPECT_FALSE(movement->GetFollowPlayer());
    EXPECT_EQ(movement->rb->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_LT(math::Angle(Body().rotation(), math::Identity()), 1e-3f);
    // Compared exactly after half a second; a body that was still under physics would settle or
    // drift by a small amount.
    const Vec3 rest = Body().position();
    c->StepSeconds(0.5);
    EXPECT_EQ(Body().position(), rest) << "a whole drone is moved by its controller only";
}

// Zero acts as a command to reset and not as "add nothing", so 3 and 0 give 0. Negative numbers
// are added like the others: 4 and -1 give 3.
TEST_F(Drone, TheHitCountResetsAtZeroAndAddsAnyOtherNumber) {
    struct Case {
        int before, change, after;
    };
    const Case cases[] = {{3, 0, 0}, {3, 2, 5}, {0, 2, 2}, {4, -1, 3}};
    Load();
    for (const Case& k : cases) {
        // The field is written directly to set up a starting count without going through real
        // hits.
        movement->m_countDroneBroken = k.before;
        movement->OnChangedCountDroneBroken(k.change);
        EXPECT_EQ(movement->GetCountDroneBroken(), k.after) << k.before << " and " << k.change;
    }
    // Shows that added numbers and real hits share one count: 2 added and 2 hits make 4, and the
    // next hit is the fifth and breaks the drone.
    movement->m_countDroneBroken = 0;
    movement->OnChangedCountDroneBroken(2);
    movement->DroneBroken();
    movement->DroneBroken();
    EXPECT_FALSE(movement->GetCheckDroneBroken()) << "two added and two hits make four";
    movement->DroneBroken();
    EXPECT_TRUE(movement->GetCheckDroneBroken());
}

// The checks directly after the last hit run without a single step, so the handover must be
// complete when DroneBroken returns and cannot wait for a later frame.
TEST_F(Drone, BreakingWhilePilotedHandsControlAndViewBackToThePlayerAtOnce) {
    Load();
    gc->ChangeDrone();
    // Lets the switch to the drone settle, and the assertion after it makes sure there is a
    // piloted state to hand back.
    c->StepSeconds(0.1);
    ASSERT_TRUE(gc->GetCamDroneActive());
    // Called without a callback, which DroneBroken accepts.
    for (int hit = 0; hit < 5; ++hit)
        movement->DroneBroken();
    EXPECT_FALSE(gc->m_moveDrone);
    EXPECT_FALSE(movement->canMove);
    EXPECT_TRUE(gc->GetCamPlayerActive());
    EXPECT_FALSE(gc->GetCamDroneActive());
    EXPECT_FALSE(controller->GetCheckUseDrone());
    // The piloted form hides the visible body, so breaking has to show it again.
    EXPECT_TRUE(c->Find("DroneRoot/Drone/Real")->activeSelf()) << "the broken body is seen falling";
    EXPECT_FALSE(c->Find("Canvas/BtnDrone")->activeSelf());
    c->StepSeconds(0.1);
    // The aim ray's length is read after a short while, unlike the state above, which must change
    // at once.
    EXPECT_FLOAT_EQ(c->Get<SelectionRaycast>("SelectionRay")->m_distanceRaycast, 7);
    // The player walks and looks again.
    const Vec3 from = PlayerBody().position();
    // The stick that flew the drone now has to move the player. Half a second at speed 5 is up to
    // 2.5 units, so 0.5 asks only for clear movement.
    Hold({0, 1});
    c->Step(30);
    EXPECT_GT(PlayerBody().position().z, from.z + 0.5f);
}

// Goes through the cases in which the drone is or is not held over the player: first map, second
// map, piloted, switched back and released.
TEST_F(Drone, OnTheSecondMapAnIdleDroneHoversOverThePlayer) {
    Load();
    // First map: an idle drone stays where it was left.
    c->Step(5);
    EXPECT_EQ(Body().position(), Vec3(0, 5, 0));

    // Level 1 is the second map. The value is read while the game runs, so one frame is enough for
    // the drone to take its place 4.8 above the player.
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    c->Step();
    EXPECT_NEAR(glm::distance(Body().position(), PlayerBody().position() + Vec3(0, 4.8f, 0)), 0,
                1e-4f);

    gc->ChangeDrone();
    Hold({0, 1});
    c->Step(30);
    // Lets go of the stick before the switch back, otherwise the player would walk off with the
    // same input.
    Hold({0, 0});
    EXPECT_GT(glm::distance(Body().position(), PlayerBody().position() + Vec3(0, 4.8f, 0)), 1)
        << "a piloted drone flies free";
    gc->ChangeDrone();
    c->Step();
    EXPECT_NEAR(glm::distance(Body().position(), PlayerBody().position() + Vec3(0, 4.8f, 0)), 0,
                1e-4f)
        << "switching back snaps it over the player in that frame";

    // Mind the direction of this flag: true ends the hovering. The drone stays at (3, 3, 3)
    // instead of being pulled back above the player.
    movement->SetFollowPlayer(true);
    Body().SetPosition({3, 3, 3});
    c->Step(5);
    EXPECT_EQ(Body().position(), Vec3(3, 3, 3)) << "a released drone is not held";
}

// Each level has its own size for the visible body, and the propellers are started on the second
// and third maps but left stopped on the first.
TEST_F(Drone, AStartPlacesItAtTheMapsSizeUnderItsRootSeenFromOutside) {
    struct Case {
        int level;
        float scale;
        bool propellers; // from a stopped state
    };
    const Case cases[] = {{0, 10, false}, {1, 4, true}, {2, 10, true}};
    Load();
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << k.level);
        PrefsSave::LEVEL_CONTINUE_GAME = k.level;
        // The drone is brought into the opposite of each expected result: piloted, propellers
        // stopped, the obstacle flag on and cut loose from its root. Each check below then shows
        // something OnStartDrone has done.
        gc->ChangeDrone();
        controller->OnOffDronePropeller(false);
        controller->m_canColliderObstacle = true;
        Body().SetParent(nullptr);
        controller->OnStartDrone(false, {2, 3, 4});
        // ChangeDrone is a toggle and OnStartDrone is called directly here, so the flag is cleared
        // by hand. If it stayed true, the next round would switch back to the player instead of to
        // the drone.
        gc->m_moveDrone = false;
        EXPECT_EQ(c->Find("DroneRoot/Drone/Real")->transform().localScale(), Vec3(k.scale));
        EXPECT_EQ(PropellersOn(), k.propellers);
        EXPECT_FALSE(controller->m_canColliderObstacle);
        // Being back under DroneRoot matters because that root is the object marked to survive a
        // scene change.
        EXPECT_EQ(Body().parent(), &c->Find("DroneRoot")->transform());
        EXPECT_FALSE(c->Find("DroneRoot/Drone/CamTarget")->activeSelf());
        EXPECT_FALSE(controller->GetCheckUseDrone());
        EXPECT_TRUE(c->Find("DroneRoot/Drone/Real")->activeSelf());
        EXPECT_EQ(Body().position(), Vec3(2, 3, 4));
    }
    controller->ChangeIntoDrone();
    EXPECT_TRUE(PropellersOn()) << "the first flight starts them on the first map";
}

TEST_F(Drone, ItsShortRayActsOnContactWhateverThePlayersObjectIsDoing) {
    // An item only the drone may use, 1 unit ahead of the drone's camera.
    Load(
        R"(, {"name": "Button", "tag": "ItemsDrone", "position": [0, 5, 1.3], "scale": [0.3, 0.3, 0.3],
        "components": [{"type": "BoxCollider"}, {"type": "DroneTouchItem", "statusItem": "PICK", "typeItem": "ITEMNOTNUMBER"}]})");
    auto* item = c->Get<DroneTouchItem>("Button");
    // The player's object is switched off to show that the drone's ray does not depend on it being
    // active.
    c->Find("Player")->SetActive(false);
    gc->ChangeDrone();
    // Picks are spaced half a second apart: the first falls within the first 0.3 s, the second
    // before 0.8 s, and a third would come only later.
    c->StepSeconds(0.3);
    EXPECT_EQ(item->picks, 1) << "the drone's own body does not block its ray";
    c->StepSeconds(0.5);
    EXPECT_EQ(item->picks, 2) << "one action per half second while it stays in reach";
    gc->ChangeDrone();
    c->StepSeconds(1);
    // A full second would be time for two more picks, so an unchanged count shows the item is
    // refused on foot.
    EXPECT_EQ(item->picks, 2) << "on foot an ItemsDrone item is never used";
}

// The same recall button behaves differently by map: on the first it sends the drone to the map's
// teleport point, on the second to a place above the player.
TEST_F(Drone, TheHudButtonsSwitchAndRecallIt) {
    Load();
    // The button is shown first so that the switch to the drone has something to hide.
    c->Find("Canvas/Use")->SetActive(true);
    hud->BtnChangeDrone();
    EXPECT_TRUE(gc->m_moveDrone);
    EXPECT_FALSE(c->Find("Canvas/Use")->activeSelf());
    hud->BtnChangeDrone();
    EXPECT_FALSE(gc->m_moveDrone);

    // The first map: the current teleport point, facing its yaw.
    hud->BtnTeleportDrone();
    // The map's index is 1, so the point is Tele1 with its yaw of 90. The view's stored angles
    // must take that yaw as well, so that the next drag goes on from there.
    EXPECT_EQ(Body().position(), Vec3(-4, 3, 2));
    EXPECT_EQ(look->tempCamTarget, Vec2(0, 90));
    // The second map: 5 above the player.
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    movement->SetFollowPlayer(true);
    hud->BtnTeleportDrone();
    // The height of 5 differs from the hovering height of 4.8, and the tight tolerance tells the
    // two apart.
    EXPECT_NEAR(glm::distance(Body().position(), PlayerBody().position() + Vec3(0, 5, 0)), 0,
                1e-4f);
    // A teleport index past the list is a scene error: nothing moves.
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    // The list has two points, so 1 is the last valid index and 2 is just past the end.
    gc->mapController->m_vtTeleportDrone = 2;
    const Vec3 before = Body().position();
    hud->BtnTeleportDrone();
    EXPECT_EQ(Body().position(), before);
}

// The expected 45 is the map's m_farPlayer. It is read from the camera on the shaker under the
// pivot, the one SetCamDrone uses as virCam.
TEST_F(Drone, TheMapSetsItsCamerasFarClip) {
    Load();
    EXPECT_FLOAT_EQ(
        c->Get<engine::VirtualCamera>("DroneRoot/Drone/CamTarget/Shake")->lens.farClipPlane, 45);
}

} // namespace
} // namespace game::testing
