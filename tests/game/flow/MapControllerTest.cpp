/*
 * Drives a MapController in a small scene and checks how it picks popups to offer, how checkpoint
 * volumes move the respawn index, and how it answers an index outside its lists. Popup offers
 * leave the controller through static callbacks, which the fixture points at its own `offers` and
 * `stops` so that tests can read them back. Checkpoints are reached through physics: a test moves
 * the tagged body into a volume and steps the world until the trigger has been handled. Errors are
 * read from the shared log, which is cleared before each check that counts them.
 */
#include "game/level/MapController.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameController.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

// A map with three popups, three checkpoint volumes in a row along +z (the first armed)
// and a body tagged "Player" that the test moves through them.
constexpr const char* kMap = R"({"objects": [
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map"}]},
  {"name": "Map", "components": [{"type": "MapController",
      "lstNamePopupMapShow": [{"namePop": "A"}, {"namePop": "B"}, {"namePop": "C"}],
      "arrSpawnPlayerAgain": ["Map/P0", "Map/P1", "Map/P2"], "arrSpawnDroneAgain": ["Map/P0", "Map/P1", "Map/P2"],
      "itemsInMaps": [{"name": "Key"}]}],
   "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"},
     {"name": "Check1", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]},
        {"type": "SpawnAgainPlayer", "m_vtSpawn": 1, "m_objNext": "Map/Check2"}]},
     {"name": "Check2", "active": false, "position": [0, 1, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]},
        {"type": "SpawnAgainPlayer", "m_vtSpawn": 2}]},
     {"name": "Stray", "position": [0, 1, 30], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]},
        {"type": "SpawnAgainPlayer", "m_vtSpawn": 9}]}]},
  {"name": "Body", "tag": "Player", "position": [0, 1, 0], "components": [
     {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]})";

class Map : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
        // A fixed seed makes the random offers, and so the counts taken from them, the same on
        // each run.
        engine::Random::InitState(3);
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(kMap));
        c->Step();
        map = c->Get<MapController>("Map");
        ASSERT_TRUE(map);
        // Set after the first step, so only offers that a test causes are recorded. Each offer is
        // expected to ask for the wait.
        MapController::namePrepareShow = [this](const std::string& key, bool wait) {
            offers.push_back(key);
            EXPECT_TRUE(wait);
        };
        MapController::stopCheckShowAdsAuto = [this] { ++stops; };
    }
    // The callbacks are static and capture `this`, so they must be cleared before the fixture is
    // destroyed.
    void TearDown() override {
        MapController::namePrepareShow = nullptr;
        MapController::stopCheckShowAdsAuto = nullptr;
    }
    // Places the body directly at z, without passing through what lies between: BodyTo(30) from
    // the start touches neither of the first two volumes. The extra steps give the trigger time to
    // be reported.
    void BodyTo(float z) {
        c->Find("Body")->transform().SetPosition({0, 1, z});
        c->Step(3);
    }

    ScratchDataFolder data{"map"};
    // Built in SetUp rather than with the fixture, so that the types are registered and the seed
    // is set before the world exists.
    std::unique_ptr<engine::testing::SceneTestContext> c;
    MapController* map = nullptr;
    std::vector<std::string> offers;
    int stops = 0;
};

TEST_F(Map, ShowablePopupsAreOfferedOnceInOrderThenAtRandom) {
    for (const char* k : {"A", "B", "C"})
        map->SetShowPop(k, true);
    // While a showable popup has not had its first offer, the list order decides, hence exactly A,
    // B, C. From the fourth call on the choice is random among the showable ones.
    for (int i = 0; i < 3; ++i)
        map->CheckOnchangedNamePop();
    EXPECT_EQ(offers, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(map->GetShowPopFirst(0) && map->GetShowPopFirst(1) && map->GetShowPopFirst(2));

    std::map<std::string, int> later;
    for (int i = 0; i < 300; ++i) {
        map->CheckOnchangedNamePop();
        ++later[offers.back()];
    }
    EXPECT_EQ(later.size(), 3u) << "each showable popup comes up in the random pool";
    // An even draw gives about 100 of the 300 to each key; 60 leaves wide room for chance but
    // catches a popup that is strongly disfavoured.
    for (const auto& [key, n] : later)
        EXPECT_GT(n, 60) << key;
}

TEST_F(Map, APopupSwitchedOffAndOnAfterItsFirstOfferJoinsTheRandomPool) {
    map->SetShowPop("A", true);
    map->CheckOnchangedNamePop();
    // Switching a popup off does not clear the mark of its first offer. That is why, with A back
    // on and C new, the third call offers C although A stands earlier in the list.
    map->SetShowPop("A", false);
    map->SetShowPop("B", true);
    map->CheckOnchangedNamePop();
    map->SetShowPop("A", true);
    // A is not a first offer any more; C, switched on last, is.
    map->SetShowPop("C", true);
    map->CheckOnchangedNamePop();
    EXPECT_EQ(offers, (std::vector<std::string>{"A", "B", "C"}));
    std::map<std::string, int> later;
    for (int i = 0; i < 90; ++i) {
        map->CheckOnchangedNamePop();
        ++later[offers.back()];
    }
    EXPECT_EQ(later.size(), 3u);
}

TEST_F(Map, WithNoShowablePopupTheTimerStopsAndNothingIsOffered) {
    int shown = 0;
    // The callback runs only if some popup can be shown; otherwise the stop callback is called in
    // its place.
    map->CheckStopCheckShowAuto([&] { ++shown; });
    map->CheckOnchangedNamePop();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(offers.empty());

    map->SetShowPop("B", true);
    map->CheckStopCheckShowAuto([&] { ++shown; });
    // A null callback is accepted when there is something to show: nothing runs and the timer is
    // not stopped.
    map->CheckStopCheckShowAuto(nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shown, 1);

    // Keys are exact: an unknown or differently cased key switches nothing.
    map->SetShowPop("b", false);
    map->SetShowPop("Z", true);
    EXPECT_TRUE(map->GetCanShowPop("B"));
    EXPECT_FALSE(map->GetCanShowPop("Z"));
}

TEST_F(Map, ACheckpointVolumeFiresOnceAndArmsTheNext) {
    // The second volume starts inactive and is switched on by the first one's m_objNext, so the
    // checkpoints can only be taken in order.
    BodyTo(10);
    EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 1);
    EXPECT_FALSE(c->Find("Map/Check1")->activeSelf());
    EXPECT_TRUE(c->Find("Map/Check2")->activeSelf());
    BodyTo(20);
    EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 2);
    // Back through the first volume: it is gone, the index stays at the second.
    BodyTo(0);
    // Were the first volume still active, this would set the index back to 1 and the player would
    // respawn further behind.
    BodyTo(10);
    EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 2);
}

TEST_F(Map, AnIndexOutsideTheMapsListsIsOneErrorLineAndIsIgnored) {
    // The valid ranges come from the scene: checkpoints 0 to 2 and item kind 0 only. It gives no
    // drone teleport points, so even 0 is out of range there.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* line;
    } cases[] = {
        {"checkpoint volume", [&] { BodyTo(30); }, "has no checkpoint 9"},
        {"checkpoint", [&] { map->SetVtSpawnPlayerAgainAndDrone(-1); }, "has no checkpoint -1"},
        {"teleport point", [&] { map->SetVtTeleportDrone(0); }, "no drone teleport point 0"},
        {"teleport", [&] { map->TeleportDrone(); }, "no drone teleport point 0"},
        {"counter up", [&] { map->PickItem(1); }, "map item kind 1 does not exist"},
        {"counter down", [&] { map->ReleaseItem(-1); }, "map item kind -1 does not exist"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Cleared for each case, so the count of one belongs to this action alone and a second
        // line for the same mistake would fail.
        engine::Log::Clear();
        k.act();
        EXPECT_EQ(engine::Log::ErrorCount(), 1u);
        EXPECT_TRUE(engine::Log::ContainsError(k.line));
        // The refused call must leave no trace: the checkpoint stays at its start value, and the
        // one real item counter is untouched by calls for kinds 1 and -1.
        EXPECT_EQ(map->GetVtSpawnPlayerAgainAndDrone(), 0);
        EXPECT_EQ(map->NumberCurrentItems(0), 0);
    }
}

} // namespace
} // namespace game::testing
