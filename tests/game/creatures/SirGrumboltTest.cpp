#include <gtest/gtest.h>

#include "engine/anim/MultiAimConstraint.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/creatures/RigRotHeadMonster.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/level/MapController.h"
#include "game/player/PlayerRig.h"
#include "game/stage/Difficulty.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The boss stands 20 m ahead of the player (+z), facing it; a wall tagged "Wall" can be
// put between them. An upper-floor spot is 3 m up to the side, the middle of the room 5 m
// behind the boss. A lose screen and the map's root hold the boss as in the game.
std::string BossScene(const std::string& extra = "") {
    // This text continues a JSON object list, hence the leading comma. The extra text lands after
    // the last child of Map, so a non-empty one must begin with a comma as well.
    return R"(,
  {"name": "Screens", "components": [{"type": "UIManager", "loseUI": "Screens/Lose"}],
   "children": [{"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]}]},
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [{"namePop": "MAP2_THE_HOLES"}]}],
   "children": [
    {"name": "Boss", "tag": "Enemy", "layer": "NotAffectRaycast", "position": [0, 0, 20], "rotation": [0, 180, 0],
     "components": [{"type": "SirGrumboltMovement", "m_posLstJump2ndFloor": ["Map/Upper"], "m_camSirGrumbolt": "Map/BossCam",
        "m_indicatorArrow": "Map/Arrow", "m_indicatorCircle": "Map/Circle", "m_posJumpMidRoom": "Map/Mid",
        "m_spawnFirstGrumbolt": "Map/First", "m_sphereColliderStatue": "Map/Boss/Hit", "m_lstLamp": ["Map/Lamp"]},
       {"type": "Rigidbody", "isKinematic": true},
       {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 2, 0], "radius": 1, "height": 4}],
     "children": [{"name": "Hit", "tag": "Statue", "layer": "NotAffectRaycast", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 2}]}]},
    {"name": "BossCam", "active": false},
    {"name": "Arrow", "active": false},
    {"name": "Circle", "active": false, "position": [0, 0.05, 0]},
    {"name": "Mid", "position": [0, 0, 25]},
    {"name": "First", "position": [0, 0, 24], "rotation": [0, 90, 0]},
    {"name": "Upper", "position": [10, 3, 20], "rotation": [0, -90, 0]},
    {"name": "Lamp"})" +
           extra + R"(]})";
}

class SirGrumbolt : public PlayerRig {
protected:
    // Tests that loop over cases call this once per case. Each call fetches map and boss again,
    // and anything set on the boss, such as its counter or draw function, has to be set after it.
    void Load(const std::string& extra = "") {
        LoadRig(BossScene(extra));
        map = c->Get<MapController>("Map");
        GameController::ins->mapController = map;
        boss = c->Get<SirGrumboltMovement>("Map/Boss");
        ASSERT_TRUE(boss);
    }
    // A wall block tagged "Wall" whose near face is `d` ahead of the boss.
    static std::string Wall(float d, const char* tag = "Wall") {
        // The boss stands at z = 20 and looks towards -z, and the block is 1 deep, so its centre
        // lies half a unit beyond the near face: for d = 10 the face is at z = 10 and the centre
        // at 9.5.
        return engine::Str(R"(, {"name": "Wall", "tag": ")", tag,
                           R"(", "layer": "Wall", "position": [0, 1.5, )", 20 - d - 0.5f,
                           R"(], "scale": [6, 4, 1], "components": [{"type": "BoxCollider"}]})");
    }
    // No catch: neither the player's nor the drone's camera counts as holding the view.
    void NoCatch() { GameController::ins->setCamPlayer = {}; }
    Vec3 BossAt() const { return boss->transform().position(); }
    bool Active(const char* path) const { return c->Find(path)->activeSelf(); }

    MapController* map = nullptr;
    SirGrumboltMovement* boss = nullptr;
};

// The draw is added to the counter when the leap is over. A sum below 3 is kept and leads
// upstairs, a sum of 3 or more resets it and leads to a punch; stage 2 goes to the punch without
// drawing.
TEST_F(SirGrumbolt, TheCounterAfterALeapAtTheMarkChoosesBetweenUpstairsAndAPunch) {
    struct Case {
        const char* what;
        bool stage2;
        int counterBefore, draw;
        bool punch;
        int counterAfter;
    };
    const Case cases[] = {
        {"0 + 1 stays below 3: upstairs", false, 0, 1, false, 1},
        {"1 + 1 stays below 3: upstairs", false, 1, 1, false, 2},
        {"1 + 2 reaches 3: a punch, the counter reset", false, 1, 2, true, 0},
        {"2 + 2 passes 3: a punch", false, 2, 2, true, 0},
        {"stage 2 at take-off: a punch, no draw", true, 0, 2, true, 0},
    };
    for (const Case& k : cases) {
        // The near face is then at z = -10, so a boss that landed at z = 0 has 10 m ahead of it,
        // more than the 7 it must keep.
        Load(Wall(30)); // 10 m behind the player: the charge after landing there rushes
        NoCatch();
        boss->m_countCheckAttack = k.counterBefore;
        if (k.stage2)
            boss->OnChangedStageAttackSirGrumbolt(
                StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch);
        // Only draws from 1 to 2 are counted and answered by the case; other ranges get their
        // lowest value, which keeps them predictable. The function refers to locals of this loop
        // pass, so the boss must not be stepped after the pass ends without a new Load.
        int draws = 0;
        boss->drawInt = [&](int lo, int hi) {
            if (lo == 1 && hi == 2) ++draws;
            return lo == 1 ? k.draw : lo;
        };
        // Leap at the mark: the circle under the player (or the middle in stage 2).
        boss->SkillJumpAndFall();
        c->Step(1);
        EXPECT_TRUE(Active("Map/Circle")) << k.what;
        EXPECT_FALSE(c->Get<engine::Collider>("Map/Boss/Hit")->enabled())
            << k.what << ": still turning";
        const Vec3 mark = c->Find("Map/Circle")->transform().position();
        // Stage 2 aims at Map/Mid at z = 25, otherwise the mark is the player's spot at z = 0.
        EXPECT_NEAR(mark.z, k.stage2 ? 25 : 0, 0.01) << k.what;
        EXPECT_NEAR(mark.y, 0.05, 1e-4) << k.what << ": the circle keeps its height";
        // The turn takes 0.3 s, so 0.4 s is just after take-off and well before the landing at 1.3
        // s.
        c->StepSeconds(0.4);
        EXPECT_TRUE(c->Get<engine::Collider>("Map/Boss/Hit")->enabled())
            << k.what << ": live in the leap";
        c->StepSeconds(1.0); // turned (0.3) and landed (1 s later)
        EXPECT_NEAR(BossAt().z, mark.z, 0.05) << k.what;
        EXPECT_FALSE(Active("Map/Circle")) << k.what;
        EXPECT_FALSE(c->Get<engine::Collider>("Map/Boss/Hit")->enabled()) << k.what;
        // About 3.2 s have passed. The landing at 1.3 s plus 1.5 s starts the next skill at 2.8 s,
        // and facing and looking take 0.3 s more, so a charge shows its arrow from about 3.1 s to
        // 4.1 s.
        c->StepSeconds(1.8); // 1.5 s later the next skill; a charge shows the arrow for 1 s
        EXPECT_EQ(Active("Map/Arrow"), k.punch) << k.what;
        EXPECT_EQ(boss->m_countCheckAttack, k.counterAfter) << k.what;
        EXPECT_EQ(draws, k.stage2 ? 0 : 1) << k.what;
        // Now at about 4.4 s, past the end of a second leap: 2.8 s + 0.3 s turn + 1 s flight = 4.1
        // s. The height of 3 is that of Map/Upper.
        c->StepSeconds(1.2);
        if (!k.punch) {
            EXPECT_NEAR(BossAt().y, 3, 0.05) << k.what << ": landed upstairs";
        }
    }
}

// The rush length is the distance to the wall minus 7: a wall at 10 gives 3 m, from z = 20 to 17.
// At exactly 7 nothing is left to rush, which counts as no room, just like a missing wall or a
// wrong tag.
TEST_F(SirGrumbolt, TheRushStopsSevenBeforeAWallAndNoWallFarEnoughSendsTheBossToTheMiddle) {
    struct Case {
        const char* what;
        std::string wall;
        bool rush;
        float zAfterRush;
    };
    const Case cases[] = {
        {"wall at 10: a 3 m rush", Wall(10), true, 17},
        {"wall exactly at 7: the middle, no rush", Wall(7), false, 0},
        {"a ray hitting nothing: the middle", "", false, 0},
        {"a block not tagged Wall at 10: the middle", Wall(10, "Untagged"), false, 0},
    };
    for (const Case& k : cases) {
        Load(k.wall);
        NoCatch();
        boss->drawInt = [](int, int hi) { return hi; }; // after a punch: no second punch
        boss->SkillEnergyRegenerationAndPunch();
        // At 0.7 s both outcomes can be told apart: the arrow has been on since 0.3 s, or the turn
        // towards the middle ended at 0.6 s and the walk has begun.
        c->StepSeconds(0.7); // faced the player 0.2 s, looked 0.1 s later; the middle: turned 0.3 s
        EXPECT_EQ(Active("Map/Arrow"), k.rush) << k.what;
        EXPECT_EQ(boss->m_checkMoveMiddle, !k.rush) << k.what;
        // The walk of 5 m takes 0.25 s, so it ends at about 0.85 s, before this check at 1 s.
        c->StepSeconds(0.3);
        if (!k.rush) {
            EXPECT_NEAR(BossAt().z, 25, 0.05) << k.what << ": 5 m at 20 m/s";
        }
        c->StepSeconds(0.7); // charged 1 s, rushed 0.3 s
        if (k.rush) {
            EXPECT_NEAR(BossAt().z, k.zAfterRush, 0.05) << k.what;
            EXPECT_FALSE(Active("Map/Arrow")) << k.what;
        }
    }
}

TEST_F(SirGrumbolt, AfterAPunchTheBossPunchesAgainInsideTheVolumeOrOnALuckyDrawOutsideStage2) {
    struct Case {
        const char* what;
        bool stage2, canPunch;
        int draw;
        bool again;
    };
    // The stage 2 draws are picked to oppose the expected result: 0 would mean another punch in
    // stage 1 and 1 would mean the middle, so these cases pass only if stage 2 ignores the draw.
    const Case cases[] = {
        {"stage 1, draw 0: again", false, false, 0, true},
        {"stage 1, draw 1: to the middle", false, false, 1, false},
        {"stage 2 draws nothing: to the middle", true, false, 0, false},
        {"stage 2 inside the volume: again", true, true, 1, true},
    };
    for (const Case& k : cases) {
        Load(Wall(12));
        NoCatch();
        if (k.stage2)
            boss->OnChangedStageAttackSirGrumbolt(
                StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch);
        // Set by hand because this scene has no stage volume to do it.
        boss->m_canPunch = k.canPunch;
        boss->drawInt = [&](int lo, int hi) { return hi == 1 ? k.draw : lo; };
        boss->SkillEnergyRegenerationAndPunch();
        c->StepSeconds(1.7); // faced, charged 1 s, rushed 3 m in 0.3 s
        // Every rush ends 7 before the wall; the wall steps back so that a second charge
        // has room to rush.
        engine::Transform& wall = c->Find("Wall")->transform();
        // The first rush covers 12 - 7 = 5 m and ends at z = 15, exactly 7 from the face at z = 8,
        // which would send the boss to the middle whatever the draw. Moving the face to z = 3
        // makes the gap 12 again.
        wall.SetPosition(wall.position() - Vec3{0, 0, 5});
        c->StepSeconds(0.7); // punch 0.4 s, idle 0.3 s
        EXPECT_FALSE(c->Get<engine::Collider>("Map/Boss/Hit")->enabled()) << k.what;
        // Long enough for the 0.3 s of facing and looking, yet still inside the 1 s charge that
        // shows the arrow.
        c->StepSeconds(0.5);
        // A second charge shows the arrow again; a walk to the middle does not.
        EXPECT_EQ(Active("Map/Arrow"), k.again) << k.what;
        EXPECT_EQ(boss->m_checkMoveMiddle, !k.again) << k.what;
    }
}

// The volume reaches 3 units from the origin in x and z. The player inside it means the first
// stage and outside it the second, while the boss being inside or outside switches m_canPunch.
TEST_F(SirGrumbolt, TheStageVolumeFollowsThePlayerAndTheBoss) {
    Load(
        R"(, {"name": "Stage", "layer": "NotAffectRaycast", "position": [0, 1.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 6]},
        {"type": "BoxCheckStageAttackSirGrumbolt", "m_sirGrumboltMovement": "Map/Boss"}]})");
    c->Step(3);
    EXPECT_EQ(boss->GetStageAttackSirGrumbolt(), StageAttackSirGrumbolt::JumpAndFall);
    Body().SetPosition({0, 0.1f, -10});
    c->Step(3);
    EXPECT_EQ(boss->GetStageAttackSirGrumbolt(),
              StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch);
    // The player stays outside at z = -10, so from here on only the boss's own position changes.
    boss->transform().SetPosition({1, 0, 1});
    c->Step(3);
    EXPECT_TRUE(boss->m_canPunch);
    boss->transform().SetPosition({0, 0, 20});
    c->Step(3);
    EXPECT_FALSE(boss->m_canPunch);
}

// Caught inside the stage volume, the player is revived elsewhere while the map is off,
// so the volume hears no leave. A revive outside it must find the boss aiming at the
// middle (aimed at the player, its leap lands on the checkpoint and catches again); a
// revive inside it, at the player.
TEST_F(SirGrumbolt, AReviveOutsideTheStageVolumeAfterACatchInsideItAimsAtTheMiddle) {
    struct Case {
        const char* what;
        Vec3 revive;
        float markZ;
    };
    const Case cases[] = {
        {"revived outside the volume", {5, 0.1f, -10}, 25},
        {"revived inside the volume", {1, 0.1f, 1}, 1},
    };
    for (const Case& k : cases) {
        Load(
            R"(, {"name": "Stage", "layer": "NotAffectRaycast", "position": [0, 1.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 6]},
        {"type": "BoxCheckStageAttackSirGrumbolt", "m_sirGrumboltMovement": "Map/Boss"}]})");
        c->Step(3);
        ASSERT_EQ(boss->GetStageAttackSirGrumbolt(), StageAttackSirGrumbolt::JumpAndFall);
        boss->SkillJumpAndFall(); // at the player, who stands in the volume
        c->StepSeconds(3.5);
        ASSERT_FALSE(c->Find("Map")->activeSelf()) << k.what << ": caught";

        Body().SetPosition(k.revive);
        c->Step(2);
        GameController::ins->ActiveMapCurrent(true);
        c->StepSeconds(2.2);
        EXPECT_TRUE(Active("Map/Circle")) << k.what;
        EXPECT_NEAR(c->Find("Map/Circle")->transform().position().z, k.markZ, 0.05) << k.what;
        if (k.markZ < 20) continue;
        c->StepSeconds(1.5);
        EXPECT_TRUE(c->Find("Map")->activeSelf()) << k.what << ": not caught by the leap";
        EXPECT_GT(engine::math::Magnitude(BossAt() - k.revive), SirGrumboltMovement::kCatchDistance)
            << k.what;
    }
}

// The head rig's holder: a look target becomes a source of full weight once; without a
// constraint or an object nothing changes and one line says why.
TEST_F(SirGrumbolt, TheHeadRigTakesALookTargetOnce) {
    Load(
        R"(, {"name": "HeadLook", "components": [{"type": "MultiAimConstraint", "constrainedObject": "Map/Lamp"},
        {"type": "RigRotHeadMonster", "m_multiAimConstraint": "Map/HeadLook"}]},
        {"name": "Bare", "components": [{"type": "RigRotHeadMonster"}]})");
    auto* rig = c->Get<RigRotHeadMonster>("Map/HeadLook");
    auto* aim = c->Get<engine::MultiAimConstraint>("Map/HeadLook");
    ASSERT_TRUE(rig && aim);
    rig->AddSourceObjectMonster(c->Find("Map/Mid"));
    rig->AddSourceObjectMonster(c->Find("Map/Mid"));
    ASSERT_EQ(aim->sourceObjects().size(), 1u);
    EXPECT_EQ(aim->sourceObjects()[0].transform.Get(), &c->Find("Map/Mid")->transform());
    EXPECT_EQ(aim->sourceObjects()[0].weight, 1);
    rig->AddSourceObjectMonster(nullptr);
    c->Get<RigRotHeadMonster>("Map/Bare")->AddSourceObjectMonster(c->Find("Map/Mid"));
    EXPECT_EQ(aim->sourceObjects().size(), 1u);
    EXPECT_TRUE(engine::Log::ContainsError("Map/Bare': a look target needs an aim constraint"));
}

TEST_F(SirGrumbolt, NoCatchWhileAScriptedCameraHoldsTheView) {
    Load();
    // The lamp merely stands in for a scripted camera; any object that is neither the player's nor
    // the drone's camera would do.
    engine::GameObject* shot = c->Find("Map/Lamp");
    GameController::ins->ChangeCam(shot, false, 0);
    Body().SetPosition({0, 0.1f, 10}); // 10 m from the boss
    c->Step(10);
    EXPECT_FALSE(boss->m_checkPlayerDie) << "the shot holds the view";
    GameController::ins->ChangeCam(shot, true, 0);
    c->Step(2);
    EXPECT_TRUE(boss->m_checkPlayerDie) << "the check retried every step";
    EXPECT_TRUE(Active("Map/BossCam"));
    c->StepSeconds(1.6); // 1 s, then HideCam 0.5 s later
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::LoseUI);
    EXPECT_FALSE(Active("Map/BossCam"));
    EXPECT_FALSE(c->Find("Map")->activeSelf()) << "the map is switched off";
}

// The boss's catch reaches 12 m as built; the chosen difficulty shortens or lengthens it.
TEST_F(SirGrumbolt, TheCatchReachFollowsTheChosenDifficulty) {
    struct Case {
        Difficulty difficulty;
        float metres; // from the boss
        bool caught;
    };
    const Case cases[] = {
        {Difficulty::Normal, 11.8f, true}, {Difficulty::Normal, 12.3f, false},
        {Difficulty::Story, 10, false},    {Difficulty::Story, 8, true},
        {Difficulty::Hard, 14.5f, true},   {Difficulty::Hard, 15.5f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(k.difficulty)) + " at " +
                     std::to_string(k.metres));
        DifficultySettings::Set(k.difficulty);
        Load();
        Body().SetPosition({0, 0.1f, 20 - k.metres});
        c->Step(4);
        EXPECT_EQ(boss->m_checkPlayerDie, k.caught);
    }
    DifficultySettings::Set(Difficulty::Normal);
}

TEST_F(SirGrumbolt, AReviveAfterACatchStartsAgainFromTheFirstPositionAndLeapsTwoSecondsLater) {
    Load();
    boss->SkillJumpAndFall(); // the fight has begun
    c->StepSeconds(0.1);
    Body().SetPosition({0, 0.1f, 14});
    c->StepSeconds(2);
    ASSERT_FALSE(c->Find("Map")->activeSelf()) << "caught";
    const int count = boss->m_countCheckAttack;

    // The player has to be moved before the map comes back: at z = 14 it would be 10 m from the
    // first position at z = 24, within the 12 m catch range. The new x of 5 also tells the new
    // leap's circle from the old one, left at x = 0.
    Body().SetPosition({5, 0.1f, 0}); // the checkpoint
    c->Step(2);
    GameController::ins->ActiveMapCurrent(true);
    c->Step(1);
    EXPECT_FALSE(boss->m_checkPlayerDie);
    EXPECT_NEAR(BossAt().z, 24, 1e-3);
    EXPECT_NEAR(boss->transform().eulerAngles().y, 90, 0.1);
    // The two waits bracket the 2 s delay: nothing new at 1.8 s, the leap at 2.1 s.
    c->StepSeconds(1.8);
    EXPECT_NEAR(c->Find("Map/Circle")->transform().position().x, 0, 1e-3) << "still waiting";
    c->StepSeconds(0.3);
    EXPECT_TRUE(Active("Map/Circle"));
    EXPECT_NEAR(c->Find("Map/Circle")->transform().position().x, 5, 1e-3)
        << "the leap at the player";
    EXPECT_EQ(boss->m_countCheckAttack, count) << "kept across the revive";
}

// NoCatch() is not called here, so the camera does not rule out a catch. The player at z = 14 is 6
// m from the boss at the start and 11 m from the middle, within 12 m all the way.
TEST_F(SirGrumbolt, TheEndSequenceHaltsTheFightAndNeverCatches) {
    Load();
    bool done = false;
    boss->MoveMiddleEndGame([&] { done = true; });
    Body().SetPosition({0, 0.1f, 14});
    c->StepSeconds(2.1);
    EXPECT_FALSE(c->Get<engine::Collider>("Map/Boss/Hit")->isTrigger()) << "solid after 2 s";
    c->StepSeconds(2);
    EXPECT_TRUE(done) << "walked to the middle (idle 1 s, turn 0.3 s, 5 m at 20 m/s)";
    EXPECT_NEAR(BossAt().z, 25, 0.05);
    EXPECT_TRUE(c->Find("Map")->activeSelf()) << "the player within 12 m is not caught";
    EXPECT_NE(UIManager::ins->shown(), MenuUI::LoseUI);
    // A skill started after the end sequence must have no effect, so the circle stays off.
    boss->SkillJumpAndFall();
    c->Step(2);
    EXPECT_FALSE(Active("Map/Circle")) << "halted for good";
}

} // namespace
} // namespace game::testing
