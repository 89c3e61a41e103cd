/*
 * Builds a scene as JSON text, loads it into a test world and brings it to the state of normal
 * play. StageScene produces the text, with two places where a test can insert its own map objects
 * and fields. Stage owns the world: Load parses the text, steps one frame, picks up the
 * GameController, gives it the map, shows the HUD and steps again. Only after Load has returned
 * true can a test rely on gc and query the result through Shows and Screen.
 */
#pragma once
// The persistent rig the creatures and the camera shots play against: the flow
// controller, the player with its view, the drone, the camera brain, the HUD with its
// speech lines, and the lose screen. A test adds its map's objects (under a root "Map1"
// with a MapController) and the rig makes that the current map.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {

// The two insertions follow different comma rules. mapChildren is joined with ", " by the code, so
// it starts directly with an object; mapFields is pasted right behind the last field of the
// MapController, so when not empty it must begin with its own comma. With both empty, Map1 has
// just its Checkpoint, which lies at the player's start position.
inline std::string StageScene(const std::string& mapChildren, const std::string& mapFields = "") {
    return R"({"objects": [
  {"name": "GameController", "components": [
     {"type": "GameController", "playerMovement": "Player", "playerController": "Player",
      "droneMovement": "Drone", "droneController": "Drone", "setCamDrone": "Drone", "setCamPlayer": "Player",
      "m_cameraBrain": "MainCamera"}]},
  {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0, -20], "components": [
     {"type": "PlayerMovement"},
     {"type": "PlayerController", "m_virtualCameraPlayer": "Player/CamPivot", "m_remoteControl": "Player/Remote"},
     {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot"},
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
     {"type": "CapsuleCollider", "center": [0, 0.9, 0], "isTrigger": true, "radius": 0.45, "height": 1.9}],
   "children": [{"name": "CamPivot", "components": [{"type": "VirtualCamera"}]},
                {"name": "Remote", "active": false}]},
  {"name": "SelectionRay", "components": [{"type": "SelectionRaycast"}]},
  {"name": "Drone", "components": [
     {"type": "DroneMovement"},
     {"type": "DroneController", "m_campTartget": "Drone/CamTarget", "m_droneReal": "Drone/Body", "m_droneFake": "Drone/Fake"},
     {"type": "SetCamDrone", "m_camTarget": "Drone/CamTarget"}],
   "children": [{"name": "CamTarget", "active": false, "components": [{"type": "VirtualCamera"}]},
                {"name": "Body"}, {"name": "Fake", "active": false}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "gamePlay": "Canvas/GamePlay", "loseUI": "Canvas/Lose"}],
   "children": [{"name": "GamePlay", "active": false, "components": [
                   {"type": "GamePlayUI", "menuUI": "GamePlay", "m_selection": "SelectionRay"},
                   {"type": "GamePlaySpeech", "m_panelTextSpeech": "Canvas/GamePlay/Speech", "m_lstTextSpeech": [
                      {"nameText": "Map1_Text2_1_MOMPAPA", "objTextSpeech": "Canvas/GamePlay/Speech/L1", "timeWait": 1},
                      {"nameText": "Map1_Text2_2_IWANTTOGO", "objTextSpeech": "Canvas/GamePlay/Speech/L2", "timeWait": 1},
                      {"nameText": "Map1_Text2_3_CANDYWANT", "objTextSpeech": "Canvas/GamePlay/Speech/L3", "timeWait": 1}]}],
                 "children": [{"name": "Speech", "active": false, "children": [
                   {"name": "L1", "active": false}, {"name": "L2", "active": false}, {"name": "L3", "active": false}]}]},
                {"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]}]},
  {"name": "Map1", "components": [{"type": "MapController", "arrSpawnPlayerAgain": ["Map1/Checkpoint"],
      "arrSpawnDroneAgain": ["Map1/Checkpoint"])" +
           mapFields + R"(}],
   "children": [{"name": "Checkpoint", "position": [0, 0, -20]})" +
           (mapChildren.empty() ? "" : ", " + mapChildren) + R"(]}
]})";
}

// One Stage is one test's world; its members are torn down in reverse order of declaration, so the
// scene goes before the data folder.
class Stage {
public:
    explicit Stage(const std::string& name) : data(name) {
        RegisterAllTypes();
    }
    // The time scale is static and outlives this object, so a test that slowed or stopped time
    // would otherwise pass that on to the next one.
    ~Stage() { engine::Time::SetTimeScale(1); }

    // Loads the rig with these map children and makes Map1 the current map.
    bool Load(const std::string& mapChildren, const std::string& mapFields = "") {
        // A scene that fails to load is reported here as a test failure, and the false result lets
        // the test stop before it touches a missing rig.
        if (engine::Status st = c.Load(StageScene(mapChildren, mapFields)); !st) {
            ADD_FAILURE() << st.error();
            return false;
        }
        c.Step();
        // Read after the first frame. A null here returns false without recording a failure, so
        // callers should assert on the result of Load.
        gc = GameController::ins.Get();
        if (!gc) return false;
        // The GameController's JSON names no map, so the link is made by hand, before the frame
        // that runs with the map active.
        gc->mapController = c.Get<MapController>("Map1");
        // In play, as after a spawn: the HUD shown, the player and the map active.
        if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::GamePlay);
        c.Find("Player")->SetActive(true);
        c.Find("Map1")->SetActive(true);
        c.Step();
        return true;
    }
    // A path that finds nothing counts as not shown, so a misspelt path reads the same as a hidden
    // object.
    bool Shows(const char* path) const { return c.Find(path) && c.Find(path)->activeInHierarchy(); }
    MenuUI Screen() const { return UIManager::ins ? UIManager::ins->shown() : MenuUI::None; }

    ScratchDataFolder data;
    engine::testing::SceneTestContext c;
    // Borrowed from the scene in c; null until Load has run.
    GameController* gc = nullptr;
};

} // namespace game::testing
