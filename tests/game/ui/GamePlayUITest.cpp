/*
 * Drives the in-game HUD in a JSON scene with a player, a drone, a map and a pause popup, and
 * checks its buttons, item slots, mini-game panels and input handling. Tests set stored
 * preferences or feed raw input, call the HUD or step a frame, then read the resulting object
 * flags, positions, popup or cursor state. Preferences, key bindings, input and the time scale are
 * reached through static members, so tests set the values they depend on. Fed input takes effect
 * on the next step, so each press is followed by one.
 */
#include "game/ui/GamePlayUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AppState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/drone/SetCamDrone.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/Controls.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The HUD with its controls, two drone buttons, three slots and two mini-game panels;
// a player, a drone and a map with two teleport points.
constexpr const char* kHud = R"({"objects": [
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map", "playerController": "Player",
      "droneMovement": "Drone", "droneController": "Drone", "setCamDrone": "Drone"}]},
  {"name": "Player", "components": [{"type": "PlayerController"}]},
  {"name": "Drone", "components": [{"type": "DroneMovement"}, {"type": "DroneController"},
                                   {"type": "SetCamDrone", "m_camTarget": "Drone/Look"}],
   "children": [{"name": "Look"}]},
  {"name": "Map", "components": [{"type": "MapController", "itemsInMaps": [{"name": "A"}, {"name": "B"}],
      "m_lstPosTeleportDrone": ["Map/T0", "Map/T1"]}],
   "children": [{"name": "T0", "position": [1, 2, 3]}, {"name": "T1", "position": [-4, 5, 6], "rotation": [0, 30, 0]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
                                    {"type": "UIManager", "gamePlay": "Canvas/Hud"},
                                    {"type": "PopupManager", "pausePopup": "Canvas/Pause"}], "children": [
    {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}, {"type": "PausePopup", "menuPopup": "Pause",
        "objectMain": "Canvas/Pause/Panel", "_btnPause": "Canvas/Hud/Main/Controls/Pause"}],
     "children": [{"name": "Panel", "scale": [0, 0, 0]}]},
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "GamePlayUI", "menuUI": "GamePlay",
        "objectMain": "Canvas/Hud/Main", "m_btnPause": "Canvas/Hud/Main/Controls/Pause",
        "m_btnRewardSpeed": "Canvas/Hud/Main/Controls/Boost", "m_panelSpeed": "Canvas/Hud/Speed",
        "m_uIGame": ["Canvas/Hud/Main/Controls"],
        "m_btnChangeCamDrone": "Canvas/Hud/Main/Drone", "m_btnTeleportDrone": "Canvas/Hud/Main/Call",
        "m_canvasGrJump": "Canvas/Hud/Main/Controls/Jump", "m_touchControls": "Canvas/Hud/Main/Controls",
        "m_lstObjItems": ["Canvas/Hud/Slot0", "Canvas/Hud/Slot1", "Canvas/Hud/Slot2"],
        "m_lstImgItemsPick": ["Canvas/Hud/Slot0/Icon", "Canvas/Hud/Slot1/Icon", "Canvas/Hud/Slot2/Icon"],
        "m_lstTxtItemsPick": ["Canvas/Hud/Slot0/Count", "Canvas/Hud/Slot1/Count", "Canvas/Hud/Slot2/Count"],
        "m_lstMiniGameUi": [{"nameGame": "Wheel", "ui": "Canvas/Hud/Wheel"}, {"nameGame": "Lock", "ui": "Canvas/Hud/Lock"},
                            {"nameGame": "Wheel", "ui": "Canvas/Hud/Wheel2"}],
        "m_lstItemStartInMap": [
          {"nameMap": "Map1", "countItem": 2, "lstNumberStart": [3, 0], "lstSpriteItem": ["icon_cassette", "icon_key"]},
          {"nameMap": "Map2", "countItem": 1, "lstNumberStart": [1], "lstSpriteItem": ["icon_stick"]}]}],
     "children": [
      {"name": "Main", "children": [
        {"name": "Controls", "components": [{"type": "CanvasGroup"}], "children": [{"name": "Jump", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
           {"name": "Pause", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}, {"name": "Boost"}]},
        {"name": "Drone", "active": false}, {"name": "Call", "active": false}]},
      {"name": "Slot0", "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                                     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Slot1", "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                                     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Slot2", "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                                     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Speed", "active": false}, {"name": "Wheel"}, {"name": "Lock"}, {"name": "Wheel2"}]}]}]})";

// Loads a fresh scene for each test and keeps a borrowed pointer to its HUD, valid only as long as
// the scene context lives. A fatal failure in the setup skips the test body, so the tests can use
// that pointer unchecked.
class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // Clearing comes before the load, so messages from loading this scene stay in the log
        // while those of earlier tests are gone.
        engine::Log::Clear();
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(kHud));
        c->Step();
        hud = c->Get<GamePlayUI>("Canvas/Hud");
        ASSERT_TRUE(hud);
    }
    bool Active(const std::string& path) const { return c->Find(path)->activeSelf(); }
    void ActiveObjOf(const std::string& path, bool on) { c->Find(path)->SetActive(on); }

    ScratchDataFolder data{"hud"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    GamePlayUI* hud = nullptr;
};

// The drone buttons follow the stored battery count at the moment the controls are shown: 0 and 1
// hide them, 2 and 3 show them.
TEST_F(Hud, TheDroneButtonsShowWithTheControlsFromTwoBatteriesOn) {
    const struct {
        int batteries;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.batteries);
        PrefsSave::SAVE_PICK_BATTERIES = k.batteries;
        // The buttons start in the opposite state, so a row passes only if showing the controls
        // really sets them. With two batteries they are hidden first.
        hud->Active2BtnDrone(!k.shown);
        hud->ActiveUIGame(true);
        EXPECT_TRUE(Active("Canvas/Hud/Main/Controls"));
        EXPECT_EQ(Active("Canvas/Hud/Main/Drone"), k.shown);
        EXPECT_EQ(Active("Canvas/Hud/Main/Call"), k.shown);
        // Hiding the controls leaves the drone buttons as they are.
        hud->ActiveUIGame(false);
        EXPECT_FALSE(Active("Canvas/Hud/Main/Controls"));
        EXPECT_EQ(Active("Canvas/Hud/Main/Drone"), k.shown);
    }
}

// Level 0 goes with the Map1 record, whose item count of 2 shows slots 0 and 1. Level 1 goes with
// Map2 and shows one slot. Levels 2 and -1 have no record on either side of the list, which hides
// the three slots and logs one error.
TEST_F(Hud, TheSlotsOfTheStoredLevelShowAndALevelWithoutSlotsShowsNone) {
    const struct {
        int level;
        bool slot0, slot1, slot2;
        const char* count0;
        const char* sprite0;
        bool error;
    } cases[] = {
        {0, true, true, false, "3", "icon_cassette", false},
        {1, true, false, false, "1", "icon_stick", false},
        {2, false, false, false, "", "", true},
        {-1, false, false, false, "", "", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.level);
        // The log is cleared in each pass because the error count is compared for one row at a
        // time.
        engine::Log::Clear();
        for (int i = 0; i < 3; ++i) {
            // Slots are switched on and their contents reset first, so a slot left over from the
            // previous level would be noticed.
            c->Find("Canvas/Hud/Slot" + std::to_string(i))->SetActive(true);
            c->Get<engine::ui::Text>("Canvas/Hud/Slot" + std::to_string(i) + "/Count")->SetText("");
            c->Get<engine::ui::Image>("Canvas/Hud/Slot" + std::to_string(i) + "/Icon")
                ->SetSprite("");
        }
        PrefsSave::SAVE_LEVEL_GAME = k.level;
        hud->UpdateItemFirst();
        EXPECT_EQ(Active("Canvas/Hud/Slot0"), k.slot0);
        EXPECT_EQ(Active("Canvas/Hud/Slot1"), k.slot1);
        EXPECT_EQ(Active("Canvas/Hud/Slot2"), k.slot2);
        EXPECT_EQ(c->Get<engine::ui::Text>("Canvas/Hud/Slot0/Count")->text(), k.count0);
        EXPECT_EQ(c->Get<engine::ui::Image>("Canvas/Hud/Slot0/Icon")->sprite(), k.sprite0);
        EXPECT_EQ(engine::Log::ErrorCount(), k.error ? 1u : 0u);
    }
}

// The stage flag shows or hides the named panel and gives the controls the opposite state. Two
// panels carry the name "Wheel": without the full flag only the first shows, with it both do. An
// unknown name shows no panel, yet the controls still switch.
TEST_F(Hud, AMiniGamePanelShowsByNameAndTheControlsTakeTheOppositeState) {
    const struct {
        bool stage;
        const char* name;
        bool full;
        bool wheel, lock, wheel2, controls;
    } cases[] = {
        {true, "Wheel", false, true, false, false, false},
        {true, "Wheel", true, true, false, true, false},
        {true, "Lock", false, false, true, false, false},
        {false, "Lock", false, false, false, false, true},
        {true, "Nothing", false, false, false, false, false},
        {false, "Nothing", true, false, false, false, true},
    };
    for (const auto& k : cases) {
        // The three inputs are streamed into one message so that a failure names its row.
        SCOPED_TRACE(::testing::Message() << k.stage << " " << k.name << " " << k.full);
        // The panels are switched on beforehand, so those that do not match must be hidden by the
        // call and not merely left alone.
        for (const char* p : {"Canvas/Hud/Wheel", "Canvas/Hud/Lock", "Canvas/Hud/Wheel2"})
            c->Find(p)->SetActive(true);
        hud->ActiveMiniGame(k.stage, k.name, k.full);
        EXPECT_EQ(Active("Canvas/Hud/Wheel"), k.wheel);
        EXPECT_EQ(Active("Canvas/Hud/Lock"), k.lock);
        EXPECT_EQ(Active("Canvas/Hud/Wheel2"), k.wheel2);
        EXPECT_EQ(Active("Canvas/Hud/Main/Controls"), k.controls);
    }
}

// The stored level to continue picks the target: index 1 uses the player's position, index 0 the
// map's current teleport point.
TEST_F(Hud, TheDroneRecallGoesAboveThePlayerOnTheSecondMapElseToTheMapsPoint) {
    engine::Transform& drone = c->Find("Drone")->transform();
    auto* map = c->Get<MapController>("Map");

    c->Find("Player")->transform().SetPosition({3, 0, 4});
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    // A valid map point is selected here too, so the next check shows that the second map ignores
    // it in favour of the player.
    map->SetVtTeleportDrone(1);
    hud->BtnTeleportDrone();
    // The player stands at (3, 0, 4) and the drone arrives 5 units higher, at (3, 5, 4).
    EXPECT_EQ(drone.position(), Vec3(3, 5, 4));

    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    hud->BtnTeleportDrone();
    // Point 1 is the scene object T1 at (-4, 5, 6). Its 30 degree turn about the vertical axis
    // must reach the drone camera's target angle as well.
    EXPECT_LT(glm::distance(drone.position(), Vec3(-4, 5, 6)), 1e-4f);
    EXPECT_NEAR(c->Get<SetCamDrone>("Drone")->tempCamTarget.y, 30, 1e-3f);

    // A volume naming a point the map does not have is refused; the drone stays.
    map->SetVtTeleportDrone(2);
    EXPECT_EQ(map->GetVtTeleportDrone(), 1);
    EXPECT_TRUE(engine::Log::ContainsError("no drone teleport point 2"));
    // Writing the field directly goes round the setter's check, so the button has to cope with an
    // index outside the two points. The drone is already at T1 and must stay there.
    map->m_vtTeleportDrone = 7;
    hud->BtnTeleportDrone();
    EXPECT_LT(glm::distance(drone.position(), Vec3(-4, 5, 6)), 1e-4f);
}

TEST_F(Hud, TheJumpHintPulsesUntilTheJumpAndTheButtonReturnsToItsSize) {
    engine::Transform& jump = c->Find("Canvas/Hud/Main/Controls/Jump")->transform();
    hud->TutorialsJump();
    // The peak is collected over 150 frames, or 2.5 s, because the scale at a single frame depends
    // on where the pulse happens to be.
    float largest = 1;
    for (int i = 0; i < 150; ++i) {
        c->Step();
        largest = std::max(largest, jump.localScale().x);
    }
    EXPECT_NEAR(largest, 1.25f, 0.01f);
    EXPECT_TRUE(hud->m_sequenceJump);
    hud->Jump();
    EXPECT_FALSE(hud->m_sequenceJump);
    // The button gets 1.1 s to return to its normal size. The second check, one second later,
    // would catch a pulse that was still running and only passed through 1 at the first.
    c->StepSeconds(1.1);
    EXPECT_NEAR(jump.localScale().x, 1, 1e-4f);
    c->StepSeconds(1);
    EXPECT_NEAR(jump.localScale().x, 1, 1e-4f) << "the pulse is gone";
}

TEST_F(Hud, TheMainPanelToggleHidesThenShows) {
    hud->ButotnBatTat();
    EXPECT_FALSE(Active("Canvas/Hud/Main"));
    // The flag is true while the main panel is hidden, so it has to change together with the
    // panel.
    EXPECT_TRUE(hud->m_checkbtnBattat);
    hud->ButotnBatTat();
    EXPECT_TRUE(Active("Canvas/Hud/Main"));
}

// Each action is its key and its pad button while its button shows; a rebound key
// replaces the old one at once.
TEST_F(Hud, TheDesktopActionsPressTheirButtons) {
    using engine::GamepadButton;
    using engine::Key;
    // Bindings outlive a scene, so a key rebound elsewhere would make the table below press the
    // wrong action.
    Controls::ResetToDefaults();
    // Two batteries make the drone buttons show, without which their actions do nothing. Level 0
    // sends the recalled drone to the map point that `called` tests for.
    PrefsSave::SAVE_PICK_BATTERIES = 2;
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    hud->gameObject().SetActive(true);
    hud->ActiveUIGame(true);
    auto* flow = c->Get<GameController>("Flow");
    auto* map = c->Get<MapController>("Map");
    engine::Transform& drone = c->Find("Drone")->transform();
    c->Step();
    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<bool()> done;
    };
    // The returned functions run long after these helpers have ended, so they copy the key or
    // button instead of referring to it.
    auto key = [](Key k) { return [k] { engine::InputFeed::PressKey(k); }; };
    auto pad = [](GamepadButton b) {
        return [b] { engine::InputFeed::SetGamepadButton(b, true); };
    };
    // The drone is put at the origin before each press, almost 9 units from T1, so this can only
    // become true through a recall.
    auto called = [&] { return glm::distance(drone.position(), Vec3(-4, 5, 6)) < 1e-3f; };
    auto boosted = [&] { return Active("Canvas/Hud/Speed"); };
    auto paused = [] { return PopupManager::ins->shown() == PopupUI::Pause; };
    const Case cases[] = {
        {"R calls the drone back", key(Key::R), called},
        {"the pad's LB calls it back", pad(GamepadButton::LeftShoulder), called},
        {"F is the boost", key(Key::F), boosted},
        {"the pad's RB is the boost", pad(GamepadButton::RightShoulder), boosted},
        {"P pauses", key(Key::P), paused},
        {"Esc pauses", key(Key::Escape), paused},
        {"the pad's Start pauses", pad(GamepadButton::Start), paused},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // From here to the step, the row gets the same start: map point 1 selected, drone at the
        // origin, boost timer field at zero.
        map->SetVtTeleportDrone(1);
        drone.SetPosition(Vec3(0));
        hud->m_timeSpeed = 0;
        c->StepSeconds(0.1);
        // A result left over from the previous row would make the press look successful, so the
        // row stops here if its outcome already holds.
        ASSERT_FALSE(k.done());
        k.press();
        c->Step();
        EXPECT_TRUE(k.done());
        // Inputs are let go before the next row, which may press another control for the same
        // action and must be seen as a new press.
        engine::InputFeed::ReleaseAll();
        // An open pause popup would block the rows that follow, so it is hidden and given half a
        // second to close.
        if (paused()) {
            dynamic_cast<PausePopup*>(PopupManager::ins->pausePopup.Get())->Hide();
            c->StepSeconds(0.5);
        }
        // Coroutines are stopped before the speed panel is put away by hand, so none of them can
        // change it again during the next row.
        hud->StopAllCoroutines();
        ActiveObjOf("Canvas/Hud/Speed", false);
        // An action works only while its button shows, so the boost button is brought back for the
        // pad's row.
        ActiveObjOf("Canvas/Hud/Main/Controls/Boost", true);
        c->Step();
    }
    (void)flow;

    // Rebound: T calls the drone, R no longer does.
    ASSERT_TRUE(Controls::Bind(Action::Call, Key::T));
    // The drone goes back to the origin so that the old key can be seen to do nothing before the
    // new key is tried.
    drone.SetPosition(Vec3(0));
    engine::InputFeed::PressKey(Key::R);
    c->Step();
    EXPECT_FALSE(called());
    engine::InputFeed::PressKey(Key::T);
    c->Step();
    EXPECT_TRUE(called());
    // The defaults are restored because other tests press the standard keys without resetting the
    // bindings themselves.
    Controls::ResetToDefaults();
}

// Losing the window's focus is the pause key; coming back leaves the game paused.
TEST_F(Hud, LosingTheFocusPausesAndComingBackDoesNotResume) {
    hud->gameObject().SetActive(true);
    hud->ActiveUIGame(true);
    c->Step();
    // The notification arrives between frames, and the popup is looked for after the next step.
    engine::AppStateEventNotifier::Notify(engine::AppState::Background);
    c->Step();
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Pause);
    c->StepSeconds(1);
    engine::AppStateEventNotifier::Notify(engine::AppState::Foreground);
    c->StepSeconds(1);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Pause);
    // A scale of 0 a full second after the return shows that the game is still frozen, not just
    // that the popup is still listed.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The manager holds the popup as its base type, so it is cast to reach the pause popup's own
    // Hide. The time scale is back at 1 within the following second.
    dynamic_cast<PausePopup*>(PopupManager::ins->pausePopup.Get())->Hide();
    c->StepSeconds(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Away while a popup is up already: nothing more, and no pause once back in play.
    engine::AppStateEventNotifier::Notify(engine::AppState::Background);
    // Freezing time by hand has the effect of an open popup. It is done before the step, so the
    // frame that handles the lost focus already finds the game stopped.
    engine::Time::SetTimeScale(0);
    c->Step();
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
    engine::AppStateEventNotifier::Notify(engine::AppState::Foreground);
    engine::Time::SetTimeScale(1);
    // One second of running play shows that the pause was dropped and not merely put off until
    // time moved again.
    c->StepSeconds(1);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// The device used last decides both results: touch gives visible controls and a free cursor, while
// keyboard, mouse and pad fade the controls to 0 and lock the cursor.
TEST_F(Hud, TheTouchControlsFadeWhileOtherDevicesDriveAndTheCursorLocksOnlyInPlay) {
    auto* group = c->Get<engine::ui::CanvasGroup>("Canvas/Hud/Main/Controls");
    ASSERT_TRUE(group);
    hud->gameObject().SetActive(true);
    hud->ActiveUIGame(true);
    // The rows are played in order on the same HUD, and their order matters: the pad button
    // follows the touch, so it has to bring the alpha back from 1 to 0. The stick row then relies
    // on the pad having been used last.
    const struct {
        const char* what;
        std::function<void()> drive;
        float alpha;
        bool locked;
    } cases[] = {
        {"a key", [] { engine::InputFeed::PressKey(engine::Key::W); }, 0, true},
        {"a touch",
         [] {
             engine::InputFeed::FingerDown(4, {100, 100});
         },
         1, false},
        {"a pad button",
         [] { engine::InputFeed::SetGamepadButton(engine::GamepadButton::East, true); }, 0, true},
        {"a pad stick in its dead zone keeps the last device",
         [] { engine::InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftX, 0.1f); }, 0, true},
        {"the mouse",
         [] {
             engine::InputFeed::AddMouseDelta({3, 0});
         },
         0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.drive();
        c->Step();
        EXPECT_FLOAT_EQ(group->alpha(), k.alpha);
        EXPECT_EQ(engine::Input::cursorLocked(), k.locked);
        // Releasing and stepping once ends the input of this row, so a finger still held down
        // cannot decide the next one.
        engine::InputFeed::ReleaseAll();
        c->Step();
    }

    // Frozen time (a popup, the notification) or hidden controls give the pointer back.
    engine::InputFeed::PressKey(engine::Key::W);
    // The key pressed just before makes the keyboard the last device, so from here only the frozen
    // time can explain an unlocked cursor.
    engine::Time::SetTimeScale(0);
    c->Step();
    EXPECT_FALSE(engine::Input::cursorLocked());
    engine::Time::SetTimeScale(1);
    c->Step();
    EXPECT_TRUE(engine::Input::cursorLocked());
    // Time runs again at this point, so this isolates the second condition, that the controls have
    // to be showing.
    hud->ActiveUIGame(false);
    c->Step();
    EXPECT_FALSE(engine::Input::cursorLocked());
    hud->ActiveUIGame(true);
    // The cursor is given a frame to lock again, otherwise the last check would have nothing to
    // unlock. The HUD is then switched off and checked without a step.
    c->Step();
    hud->gameObject().SetActive(false);
    EXPECT_FALSE(engine::Input::cursorLocked()) << "leaving the game unlocks at once";
}

// The same key is tried without and with enough batteries, which shows that the action depends on
// the visible button and not on the key alone.
TEST_F(Hud, QAndThePadsNorthButtonAreTheDroneButtonOnlyWhileItShows) {
    PrefsSave::SAVE_PICK_BATTERIES = 0;
    hud->gameObject().SetActive(true);
    hud->ActiveUIGame(true);
    auto* flow = c->Get<GameController>("Flow");
    c->Step();
    engine::InputFeed::PressKey(engine::Key::Q);
    c->Step();
    EXPECT_FALSE(flow->m_moveDrone) << "no drone button, no drone";

    PrefsSave::SAVE_PICK_BATTERIES = 2;
    // Showing the controls again applies the new battery count to the drone buttons, as the next
    // press needs them visible.
    hud->ActiveUIGame(true);
    engine::InputFeed::PressKey(engine::Key::Q);
    c->Step();
    EXPECT_TRUE(flow->m_moveDrone);
    // The drone is already being driven after Q, so the pad's button has to switch control back.
    // This shows that both inputs work the same toggle.
    engine::InputFeed::SetGamepadButton(engine::GamepadButton::North, true);
    c->Step();
    engine::InputFeed::SetGamepadButton(engine::GamepadButton::North, false);
    EXPECT_FALSE(flow->m_moveDrone) << "and back";
}

} // namespace
} // namespace game::testing
