/*
 * Plays the item kinds one by one against a small shared scene: candies and their machine, doors,
 * door buttons, batteries, the remote and the key. Each test adds its own items as JSON, calls an
 * item's use method directly in place of the player's aim and button, lets simulated time pass,
 * and reads the outcome from sounds, analytics events, popup flags, tags, active states and
 * positions. Saved progress and the managers live in statics, so the fixture resets the progress
 * first, and a test that needs other progress sets it before loading its scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdk/Analytics.h"
#include "game/audio/AudioManager.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/flow/GameController.h"
#include "game/items/BatteriesOfRemote.h"
#include "game/items/ButtonDoor.h"
#include "game/items/Candy.h"
#include "game/items/Door.h"
#include "game/items/Key.h"
#include "game/items/RemoteControl.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/SetCamPlayer.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/GamePlayUI.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The pieces the kinds reach: the flow controller with the analytics logger, the player
// (its view and the remote in the hand), the drone, the map with a candy counter and
// its popups, the HUD with the drone buttons and its guidance (on a child, as in the
// in-game scene) with two hints, the named sounds, and a
// main camera. `extra` holds the items of a test.
std::string KindsScene(const std::string& extra) {
    // The text stops inside the objects array and is closed after `extra`. What a test passes must
    // therefore start with a comma and hold whole objects.
    return R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameController", "playerMovement": "Player",
      "playerController": "Player", "setCamPlayer": "Player", "droneMovement": "Drone",
      "droneController": "Drone", "setCamDrone": "Drone"}, {"type": "AnalyticsLog"}]},
  {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Player", "position": [0, 0, 0], "components": [{"type": "PlayerMovement"},
     {"type": "PlayerController", "m_virtualCameraPlayer": "Player/CamPivot", "m_remoteControl": "Player/Remote"},
     {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot"}],
   "children": [{"name": "CamPivot", "position": [0, 1.6, 0], "components": [{"type": "VirtualCamera"}]},
                {"name": "Remote", "active": false}]},
  {"name": "Drone", "position": [0, 3, 0], "components": [{"type": "DroneMovement"},
     {"type": "DroneController", "m_droneFake": "Drone/Fake", "m_droneReal": "Drone/Real", "m_campTartget": "Drone/CamTarget"},
     {"type": "SetCamDrone", "m_camTarget": "Drone/CamTarget"}],
   "children": [{"name": "CamTarget", "active": false, "components": [{"type": "VirtualCamera"}]},
                {"name": "Fake", "active": false}, {"name": "Real", "scale": [4, 4, 4]}]},
  {"name": "Map", "components": [{"type": "MapController", "itemsInMaps": [{"name": "Candy"}],
      "lstNamePopupMapShow": [{"namePop": "MAP1_CANDIES_NSPEED", "canShowPop": true},
                              {"namePop": "MAP1_CANDIES_SPEED"}, {"namePop": "MAP1_THE_BUTTON", "canShowPop": true},
                              {"namePop": "MAP1_THE_GLOW"}]}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "gamePlay": "Canvas/GamePlay"}], "children": [
     {"name": "GamePlay", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay",
         "m_btnChangeCamDrone": "Canvas/BtnDrone", "m_btnTeleportDrone": "Canvas/BtnTeleport"}],
      "children": [{"name": "Guidance", "components": [{"type": "GamePlaySpeech",
         "m_lstTutorialsUI": [{"nameTutorial": "TutorialUse", "objTutorials": "Canvas/HintUse"},
                              {"nameTutorial": "TutorialDrone", "objTutorials": "Canvas/HintDrone"}]}]}]},
     {"name": "BtnDrone", "active": false}, {"name": "BtnTeleport", "active": false},
     {"name": "HintUse", "active": false}, {"name": "HintDrone", "active": false}]},
  {"name": "Audio", "components": [{"type": "AudioManager",
      "sounds": [{"name": "Wrong", "clip": "Wrong"}, {"name": "PickItem", "clip": "PickItem"},
                 {"name": "OpenDoor", "clip": "OpenDoor"}, {"name": "ClickButton3D", "clip": "ClickButton3D"}],
      "audioSourceOncePlay": ["Audio/Wrong", "Audio/PickItem", "Audio/OpenDoor", "Audio/ClickButton3D"]}],
   "children": [{"name": "Wrong", "components": [{"type": "AudioSource"}]},
                {"name": "PickItem", "components": [{"type": "AudioSource"}]},
                {"name": "OpenDoor", "components": [{"type": "AudioSource"}]},
                {"name": "ClickButton3D", "components": [{"type": "AudioSource"}]}]})" +
           extra + "]}";
}

// Loading is kept apart from SetUp so that a test can change the saved progress in between, and
// can load a second scene in the same test.
class Kinds : public ::testing::Test {
protected:
    // The saved values are statics and would otherwise carry over from the test before, for
    // example a battery count of 2 into the test that expects its first battery to make 1.
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
        PrefsSave::LEVEL_CONTINUE_GAME = 0;
        PrefsSave::SAVE_PICK_BATTERIES = 0;
        PrefsSave::SAVE_PICK_REMOTECONTROL = 0;
    }
    // A later call replaces the whole scene, so item pointers fetched before it must not be used
    // afterwards. Its assertions leave this function alone, not the test that called it.
    void Load(const std::string& extra) {
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(KindsScene(extra), "InGame"));
        // One step lets the components start before the managers are looked up.
        c->Step();
        gc = GameController::ins.Get();
        map = c->Get<MapController>("Map");
        ASSERT_TRUE(gc && map);
        // Items reach their map through the controller, so this has to be in place before any of
        // them is used.
        gc->mapController = map;
        // Drops whatever starting the scene sent or played, so a test sees just what its own
        // actions cause.
        engine::Analytics::ClearSent();
        Quiet();
    }
    // Tells whether the sound is on at this moment, not whether it was ever played. To hear a
    // second play, a test has to call Quiet first.
    bool Heard(const std::string& sound) const {
        return AudioManager::ins->CheckIfTheSoundIsOn(sound);
    }
    // Silences the four sounds the scene defines. A sound added to the scene has to be added here
    // too, or its earlier plays would leak into later checks.
    void Quiet() {
        for (const char* s : {"Wrong", "PickItem", "OpenDoor", "ClickButton3D"})
            AudioManager::ins->StopOther(s);
    }
    // Looks for the exact event name among those sent since the last Load.
    bool Sent(const std::string& event) const {
        const auto& sent = engine::Analytics::Sent();
        return std::find(sent.begin(), sent.end(), event) != sent.end();
    }
    // Reads the object's own switch and ignores its parents, so a hint or button is judged by what
    // the items did to it.
    bool Active(const std::string& path) const { return c->Find(path)->activeSelf(); }
    engine::Vec3 DronePos() const { return c->Find("Drone")->transform().position(); }
    Vec3 DroneScale() const { return c->Find("Drone/Real")->transform().localScale(); }

    // Declared before the scene, so it is built before it and destroyed after it: the folder
    // outlives every component of the scene.
    ScratchDataFolder data{"kinds"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    GameController* gc = nullptr;
    MapController* map = nullptr;
};

// A candy machine on slot 0, with the candy it shows once one is in, its sliding door
// (one part) and the landing spot of the reward.
constexpr const char* kMachine =
    R"(, {"name": "Machine", "tag": "Items", "components": [{"type": "Candy",
      "statusItem": "RELEASE", "typeItem": "ITEMNUMBER", "idNumber": 0, "m_candyRelease": "Machine/Shown",
      "m_posTelePlayerToLandCandy": "Machine/Landing", "lstAnimMove": ["Machine/Door"], "movePosition": "MOVEY",
      "distanceMove": -1}],
    "children": [{"name": "Shown", "active": false}, {"name": "Door"}, {"name": "Landing", "position": [5, 0, 7]}]})";

// No candy is put into slot 0, so the machine has nothing to take, and each thing a successful use
// would change is checked to be untouched.
TEST_F(Kinds, AnEmptyCandyMachineOnlyRefuses) {
    Load(kMachine);
    auto* machine = c->Get<Candy>("Machine");
    machine->ReleaseItemNumber();
    EXPECT_TRUE(Heard("Wrong"));
    EXPECT_EQ(c->Find("Machine")->tag, "Items") << "it stays selectable";
    EXPECT_EQ(map->NumberCurrentItems(0), 0);
    EXPECT_TRUE(map->GetCanShowPop("MAP1_CANDIES_NSPEED"));
    EXPECT_FALSE(Active("Machine/Shown"));
    EXPECT_FALSE(Sent("RELEASE_CANDY"));
    // Longer than the 2.5 s to the door sound and the 3 s to the door's first move, so an opening
    // started by mistake would have begun.
    c->StepSeconds(3.5);
    EXPECT_FALSE(Heard("OpenDoor"));
}

TEST_F(Kinds, ACandyGoesInAndTheMachineOpensOnItsTimetable) {
    Load(kMachine);
    auto* machine = c->Get<Candy>("Machine");
    // Fills slot 0 of the map directly; no candy object has to be in the scene. The machine's
    // idNumber 0 points at the same slot.
    map->PickItem(0);
    machine->ReleaseItemNumber();
    EXPECT_FALSE(Heard("Wrong"));
    EXPECT_TRUE(Heard("PickItem"));
    EXPECT_TRUE(Sent("RELEASE_CANDY"));
    EXPECT_EQ(map->NumberCurrentItems(0), 0) << "the candy is used up";
    EXPECT_EQ(c->Find("Machine")->tag, "Untagged") << "a single-use machine";
    EXPECT_TRUE(Active("Machine/Shown"));
    // The machine clears both speed popups. Picking a candy, tested further down, swaps them
    // instead.
    EXPECT_FALSE(map->GetCanShowPop("MAP1_CANDIES_NSPEED"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_CANDIES_SPEED"));
    Quiet();
    // 2.4 s lies just before the sound's time of 2 + 0.5 = 2.5 s, and the next 0.2 s steps just
    // over it.
    c->StepSeconds(2.4);
    EXPECT_FALSE(Heard("OpenDoor"));
    c->StepSeconds(0.2);
    EXPECT_TRUE(Heard("OpenDoor")) << "2 s wait plus the 0.5 s sound delay";
    engine::Transform& door = c->Find("Machine/Door")->transform();
    c->StepSeconds(0.35); // 2.95 s after the candy went in
    EXPECT_EQ(door.localPosition().y, 0) << "the door waits 2 s plus its own 1 s delay";
    // Brings the clock to about 4.65 s, well after the door's start at 3 s, so the slide is over.
    c->StepSeconds(1.7);
    // The part moves against the sign of distanceMove: -1 takes it from y 0 up to 1. The gate of
    // the door button follows the same rule.
    EXPECT_NEAR(door.localPosition().y, 1, 1e-3f) << "then slides by its distance";
}

TEST_F(Kinds, TheCandyRewardPutsThePlayerOnTheLandingSpot) {
    Load(kMachine);
    // Calls the reward directly, as no advert is played here. The machine stands at the origin, so
    // the landing spot's local position is also its world position.
    c->Get<Candy>("Machine")->RewardsAll();
    EXPECT_EQ(c->Find("Player")->transform().position(), Vec3(5, 0, 7));
}

TEST_F(Kinds, PickingACandyLogsItAndSwapsTheSpeedPopups) {
    Load(
        R"(, {"name": "Sweet", "tag": "Items", "components": [{"type": "Candy", "statusItem": "PICK",
          "typeItem": "ITEMNUMBER", "idNumber": 0}]})");
    c->Get<Candy>("Sweet")->PickItemsNumber();
    EXPECT_TRUE(Sent("PICK_UP_CANDY"));
    // The scene starts with the first popup allowed and the second not, so both values have to
    // change for the swap to pass.
    EXPECT_FALSE(map->GetCanShowPop("MAP1_CANDIES_NSPEED"));
    EXPECT_TRUE(map->GetCanShowPop("MAP1_CANDIES_SPEED"));
    EXPECT_FALSE(Active("Sweet")) << "a picked candy hides";
}

// A prison door with its compartment (one wing turning to 90 degrees), and a plain one.
constexpr const char* kDoors = R"(, {"name": "Cell", "tag": "Items", "components": [{"type": "Door",
      "statusItem": "ANIM", "typeDoor": "CANOPENROT", "movePosition": "ROTATIONY", "distanceMove": 90,
      "lstAnimMove": ["Cell/Wing"], "nameSound": "OpenDoor", "m_compartmentDoorAbove": "Cell/Wing/FlapAbove",
      "m_compartmentDoorUnder": "Cell/Wing/FlapUnder"}],
    "children": [{"name": "Wing", "children": [{"name": "FlapAbove", "tag": "Items", "position": [0, 1, 0.1]},
                                              {"name": "FlapUnder", "rotation": [60, 0, 0]}]}]},
  {"name": "Plain", "tag": "Items", "components": [{"type": "Door", "statusItem": "ANIM",
      "typeDoor": "CANOPENROT", "movePosition": "ROTATIONY", "distanceMove": 90, "lstAnimMove": ["Plain/Wing"],
      "m_unlockDoor": true, "nameSound": "OpenDoor"}], "children": [{"name": "Wing"}]})";

TEST_F(Kinds, ALockedPrisonDoorRefusesEveryUseAndStaysSelectable) {
    Load(kDoors);
    auto* cell = c->Get<Door>("Cell");
    // Three uses show that a refusal leaves nothing behind. Each round is silenced first, so the
    // wrong sound has to come from that very use.
    for (int use = 0; use < 3; ++use) {
        Quiet();
        cell->RotationObj();
        EXPECT_TRUE(Heard("Wrong"));
        EXPECT_FALSE(Heard("OpenDoor"));
        EXPECT_EQ(c->Find("Cell")->tag, "Items");
    }
    // An opening door moves its flap within 0.2 s, as the next test shows, so after 0.5 s an
    // unwanted move would be visible.
    c->StepSeconds(0.5);
    EXPECT_EQ(c->Find("Cell/Wing/FlapAbove")->transform().localPosition().z, 0.1f);
}

TEST_F(Kinds, AnUnlockedPrisonDoorOpensItselfAndItsCompartmentOnce) {
    Load(kDoors);
    auto* cell = c->Get<Door>("Cell");
    // The lock is the one difference from the test above; the call on the door is the same.
    cell->SetUnlockDoor(true);
    cell->RotationObj();
    EXPECT_TRUE(Heard("OpenDoor"));
    EXPECT_EQ(c->Find("Cell")->tag, "Untagged");
    // The flap carries the Items tag in the scene and must lose it with the door, or it could
    // still be selected on an open door.
    EXPECT_EQ(c->Find("Cell/Wing/FlapAbove")->tag, "Untagged");
    c->StepSeconds(0.2);
    EXPECT_NEAR(c->Find("Cell/Wing/FlapAbove")->transform().localPosition().z, -0.048f, 1e-4f);
    // The lower flap starts turned by 60 degrees and ends at no rotation. The angle between the
    // two rotations is compared, as a quaternion and its negative stand for the same one.
    EXPECT_LT(engine::math::Angle(c->Find("Cell/Wing/FlapUnder")->transform().localRotation(),
                                  engine::math::Identity()),
              1e-3f);
}

// This door is unlocked in the scene, so the lock cannot be what stops it. What it lacks are the
// two compartment parts, and their absence ends the use before any sound.
TEST_F(Kinds, ADoorWithoutACompartmentIgnoresEveryUseSilently) {
    Load(kDoors);
    c->Get<Door>("Plain")->RotationObj();
    EXPECT_FALSE(Heard("Wrong"));
    EXPECT_FALSE(Heard("OpenDoor"));
    EXPECT_EQ(c->Find("Plain")->tag, "Items");
}

// A door button (its face is the renderer's second material), the door part it slides,
// and the point the drone flies to. `lists` fills its popup lists.
std::string Button(const std::string& lists) {
    // `lists` lands inside the ButtonDoor component, behind its last field, so it is either empty
    // or starts with a comma. The drone's point is local to the button: (0, 2, 10) plus (0, 0, -1)
    // gives the world position (0, 2, 9) used below.
    return R"(, {"name": "Btn", "tag": "Items", "position": [0, 2, 10], "components": [
      {"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Cube", "materials": [{}, {}]},
      {"type": "ButtonDoor", "statusItem": "RELEASE", "typeItem": "ITEMNOTNUMBER", "m_boxCollider": "Btn",
       "lstAnimMove": ["Gate"], "movePosition": "MOVEY", "distanceMove": -2, "textureGreen": "button_green",
       "m_nameSoundBtn": "ClickButton3D", "m_nameSoundOpenDoor": "OpenDoor", "m_posDroneMoveActiveDoor": "Btn/DronePoint")" +
           lists + R"(}], "children": [{"name": "DronePoint", "position": [0, 0, -1]}]},
   {"name": "Gate", "position": [0, 1, 12]})";
}

TEST_F(Kinds, AButtonWithEmptyPopupListsLeavesThePopupsAlone) {
    Load(Button(""));
    gc->ChangeDrone(); // piloting: the press opens at once
    c->Get<ButtonDoor>("Btn")->ReleaseItemNotNumber();
    // Both values are the ones the scene starts with: the first popup is allowed there and the
    // second is not.
    EXPECT_TRUE(map->GetCanShowPop("MAP1_THE_BUTTON"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_GLOW"));
    EXPECT_TRUE(Heard("ClickButton3D"));
}

TEST_F(Kinds, APressWhilePilotingOpensAtOnceWithoutAFlight) {
    Load(Button(
        R"(, "m_lstNamePopStart": ["MAP1_THE_GLOW"], "m_lstNamePopStop": ["MAP1_THE_BUTTON"])"));
    // Switches from walking to piloting. On foot the same press would send the drone to the button
    // first.
    gc->ChangeDrone();
    auto* button = c->Get<ButtonDoor>("Btn");
    button->ReleaseItemNotNumber();
    EXPECT_TRUE(Heard("ClickButton3D"));
    EXPECT_TRUE(map->GetCanShowPop("MAP1_THE_GLOW"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_BUTTON"));
    EXPECT_FALSE(button->m_boxCollider->enabled()) << "it cannot be selected again";
    EXPECT_EQ(c->Get<engine::MeshRenderer>("Btn")->materials()[1].mainTexture.name, "button_green");
    // Twice the time a flight to the button needs, so a drone that had been sent would be
    // somewhere else by now.
    c->StepSeconds(1);
    EXPECT_EQ(DronePos(), Vec3(0, 3, 0)) << "no flight";
    // The first click is silenced, so a sound after the second press could come only from that
    // press.
    Quiet();
    c->StepSeconds(0.3);
    button->ReleaseItemNotNumber();
    EXPECT_FALSE(Heard("ClickButton3D")) << "a spent button does nothing";
}

TEST_F(Kinds, ABrokenDroneRefusesToPressAButton) {
    Load(Button(""));
    // Sets the broken state directly. The player is on foot here, so the press would otherwise
    // start a flight.
    c->Get<DroneMovement>("Drone")->m_checkDroneBroken = true;
    auto* button = c->Get<ButtonDoor>("Btn");
    button->ReleaseItemNotNumber();
    EXPECT_TRUE(Heard("Wrong"));
    // A refused press must not use the button up: its collider stays on and it can be tried again.
    EXPECT_TRUE(button->m_boxCollider->enabled());
    c->StepSeconds(1);
    EXPECT_FALSE(Heard("ClickButton3D"));
    EXPECT_EQ(DronePos(), Vec3(0, 3, 0));
}

TEST_F(Kinds, OnFootTheDroneFliesToTheButtonGrowingAndShrinkingOnTheSecondMap) {
    // One row per map: the drone's size during the flight and after it, and where it ends up.
    struct Case {
        int level;
        Vec3 flightScale, afterScale;
        Vec3 after; // where the drone is once the button is pressed
    };
    // On the second map it returns to hovering 4.8 over the player (at the origin).
    const Case cases[] = {{1, Vec3(10), Vec3(4), {0, 4.8f, 0}}, {0, Vec3(4), Vec3(4), {0, 2, 9}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << k.level);
        // Set before Load, so the scene already starts on the map under test.
        PrefsSave::LEVEL_CONTINUE_GAME = k.level;
        Load(Button(""));
        auto* drone = c->Get<DroneMovement>("Drone");
        c->Find("Canvas/BtnDrone")->SetActive(true);
        auto* button = c->Get<ButtonDoor>("Btn");
        button->ReleaseItemNotNumber();
        // Checked without a step in between: the new size applies from the press itself. On level
        // 1 it goes from 4 to 10, on level 0 it stays at 4.
        EXPECT_EQ(DroneScale(), k.flightScale);
        EXPECT_EQ(drone->GetFollowPlayer(), k.level == 1)
            << "released from the hover for the flight";
        // The test switched this button on beforehand, so finding it off shows that the flight
        // hides it. It comes back once the door button is pressed.
        EXPECT_FALSE(Active("Canvas/BtnDrone"));
        EXPECT_FALSE(button->m_boxCollider->enabled()) << "spent from the first press";
        // A second press during the flight: the door must not open twice as far.
        c->StepSeconds(0.25);
        button->ReleaseItemNotNumber();
        EXPECT_FALSE(Heard("ClickButton3D")) << "not pressed before the drone arrives";
        // From its place in the scene, (0, 3, 0), the button's point is about 9.06 away, so less
        // than 5 means a good part of the way is done.
        EXPECT_LT(glm::distance(DronePos(), Vec3(0, 2, 9)), 5) << "on its way to the button";
        // About 0.55 s after the press the flight is over, the button is pressed and, on level 1,
        // the drone is already back above the player.
        c->StepSeconds(0.3);
        EXPECT_NEAR(glm::distance(DronePos(), k.after), 0, 1e-3f);
        EXPECT_TRUE(Heard("ClickButton3D"));
        EXPECT_TRUE(Active("Canvas/BtnDrone"));
        EXPECT_EQ(DroneScale(), k.afterScale);
        EXPECT_FALSE(drone->GetFollowPlayer());
        Quiet();
        c->StepSeconds(3);
        EXPECT_FALSE(Heard("ClickButton3D")) << "pressed once";
        // The gate starts at y 1 and distanceMove is -2, which raises it to 3. A second opening
        // would have taken it to 5.
        EXPECT_NEAR(c->Find("Gate")->transform().position().y, 3, 1e-3f) << "the gate slid once";
        // Puts the saved level back, so that it does not stay behind in the static after the last
        // round.
        PrefsSave::LEVEL_CONTINUE_GAME = 0;
    }
}

// A catch while a door's opening is under way switches the map off (here the item's own
// object): the candy machine's 2 s wait, or the drone's flight to a button pressed on
// foot, cannot finish then. The revive brings the map back and the door opens, once.
TEST_F(Kinds, ADoorUnderWayWhenTheMapGoesOffOpensOnceWhenItComesBack) {
    for (const bool machine : {true, false}) {
        SCOPED_TRACE(machine ? "candy machine" : "button on foot");
        Load(machine ? std::string(kMachine) : Button(""));
        const char* item = machine ? "Machine" : "Btn";
        engine::Transform& door = c->Find(machine ? "Machine/Door" : "Gate")->transform();
        // The starting height differs, 0 for the machine's door and 1 for the gate, so the results
        // are measured from it.
        const float shut = door.localPosition().y;
        if (machine) {
            map->PickItem(0);
            c->Get<Candy>("Machine")->ReleaseItemNumber();
        } else {
            c->Get<ButtonDoor>("Btn")->ReleaseItemNotNumber();
        }
        // Early enough for both cases: the machine is still in its 2 s wait and the drone has not
        // reached the button.
        c->StepSeconds(0.2);
        c->Find(item)->SetActive(false);
        // Long enough for either opening to have finished if it had kept running while the item
        // was off.
        c->StepSeconds(4);
        EXPECT_EQ(door.localPosition().y, shut) << "nothing moves while the map is off";
        c->Find(item)->SetActive(true);
        // Leaves room for a whole opening counted from the moment the item comes back; the machine
        // needs less than 4.65 s.
        c->StepSeconds(6);
        EXPECT_NEAR(door.localPosition().y, shut + (machine ? 1.0f : 2.0f), 1e-3f)
            << "opened once when the map came back";
        // A second switch must find nothing left to do. An opening that was still remembered as
        // pending would move the door by its distance again.
        c->Find(item)->SetActive(false);
        c->Find(item)->SetActive(true);
        c->StepSeconds(6);
        EXPECT_NEAR(door.localPosition().y, shut + (machine ? 1.0f : 2.0f), 1e-3f)
            << "and not again";
    }
}

TEST_F(Kinds, TheFirstBatteryOnlyCountsTheSecondBringsTheDrone) {
    Load(
        R"(, {"name": "B1", "tag": "Items", "components": [{"type": "BatteriesOfRemote", "statusItem": "PICK", "typeItem": "ITEMNOTNUMBER"}]},
              {"name": "B2", "tag": "Items", "components": [{"type": "BatteriesOfRemote", "statusItem": "PICK", "typeItem": "ITEMNOTNUMBER"}]})");
    // The two batteries are separate objects and know nothing of each other. They share the saved
    // count, and the one that brings it to 2 brings the drone.
    c->Get<BatteriesOfRemote>("B1")->PickItemNotNumber();
    EXPECT_EQ(PrefsSave::SAVE_PICK_BATTERIES, 1);
    EXPECT_FALSE(Active("B1"));
    EXPECT_FALSE(Active("Canvas/BtnDrone"));
    EXPECT_FALSE(Active("Canvas/HintDrone"));
    c->Get<BatteriesOfRemote>("B2")->PickItemNotNumber();
    EXPECT_EQ(PrefsSave::SAVE_PICK_BATTERIES, 2);
    EXPECT_TRUE(Active("Canvas/BtnDrone"));
    EXPECT_TRUE(Active("Canvas/BtnTeleport"));
    EXPECT_TRUE(Active("Canvas/HintDrone"));
}

// Two objects are called Remote: this one lies in the scene at the path "Remote", while
// "Player/Remote" is the one in the hand.
constexpr const char* kRemote =
    R"(, {"name": "Remote", "tag": "ItemsTutorial", "components": [{"type": "RemoteControl",
      "statusItem": "PICK", "typeItem": "ITEMTUTORIALS", "m_camLookRemote": "CloseUp",
      "m_lstSetActiveConditionFalse": ["Remote/OnTable"]}], "children": [{"name": "OnTable"}]},
  {"name": "CloseUp", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Controls", "active": true})";

TEST_F(Kinds, TheRemotesCloseUpRunsOncePerPickAndItsPickHandsTheViewBack) {
    Load(kRemote);
    auto* remote = c->Get<RemoteControl>("Remote");
    auto* hud = c->Get<GamePlayUI>("Canvas/GamePlay");
    // Makes Controls the one element in the HUD's list, so the check below shows whether the
    // close-up hides what is listed there.
    hud->m_uIGame = {c->Find("Controls")};
    int handOvers = 0;
    // Aiming at the remote repeats this call step after step, and the close-up must start on the
    // first and not start over on the others.
    for (int step = 0; step < 5; ++step) {
        const bool before = remote->m_closeUp;
        remote->ActiveCamRemoteControl(false);
        // Counts changes in either direction, so a close-up that flickered off and on would give
        // more than one.
        handOvers += remote->m_closeUp != before;
        c->Step();
    }
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(Active("CloseUp"));
    EXPECT_FALSE(gc->GetCamPlayerActive());
    EXPECT_TRUE(Active("Controls")) << "the pick button that leaves the close-up stays";

    // The hint also freezes the look, as the checks below show. The pick therefore has two things
    // to undo: the hint and the frozen look.
    GamePlaySpeech::Of()->ActiveToturialUse(true);
    EXPECT_TRUE(Active("Canvas/HintUse"));
    EXPECT_TRUE(c->Get<SetCamPlayer>("Player")->m_stopRotCam);
    remote->PickItemNotNumber();
    EXPECT_EQ(PrefsSave::SAVE_PICK_REMOTECONTROL, 1);
    EXPECT_TRUE(Active("Player/Remote")) << "in the hand";
    EXPECT_FALSE(Active("Canvas/HintUse"));
    EXPECT_FALSE(c->Get<SetCamPlayer>("Player")->m_stopRotCam);
    EXPECT_FALSE(Active("Remote/OnTable")) << "its lists switched";
    EXPECT_FALSE(Active("CloseUp"));
    EXPECT_TRUE(gc->GetCamPlayerActive());
}

// The drone taken while the close-up frames the remote (the batteries alone brought it):
// the close-up is over, and back on foot the player is free: the aim still on the remote
// does not bring it back until it leaves and meets the remote anew. The hand holds no
// remote that was never picked.
TEST_F(Kinds, TheDroneEndsTheRemotesCloseUpAndBackOnFootTheHandIsEmpty) {
    // No remote has been picked, as SetUp cleared that value, and this is what keeps the hand
    // empty at the end.
    Load(kRemote);
    auto* remote = c->Get<RemoteControl>("Remote");
    remote->ActiveCamRemoteControl(false);
    c->Step();
    ASSERT_TRUE(remote->m_closeUp);
    gc->ChangeDrone();
    // The close-up is expected to end by itself within two steps, with no further call on the
    // remote.
    c->Step(2);
    EXPECT_FALSE(remote->m_closeUp);
    EXPECT_FALSE(Active("CloseUp"));
    gc->ChangeDrone();
    c->Step();
    EXPECT_FALSE(Active("Player/Remote")) << "never picked";
    // The calls follow each other one fixed step apart, which counts as one unbroken aim, so the
    // close-up stays closed through all ten.
    for (int step = 0; step < 10; ++step) {
        remote->ActiveCamRemoteControl(false); // the aim rests on the remote
        c->StepSeconds(engine::Time::fixedDeltaTime());
    }
    EXPECT_FALSE(remote->m_closeUp) << "the player may walk away";
    // Half a second without a call counts as the aim having left the remote. The next call is then
    // a new meeting and opens the close-up at once.
    c->StepSeconds(0.5); // the aim elsewhere
    remote->ActiveCamRemoteControl(false);
    EXPECT_TRUE(remote->m_closeUp) << "met anew";
}

TEST_F(Kinds, ARemoteTakenBeforeStaysHidden) {
    // Has to come before Load, since the remote decides as the scene starts whether to show
    // itself.
    PrefsSave::SAVE_PICK_REMOTECONTROL = 1;
    Load(kRemote);
    EXPECT_FALSE(Active("Remote"));
}

TEST_F(Kinds, AKeyGlowsFromTheStartAndHidesWhenPicked) {
    Load(R"(, {"name": "Key", "tag": "Items", "components": [{"type": "Outline"}, {"type": "Key",
          "statusItem": "PICK", "typeItem": "ITEMNUMBER", "idNumber": 0, "m_highlightEffect": "Key"}]})");
    auto* key = c->Get<Key>("Key");
    // The handle is set without any use of the key, so the glow starts with the scene and does not
    // wait for the player's aim.
    EXPECT_TRUE(key->m_corHightEffect) << "its glow routine runs";
    key->PickItemsNumber();
    EXPECT_FALSE(Active("Key"));
}

} // namespace
} // namespace game::testing
