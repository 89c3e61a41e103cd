/*
 * Runs the game flow controller in a small scene and reads the outcome from the scene objects, the
 * log and the stored progress. The fixture registers three generated map scenes, then loads the
 * rig that stays alive while maps come and go. Tests call the controller, step the scene so that
 * loads and timed routines can finish, and then check positions, active flags and the ray length.
 * Stored progress is a zero-based index, so index 1 means Map2. Checks made straight after a call,
 * with no step between, pin down what must happen at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/CameraBrain.h"
#include "engine/ui/Text.h"
#include "game/drone/DroneController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/SelectionRaycast.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// The persistent rig of the in-game scene, cut down to what the flow controller drives.
// Everything in it survives the map loads, as in the real scene. Three maps are there.
constexpr const char* kRig = R"({"objects": [
  {"name": "GameController", "components": [
     {"type": "GameController", "playerMovement": "Player", "playerController": "Player",
      "droneMovement": "Drone", "droneController": "Drone", "setCamDrone": "Drone", "setCamPlayer": "Player",
      "m_cameraBrain": "MainCamera", "speedPlayer": 5, "speedDrone": 6, "m_txtMapError": "Canvas/Home/MapError"},
     {"type": "GameManager", "mapMax": 3}]},
  {"name": "MainCamera", "dontDestroyOnLoad": true, "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Player", "active": false, "dontDestroyOnLoad": true, "components": [
     {"type": "PlayerMovement"},
     {"type": "PlayerController", "m_virtualCameraPlayer": "Player/CamPivot", "m_remoteControl": "Player/Remote"},
     {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot"}],
   "children": [{"name": "CamPivot", "components": [{"type": "VirtualCamera"}]},
                {"name": "Remote", "active": false}]},
  {"name": "SelectionRay", "components": [{"type": "SelectionRaycast"}]},
  {"name": "Drone", "dontDestroyOnLoad": true, "components": [
     {"type": "DroneMovement"},
     {"type": "DroneController", "m_campTartget": "Drone/CamTarget", "m_droneReal": "Drone/Body", "m_droneFake": "Drone/Fake"},
     {"type": "SetCamDrone", "m_camTarget": "Drone/CamTarget"}],
   "children": [{"name": "CamTarget", "active": false, "components": [{"type": "VirtualCamera"}]},
                {"name": "Body"}, {"name": "Fake", "active": false}]},
  {"name": "Canvas", "dontDestroyOnLoad": true, "components": [{"type": "UIManager", "homeUI": "Canvas/Home", "gamePlay": "Canvas/GamePlay", "loadSceneUI": "Canvas/Load"}],
   "children": [{"name": "Home", "active": false, "components": [{"type": "UIControl", "menuUI": "HomeUI"}],
                 "children": [{"name": "MapError", "active": false, "components": [{"type": "Text"}]}]},
                {"name": "GamePlay", "active": false,
                 "components": [{"type": "GamePlayUI", "menuUI": "GamePlay", "m_selection": "SelectionRay"}]},
                {"name": "Load", "active": false, "components": [{"type": "LoadSceneUI", "menuUI": "LoadSceneUI"}]}]},
  {"name": "Shot", "active": false, "dontDestroyOnLoad": true, "components": [{"type": "VirtualCamera"}]}
]})";

// Builds a map whose root is named after `n`, while its references still begin with the plain
// "Map/"; the fixture rewrites those. The revive index is 1, which picks P1 and D1, the second
// entry of both lists. Start and revive points differ in position, and SP and P1 also in yaw, so a
// test can tell which one was used.
std::string MapScene(int n) {
    return R"({"objects": [{"name": "Map)" + std::to_string(n) +
           R"(", "components": [{"type": "MapController",
        "spawnPlayer": "Map/SP", "spawnDrone": "Map/SD", "m_vtSpawnPlayerAgainAndDrone": 1,
        "arrSpawnPlayerAgain": ["Map/P0", "Map/P1"], "arrSpawnDroneAgain": ["Map/D0", "Map/D1"]}],
      "children": [{"name": "SP", "position": [1, 0, 2], "rotation": [0, 90, 0]}, {"name": "SD", "position": [0, 3, 0]},
                   {"name": "P0", "position": [0, 0, 10]}, {"name": "P1", "position": [0, 0, 20], "rotation": [0, 180, 0]},
                   {"name": "D0", "position": [0, 3, 10]}, {"name": "D1", "position": [0, 3, 20]}]}]})";
}

// `gc` is a plain pointer to a component owned by the scene in `c`. The scratch folder is declared
// first, so it is there before the scene and goes after it.
class Flow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        for (int n : {1, 2, 3}) {
            // The search text is five characters long, from the opening quote to the slash. For
            // map 2, "Map/P0 becomes "Map2/P0, which no longer matches because of the digit, so
            // the loop ends. The root's own name has no slash and is left as it is.
            std::string scene = MapScene(n);
            // Paths name the map's root by its own name.
            for (size_t at; (at = scene.find("\"Map/")) != std::string::npos;)
                scene.replace(at, 5, "\"Map" + std::to_string(n) + "/");
            c.AddScene("Map" + std::to_string(n), scene);
        }
        // The maps are registered before this, as the controller later loads them by name.
        ASSERT_TRUE(c.Load(kRig, "InGame"));
        c.Step();
        gc = GameController::ins.Get();
        ASSERT_NE(gc, nullptr);
    }
    float Ray() const { return c.Get<SelectionRaycast>("SelectionRay")->m_distanceRaycast; }
    testing::ScratchDataFolder data{"flow"};
    SceneTestContext c;
    GameController* gc = nullptr;
};

TEST_F(Flow, ANewGameSpawnsThePlayerAndTheDroneAtTheMapsStartFacingItsYaw) {
    gc->PlayGame();
    c.StepSeconds(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Map1");
    ASSERT_TRUE(gc->mapController);
    engine::GameObject* player = c.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->transform().position(), engine::Vec3(1, 0, 2));
    // The yaw is read from the camera pivot, not from the player's body. It is compared with a
    // tolerance because the angle is computed back from the rotation.
    EXPECT_NEAR(c.Find("Player/CamPivot")->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(c.Find("Drone")->transform().position(), engine::Vec3(0, 3, 0));
    // 7 is the ray length while the player is in control; the drone's is 1.5.
    EXPECT_FLOAT_EQ(Ray(), 7);
    EXPECT_FALSE(gc->m_moveDrone);
}

TEST_F(Flow, ContinuingLoadsTheMapAfterTheStoredIndexAndNeverOnePastTheLast) {
    // With two maps, an index past the last map (7) or below the first reads as the last
    // or the first map, never a scene that is not one of the game's maps.
    GameManager::ins->mapMax = 2;
    // With mapMax at 2 the valid indices are 0 and 1. So 7 is held to 1 and gives Map2, and -3 is
    // held to 0 and gives Map1.
    for (const auto& [stored, scene] : {std::pair{0, "Map1"}, std::pair{1, "Map2"},
                                        std::pair{7, "Map2"}, std::pair{-3, "Map1"}}) {
        PrefsSave::LEVEL_CONTINUE_GAME = stored;
        gc->LoadGame();
        c.StepSeconds(1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, scene);
    }
}

TEST_F(Flow, AReviveWithNoCheckpointCrossedUsesTheMapsEditorIndex) {
    gc->PlayGame();
    c.StepSeconds(1);
    // Ending the game switches off the player and the map's root but leaves the map loaded, which
    // is what lets the revive bring it back.
    gc->SetEnGame();
    EXPECT_FALSE(c.Find("Player")->activeSelf());
    EXPECT_FALSE(gc->mapController->gameObject().activeSelf());
    gc->PlayAgain();
    c.StepSeconds(1);
    EXPECT_TRUE(gc->mapController->gameObject().activeSelf())
        << "the map comes back without a reload";
    // Index 1 from the map text picks P1 at z = 20 with a yaw of 180, and D1 for the drone.
    EXPECT_EQ(c.Find("Player")->transform().position(), engine::Vec3(0, 0, 20));
    EXPECT_NEAR(c.Find("Player/CamPivot")->transform().eulerAngles().y, 180, 1e-3);
    EXPECT_EQ(c.Find("Drone")->transform().position(), engine::Vec3(0, 3, 20));
}

TEST_F(Flow, ContinuingFromAStoredIndexOutOfRangeLoadsTheNearestMap) {
    // The rig's mapMax of 3 applies here, so 99 is held to index 2, which is Map3. The last case
    // is the largest int: the index has to be limited before one is added for the scene name, or
    // the sum would overflow.
    for (const auto& [stored, scene] :
         {std::pair{-5, "Map1"}, std::pair{99, "Map3"}, std::pair{2147483647, "Map3"}}) {
        PrefsSave::LEVEL_CONTINUE_GAME = stored;
        gc->LoadGame();
        c.StepSeconds(1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, scene) << stored;
    }
}

// A map that is missing or damaged: back home with the error shown, progress kept, and
// the next map that loads hides the error again.
TEST_F(Flow, AMapThatCannotLoadGoesHomeWithTheErrorAndKeepsTheProgress) {
    // Replaces the good Map2 with one whose component type isn't registered, so its load fails.
    c.AddScene("Map2", R"({"objects": [{"name": "Map2", "components": [{"type": "Nope"}]}]})");
    // A good map is played first, so the player is on before the failure and its being off
    // afterwards means something.
    gc->PlayGame();
    c.StepSeconds(1);
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    PrefsSave::SAVE_PICK_BATTERIES = 2;
    engine::Log::Clear();
    gc->LoadGame();
    c.StepSeconds(2);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    EXPECT_FALSE(c.Find("Canvas/GamePlay")->activeSelf()) << "no HUD over a map that is not there";
    EXPECT_FALSE(c.Find("Player")->activeSelf());
    ASSERT_TRUE(c.Find("Canvas/Home/MapError")->activeSelf());
    EXPECT_NE(c.Get<engine::ui::Text>("Canvas/Home/MapError")->text().find("Map2"),
              std::string::npos);
    EXPECT_TRUE(engine::Log::ContainsError("map 'Map2' could not be loaded"));
    EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_PICK_BATTERIES), 2);

    // Index 2 leads to Map3, which was not replaced, so the flow must recover without a restart.
    PrefsSave::LEVEL_CONTINUE_GAME = 2;
    gc->LoadGame();
    c.StepSeconds(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Map3");
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::GamePlay);
    EXPECT_FALSE(c.Find("Canvas/Home/MapError")->activeSelf());
}

TEST_F(Flow, AReviveAtACheckpointOutsideTheMapsListsUsesTheMapsStart) {
    // The lists have two entries, so -1 lies just below them, 2 is the first index past the end
    // and 1000 is far outside.
    for (int index : {-1, 2, 1000}) {
        gc->PlayGame();
        c.StepSeconds(1);
        // Set after the map has loaded, since a new map brings its own index of 1 from the scene
        // text.
        gc->mapController->m_vtSpawnPlayerAgainAndDrone = index;
        gc->SetEnGame();
        engine::Log::Clear();
        gc->PlayAgain();
        c.StepSeconds(1);
        EXPECT_TRUE(c.Find("Player")->activeSelf()) << index;
        EXPECT_EQ(c.Find("Player")->transform().position(), engine::Vec3(1, 0, 2)) << index;
        EXPECT_EQ(c.Find("Drone")->transform().position(), engine::Vec3(0, 3, 0)) << index;
        // The index is outside both the player's list and the drone's, yet the revive reports it
        // once, not once for each list.
        EXPECT_EQ(engine::Log::ErrorCount(), 1u) << index;
    }
}

TEST_F(Flow, SwitchingToTheDroneAndBackWithinTheRayPauseLeavesThePlayersRay) {
    gc->PlayGame();
    c.StepSeconds(1);
    gc->ChangeDrone();
    EXPECT_TRUE(gc->m_moveDrone);
    // The ray drops to zero at once and gets its new length only after the pause.
    EXPECT_FLOAT_EQ(Ray(), 0);
    c.Step(); // 1/60 s, less than the 0.05 s pause
    gc->ChangeDrone();
    // Longer than the pause, so a drone routine left running would have had time to set its length
    // too.
    c.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Ray(), 7) << "the drone's routine was stopped before it set 1.5";
    gc->ChangeDrone();
    c.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Ray(), 1.5f);
    EXPECT_TRUE(gc->GetCamDroneActive());
    EXPECT_FALSE(gc->GetCamPlayerActive());
}

TEST_F(Flow, ACameraHandOverOfZeroSecondsCutsAndCompletesNextFrame) {
    gc->PlayGame();
    c.StepSeconds(1);
    int done = 0;
    gc->ChangeCam(c.Find("Shot"), false, 0, [&] { ++done; });
    // Even with a time of zero the callback is not run inside the call; it comes on the next
    // frame. A caller can therefore finish its own work first, but whatever the callback captures
    // must live until then.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(c.Find("Shot")->activeSelf());
    EXPECT_FLOAT_EQ(c.Get<engine::CameraBrain>("MainCamera")->defaultBlend.time, 0);
    EXPECT_FALSE(gc->GetCanAttackPlayer()) << "both camera targets are off during a shot";
    c.Step();
    EXPECT_EQ(done, 1);
    // Passing true hands the view back: the shot goes off and the player can be attacked again
    // without a step. The callback may be null.
    gc->ChangeCam(c.Find("Shot"), true, 0.5f, nullptr);
    EXPECT_FALSE(c.Find("Shot")->activeSelf());
    EXPECT_TRUE(gc->GetCanAttackPlayer());
}

TEST_F(Flow, OnTheSecondMapEveryHandOverRescalesTheDroneBody) {
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    // Starts from a scale of 4 so that the change to 10 can be seen. No map has been loaded in
    // this test, so the stored index alone marks this as the second map, and the scale is set
    // within the call itself.
    c.Get<DroneController>("Drone")->SetLocalScaleDrone(engine::Vec3(4));
    gc->ChangeCam(c.Find("Shot"), false, 0.1f, nullptr);
    EXPECT_EQ(c.Find("Drone/Body")->transform().localScale(), engine::Vec3(10));
}

} // namespace
} // namespace game
