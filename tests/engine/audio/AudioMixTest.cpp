// Sounds in the world (distance and pan from the listener) and speech over the mix.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

TEST(Spatialize, DistanceAttenuationAndPanFromTheListener) {
    // The listener at the origin facing +z, its right along +x; min 2 m, max 20 m (the
    // fade to silence starts at 15.5 m).
    struct Case {
        const char* what;
        Vec3 source;
        float gain, pan;
    } cases[] = {
        {"on the listener: full, centred", {0, 0, 0}, 1, 0},
        {"inside the minimum distance: full", {0, 0, 1.5f}, 1, 0},
        {"ahead at 4 m: min / distance", {0, 0, 4}, 0.5f, 0},
        {"to the right at 10 m", {10, 0, 0}, 0.2f, 1},
        {"to the left at 8 m", {-8, 0, 0}, 0.25f, -1},
        {"45 degrees right, behind", {3, 0, -3}, 2 / std::sqrt(18.0f), std::sqrt(0.5f)},
        {"in the fade: half-way through it", {0, 0, 17.75f}, 2 / 17.75f * 0.5f, 0},
        {"at the maximum: silent", {0, 0, 20}, 0, 0},
        {"beyond it: silent", {0, 30, 0}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const SpatialMix m = Spatialize(Vec3(0), Vec3(1, 0, 0), k.source, 2, 20);
        EXPECT_NEAR(m.gain, k.gain, 1e-4f);
        EXPECT_NEAR(m.pan, k.pan, 1e-4f);
    }
    // A listener turned to face +x has its right along -z: the same source swaps sides.
    EXPECT_NEAR(Spatialize(Vec3(0), Vec3(0, 0, -1), Vec3(0, 0, 5), 1, 20).pan, -1, 1e-5f);
    // Degenerate settings stay finite: max below min, zero min, a zero right axis.
    const SpatialMix odd = Spatialize(Vec3(0), Vec3(0), Vec3(0, 0, 3), 0, -1);
    EXPECT_EQ(odd.gain, 0);
    EXPECT_EQ(odd.pan, 0);
}

TEST(Ducker, FallsFastUnderSpeechAndComesBackSlowly) {
    Ducker d;
    EXPECT_EQ(d.Step(false, 1.0f / 60), 1);
    d.Step(true, Ducker::kAttack / 2);
    EXPECT_NEAR(d.gain(), (1 + Ducker::kLevel) / 2, 1e-5f);
    d.Step(true, 1);
    EXPECT_NEAR(d.gain(), Ducker::kLevel, 1e-6f) << "holds at its level, no lower";
    d.Step(false, Ducker::kRelease / 2);
    EXPECT_NEAR(d.gain(), (1 + Ducker::kLevel) / 2, 1e-5f);
    d.Step(false, 10);
    EXPECT_EQ(d.gain(), 1);
}

// Speech, music and a placed effect as sources in a scene with a listener.
class AudioMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes();
        for (const char* name : {"MixVoice", "MixMusic", "MixStep"}) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->sampleRate = 48000;
            clip->samples.assign(48000 * 4, 0.25f);
            AudioClips::Register(clip);
        }
    }
    void Load(const std::string& objects) {
        Status s =
            c.Load(R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]})" +
                   objects + "]}");
        ASSERT_TRUE(s.ok()) << s.error();
    }
    // Left and right levels of the last mixed buffer (constant clips: any frame), before
    // the master bus's level.
    std::pair<float, float> Levels() {
        const auto& b =
            static_cast<NullAudioBackend&>(c.world.GetSystem<AudioSystem>().backend()).lastBuffer();
        EXPECT_GE(b.size(), 2u);
        return b.size() >= 2
                   ? std::pair{b[b.size() - 2] / kMasterBusLevel, b.back() / kMasterBusLevel}
                   : std::pair{0.0f, 0.0f};
    }
    SceneTestContext c;
};

TEST_F(AudioMixTest, PlacedSoundIsQuieterFarAndLouderOnItsSide) {
    Load(R"(, {"name": "Step", "position": [4, 0, 0], "components": [{"type": "AudioSource",
               "clip": "MixStep", "loop": true, "spatialBlend": 1, "minDistance": 2, "maxDistance": 20}]})");
    c.Step(2);
    auto [left, right] = Levels();
    // Half the gain at 4 m, all of it on the right.
    EXPECT_NEAR(right, 0.25f * 0.5f, 1e-4f);
    EXPECT_NEAR(left, 0, 1e-5f);
    // Turning the listener round puts the sound on the left; walking away silences it.
    c.Find("Ear")->transform().SetRotation(glm::quat(Vec3(0, 3.14159265f, 0)));
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_GT(left, 0.1f);
    EXPECT_NEAR(right, 0, 1e-5f);
    c.Find("Ear")->transform().SetPosition(Vec3(40, 0, 0));
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_EQ(left + right, 0);
    // Without a listener the sound plays as it is.
    c.Find("Ear")->SetActive(false);
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_NEAR(left, 0.25f, 1e-4f);
    EXPECT_NEAR(right, 0.25f, 1e-4f);
}

TEST_F(AudioMixTest, EachGroupHasItsOwnVolume) {
    Load(R"(, {"name": "Music", "components": [{"type": "AudioSource", "clip": "MixMusic",
               "loop": true, "group": "Music"}]},
             {"name": "Step", "components": [{"type": "AudioSource", "clip": "MixStep",
               "loop": true, "group": "Effects"}]})");
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    c.Step(2);
    EXPECT_NEAR(Levels().first, 0.5f, 1e-4f);
    audio.SetGroupVolume(AudioGroup::Music, 0.2f);
    c.Step(1);
    EXPECT_NEAR(Levels().first, 0.25f * 0.2f + 0.25f, 1e-4f);
    audio.SetGroupVolume(AudioGroup::Effects, 0);
    c.Step(1);
    EXPECT_NEAR(Levels().first, 0.25f * 0.2f, 1e-4f);
    audio.SetGroupVolume(AudioGroup::Music, 7); // kept to [0, 1]
    EXPECT_EQ(audio.groupVolume(AudioGroup::Music), 1);
}

TEST_F(AudioMixTest, SpeechDucksMusicAndEffectsButNotItself) {
    Load(R"(, {"name": "Music", "components": [{"type": "AudioSource", "clip": "MixMusic",
               "loop": true, "group": "Music"}]},
             {"name": "Voice", "components": [{"type": "AudioSource", "clip": "MixVoice",
               "playOnAwake": false, "group": "Speech"}]})");
    c.Step(2);
    EXPECT_NEAR(Levels().first, 0.25f, 1e-4f); // music alone at its level
    c.Get<AudioSource>("Voice")->Play();
    c.Step(30);
    EXPECT_NEAR(Levels().first, 0.25f + 0.25f * Ducker::kLevel, 1e-4f);
    c.Get<AudioSource>("Voice")->Stop();
    c.Step(60);
    EXPECT_NEAR(Levels().first, 0.25f, 1e-4f); // back once the speech has ended
}

} // namespace
} // namespace engine::testing
