/*
 * Builds a shooting gallery from JSON and runs it in simulated time, checking what the scene
 * shows: doors, signs, counter, glass and bullets. The fixture loads the scene with the player
 * already inside the volume, so the game has started and Glimmox's loop is about half a second old
 * when a test body begins. Tests then move the player and one creature in and out, or report kills
 * directly to the gallery. The waits are sums of the loop's own delays, so a change to the loading
 * time or to those delays shifts each expected moment.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/creatures/GalleryTarget.h"
#include "game/creatures/GlimmoxGallery.h"
#include "game/level/MapController.h"
#include "game/player/PlayerRig.h"

namespace game::testing {
namespace {

using engine::Vec3;

// A stand-in for the chase creatures the gallery shoots: it answers the bullet by
// counting the death and hiding, as a creature that goes back into its tube.
class GalleryStandIn : public engine::Behaviour, public GalleryTarget {
public:
    int deaths = 0;
    // Switching the object off also takes its colliders out of play; after a hit the gallery's
    // target list is expected to be empty and Glimmox to find nothing more to shoot.
    void SpawnAgaiscrimletOne() override {
        ++deaths;
        gameObject().SetActive(false);
    }
    static void Reflect(engine::Reflector<GalleryStandIn>& r) {
        r.Field("deaths", &GalleryStandIn::deaths);
    }
};

// The gallery volume under a parent of scale 10 (its shooting-area size is set in that
// parent's units): 10 x 3 x 10 around the player before the game, 14 x 1 x 18 after.
// Glimmox 10 m ahead, a bullet template, a creature with two colliders that the test
// moves in and out, three signs, two doors, the glass and the counter.
constexpr const char* kGallery = R"(,
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [{"namePop": "MAP2_THE_HOLES"}]}],
   "children": [
    {"name": "Room", "position": [6.7, 0, 0], "scale": [10, 10, 10], "children": [
      {"name": "Volume", "layer": "NotAffectRaycast", "position": [-0.67, 0.15, 0], "scale": [1, 0.3, 1], "components": [
         {"type": "BoxCollider", "isTrigger": true},
         {"type": "BoxCheckGameShootScrimletOne", "m_glimmoxShootGun": "Map/Glimmox", "m_lstDoor": ["Map/Door0", "Map/Door1"],
          "m_lstObjTextShootScrimletOne": ["Map/Sign0", "Map/Sign1", "Map/Sign2"], "m_sirGrumbolt": "Map/BossFigure",
          "m_lstLight": ["Map/Light"], "m_glass": "Map/Glass", "m_txtCountScrimletOneDie": "Map/Counter",
          "m_lstControlScrimletOneChasePlayer": ["Map/Group"]}]}]},
    {"name": "Glimmox", "position": [0, 1, 10], "components": [
       {"type": "GlimmoxShootGun", "m_boxCheckGameShootScrimletOne": "Map/Room/Volume", "m_parenBullet": "Map/Bullets",
        "m_bulletPre": "Map/BulletPre", "m_posBulletAttacked": "Map/Aim", "m_targetLookGlimmox": "Map/Rest",
        "m_firePoint": "Map/Glimmox/Muzzle", "m_posEnd": "Map/End"}],
     "children": [{"name": "Muzzle", "position": [0, 0.5, -0.5]}]},
    {"name": "Bullets"}, {"name": "Aim"}, {"name": "Rest", "position": [0, 1, 0]}, {"name": "End", "position": [5, 1, 10]},
    {"name": "BulletPre", "active": false, "components": [{"type": "BulletGlimmox"}, {"type": "Rigidbody"},
       {"type": "SphereCollider", "radius": 0.1}]},
    {"name": "Creature", "tag": "Enemy", "layer": "Enemy", "position": [30, 0.5, 3], "components": [
       {"type": "GalleryTestTarget"}, {"type": "Rigidbody", "isKinematic": true},
       {"type": "BoxCollider", "size": [0.8, 1, 0.8]}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.45}]},
    {"name": "Sign0"}, {"name": "Sign1", "active": false}, {"name": "Sign2", "active": false},
    {"name": "Door0", "position": [-2, 0, -6]}, {"name": "Door1", "position": [2, 0, -6]},
    {"name": "Light", "active": false}, {"name": "BossFigure"}, {"name": "Group"},
    {"name": "Glass", "position": [0, 1.5, 12]},
    {"name": "Counter", "components": [{"type": "TextMesh", "text": "0/15"}]}]})";

class Gallery : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        // The registry may still hold the type from an earlier test, so it is added only when
        // absent. This has to come before LoadRig, because the JSON names the component by this
        // string.
        if (!engine::TypeRegistry::Find("GalleryTestTarget"))
            engine::TypeRegistry::Add<GalleryStandIn>("GalleryTestTarget");
        LoadRig(kGallery); // the player stands in the volume from the start
        map = c->Get<MapController>("Map");
        // Set by hand so that code asking the game controller for the current map gets the one
        // just loaded.
        GameController::ins->mapController = map;
        gallery = c->Get<BoxCheckGameShootScrimletOne>("Map/Room/Volume");
        gun = c->Get<GlimmoxShootGun>("Map/Glimmox");
        target = c->Get<GalleryStandIn>("Map/Creature");
    }
    // Height 0.5 is half the box collider's 1 m, so the creature stands on y = 0. With the
    // shooting area 14 by 18 around the origin, (3, 3) is inside and (30, 3) outside. The two
    // steps let the trigger see the change.
    void CreatureAt(float x, float z) {
        c->Find("Map/Creature")->transform().SetPosition({x, 0.5f, z});
        c->Step(2);
    }
    bool Active(const char* path) const { return c->Find(path)->activeSelf(); }
    // Inactive children count too: a finished bullet is switched off but stays under this parent.
    // The number therefore tells how many were created, not how many are in flight.
    size_t Bullets() const { return c->Find("Map/Bullets")->transform().childCount(); }

    // These point into the scene held by the rig, which owns the components; SetUp fetches them
    // again for each test.
    MapController* map = nullptr;
    BoxCheckGameShootScrimletOne* gallery = nullptr;
    GlimmoxShootGun* gun = nullptr;
    GalleryStandIn* target = nullptr;
};

TEST_F(Gallery, TheFirstEntryStartsTheGameOnceAndLeavingOnlyStopsTheShooting) {
    EXPECT_TRUE(gallery->m_spawnScrimletOne);
    EXPECT_TRUE(gallery->m_canShoot);
    EXPECT_TRUE(Active("Map/Light"));
    EXPECT_FALSE(Active("Map/BossFigure"));
    // The signs show the phase one at a time: Sign0 before the game, Sign1 while it runs, Sign2
    // once it is completed.
    EXPECT_FALSE(Active("Map/Sign0"));
    EXPECT_TRUE(Active("Map/Sign1"));
    const engine::Transform& volume = gallery->transform();
    // The scale is local to Room, whose scale is 10, so 1.8 here means 18 m in the world.
    EXPECT_NEAR(volume.localScale().z, 1.8f, 1e-5) << "the volume is now the shooting area";
    c->StepSeconds(2.6);
    EXPECT_NEAR(c->Find("Map/Door0")->transform().localPosition().z, -6 + 0.077f, 1e-4);
    EXPECT_NEAR(c->Find("Map/Door1")->transform().localPosition().z, -6 - 0.077f, 1e-4);
    EXPECT_TRUE(engine::Log::ContainsError(
        "chase group Map/Group: no ControlScrimletOneChasePlayer.SpawnScrimletOneInTube"))
        << "a group without its behaviour is skipped with one line";

    // 30 m back is well beyond the area's 9 m half length, so this is a real exit and the later
    // return a real second entry.
    Body().SetPosition({0, 0.1f, -30});
    c->Step(3);
    EXPECT_FALSE(gallery->m_canShoot);
    Body().SetPosition({0, 0.1f, 0});
    c->Step(3);
    EXPECT_TRUE(gallery->m_canShoot);
    c->StepSeconds(2.6);
    // A second opening by the same offset would have put the door at -6 + 0.154.
    EXPECT_NEAR(c->Find("Map/Door0")->transform().localPosition().z, -6 + 0.077f, 1e-4)
        << "not opened again";
}

TEST_F(Gallery, TargetsAreTheCreaturesInTheVolumeWhileThePlayerIsThere) {
    EXPECT_FALSE(gallery->RandomCount()) << "no creature";
    CreatureAt(3, 3);
    ASSERT_EQ(gallery->lstTransScrimletOne.size(), 1u)
        << "two colliders, one creature: listed once";
    // The pick is random, so one draw proves little. With a single entry only index 0 is valid,
    // and an upper bound one too high would very likely show up within twenty draws.
    for (int i = 0; i < 20; ++i) {
        std::optional<int> pick = gallery->RandomCount();
        ASSERT_TRUE(pick);
        EXPECT_EQ(*pick, 0);
    }
    // The creature stays inside, so the empty result comes from the player's absence alone.
    Body().SetPosition({0, 0.1f, -30});
    c->Step(3);
    EXPECT_FALSE(gallery->RandomCount()) << "no player";
    CreatureAt(30, 3);
    EXPECT_TRUE(gallery->lstTransScrimletOne.empty()) << "both colliders out: forgotten";
}

TEST_F(Gallery, TheLaunchVelocityReachesTheAimPointUnderGravity) {
    const Vec3 g{0, -9.81f, 0};
    // The arguments are target, start, flight time and gravity. Across: 10 / 0.3 = 33.333.
    // Upwards: 0.5 * 9.81 * 0.3 = 1.4715, which over 0.3 s gains 0.441 m, just what gravity takes
    // away in that time.
    const Vec3 v = GlimmoxShootGun::CalculateVelocity({10, 0, 0}, {0, 0, 0}, 0.3f, g);
    EXPECT_NEAR(v.x, 33.333f, 1e-3);
    EXPECT_NEAR(v.y, 0.5f * 9.81f * 0.3f, 1e-4);
    EXPECT_NEAR(v.z, 0, 1e-6);
    // With target and start equal there is no horizontal direction. The result must be 0 and not
    // NaN, which EXPECT_NEAR would reject; the upward part stays, as the bullet still has to come
    // back down to the same height.
    const Vec3 still = GlimmoxShootGun::CalculateVelocity({0, 2, 0}, {0, 2, 0}, 0.3f, g);
    EXPECT_NEAR(still.x, 0, 1e-6);
    EXPECT_NEAR(still.y, 0.5f * 9.81f * 0.3f, 1e-4);
}

TEST_F(Gallery, GlimmoxShootsACreatureInTheVolumeEveryThreePointSixSeconds) {
    CreatureAt(3, 3);
    // The loop began as the rig loaded (its first half second): 1 s, 2.8 s, aim, 0.2 s.
    c->StepSeconds(1 + 2.8 + 0.2 - 0.5 - 0.1);
    // The wait adds up to 3.4 s; with the loading time and CreatureAt's two steps the loop is a
    // little over 3.9 s old, just short of the shot at 4 s. The next 0.15 s passes it.
    EXPECT_EQ(Bullets(), 0u);
    c->StepSeconds(0.15);
    ASSERT_EQ(Bullets(), 1u) << "0.2 s after the aim";
    EXPECT_NEAR(
        engine::math::Magnitude(c->Find("Map/Aim")->transform().position() - Vec3{3, 0.5f, 3}), 0,
        1e-3);
    c->StepSeconds(0.4);
    EXPECT_EQ(target->deaths, 1) << "the bullet arrived";
    EXPECT_EQ(gallery->m_countScrimletOneDie, 1);
    EXPECT_EQ(c->Get<engine::TextMesh>("Map/Counter")->text, "1/15");
    EXPECT_TRUE(gallery->lstTransScrimletOne.empty());

    // Nothing left to shoot: Glimmox aims at its rest point and does not fire.
    c->StepSeconds(3.6 * 2);
    // Two more rounds have gone by, and the one bullet is still the first.
    EXPECT_EQ(Bullets(), 1u);
    EXPECT_NEAR(engine::math::Magnitude(c->Find("Map/Aim")->transform().position() - Vec3{0, 1, 0}),
                0, 1e-3);
}

TEST_F(Gallery, ABulletThatHitsNothingIsGoneAfterOneSecond) {
    CreatureAt(3, 3);
    c->StepSeconds(1 + 2.8 + 0.2 - 0.5 + 0.05); // just fired
    ASSERT_EQ(Bullets(), 1u);
    // Switched off directly, without the hit callback, so deaths must still be 0 at the end.
    c->Find("Map/Creature")->SetActive(false); // gone before the bullet lands
    engine::GameObject* bullet = &c->Find("Map/Bullets")->transform().GetChild(0)->gameObject();
    // The bullet is already a little over 0.05 s old, so this brings it just short of 1 s and the
    // next 0.15 s takes it past.
    c->StepSeconds(0.9);
    EXPECT_TRUE(bullet->activeSelf());
    c->StepSeconds(0.15);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(target->deaths, 0);
}

TEST_F(Gallery, TheFifteenthKillEndsTheGameAndALateSixteenthCountsNoFurther) {
    engine::Transform* creature = &c->Find("Map/Creature")->transform();
    const float glassY = c->Find("Map/Glass")->transform().localPosition().y;
    struct Kill {
        int n;
        const char* text;
        bool completed;
    };
    // The counts are running totals: done carries over between rows, so the first row reports 14
    // kills and the other two one each.
    const Kill kills[] = {{14, "14/15", false}, {15, "15/15", true}, {16, "15/15", true}};
    int done = 0;
    for (const Kill& k : kills) {
        for (; done < k.n; ++done)
            gallery->OnChangedCountScrimletOneDie(creature);
        EXPECT_EQ(c->Get<engine::TextMesh>("Map/Counter")->text, k.text) << k.n;
        EXPECT_EQ(gallery->CompletedShootGun(), k.completed) << k.n;
        EXPECT_EQ(Active("Map/Sign2"), k.completed) << k.n;
        EXPECT_EQ(Active("Map/Sign1"), !k.completed) << k.n;
        // Long enough for the glass to finish rising. Row 16 waits again, and a second raise would
        // then read 0.4 above the start instead of 0.2.
        c->StepSeconds(2.1);
        EXPECT_NEAR(c->Find("Map/Glass")->transform().localPosition().y,
                    glassY + (k.completed ? 0.2f : 0), 1e-4)
            << k.n << ": raised once";
    }
    EXPECT_EQ(gallery->m_countScrimletOneDie, 15);
    EXPECT_TRUE(engine::Log::ContainsError(
        "chase group Map/Group: no ControlScrimletOneChasePlayer.HideScrimletOne"));
    // The shooter notices at its next check, stops for good and walks off.
    c->StepSeconds(3 + 3);
    EXPECT_TRUE(gun->m_cantShoot);
    EXPECT_NEAR(gun->transform().localPosition().x, 5, 1e-3);
}

} // namespace
} // namespace game::testing
