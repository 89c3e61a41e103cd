/*
 * Walks a player into trigger volumes in a small JSON scene and checks what the lights, popups and
 * sounds do over time. The fixture loads the scene once per test and makes its MapController the
 * one GameController points to, so popup permissions changed by game code can be read back. Tests
 * place the player, step the world by frames or seconds, then compare active flags, enabled
 * colliders and counted sound starts. Timing matters: placing, standing and counting sounds each
 * have their own cost in frames, and several checks sample the middle of a phase.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "game/audio/AudioManager.h"
#include "game/drone/ObstacleUseDrone.h"
#include "game/level/LightEffects.h"
#include "game/level/MapController.h"
#include "game/player/PlayerRig.h"

namespace game::testing {
namespace {

// The sounds the lights play, the dark room's two popups, the light volume (with the
// player's lamp, a drone obstacle's hint and a Scrimlet one), a flickering lamp with
// its two models, a volume that only switches, and an LED node.
constexpr const char* kLights = R"(,
  {"name": "Audio", "components": [{"type": "AudioManager", "audioSourceOncePlay": ["Audio/LightOn", "Audio/Scrimlet"],
     "sounds": [{"name": "LightOn", "clip": "lightsTestClip"}, {"name": "ScrimletOneDisplay", "clip": "lightsTestClip"}]}],
   "children": [{"name": "LightOn", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                {"name": "Scrimlet", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [
     {"namePop": "MAP1_THE_DARK_NSPEED"}, {"namePop": "MAP1_THE_DARK_SPEED"}]}]},
  {"name": "Room", "children": [
    {"name": "LightVolume", "position": [5, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
       {"type": "BoxActiveLightOnOff", "m_lstObjActiveTrue": ["Room/Lit"], "m_lstObjActiveFalse": ["Room/Dark"],
        "m_obstacleUseDrone": "Obstacle", "m_scrimletOne": "Room/ScrimletOne", "m_activeLightPlayer": true}]},
    {"name": "Lit", "active": false}, {"name": "Dark"}, {"name": "ScrimletOne"}]},
  {"name": "Obstacle", "position": [20, 1, 20], "components": [{"type": "BoxCollider", "isTrigger": true},
     {"type": "ObstacleUseDrone", "m_tutorialDrone": "Hint"}]},
  {"name": "Hint", "active": false},
  {"name": "Flicker", "position": [-5, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxFlickerLight", "m_lstLight": ["Bulb1", "Bulb2"], "m_lampDark": "LampDark", "m_lampBright": "LampBright",
      "m_lstActiveTrueObj": ["FlickerOn"], "m_lstActiveFalseObj": ["FlickerOff"], "m_timeFlicker": 0.5}]},
  {"name": "Bulb1", "components": [{"type": "Light"}]}, {"name": "Bulb2", "components": [{"type": "Light"}]},
  {"name": "LampDark", "active": false}, {"name": "LampBright"},
  {"name": "FlickerOn", "active": false}, {"name": "FlickerOff"},
  {"name": "Switch", "position": [-5, 1.5, -6], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxFlickerLight", "m_lstLight": ["Bulb3"], "m_lampDark": "LampDark3", "m_lampBright": "LampBright3",
      "m_lstActiveTrueObj": ["SwitchOn"], "m_lstActiveFalseObj": ["SwitchOff"], "m_timeFlicker": 0.5, "m_cantFlicker": true}]},
  {"name": "Bulb3", "components": [{"type": "Light"}]}, {"name": "LampDark3", "active": false}, {"name": "LampBright3"},
  {"name": "SwitchOn", "active": false}, {"name": "SwitchOff"},
  {"name": "Led", "components": [{"type": "MeshRenderer", "materials": [{"color": "#202020"}, {"color": "#303030"}]},
     {"type": "Light"}, {"type": "LEDNode"}]})";

// The map and volume pointers are looked up after the scene is loaded and point at components the
// scene owns, so they are valid only while that scene stays loaded.
class LightEffects : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "lightsTestClip";
        // A constant, non-empty signal. At usual sample rates it lasts around a second, far longer
        // than one frame, so a source started during a step is still playing when Plays looks at
        // it.
        clip->samples.assign(44100, 0.1f);
        // Registered before the scene is loaded, because both entries of the AudioManager's
        // "sounds" refer to this clip by name.
        engine::AudioClips::Register(clip);
        LoadRig(kLights);
        map = c->Get<MapController>("Map");
        // The game code and DarkOffered have to look at the same MapController, or the permission
        // checks would read flags that nobody changed.
        GameController::ins->mapController = map;
        volume = c->Get<BoxActiveLightOnOff>("Room/LightVolume");
    }
    // Steps frame by frame, counting the starts of a sound: a source seen playing is
    // stopped again, so the next start shows.
    int Plays(const char* source, double seconds) {
        // The argument is the child's name under Audio, so "LightOn" becomes the path
        // "Audio/LightOn".
        engine::AudioSource* s = c->Get<engine::AudioSource>(std::string("Audio/") + source);
        s->Stop(); // a start before the count is not one of them
        int n = 0;
        // Counts a second as 60 steps. Adding 0.5 rounds to the nearest frame, so a product just
        // below a whole number loses none: 0.45 s gives 27 steps and 19.8 s gives 1188.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            c->Step();
            // Looked at once per step, so two starts of the same source within one frame count as
            // one.
            if (s->isPlaying()) {
                ++n;
                s->Stop();
            }
        }
        return n;
    }
    // The entry lands in one of the next frames' physics steps.
    void Place(float x, float z) { Body().SetPosition({x, 0.1f, z}); }
    // Costs three frames of game time, which also run any effect the entry starts. Tests that must
    // catch an effect from its first frame use Place and do the stepping themselves.
    void StandAt(float x, float z) {
        Place(x, z);
        c->Step(3);
    }
    // Reads the object's own flag and ignores its parents, so a child of a switched-off Room can
    // still count as on. The path must exist in the loaded scene.
    bool On(const char* path) const { return c->Find(path)->activeSelf(); }
    // Needs both halves of the swap. A room with both objects on, or both off, is not lit, which
    // is why tests for darkness sometimes check the two objects one by one.
    bool Lit() const { return On("Room/Lit") && !On("Room/Dark"); }
    // True only when the first popup is allowed and the second is forbidden. Starting the reward
    // swaps the two, and its end swaps them back.
    bool DarkOffered() const {
        return map->GetCanShowPop("MAP1_THE_DARK_NSPEED") &&
               !map->GetCanShowPop("MAP1_THE_DARK_SPEED");
    }

    MapController* map = nullptr;
    BoxActiveLightOnOff* volume = nullptr;
};

TEST_F(LightEffects, EnteringFlickersTheRoomLitWithThreeClicksAndLightsThePlayersLamp) {
    // Place rather than StandAt, so that the frames in which the entry lands are already counted
    // by Plays and no early click is missed.
    Place(5, 0);
    EXPECT_EQ(Plays("LightOn", 0.45), 3);
    EXPECT_TRUE(Lit());
    EXPECT_TRUE(On("Player/CamPivot/Lamp"));
    // The obstacle stands at (20, 1, 20), far from the player, so the hint comes from the light
    // volume's reference to it and not from the obstacle's own trigger.
    EXPECT_TRUE(On("Hint")) << "the nearby obstacle's drone hint";
    EXPECT_TRUE(DarkOffered());
    EXPECT_FALSE(c->Get<engine::Collider>("Room/LightVolume")->enabled());
    // The player has to leave first: the volume spans x from 4 to 6, and only a move from outside
    // back to 5 would be a new entry.
    StandAt(0, 0);
    Place(5, 0);
    EXPECT_EQ(Plays("LightOn", 0.5), 0) << "it fires once";
}

TEST_F(LightEffects, TheMiddleOfTheFlickerIsDark) {
    Place(5, 0);
    // 0.3 s falls inside the 0.45 s in which the test above counts its three clicks, so the room
    // is caught between its first and its final state.
    c->StepSeconds(0.3);
    EXPECT_FALSE(On("Room/Lit"));
    EXPECT_TRUE(On("Room/Dark"));
}

TEST_F(LightEffects, ADismissedHintIsNotShownAgain) {
    // Set before the entry, since the entry is what would show the hint. Without this flag the
    // same step turns the hint on, as the first test shows.
    c->Get<ObstacleUseDrone>("Obstacle")->SetCheckActiveTutorialDrone(true);
    StandAt(5, 0);
    EXPECT_FALSE(On("Hint"));
}

TEST_F(LightEffects, TheRewardIsTwentySecondsOfDarknessAndASecondWatchRestartsThem) {
    StandAt(5, 0);
    // Lets the entry flicker run out, so that it cannot switch the room back on during the
    // darkness checked below.
    c->StepSeconds(1);
    volume->OnChangedPopDontFall();
    EXPECT_FALSE(Lit());
    EXPECT_FALSE(On("Room/ScrimletOne"));
    EXPECT_TRUE(map->GetCanShowPop("MAP1_THE_DARK_SPEED"));
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_NSPEED"));

    // The first countdown now has 8 s left. If the second watch did not restart it, it would end
    // well inside the 19.8 s counted next and the sound would be heard.
    c->StepSeconds(12);
    volume->OnChangedPopDontFall();
    EXPECT_EQ(Plays("Scrimlet", 19.8), 0) << "20 s from the second watch, not the first";
    EXPECT_FALSE(On("Room/ScrimletOne"));
    // This window runs from 19.8 s to 20.1 s after the second watch, so it brackets the end of the
    // countdown.
    EXPECT_EQ(Plays("Scrimlet", 0.3), 1);
    EXPECT_TRUE(On("Room/ScrimletOne"));
    EXPECT_TRUE(Lit());
    EXPECT_TRUE(DarkOffered());
}

TEST_F(LightEffects, WithTheRewardHeldTheDarknessNeverEndsOnItsOwn) {
    StandAt(5, 0);
    c->StepSeconds(1);
    // The flag is set before the reward starts. With it the 20 s countdown does not bring the
    // light back, and 25 s of stepping is enough to show that.
    volume->SetCanShowPopupDontFall(true);
    volume->OnChangedPopDontFall();
    EXPECT_EQ(Plays("Scrimlet", 25), 0);
    EXPECT_FALSE(Lit());
    EXPECT_FALSE(On("Room/ScrimletOne"));
}

TEST_F(LightEffects, AReviveReoffersTheDarknessAndCancelsARewardInProgress) {
    engine::GameObject* room = c->Find("Room");
    // Switching the parent off and on makes the volume below it go through being disabled and
    // enabled, which stands for a revive here.
    room->SetActive(false);
    room->SetActive(true);
    EXPECT_FALSE(map->GetCanShowPop("MAP1_THE_DARK_NSPEED"))
        << "not fired yet: nothing to re-offer";

    StandAt(5, 0);
    c->StepSeconds(1);
    volume->OnChangedPopDontFall();
    room->SetActive(false);
    room->SetActive(true);
    EXPECT_TRUE(DarkOffered());
    // 21 s is more than the full countdown, so one that had survived the switch would have played
    // its sound by now.
    EXPECT_EQ(Plays("Scrimlet", 21), 0) << "the old countdown is gone";
}

TEST_F(LightEffects, TheFlickerAlternatesEveryHalfSecondStartingOff) {
    StandAt(-5, 0);
    EXPECT_TRUE(On("FlickerOn"));
    EXPECT_FALSE(On("FlickerOff"));
    // Sampled in the middle of each phase.
    c->StepSeconds(0.25);
    // Phase 0 is off, so odd phases are lit. The three frames of StandAt plus 0.25 s put the first
    // sample at about 0.3 s of a 0.5 s phase, and steps of 0.5 s keep that distance from the
    // edges. The dark model is on exactly when the bulbs are off.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(phase);
        const bool lit = phase % 2 == 1;
        EXPECT_EQ(On("Bulb1"), lit);
        EXPECT_EQ(On("Bulb2"), lit);
        EXPECT_EQ(On("LampBright"), lit);
        EXPECT_EQ(On("LampDark"), !lit);
        c->StepSeconds(0.5);
    }
    c->Find("Flicker")->SetActive(false);
    c->Find("Flicker")->SetActive(true);
    // Which state the bulb is left in does not matter, only that it stays. 1.5 s is three
    // half-second phases, an odd number of toggles, so a flicker still running would end in the
    // opposite state.
    const bool before = On("Bulb1");
    EXPECT_EQ(Plays("LightOn", 1.5), 0) << "switched off, it flickers no more";
    EXPECT_EQ(On("Bulb1"), before);
}

TEST_F(LightEffects, WithFlashingReducedLampsComeOnAtOnceAndFlickerOnceASecond) {
    // A static setting shared by the whole process, so it has to be put back at the end or it
    // would change the timing of later tests.
    engine::QualitySettings::SetReduceFlashing(true);
    Place(5, 0);
    EXPECT_EQ(Plays("LightOn", 0.45), 1) << "one click, no stutter";
    EXPECT_TRUE(Lit());
    StandAt(-5, 0);
    // Phases last a second here, so half a second reaches the middle of the first one, which is
    // again off.
    c->StepSeconds(0.5);
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(On("Bulb1"), phase % 2 == 1);
        c->StepSeconds(1);
    }
    // The checks above are EXPECTs, which carry on after a failure, so a failed check does not
    // skip this reset.
    engine::QualitySettings::SetReduceFlashing(false);
}

TEST_F(LightEffects, TheFlickerReachesTheLightsThatShadeTheFrame) {
    // What the renderer would shade with: the two flickering bulbs, the switch's bulb
    // and the LED node's light.
    auto shading = [&] {
        // Builds a new frame on each call, so the count follows the lights as they are at that
        // moment.
        return c->world.GetSystem<engine::RenderSystem>().BuildFrame(c->world).lights.size();
    };
    // An ASSERT, because the counts below only mean something from this baseline: 4 lights less
    // the 2 flickering bulbs leaves 2.
    ASSERT_EQ(shading(), 4u);
    StandAt(-5, 0);
    c->StepSeconds(0.25);
    EXPECT_EQ(shading(), 2u) << "off phase";
    c->StepSeconds(0.5);
    EXPECT_EQ(shading(), 4u) << "on phase";
}

TEST_F(LightEffects, AVolumeThatCannotFlickerOnlySwitchesItsLists) {
    // Only m_cantFlicker sets this volume's behaviour apart from the flickering one; its lists and
    // its time are of the same kind.
    StandAt(-5, -6);
    EXPECT_TRUE(On("SwitchOn"));
    EXPECT_FALSE(On("SwitchOff"));
    EXPECT_EQ(Plays("LightOn", 1.5), 0);
    EXPECT_TRUE(On("Bulb3"));
    EXPECT_TRUE(On("LampBright3"));
    EXPECT_FALSE(On("LampDark3"));
}

TEST_F(LightEffects, AnLedNodeLightsEveryMaterialWhite) {
    auto* led = c->Get<LEDNode>("Led");
    // The scene gives LEDNode no light of its own to point at, so a match shows that it picked up
    // the Light on the same object.
    EXPECT_EQ(led->pointLight.Get(), c->Get<engine::Light>("Led"));
    // The two materials start with different colours, so the loop also catches a node that lights
    // only the first.
    for (const engine::Material& m : c->Get<engine::MeshRenderer>("Led")->materials())
        EXPECT_EQ(m.emissionColor, engine::Color(1, 1, 1, 1));
}

} // namespace
} // namespace game::testing
