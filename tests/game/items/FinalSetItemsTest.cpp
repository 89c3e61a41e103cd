// The final set's items: the wheel and its chain of buttons, the slides, the stick.
#include <gtest/gtest.h>

#include "../player/PlayerRig.h"
#include "engine/anim/Path.h"
#include "engine/anim/PathMover.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/creatures/BoxCollierPlayerKangaroo.h"
#include "game/items/Slide.h"
#include "game/items/SteeringWheel.h"
#include "game/items/StickKangaru.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

// The player rig with its slide mover, the managers the items ask, a map holding the
// puzzle (wheel, two buttons, the glass on the second), two slides, the stick and the
// kangaroo's catch volume with its attack camera.
constexpr const char* kFinalSet = R"(,
  {"name": "Managers", "components": [{"type": "ManagerAds", "checkNotShowAds": false, "timeShowAds": 10},
                                      {"type": "GameManager", "mapMax": 2}]},
  {"name": "Screens", "components": [{"type": "UIManager", "loseUI": "Screens/Lose", "winFullChapterUI": "Screens/Chapter"}],
   "children": [{"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]},
                {"name": "Chapter", "active": false, "components": [{"type": "WinFullChapterUI", "menuUI": "WinFullChapterUI"}]}]},
  {"name": "Map", "components": [{"type": "MapController", "itemsInMaps": [{"name": "Cassette"}, {"name": "Stick"}]}], "children": [
    {"name": "WheelCam", "active": false},
    {"name": "Wheel", "tag": "Items", "components": [{"type": "MeshRenderer"},
       {"type": "SteeringWheel", "m_btnSteeringWheelFirst": "Map/Btn1", "m_cam": "Map/WheelCam", "m_steeringWheel": "Map/Wheel"}]},
    {"name": "Btn1", "tag": "Untagged", "components": [{"type": "MeshRenderer"},
       {"type": "SteeringWheel", "m_buttonCircle": true, "m_btnSteeringWheelFirst": "Map/Btn1", "m_buttonsCircle": "Map/Btn2",
        "m_steeringWheel": "Map/Wheel", "textureBlack": "button_black", "textureRed": "button_red", "textureGreen": "button_green"}]},
    {"name": "Btn2", "tag": "Untagged", "components": [{"type": "MeshRenderer"},
       {"type": "SteeringWheel", "m_buttonCircle": true, "m_btnSteeringWheelFirst": "Map/Btn1", "m_glasses": "Map/Glass",
        "m_steeringWheel": "Map/Wheel", "textureBlack": "button_black", "textureRed": "button_red", "textureGreen": "button_green"}]},
    {"name": "Glass"},
    {"name": "Catch", "position": [0, 1, 30], "components": [{"type": "BoxCollierPlayerKangaroo", "m_cam": "Map/Catch/AttackCam"}],
     "children": [{"name": "AttackCam", "active": false, "components": [{"type": "CameraShake", "shake": "Map/Catch/AttackCam"}]}]},
    {"name": "SlidePath", "components": [{"type": "Path", "kind": "Linear", "points": [[-10, 0.1, 0], [-10, 0.1, 4]]}]},
    {"name": "Slide", "tag": "Items", "position": [6, 1, 0], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "Slide", "m_pathPlayer": "Map/SlidePath", "m_boxCollierPlayerKangaroo": "Map/Catch", "m_speedLine": 4}]},
    {"name": "LastSlide", "tag": "Items", "position": [-6, 1, 0], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "Slide", "m_pathPlayer": "Map/SlidePath", "m_boxCollierPlayerKangaroo": "Map/Catch", "m_speedLine": 4,
        "m_slideEndGame": true}]},
    {"name": "Stick", "tag": "Items", "position": [0, 1, 12], "components": [{"type": "MeshRenderer"},
       {"type": "StickKangaru", "typeItem": "ITEMNUMBER", "statusItem": "PICK", "idNumber": 1, "distanceMove": 2, "timeMove": 1,
        "m_lstDoorSlide": ["Map/P0", "Map/P1", "Map/P2"]}]},
    {"name": "P0", "position": [0, 0, 5]}, {"name": "P1", "position": [1, 0, 5]}, {"name": "P2", "position": [2, 0, 5]}]})";

// Edits the rig's JSON as text before it is parsed, so the shared player scene gains a path mover
// without having one for every other test. Each insertion goes in front of its anchor, at the
// anchor's first occurrence.
std::string WithSlideMover(std::string scene) {
    // The assertion sits in this lambda because a fatal gtest assertion needs a function returning
    // void. When an anchor is missing it leaves the lambda alone: the failure is recorded with the
    // anchor's text and the scene goes on without that insertion.
    auto put = [&](const std::string& at, const std::string& what) {
        const size_t i = scene.find(at);
        ASSERT_NE(i, std::string::npos) << at;
        scene.insert(i, what);
    };
    put(R"({"type": "SetCamPlayer")", R"({"type": "PathMover"}, )");
    // The closing brace is part of the anchor, so it matches a component whose last field is
    // m_speed with the value 5. Moving that field or changing its value in the rig's scene breaks
    // the match.
    put(R"("m_speed": 5})", R"("m_slideMover": "Player", )");
    return scene;
}

class FinalSetItems : public PlayerRig {
protected:
    // Tests that loop over cases call this again to get a fresh scene for each round, so
    // everything a test relies on has to be set here and not in a constructor.
    void SetUp() override {
        PlayerRig::SetUp();
        c = std::make_unique<engine::testing::SceneTestContext>();
        engine::InputFeed::SetScreenSize({1920, 1080});
        ASSERT_TRUE(c->Load(WithSlideMover(PlayerScene(kFinalSet)), "InGame"));
        // Thirty steps of 1/60 s let half a second pass, so the components have started and run
        // before a test touches them.
        c->Step(30);
        movement = c->Get<PlayerMovement>("Player");
        ASSERT_TRUE(movement);
        // The controller is reached through a static, while the map belongs to the scene just
        // loaded. The link has to be made again on every SetUp, or the items would ask the map of
        // an earlier scene.
        GameController::ins->mapController = c->Get<MapController>("Map");
        wheel = c->Get<SteeringWheel>("Map/Wheel");
        btn1 = c->Get<SteeringWheel>("Map/Btn1");
        btn2 = c->Get<SteeringWheel>("Map/Btn2");
        catcher = c->Get<BoxCollierPlayerKangaroo>("Map/Catch");
        ads = c->Get<ManagerAds>("Managers");
        // A fatal failure here keeps gtest from running the test body, which uses these pointers
        // without checking them.
        ASSERT_TRUE(wheel && btn1 && btn2 && catcher && ads);
    }
    // Reads the first material, the one the scene's buttons are expected to recolour.
    static std::string Texture(Items* item) {
        return item->GetComponent<engine::MeshRenderer>()->materials()[0].mainTexture.name;
    }
    // Takes the parents into account: an object that is on below a switched-off parent counts as
    // inactive.
    bool Active(const char* path) const { return c->Find(path)->activeInHierarchy(); }
    float WheelYaw() const { return c->Find("Map/Wheel")->transform().localEulerAngles().y; }
    // Without a UIManager the answer is None, the same as when no screen is up.
    MenuUI Shown() const { return UIManager::ins ? UIManager::ins->shown() : MenuUI::None; }

    // Borrowed from the scene held by c. Loading another scene makes them stale, and SetUp fetches
    // them anew.
    SteeringWheel* wheel = nullptr;
    SteeringWheel* btn1 = nullptr;
    SteeringWheel* btn2 = nullptr;
    BoxCollierPlayerKangaroo* catcher = nullptr;
    ManagerAds* ads = nullptr;
};

// Follows one use of the wheel over time: the shot starts at once, the first button is armed at
// 0.5 s and the shot ends at 4 s.
TEST_F(FinalSetItems, UsingTheWheelPlaysItsShotAndArmsTheFirstButtonHalfASecondIn) {
    wheel->ReleaseItemNotNumber();
    c->Step(1);
    EXPECT_EQ(wheel->gameObject().tag, "Untagged");
    EXPECT_TRUE(Active("Map/WheelCam"));
    struct Moment {
        double at; // seconds after the use
        bool armed, shotOn;
    };
    // The samples stand 0.05 s before and after each of the two changes, so a delay that drifts by
    // more than that fails on one side.
    const Moment moments[] = {
        {0.45, false, true}, {0.55, true, true}, {3.95, true, true}, {4.05, true, false}};
    // The single step above has already used one frame. Counting it makes the first advance 0.45 -
    // 0.0167 = 0.433 s and keeps the later moments measured from the use itself.
    double now = 1.0 / 60;
    for (const Moment& m : moments) {
        c->StepSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(btn1->gameObject().tag, m.armed ? "Items" : "Untagged") << m.at;
        EXPECT_EQ(Texture(btn1), m.armed ? "button_red" : "") << m.at;
        EXPECT_EQ(Active("Map/WheelCam"), m.shotOn) << m.at;
    }
    EXPECT_TRUE(wheel->m_clickSteeringWheelFirst);
    EXPECT_EQ(btn2->gameObject().tag, "Untagged") << "only the first button is armed";
}

TEST_F(FinalSetItems, EachButtonSpinsTheWheelAndArmsTheNextThreeSecondsLaterTheLastOpensTheGlass) {
    // Stands in for the wheel's arming, so the chain can be tested from the first button without
    // playing the shot.
    btn1->gameObject().tag = "Items";
    btn1->ReleaseItemNotNumber();
    c->Step(1);
    EXPECT_EQ(btn1->gameObject().tag, "Untagged");
    EXPECT_EQ(Texture(btn1), "button_green");
    EXPECT_FALSE(Active("Map/WheelCam")) << "a button plays no shot";
    // With the step before it this makes about 2.92 s, just short of the three seconds. The next
    // 0.2 s goes to about 3.12 s, just past them.
    c->StepSeconds(2.9);
    EXPECT_EQ(btn2->gameObject().tag, "Untagged");
    c->StepSeconds(0.2);
    EXPECT_EQ(btn2->gameObject().tag, "Items");
    EXPECT_EQ(Texture(btn2), "button_red");
    EXPECT_NEAR(WheelYaw(), 90, 0.5);

    // Starts the countdown so that there is something to stop. The assertion two lines on proves
    // it was above zero, otherwise the zero expected after the press would show nothing.
    ads->CheckShowAdsAuto();
    c->Step(1);
    ASSERT_GT(ads->timeShowAdsInGame, 0);
    btn2->ReleaseItemNotNumber();
    c->Step(1);
    EXPECT_TRUE(btn1->m_openGlass) << "the flag lives on the first button";
    // Neither the second button nor the wheel holds the answer itself: both are linked to Map/Btn1
    // in the scene, and asking them must give what that button's flag says.
    EXPECT_TRUE(btn2->GlassOpen() && wheel->GlassOpen());
    EXPECT_EQ(ads->timeShowAdsInGame, 0) << "the reward countdown stops at the press";
    // The glass turns 100 degrees in 3 s, so about 1.5 s finds it near 50. The wide tolerance
    // covers the extra step already taken; the next 1.6 s passes the end of the turn.
    c->StepSeconds(1.5);
    EXPECT_NEAR(c->Find("Map/Glass")->transform().localEulerAngles().y, 50, 1.5);
    c->StepSeconds(1.6);
    EXPECT_NEAR(c->Find("Map/Glass")->transform().localEulerAngles().y, 100, 0.5);
}

TEST_F(FinalSetItems, SwitchingThePuzzleOffAndOnResetsItOnlyBeforeTheGlassOpens) {
    for (const bool glassOpen : {false, true}) {
        SCOPED_TRACE(glassOpen ? "after the glass" : "before the glass");
        SetUp();
        wheel->ReleaseItemNotNumber();
        // Five seconds cover both the arming at 0.5 s and the end of the shot at 4 s, so nothing
        // of the wheel's sequence is still pending when the map is switched.
        c->StepSeconds(5);
        ASSERT_EQ(btn1->gameObject().tag, "Items");
        // Sets the flag directly instead of pressing both buttons, so the two rounds differ in
        // this one value.
        btn1->m_openGlass = glassOpen;
        // Brings the countdown to zero first. A 10 afterwards, the scene's timeShowAds, can then
        // come from nothing but a restart.
        ads->StopCheckShowAdsAuto();
        // Switching the map's root reaches the wheel and both buttons together, since all three
        // are its children.
        c->Find("Map")->SetActive(false);
        c->Find("Map")->SetActive(true);
        c->Step(1);
        EXPECT_EQ(wheel->gameObject().tag, glassOpen ? "Untagged" : "Items");
        EXPECT_EQ(btn1->gameObject().tag, glassOpen ? "Items" : "Untagged");
        EXPECT_EQ(Texture(btn1), glassOpen ? "button_red" : "button_black");
        EXPECT_EQ(ads->timeShowAdsInGame, glassOpen ? 0 : 10)
            << "the countdown restarts only before";
    }
}

TEST_F(FinalSetItems, ASlideUsedOrEnteredRidesTheSamePathAndMakesThePlayerSafe) {
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered on foot" : "used with the pick button");
        SetUp();
        Slide* slide = c->Get<Slide>("Map/Slide");
        if (entered) {
            // The slide's trigger is a 2 m box around (6, 1, 0), so it spans x 5 to 7 and y 0 to
            // 2, and this spot lies inside it.
            Body().SetPosition({6, 0.1f, 0});
            c->Step(3);
        } else {
            slide->ReleaseItemNotNumber();
            c->Step(1);
        }
        EXPECT_EQ(slide->gameObject().tag, "Untagged");
        // Read the flag by its effect and not by its name: true means the player is out of the
        // kangaroo's reach.
        EXPECT_TRUE(catcher->GetCanAttackPlayer()) << "the kangaroo no longer catches";
        auto* mover = c->Get<engine::PathMover>("Player");
        EXPECT_TRUE(mover->isMoving());
        // The slide stands at x 6 and its path runs at x -10, so this x can come only from the
        // path and not from where the player was.
        EXPECT_NEAR(Body().position().x, -10, 1e-3) << "on the slide's path";
        auto* look = c->Get<SetCamPlayer>("Player");
        EXPECT_TRUE(look->m_stopRotCam) << "the look is frozen for the ride";
        c->StepSeconds(1.2);
        EXPECT_FALSE(mover->isMoving()) << "4 m at 4 m/s";
        EXPECT_FALSE(look->m_stopRotCam) << "and given back at its end";
        EXPECT_NEAR(Body().position().z, 4, 1e-3);
        EXPECT_EQ(Shown(), MenuUI::None) << "only the last slide ends the map";
    }
}

TEST_F(FinalSetItems, ACaughtPlayerIsRefusedBySlidesWithoutAWord) {
    // The active attack camera is the sign of a catch under way, so no catch has to be played out
    // here.
    c->Find("Map/Catch/AttackCam")->SetActive(true);
    Slide* slide = c->Get<Slide>("Map/Slide");
    slide->ReleaseItemNotNumber();
    c->Step(1);
    EXPECT_EQ(slide->gameObject().tag, "Items");
    EXPECT_FALSE(catcher->GetCanAttackPlayer());
    EXPECT_FALSE(c->Get<engine::PathMover>("Player")->isMoving());
    EXPECT_FALSE(engine::Log::Contains("slide"));
}

TEST_F(FinalSetItems, TheLastSlideEndsTheChapterWhenItsRideEnds) {
    PrefsSave::SAVE_LEVEL_GAME = 1;
    c->Get<Slide>("Map/LastSlide")->ReleaseItemNotNumber();
    // The ride lasts 1 s, 4 m at 4 m/s. This stops at 0.8 s, and the next 0.4 s carries it past
    // the end.
    c->StepSeconds(0.8);
    EXPECT_EQ(Shown(), MenuUI::None) << "still riding";
    c->StepSeconds(0.4);
    EXPECT_EQ(Shown(), MenuUI::WinFullChapterUI);
}

TEST_F(FinalSetItems, ARideWhosePathIsUnloadedStopsAndEndsNothing) {
    PrefsSave::SAVE_LEVEL_GAME = 1;
    c->Get<Slide>("Map/LastSlide")->ReleaseItemNotNumber();
    c->StepSeconds(0.5);
    const engine::Vec3 at = Body().position();
    // Removes the path about halfway through the ride, while the mover is still following it.
    engine::Destroy(c->Find("Map/SlidePath"));
    // Much longer than the half second that was left, so a ride that went on by itself would have
    // finished and shown the chapter screen.
    c->StepSeconds(2);
    EXPECT_FALSE(c->Get<engine::PathMover>("Player")->isMoving());
    EXPECT_NEAR(glm::distance(Body().position(), at), 0, 0.1f) << "left where the path went";
    EXPECT_EQ(Shown(), MenuUI::None);
}

TEST_F(FinalSetItems, TheStickPartsItsPanelsEvenForwardOddBackAndIsSpent) {
    auto* stick = c->Get<StickKangaru>("Map/Stick");
    stick->PickItemsNumber();
    c->StepSeconds(0.5);
    // P0 goes from z 5 to z 7 in one second, so at half that time it is near 6.
    EXPECT_NEAR(c->Find("Map/P0")->transform().localPosition().z, 6, 0.05) << "halfway";
    c->StepSeconds(0.6);
    // The panels start at z 5 and distanceMove is 2: the even ones end at 5 + 2 = 7, the odd one
    // at 5 - 2 = 3.
    const float expected[] = {7, 3, 7};
    for (int i = 0; i < 3; ++i) {
        const engine::Transform& panel = c->Find("Map/P" + std::to_string(i))->transform();
        EXPECT_NEAR(panel.localPosition().z, expected[i], 1e-4) << "panel " << i;
        EXPECT_NEAR(panel.localPosition().x, i, 1e-4) << "only z moves";
    }
    EXPECT_EQ(stick->gameObject().tag, "Untagged");
    // The stick is hidden through its renderer while its object stays on, unlike a picked candy,
    // whose object is switched off.
    EXPECT_TRUE(stick->gameObject().activeSelf());
    EXPECT_FALSE(stick->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(c->Get<MapController>("Map")->NumberCurrentItems(1), 1);
}

} // namespace
} // namespace game::testing
