// Sounds in the world (distance and pan from the listener) and speech over the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// The mixer's definition, one output frame at a time in double precision: the runs of the
// real mixer must give the same bits, for the place and for every sample.
void ReferenceMix(AudioVoice& v, int outputRate, float* out, size_t frames) {
    const AudioClip& clip = *v.clip;
    const double n = static_cast<double>(clip.frames());
    const double step = static_cast<double>(clip.sampleRate) / outputRate * std::max(0.0f, v.pitch);
    const float gain = v.mute ? 0.0f : v.volume;
    const float* s = clip.samples.data();
    const size_t last = clip.frames() - 1;
    for (size_t f = 0; f < frames; ++f) {
        if (gain > 0) {
            const size_t i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            const float b = i < last ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = a + (b - a) * frac;
            out[2 * f] += sample * gain;
            out[2 * f + 1] += sample * gain;
        }
        v.position += step;
        if (v.position >= n) {
            if (!v.loop) {
                v.state = VoiceState::Stopped;
                v.position = 0;
                return;
            }
            v.position = std::fmod(v.position, n);
        }
    }
}

TEST(MixVoices, RunsGiveTheBitsOfTheFrameByFrameSum) {
    struct Case {
        int clipRate;
        size_t clipFrames;
        float pitch;
        bool loop;
        double start;
    } cases[] = {
        {48000, 48000 * 3, 1, false, 0},          // whole steps
        {44100, 44100 * 2, 1, true, 0},           // 0.91875: every binade up to the clip's
        {22050, 5000, 1.37f, true, 0},            // a short loop wrapping often
        {48000, 200000, 0.8f, false, 123.456},    // from a place set by hand
        {44100, 70000, 2.9f, false, 69000.25},    // running off the end
        {48000, 7, 1.5f, true, 0},                // a loop shorter than a buffer
        {48000, 1, 1, true, 0},                   // one frame
        {48000, 3000, 0.013f, false, 0},          // creeping below 1 frame a step
        {48000, 40000, 0, true, 17.5},            // held in place
        {32000, 1 << 20, 1.0001f, true, 1048000}, // high binades, near a wrap
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.clipRate << " Hz, " << k.clipFrames << " frames, pitch " << k.pitch
                     << (k.loop ? ", loop" : "") << ", from " << k.start);
        auto clip = std::make_shared<AudioClip>();
        clip->sampleRate = k.clipRate;
        clip->samples.resize(k.clipFrames);
        for (size_t i = 0; i < k.clipFrames; ++i)
            clip->samples[i] = std::sin(static_cast<float>(i) * 0.37f) * 0.8f;
        AudioVoice mixed, reference, unheard;
        for (AudioVoice* v : {&mixed, &reference, &unheard}) {
            v->clip = clip;
            v->state = VoiceState::Playing;
            v->pitch = k.pitch;
            v->loop = k.loop;
            v->volume = 0.5f;
            v->position = k.start;
        }
        unheard.mute = true;
        // Buffers of the sizes frames take, a lone frame among them.
        for (size_t frames : {800, 801, 1, 4096, 800, 799}) {
            std::vector<float> got(frames * 2, 0.0f), want(frames * 2, 0.0f),
                none(frames * 2, 0.0f);
            MixVoices({&mixed}, 48000, 1, got.data(), frames);
            MixVoices({&unheard}, 48000, 1, none.data(), frames);
            if (reference.state == VoiceState::Playing)
                ReferenceMix(reference, 48000, want.data(), frames);
            // (The master stage scales these by the bus level and, under its knee, no more.)
            ASSERT_EQ(mixed.position, reference.position);
            ASSERT_EQ(mixed.state, reference.state);
            ASSERT_EQ(unheard.position, reference.position) << "a muted voice keeps the same place";
            ASSERT_EQ(unheard.state, reference.state);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i] * kMasterBusLevel) << "sample " << i / 2;
            ASSERT_EQ(*std::max_element(none.begin(), none.end()), 0.0f);
        }
        // With no buffer at all the voice moves just as far.
        AudioVoice alone = reference;
        AudioVoice again = reference;
        MixVoices({&alone}, 48000, 1, nullptr, 12345);
        std::vector<float> scratch(12345 * 2, 0.0f);
        if (again.state == VoiceState::Playing) ReferenceMix(again, 48000, scratch.data(), 12345);
        EXPECT_EQ(alone.position, again.position);
        EXPECT_EQ(alone.state, again.state);
    }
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
        static_cast<NullAudioBackend&>(c.world.GetSystem<AudioSystem>().backend())
            .KeepSamples(true);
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

TEST_F(AudioMixTest, TheMusicFallsToItsOwnLevelUnderSpeech) {
    Load(R"(, {"name": "Music", "components": [{"type": "AudioSource", "clip": "MixMusic",
               "loop": true, "group": "Music"}]},
             {"name": "Step", "components": [{"type": "AudioSource", "clip": "MixStep",
               "loop": true, "group": "Effects"}]},
             {"name": "Voice", "components": [{"type": "AudioSource", "clip": "MixVoice",
               "playOnAwake": false, "group": "Speech"}]})");
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    // The music's level under speech as the settings set it; the effects keep theirs.
    for (float level : {0.0f, 0.6f, 1.0f, Ducker::kLevel}) {
        SCOPED_TRACE(level);
        audio.SetDuckLevel(AudioGroup::Music, level);
        c.Get<AudioSource>("Voice")->Play();
        c.Step(30);
        EXPECT_NEAR(Levels().first, 0.25f * level + 0.25f * Ducker::kLevel + 0.25f, 1e-4f);
        EXPECT_NEAR(audio.duck().gain(AudioGroup::Music), level, 1e-6f);
        c.Get<AudioSource>("Voice")->Stop();
        c.Step(60);
        EXPECT_NEAR(Levels().first, 0.5f, 1e-4f) << "both back once the speech has ended";
    }
    audio.SetDuckLevel(AudioGroup::Speech, 0); // speech never ducks itself
    EXPECT_EQ(audio.duck().level(AudioGroup::Speech), 1);
}

TEST_F(AudioMixTest, MonoFoldsBothSidesIntoEach) {
    Load(R"(, {"name": "Right", "position": [4, 0, 0], "components": [{"type": "AudioSource",
               "clip": "MixStep", "loop": true, "spatialBlend": 1, "minDistance": 2, "maxDistance": 20}]},
             {"name": "Music", "components": [{"type": "AudioSource", "clip": "MixMusic",
               "loop": true, "group": "Music"}]})");
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    c.Step(2);
    auto [left, right] = Levels();
    EXPECT_NEAR(left, 0.25f, 1e-4f);
    EXPECT_NEAR(right, 0.25f + 0.125f, 1e-4f);
    audio.SetMono(true);
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_NEAR(left, 0.25f + 0.0625f, 1e-4f) << "the middle as it was, the side halved into both";
    EXPECT_EQ(left, right);
    // Mono comes before the limiter: a loud side still never passes the ceiling.
    std::vector<float> loud = {3, -3, 0.4f, 0.2f};
    FinishBus(loud.data(), 2, 1, true);
    EXPECT_EQ(loud[0], loud[1]);
    EXPECT_NEAR(loud[0], 0, 1e-6f) << "opposite sides cancel";
    EXPECT_NEAR(loud[2], 0.3f * kMasterBusLevel, 1e-6f);
    std::vector<float> hot = {4, 0};
    FinishBus(hot.data(), 1, 1, true);
    EXPECT_LT(hot[0], kLimitCeiling);
    EXPECT_GT(hot[0], kLimitKnee);
}

TEST_F(AudioMixTest, APlacedSourceIsHeardFromItsPlaceUntilUnplaced) {
    // A 2D source (the catalogue's) played from a point 4 m to the right.
    Load(R"(, {"name": "Catalogue", "components": [{"type": "AudioSource", "clip": "MixStep",
               "loop": true}]})");
    AudioSource* s = c.Get<AudioSource>("Catalogue");
    c.Step(1);
    EXPECT_NEAR(Levels().first, 0.25f, 1e-4f);
    s->PlaceAt(Vec3(4, 0, 0), 2, 20);
    c.Step(1);
    auto [left, right] = Levels();
    EXPECT_NEAR(right, 0.125f, 1e-4f);
    EXPECT_NEAR(left, 0, 1e-5f);
    s->PlaceAt(Vec3(0, 0, 30), 2, 20);
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_EQ(left + right, 0) << "beyond its distance: silent";
    s->Unplace();
    c.Step(1);
    std::tie(left, right) = Levels();
    EXPECT_NEAR(left, 0.25f, 1e-4f);
    EXPECT_NEAR(right, 0.25f, 1e-4f);
}

} // namespace
} // namespace engine::testing
