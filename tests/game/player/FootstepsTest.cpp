// The player's footsteps: which sound a floor gives, and how often steps come.
#include <memory>

#include "PlayerRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UiAutomation.h"
#include "game/audio/AudioManager.h"
#include "game/player/Footsteps.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

void RegisterClip(const std::string& name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(4410, 0.1f);
    engine::AudioClips::Register(clip);
}

// The manager with only the "Step" entry (the looping clip the scene gives it), and floor
// patches 2 m square along +x, their tops 0.05 above the rig's bare floor: concrete,
// metal, glass, a slab whose sides are concrete but whose top face is tiles, one with no
// surface, and a bare collider. A trigger volume hangs over the metal patch.
constexpr const char* kExtra = R"(,
  {"name": "Audio", "components": [{"type": "AudioManager", "audioSourceOncePlay": ["Audio/Step"],
     "settingsSound": ["Audio/Step"],
     "sounds": [{"name": "Step", "clip": "fsLoop", "volume": 0.5, "loop": true}]}],
   "children": [{"name": "Step", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Concrete", "layer": "Ground", "position": [10, -0.45, 0], "scale": [2, 1, 2], "components": [
     {"type": "MeshRenderer", "materials": [{"surface": "Concrete"}]}, {"type": "BoxCollider"}]},
  {"name": "Metal", "layer": "Ground", "position": [13, -0.45, 0], "scale": [2, 1, 2], "components": [
     {"type": "MeshRenderer", "materials": [{"surface": "Metal"}]}, {"type": "BoxCollider"}]},
  {"name": "Volume", "position": [13, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
  {"name": "Glass", "layer": "Ground", "position": [16, -0.45, 0], "scale": [2, 1, 2], "components": [
     {"type": "MeshRenderer", "materials": [{"surface": "Glass"}]}, {"type": "BoxCollider"}]},
  {"name": "TiledTop", "layer": "Ground", "position": [19, -0.45, 0], "scale": [2, 1, 2], "components": [
     {"type": "MeshRenderer", "materials": [{"surface": "Concrete"}, {"surface": "Tiles"}]}, {"type": "BoxCollider"}]},
  {"name": "Plain", "layer": "Ground", "position": [22, -0.45, 0], "scale": [2, 1, 2], "components": [
     {"type": "MeshRenderer"}, {"type": "BoxCollider"}]})";

constexpr const char* kFootsteps = R"(,
  {"type": "Footsteps", "m_groundLayer": ["Ground", "Default"], "m_stepLength": 2, "m_minInterval": 0.3,
   "m_maxInterval": 0.7, "m_defaultStep": "fsDefault",
   "m_stepSounds": [{"surface": "Concrete", "clip": "fsConcrete"}, {"surface": "Tiles", "clip": "fsTiles"},
                    {"surface": "Metal", "clip": "fsMetal"}, {"surface": "Glass", "clip": "fsGlass"}]})";

class FootstepsTest : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        for (const char* n : {"fsLoop", "fsDefault", "fsConcrete", "fsTiles", "fsMetal", "fsGlass"})
            RegisterClip(n);
    }
    void Load() {
        LoadRig(kExtra, kFootsteps);
        steps = c->Get<Footsteps>("Player");
        step = c->Get<engine::AudioSource>("Audio/Step");
        ASSERT_TRUE(steps && step);
    }
    void Hold(Vec2 stick) {
        ASSERT_TRUE(engine::ui::SimulateStick(c->world, stick));
        while (engine::ui::Busy(c->world))
            c->Step();
    }

    Footsteps* steps = nullptr;
    engine::AudioSource* step = nullptr;
};

TEST_F(FootstepsTest, TheFloorsTopFaceChoosesTheStepSound) {
    Load();
    struct Case {
        const char* what;
        float x;
        const char* clip;
    } cases[] = {
        {"concrete", 10, "fsConcrete"},
        {"metal under a trigger volume: the volume is not floor", 13, "fsMetal"},
        {"glass", 16, "fsGlass"},
        {"concrete sides, a tiled top: the top face counts", 19, "fsTiles"},
        {"a renderer with no surface", 22, "fsDefault"},
        {"the rig's bare collider, no renderer", 0, "fsDefault"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        steps->Halt();
        Body().SetPosition(Vec3(k.x, 0.1f, 0));
        c->Step(2);
        steps->Walk(5, 0);
        ASSERT_TRUE(step->isPlaying());
        EXPECT_EQ(step->clip()->name, k.clip);
        EXPECT_FALSE(step->loop()) << "one step, not the entry's loop";
        EXPECT_FLOAT_EQ(step->volume(), 0.5f) << "the Step entry's volume";
        EXPECT_EQ(steps->lastStep(), k.clip);
    }
}

TEST_F(FootstepsTest, StepsComeAtAnIntervalFromTheSpeedAndNotWhenStanding) {
    // Speed 5 and a 2 m step: 0.4 s apart. A half-pushed stick walks at 2.5, which would
    // be 0.8 s, so the creep's longest interval 0.7 holds. The first step is at once.
    struct Case {
        const char* what;
        Vec2 stick;
        double seconds;
        int steps;
    } cases[] = {
        {"standing", {0, 0}, 2.0, 0},
        {"full stick: at 0, 0.4 .. 1.6", {0, 1}, 1.75, 5},
        {"half stick: at 0, 0.7, 1.4", {0, 0.5f}, 1.75, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Load();
        Hold(k.stick);
        const int before = steps->stepsTaken();
        c->StepSeconds(k.seconds);
        EXPECT_EQ(steps->stepsTaken() - before, k.steps);
    }
}

TEST_F(FootstepsTest, NoStepsInTheAirAndALandingWalkStartsWithOne) {
    Load();
    Hold({0, 1});
    c->Step(3);
    ASSERT_GT(steps->stepsTaken(), 0);
    Body().SetPosition(Body().position() + Vec3(0, 6, 0));
    c->Step();
    ASSERT_FALSE(movement->m_isGrounded);
    const int before = steps->stepsTaken();
    while (!movement->m_isGrounded)
        c->Step();
    EXPECT_EQ(steps->stepsTaken(), before + 1) << "none in the air, one as it lands walking";

    // Let go and walk again soon after the last step: the new walk does not wait out the
    // old interval.
    c->StepSeconds(0.2);
    Hold({0, 0});
    c->Step(2);
    const int standing = steps->stepsTaken();
    Hold({0, 1});
    c->Step();
    EXPECT_EQ(steps->stepsTaken(), standing + 1);
}

} // namespace
} // namespace game::testing
