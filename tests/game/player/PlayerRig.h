#pragma once
// A small world for the player's pieces: a floor, the player rig of the in-game scene cut
// down to its body, look pivot and hands, the flow controller that other pieces ask, the
// drone's piloted form (to switch drone mode), a main camera, and a canvas with a stick
// (left half) and a look area (right half) on a 1920 x 1080 screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Input.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamPlayer.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {

// `extra` is appended to the scene's object list (JSON objects, each after a comma);
// `playerExtra` to the player's components (each after a comma).
inline std::string PlayerScene(const std::string& extra = "", const std::string& playerExtra = "") {
    return R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameController", "playerMovement": "Player",
      "playerController": "Player", "setCamPlayer": "Player", "droneController": "Drone"}]},
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.6, -20], "components": [{"type": "Camera"}]},
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0.1, 0], "components": [
     {"type": "PlayerMovement", "m_groundLayer": ["Ground", "Default"], "m_joystick": "Canvas/Stick",
      "m_camTarget": "Player/CamPivot", "m_groundCheck": "Player/GroundCheck", "m_speed": 5},
     {"type": "PlayerController", "m_virtualCameraPlayer": "Player/CamPivot",
      "m_remoteControl": "Player/CamPivot/Remote", "m_lightPlayer": "Player/CamPivot/Lamp",
      "m_transParentItemHold": "Player/CamPivot/Hand", "m_transParentItemHoldCanUse": "Player/CamPivot/HandUse",
      "m_transParentBear": "Player/CamPivot/HandBear"},
     {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot", "m_touchField": "Canvas/Look"},
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
     {"type": "CapsuleCollider", "center": [0, 0.9, 0], "isTrigger": true, "radius": 0.45, "height": 1.9})" +
           playerExtra + R"(],
   "children": [{"name": "GroundCheck"},
                {"name": "CamPivot", "position": [0, 1.6, 0], "children": [
                   {"name": "Remote", "active": false}, {"name": "Lamp", "active": false},
                   {"name": "Hand"}, {"name": "HandUse"}, {"name": "HandBear"}]}]},
  {"name": "Drone", "components": [{"type": "DroneController", "m_droneFake": "Drone/Fake"}],
   "children": [{"name": "Fake", "active": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
     {"name": "Stick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 0]},
        {"type": "FloatingJoystick", "background": "Canvas/Stick/Ring", "handle": "Canvas/Stick/Ring/Knob"}],
      "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                                   {"type": "Image"}],
                    "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                                                {"type": "Image"}]}]}]},
     {"name": "Look", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "FixedTouchField"}]}]})" +
           extra + "]}";
}

class PlayerRig : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
    }
    // Loads the rig (with `extra` objects) in a fresh world and lets the player settle on
    // the floor. The flow controller survives loads, so each rig needs its own world.
    void LoadRig(const std::string& extra = "", const std::string& playerExtra = "") {
        c.reset();
        c = std::make_unique<engine::testing::SceneTestContext>();
        engine::InputFeed::SetScreenSize({1920, 1080});
        ASSERT_TRUE(c->Load(PlayerScene(extra, playerExtra), "InGame"));
        c->Step(30);
        movement = c->Get<PlayerMovement>("Player");
        controller = c->Get<PlayerController>("Player");
        look = c->Get<SetCamPlayer>("Player");
        ASSERT_TRUE(movement && controller && look);
    }
    engine::Transform& Body() const { return c->Find("Player")->transform(); }

    ScratchDataFolder data{"player"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    PlayerMovement* movement = nullptr;
    PlayerController* controller = nullptr;
    SetCamPlayer* look = nullptr;
};

} // namespace game::testing
