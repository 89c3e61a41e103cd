#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/TypeInfo.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/stage/Difficulty.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::Vec3;
using engine::testing::SceneTestContext;

// A 30 x 30 floor with the navigation mesh, an island 10 m east of it that cannot be
// walked to, a pen beside its east edge across a 0.6 m gap (x 15.6 .. 18.4), the flow controller
// with a player (a kinematic body tagged "Player"), the drone and the lose screen, and a map
// holding one group of `n` creatures in a row of tubes at x = -10, landing at x = -8. Creatures sit
// under a scaled parent, as in the maps (32 here, so that positions go through it exactly), and
// their trigger spheres reach 4.6 units once out.
std::string Scene(int n, float timeSpawn) {
    std::string creatures, tubes, landings, list, tubeList, fallList;
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i), z = std::to_string(-6 + 4 * i);
        const std::string c = "Map/Group/Creatures/C" + id;
        creatures += std::string(i ? "," : "") + R"({"name": "C)" + id +
                     R"(", "active": false, "tag": "Enemy",
          "components": [
            {"type": "ScrimletOneChaseMovement", "m_controlScrimletOneChase": "Map/Group", "m_aiScrimletOne": ")" +
                     c + R"(",
             "m_camScrimletOne": ")" +
                     c + R"(/Cam", "m_lightScrimletOne": ")" + c + R"(/Light",
             "m_bodyAttackScrimletOne": ")" +
                     c + R"(/Body", "m_speedScrimletOne": 3},
            {"type": "NavMeshAgent", "enabled": false, "radius": 0.4, "acceleration": 20, "avoidOthers": true},
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "SphereCollider", "isTrigger": true, "radius": 4.8}],
          "children": [{"name": "Body"}, {"name": "Light", "active": false},
                       {"name": "Cam", "active": false, "components": [{"type": "VirtualCamera", "priority": 20}, {"type": "CameraShake"}]}]})";
        tubes += std::string(i ? "," : "") + R"({"name": "T)" + id +
                 R"(", "position": [-10, 0.5, )" + z + "]}";
        landings += std::string(i ? "," : "") + R"({"name": "L)" + id +
                    R"(", "position": [-8, 0, )" + z + "]}";
        list += std::string(i ? "," : "") + "\"" + c + "\"";
        tubeList += std::string(i ? "," : "") + "\"Map/Group/Tubes/T" + id + "\"";
        fallList += std::string(i ? "," : "") + "\"Map/Group/Landings/L" + id + "\"";
    }
    return R"({"settings": {"navigation": {"agentRadius": 0.4, "cellSize": 0.2}}, "objects": [
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"name": "Island", "layer": "Ground", "position": [30, -0.5, 0], "components": [{"type": "BoxCollider", "size": [6, 1, 6]}]},
  {"name": "Pen", "layer": "Ground", "position": [17, -0.5, 0], "components": [{"type": "BoxCollider", "size": [2.8, 1, 6]}]},
  {"name": "GameController", "components": [
     {"type": "GameController", "playerMovement": "Player", "droneMovement": "Drone", "droneController": "Drone",
      "setCamDrone": "Drone", "setCamPlayer": "Player", "m_cameraBrain": "MainCamera", "mapController": "Map"}]},
  {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [8, 0, 0], "components": [
     {"type": "PlayerMovement"}, {"type": "SetCamPlayer", "m_camTarget": "Player/CamPivot"},
     {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}],
   "children": [{"name": "CamPivot", "components": [{"type": "VirtualCamera"}]}]},
  {"name": "Drone", "tag": "Drone", "position": [8, 4.8, 0], "components": [
     {"type": "DroneMovement"}, {"type": "DroneController", "m_droneReal": "Drone/Body"},
     {"type": "SetCamDrone", "m_camTarget": "Drone/CamTarget"}, {"type": "SphereCollider", "radius": 0.3}],
   "children": [{"name": "CamTarget", "active": false, "components": [{"type": "VirtualCamera"}]},
                {"name": "Body", "scale": [4, 4, 4]}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "loseUI": "Canvas/Lose"}],
   "children": [{"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]}]},
  {"name": "Map", "components": [{"type": "MapController", "spawnPlayer": "Map", "spawnDrone": "Map"}], "children": [
    {"name": "Group", "components": [{"type": "ControlScrimletOneChasePlayer", "m_timeSpawn": )" +
           std::to_string(timeSpawn) + R"(,
       "m_lstScrimletOneChaseMovement": [)" +
           list + R"(], "m_lstPosSpawnScrimletOne": [)" + tubeList +
           R"(], "m_lstPosFallScrimletOne": [)" + fallList + R"(]}],
     "children": [{"name": "Tubes", "children": [)" +
           tubes + R"(]},
                  {"name": "Landings", "children": [)" +
           landings + R"(]},
                  {"name": "Creatures", "scale": [32, 32, 32], "children": [)" +
           creatures + R"(]}]}]}
]})";
}

class Chase : public ::testing::Test {
protected:
    void Load(int n, float timeSpawn = 3) {
        RegisterAllTypes();
        engine::Random::InitState(7);
        ctx.reset();
        ctx = std::make_unique<SceneTestContext>();
        const engine::Status loaded = ctx->Load(Scene(n, timeSpawn));
        ASSERT_TRUE(loaded) << loaded.error();
        ctx->Step();
        group = ctx->Get<ControlScrimletOneChasePlayer>("Map/Group");
        ASSERT_NE(group, nullptr);
    }
    ScrimletOneChaseMovement* Creature(int i) const {
        return group->m_lstScrimletOneChaseMovement[i].Get();
    }
    engine::GameObject& Player() const { return *ctx->Find("Player"); }
    DroneMovement& Drone() const { return *ctx->Get<DroneMovement>("Drone"); }
    DroneController& DroneParts() const { return *ctx->Get<DroneController>("Drone"); }
    // A creature out of its tube, chasing, standing at `at`.
    ScrimletOneChaseMovement* OutAt(int i, const Vec3& at) {
        ScrimletOneChaseMovement* s = Creature(i);
        s->gameObject().SetActive(true);
        s->transform().SetLocalScale(Vec3(0.03f));
        s->transform().SetPosition(at);
        s->SetAIScrimletOne(true);
        return s;
    }
    // Frames up to the next physics step and that step.
    void FixedStep() { ctx->Step(2); }

    testing::ScratchDataFolder data{"chase"};
    std::unique_ptr<SceneTestContext> ctx;
    ControlScrimletOneChasePlayer* group = nullptr;
};

// The wave: creature 0 at 2.5 s, every other one once, in a random order, from 6.5 s on,
// m_timeSpawn apart; a group of one ends after creature 0.
TEST_F(Chase, AWaveBringsCreatureZeroFirstThenEachOtherOnceOnTheGroupsTimings) {
    struct Case {
        int count;
        std::vector<double> times; // seconds after the start, in order of coming out
    };
    for (const Case& k : {Case{1, {2.5}}, Case{4, {2.5, 6.5, 9.5, 12.5}}}) {
        SCOPED_TRACE(k.count);
        Load(k.count);
        // Out of reach on the island: the creatures stand in their landing spots.
        Player().transform().SetPosition(Vec3(30, 0, 0));
        group->SpawnScrimletOneInTube();
        EXPECT_TRUE(group->GetAutoSpawnScrimletOne());
        std::map<int, double> outAt;
        const int frames = 20 * 60;
        for (int f = 1; f <= frames; ++f) {
            ctx->Step();
            for (int i = 0; i < k.count; ++i)
                if (Creature(i)->gameObject().activeSelf() && !outAt.count(i)) outAt[i] = f / 60.0;
        }
        ASSERT_EQ(outAt.size(), static_cast<size_t>(k.count)) << "each creature comes out";
        EXPECT_NEAR(outAt[0], 2.5, 1.0 / 60 + 1e-6) << "creature 0 first";
        std::vector<double> times;
        for (auto& [id, t] : outAt)
            times.push_back(t);
        std::sort(times.begin(), times.end());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], k.times[i], 1.0 / 60 + 1e-6) << "spawn " << i;
        const std::set<int> ids(group->m_queueRdScrimletOne.begin(),
                                group->m_queueRdScrimletOne.end());
        EXPECT_EQ(ids.size(), static_cast<size_t>(k.count)) << "no creature twice in a wave";
        // Each landed where its group says, grown to its full size.
        for (int i = 0; i < k.count; ++i) {
            const Vec3 p = Creature(i)->transform().position();
            EXPECT_NEAR(p.x, -8, 0.5);
            EXPECT_NEAR(Creature(i)->transform().localScale().x, 0.03f, 1e-5);
        }
    }
}

// The attack reaches 4 units, inclusive, and waits while a scripted camera holds the
// view; once it strikes, the lose screen follows and the map goes dark.
TEST_F(Chase, ACreatureAtExactlyFourUnitsAttacksUnlessAShotHoldsTheView) {
    Load(2);
    // Out of the drone's way: these creatures only attack.
    group->SetDroneCantAttackScrimletOne();
    Player().transform().SetPosition(Vec3(8, 0, 0));
    ScrimletOneChaseMovement* near = OutAt(0, Vec3(4, 0, 0));
    ScrimletOneChaseMovement* far = OutAt(1, Vec3(8, 0, -6));
    // Pinned: both stay where they are put for the step.
    near->m_speedScrimletOne = 0;
    far->m_speedScrimletOne = 0;
    ctx->Step();
    // One chase step each, straight after placing them: exactly 4 and 4.01 units away.
    const auto place = [&] {
        near->transform().SetPosition(Vec3(4, 0, 0));
        far->transform().SetPosition(Vec3(8, 0, -4.01f));
        Player().transform().SetPosition(Vec3(8, 0, 0));
    };
    // A shot holds the view: neither the player's nor the drone's camera is on.
    ctx->Find("Player/CamPivot")->SetActive(false);
    place();
    near->MoveScrimletOne();
    EXPECT_TRUE(near->GetAIScrimletOne()) << "no attack while a shot holds the view";
    EXPECT_FALSE(near->GetCamScrimletOneActive());
    ctx->Find("Player/CamPivot")->SetActive(true);
    place();
    near->MoveScrimletOne();
    far->MoveScrimletOne();
    EXPECT_FALSE(near->GetAIScrimletOne()) << "exactly 4 units away: it attacks";
    EXPECT_TRUE(near->GetCamScrimletOneActive());
    EXPECT_TRUE(far->GetAIScrimletOne()) << "4.01 units away: it keeps chasing";
    EXPECT_FALSE(far->GetCamScrimletOneActive());
    EXPECT_NE(UIManager::ins->shown(), MenuUI::LoseUI) << "the lunge comes first";
    ctx->StepSeconds(1.4);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::LoseUI);
    EXPECT_FALSE(ctx->Find("Map")->activeSelf());
    EXPECT_FALSE(near->GetCamScrimletOneActive()) << "the attack camera is put away";
}

// The difficulty sets the attack's reach and the chase speed, read as the creature moves,
// so a choice changed during play counts at once.
TEST_F(Chase, TheChosenDifficultySetsTheReachAndTheSpeedOfTheChase) {
    struct Case {
        Difficulty difficulty;
        bool attacksAt3_5, attacksAt4_5; // units from the player
        float speed;                     // given to the agent while it walks
    };
    const Case cases[] = {
        {Difficulty::Story, false, false, 2.25f},
        {Difficulty::Normal, true, false, 3},
        {Difficulty::Hard, true, true, 3.6f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.difficulty));
        DifficultySettings::Set(Difficulty::Normal);
        Load(2);
        group->SetDroneCantAttackScrimletOne();
        ScrimletOneChaseMovement* walker = OutAt(0, Vec3(-8, 0, 0));
        Player().transform().SetPosition(Vec3(8, 0, 0));
        ctx->StepSeconds(0.5);
        ASSERT_EQ(walker->m_aiScrimletOne->speed, 3);
        DifficultySettings::Set(k.difficulty);
        ctx->StepSeconds(0.1);
        EXPECT_FLOAT_EQ(walker->m_aiScrimletOne->speed, k.speed);

        walker->m_speedScrimletOne = 0;
        ScrimletOneChaseMovement* other = OutAt(1, Vec3(8, 0, -4.5f));
        other->m_speedScrimletOne = 0;
        walker->transform().SetPosition(Vec3(4.5f, 0, 0));
        other->transform().SetPosition(Vec3(8, 0, -4.5f));
        Player().transform().SetPosition(Vec3(8, 0, 0));
        walker->MoveScrimletOne();
        other->MoveScrimletOne();
        EXPECT_EQ(!walker->GetAIScrimletOne(), k.attacksAt3_5);
        EXPECT_EQ(!other->GetAIScrimletOne(), k.attacksAt4_5);
    }
    DifficultySettings::Set(Difficulty::Normal);
}

// An unreachable player (a partial path) stops the creature in "Idle" with speed 0; a
// reachable one sets it walking again at its own speed.
TEST_F(Chase, APartialPathStopsTheCreatureAndAReachablePlayerStartsItAgain) {
    Load(1);
    group->SetDroneCantAttackScrimletOne();
    ScrimletOneChaseMovement* s = OutAt(0, Vec3(-8, 0, 0));
    engine::NavMeshAgent* agent = s->m_aiScrimletOne.Get();
    Player().transform().SetPosition(Vec3(30, 0, 0));
    ctx->StepSeconds(0.5);
    EXPECT_EQ(s->navMeshPath().status(), engine::NavMeshPathStatus::PathPartial);
    EXPECT_EQ(s->m_stageAnimScrimletOne, StageAnimScrimletOne::Idle);
    EXPECT_EQ(agent->speed, 0);
    const Vec3 stood = s->transform().position();
    ctx->StepSeconds(1);
    EXPECT_LT(glm::length(s->transform().position() - stood), 0.05f) << "it waits where it is";

    Player().transform().SetPosition(Vec3(8, 0, 0));
    ctx->StepSeconds(1);
    EXPECT_EQ(s->navMeshPath().status(), engine::NavMeshPathStatus::PathComplete);
    EXPECT_EQ(s->m_stageAnimScrimletOne, StageAnimScrimletOne::Walk);
    EXPECT_EQ(agent->speed, 3);
    EXPECT_GT(s->transform().position().x, stood.x + 1.5f) << "it walks at the player again";
}

// A creature in the pen, 3.3 units from the player across the gap: near, but with no way
// to the player it does not attack; it stands and watches.
TEST_F(Chase, ACreatureNearButWithNoWayToThePlayerDoesNotAttack) {
    Load(1);
    group->SetDroneCantAttackScrimletOne();
    ScrimletOneChaseMovement* s = OutAt(0, Vec3(16.5f, 0, 0));
    s->m_speedScrimletOne = 0;
    Player().transform().SetPosition(Vec3(13.2f, 0, 0));
    ctx->StepSeconds(1);
    EXPECT_NE(s->navMeshPath().status(), engine::NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(s->GetAIScrimletOne()) << "no attack across the gap";
    EXPECT_FALSE(s->GetCamScrimletOneActive());
    EXPECT_EQ(s->m_stageAnimScrimletOne, StageAnimScrimletOne::Idle);
    EXPECT_TRUE(ctx->Find("Map")->activeSelf());
}

// Two creatures touch the walking player in one step: the first is knocked out, the
// second ignored while the 3 s guard holds, then knocked out in its turn. Each
// knock-out is one hit on the drone, counted when the creature vanishes.
TEST_F(Chase, TwoCreaturesTouchingAtOnceKnockOutOnlyTheFirstUntilTheGuardEnds) {
    Load(2);
    Player().transform().SetPosition(Vec3(8, 0, 0));
    ScrimletOneChaseMovement* a = OutAt(0, Vec3(8, 0, 4.4f));
    ScrimletOneChaseMovement* b = OutAt(1, Vec3(8, 0, -4.4f));
    a->m_speedScrimletOne = 0;
    b->m_speedScrimletOne = 0;
    FixedStep();
    const int out = a->GetAIScrimletOne() ? 1 : 0;
    ScrimletOneChaseMovement* first = out == 0 ? a : b;
    ScrimletOneChaseMovement* second = out == 0 ? b : a;
    EXPECT_FALSE(first->GetAIScrimletOne());
    EXPECT_TRUE(second->GetAIScrimletOne()) << "one knock-out at a time";
    EXPECT_TRUE(DroneParts().m_canColliderObstacle);
    EXPECT_TRUE(Drone().m_followPlayer) << "the drone leaves its hover to swoop";
    ctx->StepSeconds(1);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "vanished after the swoop";
    EXPECT_EQ(Drone().m_countDroneBroken, 1);
    EXPECT_FALSE(Drone().m_followPlayer) << "the drone survived the hit and returns to its hover";
    ctx->StepSeconds(1.7);
    EXPECT_TRUE(second->GetAIScrimletOne()) << "still within the guard at 2.7 s";
    ctx->StepSeconds(0.5);
    EXPECT_FALSE(second->GetAIScrimletOne()) << "knocked out once the guard ends";
    ctx->StepSeconds(1);
    EXPECT_EQ(Drone().m_countDroneBroken, 2);
    // The first comes back out of its tube m_timeSpawnAgain after it vanished.
    EXPECT_TRUE(first->gameObject().activeSelf());
}

// The fifth hit breaks the drone: it does not come back to its hover, and the next
// creature that touches the player is not stopped.
TEST_F(Chase, TheFifthKnockOutBreaksTheDrone) {
    for (const int hitsBefore : {3, 4}) {
        SCOPED_TRACE(hitsBefore);
        Load(1);
        Drone().m_countDroneBroken = hitsBefore;
        Player().transform().SetPosition(Vec3(8, 0, 0));
        ScrimletOneChaseMovement* s = OutAt(0, Vec3(8, 0, 4.4f));
        s->m_speedScrimletOne = 0;
        FixedStep();
        EXPECT_FALSE(s->GetAIScrimletOne());
        ctx->StepSeconds(1);
        const bool broke = hitsBefore == 4;
        EXPECT_EQ(Drone().m_checkDroneBroken, broke);
        EXPECT_EQ(Drone().m_followPlayer, broke) << "a broken drone does not return to its hover";
        EXPECT_FLOAT_EQ(ctx->Find("Drone/Body")->transform().localScale().x, broke ? 10 : 4);
        if (!broke) continue;
        // The creature returns; with the drone broken the contact is ignored.
        ctx->StepSeconds(4);
        ASSERT_TRUE(s->gameObject().activeSelf());
        s->m_speedScrimletOne = 0;
        s->transform().SetPosition(Vec3(8, 0, 4.4f));
        FixedStep();
        EXPECT_TRUE(s->GetAIScrimletOne()) << "no defence from a broken drone";
    }
}

// Rammed by the piloted drone on its fifth hit: the creature vanishes at once (no
// swoop), the drone breaks, and control goes back to the player.
TEST_F(Chase, APilotedDroneBrokenByARamHandsControlBackToThePlayer) {
    Load(1);
    ScrimletOneChaseMovement* s = OutAt(0, Vec3(-8, 0, 0));
    game::GameController* gc = GameController::ins.Get();
    gc->ChangeDrone();
    ASSERT_TRUE(gc->m_moveDrone);
    ctx->Find("Drone/CamTarget")->SetActive(true);
    Drone().m_countDroneBroken = 4;
    const Vec3 droneAt = Drone().transform().position();
    s->ScrimletOneBeaten(false);
    EXPECT_FALSE(s->GetAIScrimletOne());
    ctx->StepSeconds(0.6);
    EXPECT_FALSE(s->gameObject().activeSelf());
    EXPECT_EQ(Drone().transform().position(), droneAt) << "a ram does not swoop";
    EXPECT_TRUE(Drone().m_checkDroneBroken);
    EXPECT_FALSE(gc->m_moveDrone) << "control is back with the player";
}

// Who touches the creature and whose camera is on decide a knock-out: the walking
// player's contact while the drone is not piloted, the drone's while it is; a creature
// the drone must ignore is never knocked out.
TEST_F(Chase, ContactsCountByWhoTouchesAndWhoseCameraIsOn) {
    struct Case {
        const char* toucher;
        bool droneView;
        bool immune;
        bool knockedOut;
    };
    for (const Case& k : {Case{"Player", false, false, true}, Case{"Player", true, false, false},
                          Case{"Drone", true, false, true}, Case{"Drone", false, false, false},
                          Case{"Player", false, true, false}, Case{"Drone", true, true, false}}) {
        SCOPED_TRACE(std::string(k.toucher) + (k.droneView ? " drone view" : " player view") +
                     (k.immune ? " immune" : ""));
        Load(1);
        ScrimletOneChaseMovement* s = OutAt(0, Vec3(-8, 0, 0));
        s->m_droneCantAttackScrimletOne = k.immune;
        ctx->Find("Drone/CamTarget")->SetActive(k.droneView);
        s->OnTriggerStay(*ctx->Get<engine::Collider>(k.toucher));
        EXPECT_EQ(!s->GetAIScrimletOne(), k.knockedOut);
    }
}

// A map's routine that waits for the map controller, as a room's music does: it must
// find its own map's controller, never the one of the map it replaced.
class WaitsForMapController : public engine::Behaviour {
public:
    static inline std::vector<std::string> found;
    void OnEnable() override { StartCoroutine(IEWait()); }
    engine::Routine IEWait() {
        while (!GameController::ins || !GameController::ins->mapController)
            co_await engine::NextFrame();
        found.push_back(GameController::ins->mapController->gameObject().name);
    }
};

TEST(ChaseMapLoad, ARoutineWaitingForTheMapControllerFindsTheNewMapsAfterALoad) {
    RegisterAllTypes();
    engine::TypeRegistry::Add<WaitsForMapController>("WaitsForMapController");
    testing::ScratchDataFolder data{"chase-load"};
    SceneTestContext c;
    for (const std::string map : {"Map1", "Map2"})
        c.AddScene(map, R"({"objects": [{"name": ")" + map + R"(", "components": [
            {"type": "MapController", "spawnPlayer": ")" +
                            map + R"(", "spawnDrone": ")" + map + R"("},
            {"type": "WaitsForMapController"}]}]})");
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "GameController", "components": [
        {"type": "GameController"}, {"type": "GameManager", "mapMax": 2}]}]})",
                       "InGame"));
    c.Step();
    WaitsForMapController::found.clear();
    GameController::ins->PlayGame();
    c.StepSeconds(1);
    GameController::ins->NextNewMap();
    c.StepSeconds(1);
    EXPECT_EQ(WaitsForMapController::found, (std::vector<std::string>{"Map1", "Map2"}));
}

} // namespace
} // namespace game
