// A checkpoint crossed stores the map's standing; a fresh map restored from it stands as
// the player left it: its volumes spent, its rooms' own restore calls run in crossing
// order, its counters, offers and picked things as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/CheckpointSave.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

// Two checkpoint volumes along +z; the first's restore hides the lamp, the second's shows
// it again, so only the crossing order leaves it on.
constexpr const char* kCheckpointMap = R"({"objects": [
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map"}]},
  {"name": "Map", "components": [{"type": "MapController",
      "lstNamePopupMapShow": [{"namePop": "A"}, {"namePop": "B"}],
      "arrSpawnPlayerAgain": ["Map/P0", "Map/P1", "Map/P2"], "arrSpawnDroneAgain": ["Map/P0", "Map/P1", "Map/P2"],
      "itemsInMaps": [{"name": "Candy"}]}],
   "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "Lamp"}, {"name": "Door1"},
     {"name": "Candy", "tag": "Items", "components": [{"type": "Items", "typeItem": "ITEMNUMBER"}]},
     {"name": "Check1", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]},
        {"type": "SpawnAgainPlayer", "m_vtSpawn": 1, "m_objNext": "Map/Check2", "onRestore": [
          {"object": "Map", "component": "MapController", "operation": "HideObj", "argument": "Map/Lamp"},
          {"object": "Map", "component": "MapController", "operation": "HideObj", "argument": "Map/Door1"}]}]},
     {"name": "Check2", "active": false, "position": [0, 1, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]},
        {"type": "SpawnAgainPlayer", "m_vtSpawn": 2, "onRestore": [
          {"object": "Map", "component": "MapController", "operation": "ShowObj", "argument": "Map/Lamp"}]}]}]},
  {"name": "Body", "tag": "Player", "position": [0, 1, 0], "components": [
     {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]})";

// `map` points into the scene held by `c`, so a call to Fresh() ends the life of objects found
// before it; look them up again afterwards. `data` is declared before `c`, so the scratch folder
// exists before the first scene and is removed after the last one. Fresh() leaves it alone.
class Checkpoint : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        Fresh();
    }
    void TearDown() override { engine::Log::SetEcho(true); }
    // Registering the types has to come first, because the scene text names its components by
    // type. An ASSERT in here leaves only this helper, not the test that called it.
    void Fresh() {
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(kCheckpointMap));
        c->Step();
        map = c->Get<MapController>("Map");
        ASSERT_TRUE(map);
    }
    // The body is placed, not swept, and then stepped so the trigger can be noticed. Check1 spans
    // z 9.5 to 10.5 and the body is 0.5 deep, so z = 10 lies well inside it and z = 20 lies clear
    // of it, inside Check2.
    void BodyTo(float z) {
        c->Find("Body")->transform().SetPosition({0, 1, z});
        c->Step(3);
    }
    // Two crossings with a candy carried, one eaten, and offer B on.
    CheckpointRecord PlayToTheSecond() {
        // The map text gives no count for its one item, so a 2 in the record can only come from
        // here.
        map->itemsInMaps[0].numberCurrent = 2;
        map->SetShowPop("B", true);
        engine::GameObject* candy = c->Find("Map/Candy");
        candy->tag = "Untagged";
        candy->SetActive(false);
        // Check2 starts inactive and Check1 names it in m_objNext, so the crossings must run in
        // this order.
        BodyTo(10);
        // The record is already on disk after the first crossing, holding only that index.
        EXPECT_EQ(CheckpointSave::Load()->crossed, std::vector<int>{1});
        BodyTo(20);
        std::optional<CheckpointRecord> r = CheckpointSave::Load();
        // An ASSERT can't be used in a function that returns a value, so a missing record fails
        // here and an empty one goes back to the caller.
        EXPECT_TRUE(r);
        return r.value_or(CheckpointRecord{});
    }

    ScratchDataFolder data{"checkpoint-restore"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    MapController* map = nullptr;
};

TEST_F(Checkpoint, ACrossingStoresWhereTheMapStands) {
    const CheckpointRecord r = PlayToTheSecond();
    EXPECT_EQ(r.crossed, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.items, std::vector<int>{2});
    // The pairs follow the order of lstNamePopupMapShow: A untouched, then B, switched on before
    // the crossings.
    EXPECT_EQ(r.popups, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
    EXPECT_EQ(r.spentItems, std::vector<std::string>{"Map/Candy"});
    EXPECT_EQ(r.layout, map->CheckpointLayout());
    EXPECT_EQ(engine::Log::ErrorCount(), 0u);
}

TEST_F(Checkpoint, AFreshMapRestoredStandsAsThePlayerLeftIt) {
    const CheckpointRecord r = PlayToTheSecond();
    // `r` is a copy, so it outlives the scene it was taken from.
    Fresh();
    ASSERT_TRUE(map->RestoreCheckpoint(r));
    EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 2);
    EXPECT_EQ(map->CrossedCheckpoints(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(c->Find("Map/Check1")->activeSelf());
    EXPECT_FALSE(c->Find("Map/Check2")->activeSelf());
    // The lamp starts on, so a lit lamp alone would also fit a restore that ran no calls. The door
    // is hidden only by the first volume's call, which shows that the calls did run.
    EXPECT_FALSE(c->Find("Map/Door1")->activeSelf());
    EXPECT_TRUE(c->Find("Map/Lamp")->activeSelf()) << "the restore calls ran out of order";
    EXPECT_EQ(map->NumberCurrentItems(0), 2);
    EXPECT_TRUE(map->GetCanShowPop("B"));
    EXPECT_FALSE(map->GetCanShowPop("A"));
    EXPECT_FALSE(c->Find("Map/Candy")->activeSelf());
    EXPECT_EQ(c->Find("Map/Candy")->tag, "Untagged");
    // The next crossing goes on from the restored list.
    c->Find("Map/Check1")->SetActive(true);
    // The restore switched Check1 off, so it is turned on again and stepped with the body outside
    // before the body enters. The new index is appended even though 1 is already in the list.
    BodyTo(0);
    BodyTo(10);
    EXPECT_EQ(CheckpointSave::Load()->crossed, (std::vector<int>{1, 2, 1}));
}

// A record that no longer fits the map changes nothing: one line, the map from its start.
TEST_F(Checkpoint, ARecordThatDoesNotFitTheMapIsIgnoredWithOneLine) {
    const CheckpointRecord good = PlayToTheSecond();
    // `change` spoils one field of a good record and `line` is a part of the error expected for
    // it. In {1, 0} the first index is valid, so the whole list must be checked before any restore
    // call runs; otherwise Check1 and the lamp would already be off.
    const struct {
        const char* what;
        std::function<void(CheckpointRecord&)> change;
        const char* line;
    } cases[] = {
        {"another layout", [](CheckpointRecord& r) { r.layout = "feedfeedfeedfeed"; }, "another layout"},
        {"an index with no volume", [](CheckpointRecord& r) { r.crossed = {1, 0}; }, "checkpoint 0 is not a checkpoint"},
        {"another count of counters", [](CheckpointRecord& r) { r.items = {1, 1}; }, "item counters"},
        {"another count of offers", [](CheckpointRecord& r) { r.popups.pop_back(); }, "offers"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Fresh();
        CheckpointRecord r = good;
        k.change(r);
        // Cleared after the new scene has loaded, so the count of one covers the restore alone.
        engine::Log::Clear();
        EXPECT_FALSE(map->RestoreCheckpoint(r));
        EXPECT_EQ(engine::Log::ErrorCount(), 1u);
        EXPECT_TRUE(engine::Log::ContainsError(k.line));
        EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 0);
        EXPECT_TRUE(c->Find("Map/Check1")->activeSelf());
        EXPECT_TRUE(c->Find("Map/Lamp")->activeSelf());
        EXPECT_TRUE(c->Find("Map/Candy")->activeSelf());
        // The good record holds 2 here and a spent candy, so a partly applied record would show in
        // these last checks.
        EXPECT_EQ(map->NumberCurrentItems(0), 0);
    }
}

} // namespace
} // namespace game::testing
