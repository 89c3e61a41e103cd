/*
 * Tests two kinds of room on a small stage whose map is assembled from JSON text: seated creatures
 * that trigger volumes send at the player or reveal, and an infants' room where containers slide
 * and infants hop on random timers. Helper functions write the objects and the path lists that tie
 * them together, and the stage places them under Map1. Each test then moves the player or lets
 * time pass and reads flags, positions, cameras and sounds. As the draws are random, tests either
 * repeat over several seeds, wait for the first visible change, or check limits that hold for
 * every draw.
 */
#include <gtest/gtest.h>

#include <set>

#include "StageRig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/creatures/BoxScrimletOneAttackPlayer.h"
#include "game/creatures/BrumselInfantsControlContainer.h"
#include "game/creatures/ScrimletOneMovement.h"
#include "game/player/BoxRotationCamera.h"
#include "game/stage/AttackCameras.h"

namespace game {
namespace {

using engine::Vec3;

// Three seated creatures, each with its face, lunging body, light and camera, and an
// attack volume that lists all three; a display volume reveals a fourth.
std::string Creature(const std::string& n, bool active) {
    // The name is built into every path, so the object must sit directly under Map1 for its
    // references to resolve. Body serves as both the resting-body and the attack-body reference.
    // The text has no trailing comma; the caller joins the pieces.
    return R"({"name": ")" + n + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": [0, 0, 5], "components": [
      {"type": "ScrimletOneMovement", "m_bodyScrimletOne": "Map1/)" +
           n + R"(/Body", "m_eyesAndMouthScrimletOne": "Map1/)" + n + R"(/Face",
       "m_lightScrimletOne": "Map1/)" +
           n + R"(/Light", "m_camScrimletOne": "Map1/)" + n + R"(/Cam",
       "m_bodyAttackScrimletOne": "Map1/)" +
           n + R"(/Body", "m_targetLookPlayer": "Map1/)" + n + R"(/Target"}],
     "children": [{"name": "Face"}, {"name": "Body", "active": false}, {"name": "Light", "active": false},
                  {"name": "Cam", "active": false, "components": [{"type": "VirtualCamera"}, {"type": "CameraShake"}]},
                  {"name": "Target"}]})";
}

// C1 starts inactive although the attack volume lists it, which makes C0 and C2 the only valid
// draws. Hidden is in no attack list. Along z the volumes cover -11 to -9 and -16 to -14, so the
// player can enter either one without touching the other, and the origin lies outside both.
const std::string kRoom = Creature("C0", true) + ", " + Creature("C1", false) + ", " +
                          Creature("C2", true) + ", " + Creature("Hidden", false) + R"(,
  {"name": "Attack", "position": [0, 0, -10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 2]},
     {"type": "BoxScrimletOneAttackPlayer", "m_lstScrimletOneMovement": ["Map1/C0", "Map1/C1", "Map1/C2"]}]},
  {"name": "Display", "position": [0, 0, -15], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 2]},
     {"type": "BoxScrimletOneAttackPlayer", "m_boxActiveScrimletOne": true, "m_scrimletOne": "Map1/Hidden"}]})";

class RoomCreatures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.Load(kRoom)); }
    // The player's body walks into (or out of) a volume: one physics step there.
    void PlayerAt(const Vec3& p) {
        s.c.Find("Player")->transform().SetPosition(p);
        s.c.Step(3);
    }
    // Body starts switched off and is shown by the lunge, so its visibility tells whether the
    // creature struck.
    bool Lunging(const char* n) { return s.Shows((std::string("Map1/") + n + "/Body").c_str()); }
    testing::Stage s{"room-creatures"};
};

TEST(RoomCreatureDraw, AnAttackVolumeSendsOnlyCreaturesSwitchedOnAndIsSpentByTheFirstEntry) {
    std::set<std::string> sent;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // A fresh stage for each seed, because the first entry spends the volume.
        testing::Stage s("room-creatures-seed");
        ASSERT_TRUE(s.Load(kRoom));
        // Seeded after the load, so random draws made while loading cannot shift the one under
        // test.
        engine::Random::InitState(seed * 7919);
        s.c.Find("Player")->transform().SetPosition({0, 0, -10});
        s.c.Step(3);
        for (const char* n : {"C0", "C1", "C2"})
            if (s.c.Find((std::string("Map1/") + n + "/Cam").c_str())->activeSelf()) sent.insert(n);
        EXPECT_FALSE(s.c.Get<engine::Collider>("Map1/Attack")->enabled()) << "spent";
    }
    // Equality checks both directions: C1 is never sent, and both active creatures do get drawn
    // somewhere in the 24 runs.
    EXPECT_EQ(sent, (std::set<std::string>{"C0", "C2"}));
}

TEST_F(RoomCreatures, TheLungeTakesTheViewThenShowsTheLoseScreenAndSeatsTheCreatureAgain) {
    PlayerAt({0, 0, -10});
    // The draw is not seeded here, so the test asks which camera came on and follows that
    // creature.
    const char* who = s.c.Find("Map1/C0/Cam")->activeSelf() ? "C0" : "C2";
    const std::string at = std::string("Map1/") + who;
    EXPECT_TRUE(Lunging(who));
    EXPECT_FALSE(s.Shows((at + "/Face").c_str()));
    EXPECT_FALSE(s.gc->GetCanAttackPlayer()) << "the view is in the creature's camera";
    s.c.StepSeconds(0.6);
    EXPECT_GT(s.c.Find(at + "/Body")->transform().localPosition().z, 0) << "coming at the camera";
    s.c.StepSeconds(0.8);
    EXPECT_EQ(s.Screen(), MenuUI::LoseUI);
    // The whole map is hidden behind the lose screen. The checks below use activeSelf, each
    // object's own switch, so they still tell on from off under an inactive parent.
    EXPECT_FALSE(s.c.Find("Map1")->activeSelf());
    EXPECT_FALSE(s.c.Find(at + "/Cam")->activeSelf());
    EXPECT_TRUE(s.c.Find(at + "/Face")->activeSelf());
    EXPECT_FALSE(s.c.Find(at + "/Body")->activeSelf());
    // The body must be back at its local origin, or the next lunge would start from where this one
    // ended.
    EXPECT_EQ(s.c.Find(at + "/Body")->transform().localPosition(), Vec3(0));
    EXPECT_EQ(AttackCameras::CountOn(), 0);

    // Revived: the map comes back, the attack volume is armed again, the view is the player's.
    s.gc->ActiveMapCurrent(true);
    s.c.Step();
    EXPECT_TRUE(s.c.Get<engine::Collider>("Map1/Attack")->enabled());
}

TEST_F(RoomCreatures, NoCreatureStrikesWhileAShotHoldsTheViewAndTheVolumeIsSpentAllTheSame) {
    // With the view taken, GetCanAttackPlayer is false before the player reaches the volume, which
    // is the condition that holds the creatures back.
    s.gc->ChangeCam(nullptr, false, 0); // a scripted look: both camera targets off
    s.c.Step();
    ASSERT_FALSE(s.gc->GetCanAttackPlayer());
    PlayerAt({0, 0, -10});
    EXPECT_FALSE(Lunging("C0"));
    EXPECT_FALSE(Lunging("C2"));
    EXPECT_FALSE(s.c.Get<engine::Collider>("Map1/Attack")->enabled());
    // The view is given back first, so that only the spent volume can explain the missing lunge.
    // The stop at the origin takes the player out of the volume and makes the next move a real
    // entry.
    s.gc->ChangeCam(nullptr, true, 0);
    PlayerAt({0, 0, 0});
    PlayerAt({0, 0, -10});
    EXPECT_FALSE(Lunging("C0") || Lunging("C2"))
        << "a second entry into a spent volume does nothing";
}

TEST_F(RoomCreatures, ADisplayVolumeRevealsItsCreatureAfterAMomentAndStaysSpentAfterARevive) {
    PlayerAt({0, 0, -15});
    // Only three steps have passed, so the reveal is delayed and not done on entry; another 0.45 s
    // is enough for it.
    EXPECT_FALSE(s.c.Find("Map1/Hidden")->activeSelf());
    s.c.StepSeconds(0.45);
    EXPECT_TRUE(s.c.Find("Map1/Hidden")->activeSelf());
    // Off and on again is what a revive does to the map. It arms an attack volume again, but one
    // with m_boxActiveScrimletOne set stays spent.
    s.gc->ActiveMapCurrent(false);
    s.gc->ActiveMapCurrent(true);
    s.c.Step();
    EXPECT_FALSE(s.c.Get<engine::Collider>("Map1/Display")->enabled());
}

TEST_F(RoomCreatures, ASeatedCreatureKeepsItsLookTargetOnThePlayer) {
    s.c.Find("Player")->transform().SetPosition({2, 0, -3});
    s.c.Step(3);
    // World position, because the target is a child of C0, which sits at z = 5: the player's z of
    // -3 would read -8 locally.
    const Vec3 target = s.c.Find("Map1/C0/Target")->transform().position();
    EXPECT_NEAR(target.x, 2, 1e-4);
    EXPECT_NEAR(target.z, -3, 1e-4);
}

// An infants' room with n containers, two infants and two hop spots a side.
std::string Infants(int n, const std::string& flags, int checkpoint = 0) {
    // The lists run in parallel: index i ties container K, rest point R, far point T, sound S, its
    // number and its moved flag together. K and R share (i, 0, 0) and T lies at (i, 0, 4), so each
    // move is 4 units along z.
    std::string containers, back, to, audio, numbers, kids;
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        // Each group of objects opens with a comma because it is appended after Rt1, the last
        // fixed object.
        kids +=
            R"(, {"name": "K)" + k + R"(", "position": [)" + k + R"(, 0, 0]},
             {"name": "R)" +
            k + R"(", "position": [)" + k + R"(, 0, 0]}, {"name": "T)" + k + R"(", "position": [)" +
            k + R"(, 0, 4]},
             {"name": "S)" +
            k +
            R"(", "components": [{"type": "AudioSource", "clip": "MoveElevator", "playOnAwake": false}]})";
        // The path lists stand inside their own brackets, so here the first entry must have no
        // comma in front.
        const std::string sep = i ? ", " : "";
        containers += sep + "\"Map1/K" + k + "\"";
        back += sep + "\"Map1/R" + k + "\"";
        to += sep + "\"Map1/T" + k + "\"";
        audio += sep + "\"Map1/S" + k + "\"";
        numbers += sep + k;
    }
    // The flags text goes in as given, so the caller has to supply one true or false for each of
    // the n containers.
    return R"({"name": "Room", "components": [{"type": "BrumselInfantsControlContainer",
        "m_lstAnimBrumselInfants": ["Map1/Infant0", "Map1/Infant1"],
        "m_lstPosJumpBrumselInfantsLeft": ["Map1/L0", "Map1/L1"], "m_lstPosJumpBrumselInfantsRight": ["Map1/Rt0", "Map1/Rt1"],
        "m_lstContainer": [)" +
           containers + R"(], "m_lstPosMoveBack": [)" + back + R"(], "m_lstPosMoveTo": [)" + to +
           R"(], "m_lstAudioContainer": [)" + audio + R"(], "m_lstNumberContainer": [)" + numbers +
           R"(], "m_lstCheckContainerMove": [)" + flags + R"(]}]},
      {"name": "Infant0", "position": [5, 0, 0], "components": [{"type": "Animator", "states": [{"name": "Idle"}, {"name": "Jump"}],
         "transitions": [{"trigger": "Jump", "to": "Jump"}, {"trigger": "Idle", "to": "Idle"}]}]},
      {"name": "Infant1", "position": [-5, 0, 0], "components": [{"type": "Animator", "states": [{"name": "Idle"}, {"name": "Jump"}],
         "transitions": [{"trigger": "Jump", "to": "Jump"}, {"trigger": "Idle", "to": "Idle"}]}]},
      {"name": "L0", "position": [-6, 0, 3]}, {"name": "L1", "position": [-6, 0, -3]},
      {"name": "Rt0", "position": [6, 0, 3]}, {"name": "Rt1", "position": [6, 0, -3]})" +
           kids + (checkpoint ? "" : "");
}

class InfantsRoom : public ::testing::Test {
protected:
    bool Load(int n, const std::string& flags, int checkpoint = 0) {
        // Replacing the stage destroys the former one with its scene, so a component pointer taken
        // before a second Load is dead. That is why room() looks its component up on every call.
        stage = std::make_unique<testing::Stage>("infants");
        return stage->Load(Infants(n, flags),
                           R"(, "m_vtSpawnPlayerAgainAndDrone": )" + std::to_string(checkpoint));
    }
    BrumselInfantsControlContainer* room() {
        return stage->c.Get<BrumselInfantsControlContainer>("Map1/Room");
    }
    Vec3 At(const std::string& n) { return stage->c.Find("Map1/" + n)->transform().position(); }
    std::unique_ptr<testing::Stage> stage;
};

TEST_F(InfantsRoom, EveryContainerMovesOncePerCycleForAnyCountAndTheStarterIsAddedOnce) {
    for (int n : {6, 4, 1}) {
        SCOPED_TRACE(n);
        std::string flags;
        for (int i = 0; i < n; ++i)
            flags += i ? ", false" : "false";
        ASSERT_TRUE(Load(n, flags));
        // Called twice on purpose: the starting container must be added once only, or it could get
        // a second turn within the first cycle.
        room()->StartMoveContainer();
        room()->StartMoveContainer();
        room()->RandomBrumselInfantsControl();
        std::vector<int> moves(n, 0);
        // A flag that flips marks the start of a move. The loop below stops as soon as no
        // container is left at zero moves, so a count of 2 at that point means one was repeated
        // before all had their turn. For n = 6 the limit is 5 * 60 * 7 = 2100 steps, or 35 s.
        std::vector<bool> last(room()->m_lstCheckContainerMove);
        // n ticks at most 5 s apart, plus the first wait.
        for (int step = 0; step < 5 * 60 * (n + 1) && std::count(moves.begin(), moves.end(), 0) > 0;
             ++step) {
            stage->c.Step();
            // Ticks are at least 2 s apart, so comparing the flags after every step cannot miss a
            // flip and its return.
            for (int i = 0; i < n; ++i)
                if (room()->m_lstCheckContainerMove[i] != last[i])
                    ++moves[i], last[i] = room()->m_lstCheckContainerMove[i];
        }
        EXPECT_EQ(std::count(moves.begin(), moves.end(), 1), n)
            << "each moved exactly once in the first cycle";
        // Reactivated (a revive): one fresh schedule, not two. A fresh one waits 2 to 5 s
        // before its first tick and at least 2 s between ticks, so 5.1 s hold one or two
        // ticks; two schedules side by side would mostly hold more.
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            // Several seeds, because a doubled schedule could by luck keep within the limits in a
            // single run.
            engine::Random::InitState(seed * 104729);
            stage->gc->ActiveMapCurrent(false);
            stage->gc->ActiveMapCurrent(true);
            int ticks = 0, early = 0;
            std::vector<bool> was(room()->m_lstCheckContainerMove);
            for (int step = 0; step < 306; ++step) {
                stage->c.Step();
                for (int i = 0; i < n; ++i)
                    if (room()->m_lstCheckContainerMove[i] != was[i]) {
                        // A flip before step 118, about 1.97 s, counts as early; that is two steps
                        // short of the shortest wait of 2 s, to allow for rounding. A third tick
                        // could come at 6 s at the soonest, after the 306 steps are over.
                        ++ticks, early += step < 118;
                        was[i] = room()->m_lstCheckContainerMove[i];
                    }
            }
            EXPECT_EQ(early, 0) << "a fresh schedule starts with its wait";
            EXPECT_GE(ticks, 1);
            EXPECT_LE(ticks, 2) << "seed " << seed;
        }
    }
}

TEST_F(InfantsRoom, TheFirstHopIsInfantOnesToTheLeftThenInfantZeroToTheRight) {
    ASSERT_TRUE(Load(6, "false, false, false, false, false, false"));
    room()->RandomBrumselInfantsControl();
    const Vec3 zero = At("Infant0");
    // The first wait is random, so the test steps until the infant leaves its exact starting
    // position instead of counting seconds.
    while (At("Infant1") == Vec3(-5, 0, 0))
        stage->c.Step();
    EXPECT_EQ(room()->m_roundBrumselInfants, 1);
    stage->c.StepSeconds(0.8);
    // Both left spots have x = -6 and differ only in z, so the check holds whichever one is drawn.
    // The same goes for the right spots at x = 6.
    EXPECT_NEAR(At("Infant1").x, -6, 1e-3) << "on a left spot";
    EXPECT_EQ(At("Infant0"), zero);
    EXPECT_EQ(stage->c.Get<engine::Animator>("Map1/Infant1")->currentState(), "Idle") << "landed";
    while (At("Infant0") == zero)
        stage->c.Step();
    stage->c.StepSeconds(0.8);
    EXPECT_NEAR(At("Infant0").x, 6, 1e-3) << "on a right spot";
}

TEST_F(InfantsRoom, AContainerThatStartsOutMovesBackToItsRestFirst) {
    ASSERT_TRUE(Load(1, "true"));
    // The flag true says the container is out, but the JSON places K0 at its rest point. It is
    // moved to T0's position so that place and flag agree.
    stage->c.Find("Map1/K0")->transform().SetPosition({0, 0, 4});
    room()->RandomBrumselInfantsControl();
    // The flag turns false when the move back begins, not when it ends, so leaving the loop marks
    // the start of the slide.
    while (room()->m_lstCheckContainerMove[0])
        stage->c.Step();
    EXPECT_TRUE(stage->c.Get<engine::AudioSource>("Map1/S0")->isPlaying())
        << "each move with its sound";
    // Before the next tick (2 s at the soonest): on its way back, linear over 3 s.
    stage->c.StepSeconds(1.5);
    // From z = 4 to 0 in 3 s, half the time gives 4 - 4 * 1.5 / 3 = 2. The tolerance of 0.1 covers
    // a few steps of about 0.02 each.
    EXPECT_NEAR(At("K0").z, 2, 0.1);
    EXPECT_FALSE(room()->m_lstCheckContainerMove[0]);
}

TEST_F(InfantsRoom, ContainerSoundsHoldWhilePausedAndGoOnAfter) {
    ASSERT_TRUE(Load(1, "false"));
    auto* sound = stage->c.Get<engine::AudioSource>("Map1/S0");
    sound->Play();
    stage->c.StepSeconds(0.5);
    engine::Time::SetTimeScale(0);
    // The room reacts to the time scale during a step, so one has to run before the sound is muted
    // and paused; the same holds for the resume below.
    stage->c.Step();
    EXPECT_TRUE(sound->mute());
    EXPECT_TRUE(sound->isPaused());
    const float heldAt = sound->time();
    stage->c.StepSeconds(0.5);
    // Exact equality is meant: a paused sound must not advance at all, while one that was only
    // muted would have moved on by half a second.
    EXPECT_EQ(sound->time(), heldAt);
    engine::Time::SetTimeScale(1);
    stage->c.Step();
    EXPECT_FALSE(sound->mute());
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(InfantsRoom, TheMusicFollowsTheCheckpointOfThisRoomsOwnMapNotTheLastMaps) {
    // Starts with a comma, as it is appended to the text from Infants. Both tunes are listed, so
    // either could play and the test can tell which one was chosen.
    constexpr const char* kAudio = R"(, {"name": "Audio", "components": [{"type": "AudioManager",
        "audioSourceOncePlay": ["Map1/Audio/A", "Map1/Audio/B"],
        "sounds": [{"name": "BGMScrimletOneMap1", "clip": "BGMScrimletOneMap1"},
                   {"name": "BGMRoom1AndRom3Map1", "clip": "BGMRoom1AndRom3Map1"}]}],
      "children": [{"name": "A", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                   {"name": "B", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";
    struct Case {
        int checkpoint;
        const char* music;
    };
    // Only checkpoint 1 selects the first tune. 0 and 2 lie on either side of it and both give the
    // other, which rules out a test for "at least 1" or "not 0".
    for (const Case k : {Case{1, "BGMScrimletOneMap1"}, Case{0, "BGMRoom1AndRom3Map1"},
                         Case{2, "BGMRoom1AndRom3Map1"}}) {
        SCOPED_TRACE(k.checkpoint);
        stage = std::make_unique<testing::Stage>("infants");
        ASSERT_TRUE(
            stage->Load(Infants(1, "false") + kAudio,
                        R"(, "m_vtSpawnPlayerAgainAndDrone": )" + std::to_string(k.checkpoint)));
        // The last map's controller, still held for a frame after a load, at checkpoint 1.
        ASSERT_TRUE(stage->c.Load(R"({"objects": [{"name": "Old", "components": [
            {"type": "MapController", "m_vtSpawnPlayerAgainAndDrone": 1}]}]})",
                                  "OldMap"));
        // The old map's checkpoint is 1, so a room that read it would start the wrong tune for 0
        // and 2. For 1 the tune would be right but too early, which the silence check below
        // catches.
        stage->gc->mapController = stage->c.Get<MapController>("Old");
        AudioManager* audio = AudioManager::ins.Get();
        ASSERT_NE(audio, nullptr);
        // Off and on makes the room start over while the old controller is still the current one.
        stage->c.Find("Map1/Room")->SetActive(false);
        stage->c.Find("Map1/Room")->SetActive(true);
        stage->c.Step(3);
        EXPECT_FALSE(audio->CheckIfTheSoundIsOn("BGMScrimletOneMap1") ||
                     audio->CheckIfTheSoundIsOn("BGMRoom1AndRom3Map1"))
            << "waits for its own map's controller";
        // Once the controller is the room's own map, two steps are enough for the waiting room to
        // notice and start its music.
        stage->gc->mapController = stage->c.Get<MapController>("Map1");
        stage->c.Step(2);
        EXPECT_TRUE(audio->CheckIfTheSoundIsOn(k.music));
    }
}

} // namespace
} // namespace game
