/*
 * Plays the scripted camera shots of a trigger volume in a small stage built from JSON and checks
 * what they switch on the way. A test picks the shot kind on the volume, calls ChangeCam in place
 * of the player's entry, then steps simulated time to just before and just after a moment of
 * interest. The results are read from the world itself: active objects, transforms, the menu
 * screen, popup flags and sent analytics events. Preferences and the time scale outlive a stage,
 * so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../creatures/StageRig.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/sdk/Analytics.h"
#include "game/creatures/BrumselInfantsControlContainer.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/level/LightEffects.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/BoxRotationCamera.h"
#include "game/player/RotationCamColliderBox.h"

namespace game {
namespace {

using engine::Vec3;

// A shot volume with its camera and two tour stops; the popups shot 4 switches.
constexpr const char* kShot = R"(
  {"name": "Shot", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "BoxRotationCamera", "m_cam": "Map1/ShotCam", "m_time": 3,
      "m_lstBlood": ["Map1/Blood"], "m_lstPosMoveCam": [],
      "m_lstObjActiveTrue": ["Map1/Lights"], "m_lstObjActiveFalse": ["Map1/Dark"],
      "m_scrimletOne": "Map1/Creature", "m_posTeleScrimletOne": "Map1/CreatureSpot",
      "m_brumselInfantsControlContainer": "Map1/Infants", "m_animSirGrumbolt": "Map1/Boss"}]},
  {"name": "ShotCam", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Stop1", "position": [4, 2, 0], "rotation": [0, 90, 0]},
  {"name": "Stop2", "position": [8, 2, 4], "rotation": [0, 180, 0]},
  {"name": "Blood", "active": false},
  {"name": "Lights", "active": false}, {"name": "Dark"},
  {"name": "Creature"}, {"name": "CreatureSpot", "position": [3, 0, 7]},
  {"name": "Boss", "active": false, "components": [{"type": "Animator", "states": [{"name": "Idle"}, {"name": "Walk"}],
      "transitions": [{"trigger": "Walk", "to": "Walk"}]}]},
  {"name": "Infants", "components": [{"type": "BrumselInfantsControlContainer"}]},
  {"name": "DarkLights", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
     {"type": "BoxActiveLightOnOff", "m_lstObjActiveTrue": ["Map1/DarkLamp"]}]},
  {"name": "DarkLamp"})";

// Starts with a comma because it is spliced in behind other fields of a JSON object. The two
// darkness popups begin as showable and the other three carry no flag, so a shot that turns popups
// on or off makes a visible difference.
constexpr const char* kPopups =
    R"(, "lstNamePopupMapShow": [{"namePop": "MAP1_THE_DARK_NSPEED", "canShowPop": true},
    {"namePop": "MAP1_THE_DARK_SPEED", "canShowPop": true}, {"namePop": "MAP1_CONTAINERS_NSPEED"},
    {"namePop": "MAP1_CANDIES_NSPEED"}, {"namePop": "TURNING_THE_WHEEL"}])";

class Shots : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // A new world for each case of a table.
    void Fresh() {
        // Destroys the old stage first. Assigning the new one directly would build it while the
        // old one still exists, and the two would overlap.
        stage.reset();
        stage = std::make_unique<testing::Stage>("shots");
        ASSERT_TRUE(stage->Load(kShot, kPopups));
    }
    // Looked up on each call and not kept, since Fresh replaces the world and would leave a stored
    // pointer dangling.
    BoxRotationCamera* shot() { return S().c.Get<BoxRotationCamera>("Map1/Shot"); }
    bool CamOn() { return S().c.Find("Map1/ShotCam")->activeSelf(); }
    bool Sent(const std::string& e) const {
        for (const auto& x : engine::Analytics::Sent())
            if (x == e) return true;
        return false;
    }
    std::unique_ptr<testing::Stage> stage;
    testing::Stage& S() { return *stage; }
};

TEST_F(Shots, ATourComesBackAfterItsFirstWaitItsStopsAndTwoSeconds) {
    struct Case {
        int stops;
        double back; // seconds from the trigger to the way back
    };
    // Without stops, 3 s of first wait and the closing 2 s make 5. Two stops add 8 s, 4 for each,
    // which gives 13.
    for (const Case k : {Case{0, 5}, Case{2, 13}}) {
        SCOPED_TRACE(k.stops);
        Fresh();
        shot()->m_rotationCam = RotationCam::RotCamLookScrimletOne;
        shot()->m_lstPosMoveCam.clear();
        if (k.stops == 2)
            shot()->m_lstPosMoveCam = {&S().c.Find("Map1/Stop1")->transform(),
                                       &S().c.Find("Map1/Stop2")->transform()};
        shot()->ChangeCam();
        EXPECT_TRUE(CamOn());
        EXPECT_FALSE(S().gc->GetCanAttackPlayer()) << "the shot holds the view";
        // Stops 0.1 s before the expected moment; the next step ends 0.1 s after it. The way back
        // is thus pinned to a window of 0.2 s.
        S().c.StepSeconds(k.back - 0.1);
        EXPECT_TRUE(CamOn());
        S().c.StepSeconds(0.2);
        EXPECT_FALSE(CamOn());
        S().c.StepSeconds(1);
        EXPECT_TRUE(S().gc->GetCanAttackPlayer());
        if (k.stops == 2) {
            // The camera object is switched off by now, but its transform keeps the pose in which
            // the tour left it.
            const auto& cam = S().c.Find("Map1/ShotCam")->transform();
            EXPECT_NEAR(glm::distance(cam.localPosition(), Vec3(8, 2, 4)), 0, 1e-3)
                << "at the last stop";
            EXPECT_NEAR(cam.eulerAngles().y, 180, 0.1);
        }
        EXPECT_FALSE(S().c.Get<engine::Collider>("Map1/Shot")->enabled()) << "plays once";
        EXPECT_TRUE(Sent("ROTATE_CAM_LOOK_ROOM_SCRIMLETONE_MAP1"));
    }
}

TEST_F(Shots, TheDeathShotLeavesTheBloodHiddenAndTheMapDarkUnderTheLoseScreen) {
    shot()->m_rotationCam = RotationCam::CamEndOngTruot1MapEnd;
    shot()->ChangeCam();
    EXPECT_TRUE(S().Shows("Map1/Blood"));
    // The lose screen has to come between 2.9 s and 3.4 s after the trigger.
    S().c.StepSeconds(2.9);
    EXPECT_EQ(S().Screen(), MenuUI::GamePlay);
    S().c.StepSeconds(0.5);
    EXPECT_EQ(S().Screen(), MenuUI::LoseUI);
    // Reads the object's own flag, so the blood must have been switched off itself; being under
    // the dark map would not be enough.
    EXPECT_FALSE(S().c.Find("Map1/Blood")->activeSelf());
    EXPECT_FALSE(S().c.Find("Map1")->activeSelf());
}

// The player has more than one collider tagged "Player": each enters the trap, and the
// death shot still runs once a catch (one vibration, one shot, one lose screen). The
// map's reactivation after a revive arms the trap again.
TEST_F(Shots, TheDeathShotRunsOnceForEveryColliderOfThePlayerAndAgainAfterARevive) {
    shot()->m_rotationCam = RotationCam::CamEndOngTruot1MapEnd;
    const auto vibrations = [] {
        return std::count(engine::Log::Lines().begin(), engine::Log::Lines().end(),
                          std::string("vibrate 20 ms"));
    };
    // The log may already hold such lines, so the checks compare against this count and not
    // against zero.
    const auto before = vibrations();
    shot()->ChangeCam();
    shot()->ChangeCam(); // the second collider
    EXPECT_EQ(vibrations() - before, 1);
    S().c.StepSeconds(3.4);
    EXPECT_EQ(S().Screen(), MenuUI::LoseUI);
    EXPECT_EQ(vibrations() - before, 1);
    S().c.Find("Map1")->SetActive(true); // the revive
    shot()->ChangeCam();
    // Three ChangeCam calls, two vibrations: the second call fell into the first catch, the third
    // came after the map was switched on again.
    EXPECT_EQ(vibrations() - before, 2) << "armed again";
}

TEST_F(Shots, TheInfantsLinesStartTwoSecondsAfterTheTriggerEvenWhilePaused) {
    shot()->m_rotationCam = RotationCam::RotCamLookBrumselInfants;
    shot()->ChangeCam();
    // Stopped after the trigger, so the two seconds run entirely while paused. A wait on scaled
    // time would not end, and the first line would stay hidden at 2.1 s.
    engine::Time::SetTimeScale(0);
    S().c.StepSeconds(1.9);
    EXPECT_FALSE(S().Shows("Canvas/GamePlay/Speech/L1"));
    S().c.StepSeconds(0.2);
    EXPECT_TRUE(S().Shows("Canvas/GamePlay/Speech/L1"));
    engine::Time::SetTimeScale(1);
    S().c.StepSeconds(1.1);
    EXPECT_TRUE(S().Shows("Canvas/GamePlay/Speech/L2")) << "the chain goes on";
}

TEST_F(Shots, TheInfantsShotSwitchesItsRoomAndStartsTheContainersWhenTheTourEnds) {
    shot()->m_rotationCam = RotationCam::RotCamLookBrumselInfants;
    auto* room = S().c.Get<BrumselInfantsControlContainer>("Map1/Infants");
    // One container, so each list gets one entry and index 0 exists in all of them. The
    // container's own transform also serves as both ends of its path; the test watches the
    // schedule, not a movement.
    room->m_lstNumberContainer = {0};
    room->m_lstContainer = {&S().c.Find("Map1/Stop1")->transform()};
    room->m_lstPosMoveBack = room->m_lstPosMoveTo = room->m_lstContainer;
    room->m_lstCheckContainerMove = {false};
    room->m_lstAudioContainer = {nullptr};
    shot()->ChangeCam();
    MapController* map = S().gc->mapController.Get();
    // No time has been stepped since ChangeCam, so these switches have to happen inside the call
    // and not at the end of the tour.
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_NSPEED"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_SPEED"));
    EXPECT_TRUE(map->GetCanShowPop("MAP1_CONTAINERS_NSPEED"));
    EXPECT_TRUE(map->GetCanShowPop("MAP1_CANDIES_NSPEED"));
    EXPECT_TRUE(S().Shows("Map1/Lights"));
    EXPECT_FALSE(S().Shows("Map1/Dark"));
    EXPECT_EQ(S().c.Find("Map1/Creature")->transform().position(), Vec3(3, 0, 7));
    EXPECT_TRUE(Sent("ROTATE_CAM_LOOK_ROOM_BRUMSELINFANTS_MAP1"));
    // The scene gives this shot no stops, so the tour ends after 3 + 2 = 5 s; the checks sit at
    // 4.9 s and 5.1 s.
    S().c.StepSeconds(4.9);
    EXPECT_TRUE(room->m_lstContainerJustMoved2.empty()) << "not before the tour ends";
    S().c.StepSeconds(0.2);
    EXPECT_EQ(room->m_lstContainerJustMoved2, std::vector<int>{0}) << "the schedule has started";
}

// The infants' room lights up while the dark room's darkness reward runs: the reward is
// over for good: its end does not switch the dark room's lights back nor offer the
// darkness again, and the volume knows it (a revive does not re-offer it either).
TEST_F(Shots, TheInfantsShotEndsARunningDarknessRewardForGood) {
    shot()->m_rotationCam = RotationCam::RotCamLookBrumselInfants;
    auto* lights = S().c.Get<BoxActiveLightOnOff>("Map1/DarkLights");
    // The scene leaves this link unset, so the other infants tests run the shot without a dark
    // room to end.
    shot()->m_boxActiveLightOnOff = lights;
    lights->OnChangedPopDontFall(); // the darkness reward was watched
    EXPECT_FALSE(S().Shows("Map1/DarkLamp"));
    S().c.StepSeconds(5);
    shot()->ChangeCam();
    MapController* map = S().gc->mapController.Get();
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_NSPEED"));
    // If the end of the reward were still scheduled within this time, it would switch the lamp
    // back on and offer the darkness again.
    S().c.StepSeconds(20);
    EXPECT_FALSE(S().Shows("Map1/DarkLamp")) << "the reward's end did not run";
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_NSPEED"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_SPEED"));
    // True here goes together with both darkness popups being off, so the flag must not be read as
    // an offer that is still open.
    EXPECT_TRUE(lights->GetCanShowPopupDontFall());
}

TEST_F(Shots, TheWheelLookOnTheSecondMapShrinksTheDroneOnlyWhenItIsNotAtThePlayersSide) {
    for (bool following : {false, true}) {
        SCOPED_TRACE(following);
        Fresh();
        // The value counts from 0, so 1 is the second map. It is set after Fresh because the shot
        // reads it when it runs.
        PrefsSave::LEVEL_CONTINUE_GAME = 1;
        S().gc->droneMovement->m_followPlayer = following;
        shot()->m_rotationCam = RotationCam::CamLookStickMapEnd;
        shot()->ChangeCam();
        EXPECT_TRUE(S().gc->mapController->GetCanShowPop("TURNING_THE_WHEEL"));
        S().c.StepSeconds(1);
        EXPECT_EQ(S().c.Find("Drone/Body")->transform().localScale(), Vec3(10))
            << "a hand-over on map 2";
        S().c.StepSeconds(3);
        EXPECT_FALSE(CamOn());
        // Both runs have the drone at 10 after one second. By four seconds the drone that does not
        // follow is down to 4, while the following one keeps its size.
        EXPECT_EQ(S().c.Find("Drone/Body")->transform().localScale(),
                  following ? Vec3(10) : Vec3(4));
    }
    // The preference is static and would otherwise carry the second map into later tests.
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
}

TEST_F(Shots, TheBossShotShowsTheFigureWalkingThenHidesItAndComesBack) {
    shot()->m_rotationCam = RotationCam::CamLookSirGrumboltMoveInGlass;
    shot()->ChangeCam();
    // The figure starts inactive in the scene. It is checked at 0.6 s, again at 4.8 s when the
    // camera is already off, and at 5.4 s when it is hidden and the player can attack again.
    S().c.StepSeconds(0.6);
    ASSERT_TRUE(S().Shows("Map1/Boss"));
    EXPECT_EQ(S().c.Get<engine::Animator>("Map1/Boss")->currentState(), "Walk");
    S().c.StepSeconds(4.2);
    EXPECT_NEAR(S().c.Find("Map1/Boss")->transform().localPosition().z, -0.6, 1e-3);
    EXPECT_FALSE(CamOn());
    S().c.StepSeconds(0.6);
    EXPECT_FALSE(S().Shows("Map1/Boss"));
    EXPECT_TRUE(S().gc->GetCanAttackPlayer());
}

TEST_F(Shots, NoneAndTheSmallLookBoxDoWhatTheyAreAsked) {
    shot()->m_rotationCam = RotationCam::NONE;
    shot()->ChangeCam();
    S().c.Step(2);
    EXPECT_FALSE(CamOn());
    // A shot of kind NONE does not use up the volume: its collider stays on, unlike after a tour.
    EXPECT_TRUE(S().c.Get<engine::Collider>("Map1/Shot")->enabled());

    auto* look = S().c.Find("Map1/Shot")->AddComponent<RotationCamColliderBox>();
    look->m_cam = S().c.Find("Map1/ShotCam");
    int done = 0;
    // The three calls are made in one go and run on their own timers. By 1.1 s the look (0.5 s)
    // and the move (1 s) have reported, so done is 2; the way back, with 2 s and 0.5 s, has
    // reported by 2.6 s.
    look->SetMoveCamLookAround(0.5f, [&] { ++done; });
    EXPECT_TRUE(CamOn());
    look->MoveCam(S().c.Find("Map1/Stop1")->transform(), 1, [&] { ++done; });
    look->MoveBackCam(2, 0.5f, [&] { ++done; });
    S().c.StepSeconds(1.1);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(
        glm::distance(S().c.Find("Map1/ShotCam")->transform().localPosition(), Vec3(4, 2, 0)), 0,
        1e-3);
    S().c.StepSeconds(1.5);
    EXPECT_FALSE(CamOn());
    EXPECT_EQ(done, 3);
}

} // namespace
} // namespace game
