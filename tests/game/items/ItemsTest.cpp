/*
 * Builds small JSON scenes around the Items component, calls its methods directly and checks what
 * they leave in transforms, tags, map counters, the HUD and the log. ItemScene supplies the flow,
 * map and canvas objects, a test appends its own entries, and Load turns the whole into a running
 * context whose map and HUD pointers the checks read. Delays, tweens and routines advance only
 * when the test steps that context, so the steps between a call and a check are the time being
 * measured. Tables of cases reload the scene for each row, so a row starts from untouched objects.
 */
#include "game/items/Items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/player/PlayerController.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec3;

// A map with two counters, the HUD's two slots with their landing points and the flying
// icon, and a thing that `extra` describes (an object entry, components included).
std::string ItemScene(const std::string& thing) {
    // The argument is spliced in behind a comma as the tail of the objects array, so it must be
    // one or more complete entries with no comma at either end. The HUD lists run in parallel:
    // index 1 means Slot1, its Icon, its Count and Land1. The map also has two entries, which
    // makes 0 and 1 the numbers an item can use here.
    return R"({"objects": [
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map"}]},
  {"name": "Map", "components": [{"type": "MapController",
      "itemsInMaps": [{"name": "Cassette"}, {"name": "Key"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
                                    {"type": "UIManager", "gamePlay": "Canvas/Hud"}], "children": [
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "GamePlayUI", "menuUI": "GamePlay",
        "m_lstObjItems": ["Canvas/Hud/Slot0", "Canvas/Hud/Slot1"],
        "m_lstImgItemsPick": ["Canvas/Hud/Slot0/Icon", "Canvas/Hud/Slot1/Icon"],
        "m_lstTxtItemsPick": ["Canvas/Hud/Slot0/Count", "Canvas/Hud/Slot1/Count"],
        "m_lstTargetFlyItemsPick": ["Canvas/Hud/Land0", "Canvas/Hud/Land1"],
        "m_itemFly": "Canvas/Hud/Fly"}],
     "children": [
      {"name": "Slot0", "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                                     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Slot1", "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                                     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Land0", "components": [{"type": "RectTransform", "anchoredPosition": [-800, 400]}]},
      {"name": "Land1", "components": [{"type": "RectTransform", "anchoredPosition": [-650, 400]}]},
      {"name": "Fly", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]},
  )" + thing +
           "]}";
}

class ItemTest : public ::testing::Test {
protected:
    // Types are registered before a load because the scenes name components by string. Clearing
    // the log keeps an error from an earlier test from satisfying ContainsError, and the fixed
    // seed makes random draws repeat from run to run.
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
        engine::Random::InitState(7);
    }
    // Replaces the whole context, so every pointer taken from the previous scene is dead
    // afterwards; map and hud are looked up again here, and tests that load in a loop fetch their
    // items anew. The ASSERT lines return from this helper alone, not from the test that called
    // it.
    void Load(const std::string& thing) {
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(ItemScene(thing)));
        c->Step();
        map = c->Get<MapController>("Map");
        hud = c->Get<GamePlayUI>("Canvas/Hud");
        ASSERT_TRUE(map && hud);
    }
    Items* Get(const std::string& path) const { return c->Get<Items>(path); }
    // Relative to the parent, so the door's parts read -1 and 1 on x wherever the door itself
    // stands.
    Vec3 Local(const std::string& path) const { return c->Find(path)->transform().localPosition(); }
    // In (-180, 180].
    float Yaw(const std::string& path) const {
        // fmod keeps the sign of its input, so both ends need folding: 280 becomes -80, and -270
        // becomes 90. Without this, a leaf turned to -80 could read as 280 and miss its expected
        // value.
        const float y = std::fmod(c->Find(path)->transform().localEulerAngles().y, 360.0f);
        return y > 180 ? y - 360 : (y <= -180 ? y + 360 : y);
    }
    // Reads the label a player would see, as text, so a negative counter can be compared too. The
    // slot must be 0 or 1, because the looked-up component is used without a null check.
    std::string Count(int slot) const {
        return c->Get<engine::ui::Text>("Canvas/Hud/Slot" + std::to_string(slot) + "/Count")
            ->text();
    }

    // Declared before the context and therefore destroyed after it, so the folder outlives the
    // scene.
    ScratchDataFolder data{"items"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    // Both point into the scene owned by c and are valid only until the next Load.
    MapController* map = nullptr;
    GamePlayUI* hud = nullptr;
};

// A door whose moving parts are children of the used object; `parts` lists their names.
std::string Door(const std::string& fields, const std::string& parts) {
    // The fields must hold at least one entry and no trailing comma, since a comma follows them.
    // The text of the second argument lands behind the door's closing brace, as further scene
    // entries; the callers here pass nothing there and put lstAnimMove among the fields.
    return R"({"name": "Door", "tag": "Items", "components": [{"type": "BoxCollider"},
        {"type": "Items", "statusItem": "ANIM", )" +
           fields + R"(,
         "m_lstSetActiveConditionFalse": ["Door/Closed"], "m_lstSetActiveConditionTrue": ["Door/Opened"]}],
      "children": [{"name": "Closed"}, {"name": "Opened", "active": false},
                   {"name": "A", "position": [-1, 0, 0]}, {"name": "B", "position": [1, 0, 0]}]})" +
           parts;
}

// Follows one MoveDoor call per row through three moments: the tag and the two lists at once, the
// parts still at rest just before the delay ends, and the parts at their goal.
TEST_F(ItemTest, ASlidingDoorMovesItsOneOrTwoPartsAfterItsDelayAndIsSpentOnlyWithParts) {
    struct Case {
        const char* what;
        const char* fields;
        const char* parts; // the lstAnimMove field
        const char* tag;   // after use
        Vec3 a, b;         // local positions of A and B once the tweens are over
    };
    // A single part moves against the axis: distance 2 on y takes A from 0 to -2. With two parts
    // the first goes down the axis and the second up it, so 1.5 on x gives -1 - 1.5 = -2.5 and 1 +
    // 1.5 = 2.5. A rotation value chooses no axis, so nothing moves, yet the door is still spent
    // because it has parts.
    const Case cases[] = {
        {"no parts",
         R"("typeDoor": "CANOPENPOS", "movePosition": "MOVEX", "distanceMove": 2)",
         "[]",
         "Items",
         {-1, 0, 0},
         {1, 0, 0}},
        {"one part up",
         R"("typeDoor": "CANOPENPOS", "movePosition": "MOVEY", "distanceMove": 2)",
         R"(["Door/A"])",
         "Untagged",
         {-1, -2, 0},
         {1, 0, 0}},
        {"one part back",
         R"("typeDoor": "CANOPENPOS", "movePosition": "MOVEZ", "distanceMove": 2)",
         R"(["Door/A"])",
         "Untagged",
         {-1, 0, -2},
         {1, 0, 0}},
        {"two wings apart",
         R"("typeDoor": "CANOPENPOS", "movePosition": "MOVEX", "distanceMove": 1.5)",
         R"(["Door/A", "Door/B"])",
         "Untagged",
         {-2.5f, 0, 0},
         {2.5f, 0, 0}},
        {"no axis",
         R"("typeDoor": "CANOPENPOS", "movePosition": "ROTATIONY", "distanceMove": 2)",
         R"(["Door/A", "Door/B"])",
         "Untagged",
         {-1, 0, 0},
         {1, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Load(Door(std::string(k.fields) + R"(, "lstAnimMove": )" + k.parts, ""));
        Get("Door")->MoveDoor();
        // Read before any step, so the tag has to change inside the call and not when the movement
        // ends.
        EXPECT_EQ(c->Find("Door")->tag, k.tag);
        EXPECT_FALSE(c->Find("Door/Closed")->activeSelf()) << "the lists switch in every case";
        EXPECT_TRUE(c->Find("Door/Opened")->activeSelf());
        // Stops 0.05 s short of the 1 s delay. The positions can be compared exactly here because
        // no tween should have written to them yet.
        c->StepSeconds(0.95);
        EXPECT_EQ(Local("Door/A"), Vec3(-1, 0, 0)) << "the default 1 s delay";
        EXPECT_EQ(Local("Door/B"), Vec3(1, 0, 0));
        // Brings the total to 2.55 s, which leaves 1.55 s after the delay for the movement. The
        // end points come out of float interpolation, hence a distance tolerance instead of
        // equality.
        c->StepSeconds(1.6);
        EXPECT_LT(glm::distance(Local("Door/A"), k.a), 1e-4f);
        EXPECT_LT(glm::distance(Local("Door/B"), k.b), 1e-4f);
    }
}

// Checks that RotationObj aims at fixed angles and does not add to the current ones, which is why
// every row uses the door twice.
TEST_F(ItemTest, ARotatingDoorTurnsToAbsoluteAnglesOnlyAboutY) {
    struct Case {
        const char* what;
        const char* fields;
        float a, b; // yaw of A and B at the end
    };
    // distanceMove is read as degrees here. One leaf turns to plus the value; with two, the second
    // takes the opposite sign, so 80 gives 80 and -80. An axis other than ROTATIONY leaves the
    // leaf at 0 even though it is listed.
    const Case cases[] = {
        {"one leaf",
         R"("movePosition": "ROTATIONY", "distanceMove": 90, "lstAnimMove": ["Door/A"])", 90, 0},
        {"two leaves",
         R"("movePosition": "ROTATIONY", "distanceMove": 80, "lstAnimMove": ["Door/A", "Door/B"])",
         80, -80},
        {"not about y", R"("movePosition": "MOVEX", "distanceMove": 90, "lstAnimMove": ["Door/A"])",
         0, 0},
        {"no leaf", R"("movePosition": "ROTATIONY", "distanceMove": 90, "lstAnimMove": [])", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Load(Door(std::string(R"("typeDoor": "CANOPENROT", )") + k.fields, ""));
        Get("Door")->RotationObj();
        c->StepSeconds(0.45);
        EXPECT_NEAR(Yaw("Door/A"), 0, 1e-3f) << "the default 0.5 s delay";
        // 2.15 s after the first use, well past its 0.5 s delay, so the second use starts from a
        // door that has already turned.
        c->StepSeconds(1.7);
        // A second use aims at the same angles: an open door stays as it is.
        Get("Door")->RotationObj();
        // Gives the second use its own delay and turn before the check. A turn added to the first
        // would leave the single leaf at 180 instead of 90.
        c->StepSeconds(2.1);
        EXPECT_NEAR(Yaw("Door/A"), k.a, 0.01f);
        EXPECT_NEAR(Yaw("Door/B"), k.b, 0.01f);
        EXPECT_EQ(c->Find("Door")->tag, "Items") << "turning does not spend a door";
    }
}

// Key and Slot share number 1, so the pick and the releases meet on the same counter. Only Key has
// m_hideOnPick, which lets one scene show both outcomes of a pick.
constexpr const char* kNumbered = R"(
  {"name": "Cassette", "tag": "Items", "components": [{"type": "Items", "typeItem": "ITEMNUMBER",
      "statusItem": "PICK", "idNumber": 0, "spriteItem": "icon_cassette"}]},
  {"name": "Key", "tag": "Items", "components": [{"type": "Items", "typeItem": "ITEMNUMBER",
      "statusItem": "PICK", "idNumber": 1, "spriteItem": "icon_key", "m_hideOnPick": true}]},
  {"name": "Slot", "tag": "Items", "components": [{"type": "Items", "typeItem": "ITEMNUMBER",
      "statusItem": "RELEASE", "idNumber": 1, "spriteItem": "icon_key"}]})";

// Follows a pick from the call, through the icon's flight, to the count in the HUD, and then the
// way back by release.
TEST_F(ItemTest, NumberedPicksAndReleasesMoveTheMapCountersAndTheHudSlots) {
    Load(kNumbered);
    Get("Cassette")->PickItemsNumber();
    // Short enough that the first icon is still on its way when the second pick comes.
    c->StepSeconds(0.1);
    // A second pick while the first icon flies: the first lands at once, the second
    // starts again from the centre.
    Get("Key")->PickItemsNumber();
    // No frame runs between the second pick and this check, so the first count has to be written
    // by the second pick itself.
    EXPECT_EQ(Count(0), "1") << "the first flight landed when the second began";
    auto* fly = c->Get<engine::ui::Image>("Canvas/Hud/Fly");
    EXPECT_EQ(fly->sprite(), "icon_key");
    // Zero scale and zero position mark the start of a flight; an icon still travelling from the
    // first pick would show neither.
    EXPECT_EQ(fly->transform().localScale(), Vec3(0));
    EXPECT_EQ(fly->transform().localPosition(), Vec3(0));
    c->StepSeconds(1);
    // Still 1 after a further second: the landing that was brought forward must not be counted
    // again when its flight would have ended.
    EXPECT_EQ(Count(0), "1");
    EXPECT_EQ(Count(1), "1");
    EXPECT_FALSE(fly->gameObject().activeSelf()) << "the icon goes once it has landed";
    EXPECT_EQ(c->Get<engine::ui::Image>("Canvas/Hud/Slot1/Icon")->sprite(), "icon_key");

    // The plain base pick leaves the thing where it is; m_hideOnPick spends it.
    EXPECT_TRUE(c->Find("Cassette")->activeSelf());
    // Spending means both switching the object off and taking its tag away.
    EXPECT_FALSE(c->Find("Key")->activeSelf());
    EXPECT_EQ(c->Find("Key")->tag, "Untagged");

    // The base release does not check the counter: twice from 1 reaches -1.
    Get("Slot")->ReleaseItemNumber();
    Get("Slot")->ReleaseItemNumber();
    EXPECT_EQ(map->NumberCurrentItems(1), -1);
    EXPECT_EQ(Count(1), "-1");
}

// Number 5 lies beyond the two map counters and the two HUD slots. The map and the HUD each report
// it in their own words, so both lines are looked for.
TEST_F(ItemTest, ASlotNumberOutsideTheMapIsOneErrorLineAndNoCount) {
    Load(
        R"({"name": "Stray", "components": [{"type": "Items", "typeItem": "ITEMNUMBER", "statusItem": "PICK",
             "idNumber": 5, "spriteItem": "icon_key"}]})");
    Get("Stray")->PickItemsNumber();
    // Leaves time for a flight to land, so that a late change to a counter would show as well.
    c->StepSeconds(1);
    EXPECT_EQ(map->NumberCurrentItems(0), 0);
    EXPECT_EQ(map->NumberCurrentItems(1), 0);
    EXPECT_TRUE(engine::Log::ContainsError("map item kind 5 does not exist"));
    EXPECT_TRUE(engine::Log::ContainsError("no item slot 5"));
}

// A held thing under a hand, with a rigid body, a glow and its collider.
constexpr const char* kHeld = R"(
  {"name": "Shelf"},
  {"name": "Hand", "position": [0, 2, 0], "children": [
    {"name": "Thing", "tag": "Untagged", "scale": [2, 2, 2], "components": [
       {"type": "MeshRenderer", "mesh": "Cube"}, {"type": "Outline"},
       {"type": "BoxCollider", "enabled": false}, {"type": "Rigidbody", "isKinematic": true},
       {"type": "Items", "typeItem": "ITEMNOTNUMBER", "statusItem": "PICK", "m_scaleItem": [0.3, 0.3, 0.3],
        "m_highlightEffect": "Hand/Thing", "m_boxCollider": "Hand/Thing"}]}]})";

// The thing starts as a carried one: kinematic, collider off, no usable tag. Each later check
// therefore sees a change made by the drop and not a value the scene already had.
TEST_F(ItemTest, DroppingPutsTheThingBackAndOnlyUntaggedStopsItsGlow) {
    struct Case {
        const char* how; // "" for the plain drop, else the tag of the usable drop
        const char* tag;
        bool glows;
    };
    const Case cases[] = {{"", "Items", true},
                          {"ItemsTutorial", "ItemsTutorial", true},
                          {"Untagged", "Untagged", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(*k.how ? k.how : "plain drop");
        Load(kHeld);
        Items* thing = Get("Hand/Thing");
        // Fetched inside the loop because Load has just replaced the scene; a shelf from the
        // previous row would be gone.
        engine::Transform* shelf = &c->Find("Shelf")->transform();
        if (*k.how)
            thing->DropItemsNotNumerNotUse(shelf, k.how);
        else
            thing->DropItemsNotNumer(shelf);
        EXPECT_EQ(thing->transform().parent(), shelf);
        EXPECT_EQ(thing->gameObject().tag, k.tag);
        // The scene gives it scale 2, so 0.3 can only come from m_scaleItem.
        EXPECT_EQ(thing->transform().localScale(), Vec3(0.3f));
        EXPECT_TRUE(thing->GetComponent<engine::BoxCollider>()->enabled());
        EXPECT_FALSE(thing->GetComponent<engine::Rigidbody>()->isKinematic()) << "it falls";
        auto* glow = thing->GetComponent<engine::Outline>();
        c->StepSeconds(1.2);
        // True in all three rows, so this flag does not tell a stopped glow from a running one.
        // The difference shows in innerGlow staying at none and in m_highlightEffect being let go.
        EXPECT_TRUE(glow->highlighted);
        EXPECT_EQ(glow->innerGlow > 0, k.glows);
        EXPECT_EQ(static_cast<bool>(thing->m_highlightEffect), k.glows);
    }
}

// A spent item (untagged) stays dark when a revive reactivates its map; one still to be
// used glows again.
TEST_F(ItemTest, AReactivatedItemGlowsOnlyWhileItCanStillBeUsed) {
    Load(
        R"({"name": "Spent", "tag": "Items", "components": [{"type": "Outline"},
               {"type": "Items", "m_highlightEffect": "Spent", "m_glowOnEnable": true}]},
            {"name": "Ready", "tag": "Items", "components": [{"type": "Outline"},
               {"type": "Items", "m_highlightEffect": "Ready", "m_glowOnEnable": true}]})");
    Items* spent = Get("Spent");
    // Untagged before the switch off and on, since the tag has to be in place when the item is
    // enabled again.
    spent->gameObject().tag = "Untagged";
    spent->HideHighlight();
    // Both objects get the same treatment, so what was done to Spent beforehand is all that can
    // explain a different result.
    for (const char* name : {"Spent", "Ready"}) {
        c->Find(name)->SetActive(false);
        c->Find(name)->SetActive(true);
    }
    c->Step();
    EXPECT_FALSE(c->Get<engine::Outline>("Spent")->highlighted);
    EXPECT_TRUE(c->Get<engine::Outline>("Ready")->highlighted);
}

// Watches the pulse frame by frame, because its peak and its low point may last a single frame and
// a check at fixed times could miss them.
TEST_F(ItemTest, TheGlowPulsesBetweenNoneAndFullAndWithoutAnOutlineStopsAtItsFirstPause) {
    Load(
        R"({"name": "Lit", "tag": "Items", "components": [{"type": "MeshRenderer", "mesh": "Cube"}, {"type": "Outline"},
               {"type": "Items", "m_highlightEffect": "Lit", "m_glowOnEnable": true}]},
            {"name": "Dull", "tag": "Items", "components": [{"type": "Items", "m_glowOnEnable": true}]})");
    auto* glow = c->Get<engine::Outline>("Lit");
    EXPECT_TRUE(glow->highlighted);
    float highest = 0, lowest = 1;
    bool rose = false;
    // Six seconds at 60 frames a second, meant to span at least one full rise and fall.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        c->Step();
        highest = std::max(highest, glow->innerGlow);
        if (glow->innerGlow > 0.5f) rose = true;
        // The minimum counts only once the glow has passed 0.5. Otherwise a dark value from before
        // the first rise would pass for the fall.
        if (rose) lowest = std::min(lowest, glow->innerGlow);
    }
    EXPECT_GT(highest, 1) << "rises until past full";
    EXPECT_LT(highest, 1.05f);
    EXPECT_LE(lowest, 0.0f) << "and falls back to none before the next pulse";

    Items* dull = Get("Dull");
    // The handle stays set after its routine has ended, so it proves only that the routine was
    // started; whether it still runs has to be asked of the scheduler.
    ASSERT_TRUE(dull->m_corHightEffect);
    EXPECT_FALSE(c->world.routines().IsRunning(dull->m_corHightEffect.id))
        << "no effect: the routine ended after its first pause";
    EXPECT_TRUE(c->world.routines().IsRunning(Get("Lit")->m_corHightEffect.id));
}

// Bare sets no optional reference, so the calls on it pass by returning without a crash.
TEST_F(ItemTest, MissingOptionalPartsMakeTheirStepsDoNothing) {
    Load(R"({"name": "Bare", "components": [{"type": "Items", "statusItem": "PICK"}]},
            {"name": "Arrowed", "components": [{"type": "Items", "m_arrowTutorials": "Arrow"}]},
            {"name": "Arrow", "active": false})");
    Items* bare = Get("Bare");
    bare->SetBoxCollider(false);
    bare->ActiveArrowTutorials();
    bare->HideArrowTutorials();
    bare->SetPickItem();
    bare->SetActiveListObj();
    bare->MoveDo(1, 0, 0);
    int done = 0;
    // The callback must run even with nothing to move, and within the call, since no step follows
    // before the count is read. A caller that chains its next action on it would otherwise wait
    // for good.
    bare->MoveWipers([&] { ++done; });
    EXPECT_EQ(done, 1) << "a wiper chain goes on without wipers";

    Items* arrowed = Get("Arrowed");
    arrowed->ActiveArrowTutorials();
    // The arrow starts inactive, so this shows that activation works before hiding; without it,
    // the last check could pass on an arrow that never appeared.
    EXPECT_TRUE(c->Find("Arrow")->activeSelf());
    arrowed->HideArrowTutorials();
    arrowed->ActiveArrowTutorials();
    EXPECT_FALSE(c->Find("Arrow")->activeSelf()) << "a hidden arrow never shows again";
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// A player's hand and two cans to carry on a shelf; the HUD's drop button.
constexpr const char* kCarry = R"(
  {"name": "Player", "components": [{"type": "PlayerController", "m_transParentItemHold": "Player/Hand"}],
   "children": [{"name": "Hand", "position": [0, 1.5, 0.6]}]},
  {"name": "Drop", "active": false},
  {"name": "Shelf", "position": [2, 0, 2], "children": [
    {"name": "Can1", "tag": "Items", "position": [0, 0.2, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
       {"type": "Items", "typeItem": "ITEMNOTNUMBER", "statusItem": "PICK", "m_carryOnPick": true,
        "m_boxCollider": "Shelf/Can1", "m_scaleItem": [1, 1, 1]}]},
    {"name": "Can2", "tag": "Items", "position": [1, 0.2, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
       {"type": "Items", "typeItem": "ITEMNOTNUMBER", "statusItem": "PICK", "m_carryOnPick": true,
        "m_boxCollider": "Shelf/Can2"}]}]})";

TEST_F(ItemTest, ACarriedThingIsHeldOutOfReachAndASecondOneStaysWhereItIs) {
    Load(kCarry);
    // The scene entries leave this reference and the drop button unset, so both are linked before
    // the first pick. The checks then look for the can under this player's hand and for this very
    // button.
    c->Get<GameController>("Flow")->playerController = c->Get<PlayerController>("Player");
    hud->m_btnDropItem = c->Find("Drop");
    Items* can1 = Get("Shelf/Can1");
    Items* can2 = Get("Shelf/Can2");
    can1->PickItemNotNumber();
    EXPECT_EQ(can1->transform().parent(), &c->Find("Player/Hand")->transform());
    EXPECT_EQ(can1->transform().localPosition(), Vec3(0));
    EXPECT_EQ(can1->gameObject().tag, "Untagged") << "not selectable while carried";
    EXPECT_FALSE(can1->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(can1->rb->isKinematic());
    EXPECT_TRUE(c->Find("Drop")->activeSelf());

    // Can1 is still held, so the pick must leave Can2 wholly alone, parent and tag included.
    // Losing the tag would make it unselectable on the shelf.
    can2->PickItemNotNumber();
    EXPECT_EQ(can2->transform().parent(), &c->Find("Shelf")->transform())
        << "one plain thing in hand";
    EXPECT_EQ(can2->gameObject().tag, "Items");

    // Dropped through the HUD and not through the can, so the HUD has to know which thing is held,
    // and the can which parent it had.
    hud->BtnDropItem();
    EXPECT_EQ(can1->transform().parent(), &c->Find("Shelf")->transform())
        << "back where it came from";
    EXPECT_EQ(can1->gameObject().tag, "Items");
    EXPECT_FALSE(c->Find("Drop")->activeSelf());
    c->StepSeconds(1);
    // The hand is at height 1.5, so a height below 1.4 a second later means the body is moved by
    // physics again.
    EXPECT_LT(can1->transform().position().y, 1.4f) << "it falls";
}

} // namespace
} // namespace game::testing
