// Sounds that belong to a place (AudioZone) and the system's group switches.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/AudioZone.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class AudioZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes();
        auto clip = std::make_shared<AudioClip>();
        clip->name = "ZoneHum";
        clip->sampleRate = 48000;
        clip->samples.assign(48000 * 10, 0.2f);
        AudioClips::Register(clip);
        static_cast<NullAudioBackend&>(c.world.GetSystem<AudioSystem>().backend())
            .KeepSamples(true);
    }
    // A room 10 x 4 x 10 around (0, 2, 20), its hum at volume 0.5 fading over a second;
    // the listener starts outside at the origin. `more` is appended to the objects.
    void Load(const std::string& more = "") {
        Status s = c.Load(R"({"objects": [
          {"name": "Ear", "components": [{"type": "AudioListener"}]},
          {"name": "Room", "position": [0, 0, 20], "components": [
             {"type": "AudioSource", "clip": "ZoneHum", "loop": true, "playOnAwake": false, "volume": 0.5,
              "group": "Ambience"},
             {"type": "AudioZone", "center": [0, 2, 0], "size": [10, 4, 10], "fadeSeconds": 1}]})" +
                          more + "]}");
        ASSERT_TRUE(s.ok()) << s.error();
        hum = c.Get<AudioSource>("Room");
        zone = c.Get<AudioZone>("Room");
    }
    void MoveEar(Vec3 p) { c.Find("Ear")->transform().SetPosition(p); }
    // What the room adds to the mix, before the master bus's level.
    float Heard() {
        const auto& b =
            static_cast<NullAudioBackend&>(c.world.GetSystem<AudioSystem>().backend()).lastBuffer();
        return b.empty() ? 0 : b.back() / kMasterBusLevel;
    }
    SceneTestContext c;
    AudioSource* hum = nullptr;
    AudioZone* zone = nullptr;
};

TEST_F(AudioZoneTest, FadesInOnEnteringAndOutOnLeaving) {
    Load();
    c.Step(10);
    EXPECT_FALSE(hum->isPlaying()) << "silent while the listener is elsewhere";

    MoveEar({0, 1.6f, 17});
    c.Step();
    EXPECT_TRUE(zone->inside());
    ASSERT_TRUE(hum->isPlaying());
    c.StepSeconds(0.5);
    EXPECT_NEAR(hum->fade(), 0.5f, 0.03f);
    EXPECT_NEAR(Heard(), 0.2f * 0.5f * hum->fade(), 1e-3f);
    c.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(hum->fade(), 1);
    EXPECT_NEAR(Heard(), 0.1f, 1e-4f);

    // Out through the end wall: it fades and then stops.
    MoveEar({0, 1.6f, 26});
    c.StepSeconds(0.5);
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_NEAR(hum->fade(), 0.5f, 0.03f);
    // Back in before it is gone: it turns back from there, without starting over.
    const float at = hum->time();
    MoveEar({0, 1.6f, 24});
    c.StepSeconds(0.25);
    EXPECT_NEAR(hum->fade(), 0.75f, 0.03f);
    EXPECT_GT(hum->time(), at);
    MoveEar({0, 1.6f, 40});
    c.StepSeconds(1.1);
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_EQ(Heard(), 0);
}

TEST_F(AudioZoneTest, TheBoxFollowsTheObjectAndNoListenerIsOutside) {
    // The room turned a quarter: its 10 x 10 floor is the same, a long thin zone is not.
    Load(R"(, {"name": "Hall", "position": [40, 0, 0], "rotation": [0, 90, 0], "components": [
               {"type": "AudioSource", "clip": "ZoneHum", "loop": true, "playOnAwake": false},
               {"type": "AudioZone", "size": [20, 4, 2]}]})");
    const AudioZone* hall = c.Get<AudioZone>("Hall");
    struct Case {
        Vec3 at;
        bool inside;
    } cases[] = {{{40, 0, 9}, true}, {{40, 0, -9}, true}, {{49, 0, 0}, false}, {{40, 3, 0}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.at.x << " " << k.at.y << " " << k.at.z);
        EXPECT_EQ(hall->Contains(k.at), k.inside);
    }

    MoveEar({0, 1, 20});
    c.Step();
    ASSERT_TRUE(zone->inside());
    c.Find("Ear")->SetActive(false);
    c.Step();
    EXPECT_FALSE(zone->inside());
}

// The switches the game's settings and pause use on the world's sounds, and speech
// standing above them.
TEST_F(AudioZoneTest, GroupSwitchesAndSpeechHoldForAmbienceAsForTheRest) {
    Load(R"(, {"name": "Voice", "components": [{"type": "AudioSource", "clip": "ZoneHum",
               "playOnAwake": false, "group": "Speech"}]},
             {"name": "Step", "components": [{"type": "AudioSource", "clip": "ZoneHum",
               "playOnAwake": false, "loop": true}]})");
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    MoveEar({0, 1, 20});
    c.StepSeconds(1.2);
    ASSERT_NEAR(Heard(), 0.1f, 1e-4f);

    audio.SetGroupMuted(AudioGroup::Ambience, true);
    c.Step();
    EXPECT_EQ(Heard(), 0);
    audio.SetGroupMuted(AudioGroup::Ambience, false);
    audio.SetGroupPaused(AudioGroup::Ambience, true);
    const float at = hum->time();
    c.StepSeconds(0.5);
    EXPECT_EQ(Heard(), 0);
    EXPECT_FLOAT_EQ(hum->time(), at);
    EXPECT_TRUE(hum->isPlaying()) << "a paused group's sources still count as playing";
    audio.SetGroupPaused(AudioGroup::Ambience, false);

    // Speech over the hum and a footstep loop (an effect): both duck under it.
    c.Get<AudioSource>("Step")->Play();
    c.Step();
    ASSERT_NEAR(Heard(), 0.1f + 0.2f, 1e-4f);
    c.Get<AudioSource>("Voice")->Play();
    c.StepSeconds(0.3);
    EXPECT_NEAR(Heard(), 0.2f + (0.1f + 0.2f) * Ducker::kLevel, 1e-3f);
}

} // namespace
} // namespace engine::testing
