#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/creatures/BoxDisplaySirGrumbolt.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/Statue.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/player/PlayerRig.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The room's entrance volume 20 m behind the player, three lamps, two doors, a room camera,
// three statues at x = 10, 14, 18 (z = 10) of two pieces each, a boss far off and a
// hammer: a trigger tagged "Statue" on a kinematic body that the test moves into a
// statue's box, as the boss's collider does in a leap.
constexpr const char* kRoom = R"(,
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [
     {"namePop": "MAP2_GRUMBOLT_JUMPING"}, {"namePop": "MAP2_DESTROY_STATUES"}, {"namePop": "MAP2_NOTICE_AVOID"},
     {"namePop": "MAP2_THE_HOLES"}, {"namePop": "MAP2_DONT_LET_THEM"}]}],
   "children": [
    {"name": "Entrance", "layer": "NotAffectRaycast", "position": [0, 1.5, -20], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
       {"type": "BoxDisplaySirGrumbolt", "m_cam": "Map/RoomCam", "m_lstDoor": ["Map/Door0", "Map/Door1"],
        "m_lightRoomGrumbolt": ["Map/L0", "Map/L1", "Map/L2"], "m_lstObjActiveTrue": ["Map/On"],
        "m_lstObjActiveFalse": ["Map/Off"], "m_sirGrumboltMovement": "Map/Boss"}]},
    {"name": "RoomCam", "active": false}, {"name": "On", "active": false}, {"name": "Off"},
    {"name": "L0", "active": false}, {"name": "L1", "active": false}, {"name": "L2", "active": false},
    {"name": "Door0", "position": [-2, 0, 5]}, {"name": "Door1", "position": [2, 0, 5]},
    {"name": "ElevatorLight", "active": false},
    {"name": "Boss", "tag": "Enemy", "position": [0, 0, 40], "components": [
       {"type": "SirGrumboltMovement", "m_posJumpMidRoom": "Map/Mid", "m_indicatorCircle": "Map/Circle"}]},
    {"name": "Mid", "position": [0, 0, 45]}, {"name": "Circle", "active": false},
    {"name": "S0", "layer": "NotAffectRaycast", "position": [10, 1, 10], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "Statue", "m_sirGrumboltMovement": "Map/Boss", "m_lightRoomElevator": "Map/ElevatorLight",
        "m_lstDoor": ["Map/Door0", "Map/Door1"], "m_lstStatue": ["Map/S0", "Map/S1", "Map/S2"],
        "m_lstRbStatue": ["Map/S0/P0", "Map/S0/P1"]}],
     "children": [
       {"name": "P0", "position": [0, -0.5, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
       {"name": "P1", "position": [0, 0.2, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}]},
    {"name": "S1", "layer": "NotAffectRaycast", "position": [14, 1, 10], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "Statue", "m_sirGrumboltMovement": "Map/Boss", "m_lightRoomElevator": "Map/ElevatorLight",
        "m_lstDoor": ["Map/Door0", "Map/Door1"], "m_lstStatue": ["Map/S0", "Map/S1", "Map/S2"]}]},
    {"name": "S2", "layer": "NotAffectRaycast", "position": [18, 1, 10], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
       {"type": "Statue", "m_sirGrumboltMovement": "Map/Boss", "m_lightRoomElevator": "Map/ElevatorLight",
        "m_lstDoor": ["Map/Door0", "Map/Door1"], "m_lstStatue": ["Map/S0", "Map/S1", "Map/S2"]}]},
    {"name": "Hammer", "tag": "Statue", "layer": "NotAffectRaycast", "position": [-20, 1, -20], "components": [
       {"type": "SphereCollider", "isTrigger": true, "radius": 0.5}, {"type": "Rigidbody", "isKinematic": true}]}]})";

class BossRoom : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        LoadRig(kRoom);
        c->Step(2);
        map = c->Get<MapController>("Map");
        GameController::ins->mapController = map;
        boss = c->Get<SirGrumboltMovement>("Map/Boss");
    }
    bool Active(const char* path) const { return c->Find(path)->activeSelf(); }
    float DoorZ(int i) const {
        return c->Find(i == 0 ? "Map/Door0" : "Map/Door1")->transform().localPosition().z;
    }
    void Hit(const char* statue) {
        c->Find("Map/Hammer")->transform().SetPosition(c->Find(statue)->transform().position());
        c->Step(2);
        c->Find("Map/Hammer")->transform().SetPosition({-20, 1, -20});
        c->Step(2);
    }

    MapController* map = nullptr;
    SirGrumboltMovement* boss = nullptr;
};

TEST_F(BossRoom, SealingLightsThreeLampsHalfASecondApartThenShowsTheRoomAndStartsTheBoss) {
    map->SetShowPop("MAP2_THE_HOLES", true);
    map->SetShowPop("MAP2_DONT_LET_THEM", true);
    EXPECT_TRUE(c->Get<engine::Collider>("Map/Entrance")->enabled());
    Body().SetPosition({0, 0.1f, -20});
    c->Step(1);
    EXPECT_FALSE(c->Get<engine::Collider>("Map/Entrance")->enabled()) << "acts once";
    EXPECT_TRUE(Active("Map/On"));
    EXPECT_FALSE(Active("Map/Off"));
    EXPECT_TRUE(map->GetCanShowPop("MAP2_GRUMBOLT_JUMPING"));
    EXPECT_TRUE(map->GetCanShowPop("MAP2_DESTROY_STATUES"));
    EXPECT_TRUE(map->GetCanShowPop("MAP2_NOTICE_AVOID"));
    EXPECT_FALSE(map->GetCanShowPop("MAP2_THE_HOLES"));
    EXPECT_FALSE(map->GetCanShowPop("MAP2_DONT_LET_THEM"));
    // Lamp i comes on at i x 0.5 s; the view changes 1.5 s after the first.
    struct Moment {
        double at;
        bool l1, l2, cam;
    };
    const Moment moments[] = {{0.45, false, false, false},
                              {0.55, true, false, false},
                              {1.05, true, true, false},
                              {1.45, true, true, false},
                              {1.55, true, true, true}};
    double now = 0;
    for (const Moment& m : moments) {
        c->StepSeconds(m.at - now);
        now = m.at;
        EXPECT_TRUE(Active("Map/L0")) << m.at;
        EXPECT_EQ(Active("Map/L1"), m.l1) << m.at;
        EXPECT_EQ(Active("Map/L2"), m.l2) << m.at;
        EXPECT_EQ(Active("Map/RoomCam"), m.cam) << m.at;
    }
    EXPECT_NEAR(DoorZ(0), 5 - 0.077f, 1e-4) << "door 0 closes along -z";
    EXPECT_NEAR(DoorZ(1), 5 + 0.077f, 1e-4) << "door 1 along +z";
    // 0.5 s blend, 5 s on the room, 0.5 s back, 2 s: the first leap.
    c->StepSeconds(0.5 + 5 + 0.5 + 1.8 - 0.05);
    EXPECT_FALSE(Active("Map/RoomCam"));
    EXPECT_FALSE(boss->m_checkAtackFirst);
    c->StepSeconds(0.3);
    EXPECT_TRUE(boss->m_checkAtackFirst) << "the fight has begun";
    EXPECT_TRUE(Active("Map/Circle"));
}

TEST_F(BossRoom, TwoOfThreeStatuesStartNothingTheThirdEndsTheFightOnceAndTheDoorsOpen) {
    auto* piece = c->Get<engine::Rigidbody>("Map/S0/P0");
    Hit("Map/S0");
    EXPECT_FALSE(c->Get<Statue>("Map/S0")->GetBoxCollider()) << "broken";
    EXPECT_FALSE(piece->isKinematic()) << "its pieces are loose";
    c->StepSeconds(0.3);
    EXPECT_GT(engine::math::Magnitude(piece->transform().position() - Vec3{10, 0.5f, 10}), 0.5f)
        << "and fly apart";
    Hit("Map/S0"); // a second hit on a broken statue
    Hit("Map/S1");
    EXPECT_FALSE(Active("Map/ElevatorLight")) << "two of three";
    EXPECT_FALSE(boss->m_canAttackPlayer);

    map->SetShowPop("MAP2_GRUMBOLT_JUMPING", true);
    Hit("Map/S2");
    EXPECT_TRUE(Active("Map/ElevatorLight"));
    EXPECT_TRUE(boss->m_canAttackPlayer) << "the end sequence has begun";
    EXPECT_FALSE(map->GetCanShowPop("MAP2_GRUMBOLT_JUMPING"));
    EXPECT_TRUE(map->GetCanShowPop("MAP2_THE_HOLES"));
    Hit("Map/S2");
    size_t ends = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.find("the last statue is broken") != std::string::npos) ++ends;
    EXPECT_EQ(ends, 1u);

    // The boss: 2 s, idle 1 s, turn 0.3 s, 5 m at 20 m/s; then the doors, over 2.5 s.
    c->StepSeconds(3.4);
    EXPECT_NEAR(DoorZ(0), 5, 1e-4) << "not before the boss is in the middle";
    c->StepSeconds(0.4 + 2.5);
    EXPECT_NEAR(DoorZ(0), 5 + 0.077f, 1e-4) << "even index: +z";
    EXPECT_NEAR(DoorZ(1), 5 - 0.077f, 1e-4) << "odd index: -z";
}

// The second map as shipped, with the player rig beside it: the player steps through the
// boss room's doorway, the room seals behind it, and the checkpoint a revive would use
// then lies inside the room, clear of the boss's reach from where it restarts (its first
// position) and from where its first leap lands when the player is off the entrance (the
// middle of the room, or an upper-floor spot), and off the entrance zone (where the boss's leap
// would aim at the player). A revive outside the sealed room could never get back in.
class BossRoomOnTheMap : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        engine::RegisterNavTypes();
    }
};

TEST_F(BossRoomOnTheMap, ARevivedPlayerStandsInsideTheSealedRoomOutOfTheBosssReach) {
    std::ifstream in(engine::DefaultAssetsDir() + "/scenes/Map2.json");
    std::stringstream text;
    text << in.rdbuf();
    const engine::Json map2 = engine::Json::parse(text.str(), nullptr, false, true);
    ASSERT_FALSE(map2.is_discarded());
    std::string objects;
    for (const engine::Json& object : map2["objects"])
        objects += "," + object.dump();
    c = std::make_unique<engine::testing::SceneTestContext>();
    const engine::Status loaded = c->Load(PlayerScene(objects), "InGame");
    ASSERT_TRUE(loaded) << loaded.error();
    MapController* map = c->Get<MapController>("Map2");
    ASSERT_NE(map, nullptr);
    GameController::ins->mapController = map;
    auto* seal = c->Get<BoxDisplaySirGrumbolt>("Map2/Rooms/BossRoom/Seal");
    ASSERT_NE(seal, nullptr);
    ASSERT_EQ(seal->m_lstDoor.size(), 2u);
    ASSERT_TRUE(seal->m_sirGrumboltMovement);
    const SirGrumboltMovement& boss = *seal->m_sirGrumboltMovement;
    ASSERT_TRUE(boss.m_spawnFirstGrumbolt && boss.m_posJumpMidRoom);

    // From the link just before the doorway into the seal's volume.
    const Vec3 at = c->Find("Map2/Rooms/BossRoom/Seal")->transform().position();
    Body().SetPosition({at.x, 0.1f, at.z - 3});
    c->Step(3);
    Body().SetPosition({at.x, 0.1f, at.z});
    c->Step(3);
    ASSERT_FALSE(c->Get<engine::BoxCollider>("Map2/Rooms/BossRoom/Seal")->enabled())
        << "the room sealed";

    const int checkpoint = map->m_vtSpawnPlayerAgainAndDrone;
    ASSERT_GE(checkpoint, 0);
    ASSERT_LT(checkpoint, static_cast<int>(map->arrSpawnPlayerAgain.size()));
    ASSERT_TRUE(map->arrSpawnPlayerAgain[checkpoint]);
    const Vec3 revive = map->arrSpawnPlayerAgain[checkpoint]->position();
    const float entrance = seal->m_lstDoor[0]->position().z;
    const float exit = seal->m_lstDoor[1]->position().z;
    EXPECT_GT(revive.z, entrance) << "checkpoint " << checkpoint << " lies outside the sealed room";
    EXPECT_LT(revive.z, exit);
    auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    EXPECT_GT(flat(revive, boss.m_spawnFirstGrumbolt->position()),
              SirGrumboltMovement::kCatchDistance);
    EXPECT_GT(flat(revive, boss.m_posJumpMidRoom->position()), SirGrumboltMovement::kCatchDistance);
    // With no wall ahead to rush at, the boss walks to the middle and leaps upstairs, about
    // four seconds after the revive: every upper-floor spot is out of reach too (the catch
    // measures straight through the air).
    ASSERT_FALSE(boss.m_posLstJump2ndFloor.empty());
    for (const auto& spot : boss.m_posLstJump2ndFloor) {
        ASSERT_TRUE(spot);
        EXPECT_GT(engine::math::Magnitude(revive - spot->position()),
                  SirGrumboltMovement::kCatchDistance)
            << spot->gameObject().path();
    }
    auto* zone = c->Get<engine::BoxCollider>("Map2/Rooms/BossRoom/StageVolume");
    ASSERT_NE(zone, nullptr);
    const engine::Bounds b = zone->bounds();
    const bool inZone = revive.x > b.min().x && revive.x < b.max().x && revive.z > b.min().z &&
                        revive.z < b.max().z;
    EXPECT_FALSE(inZone) << "the revive puts the player in the entrance zone";
}

} // namespace
} // namespace game::testing
