/*
 * Plays short constant-valued clips through a one-object scene and checks a source's state and
 * time, and the samples mixed from it. The fixture registers its clips by name, so the scene JSON
 * can refer to them, and a scene load then yields the source under test. Tests drive that source
 * and step the context, where 60 steps make one second of sound. Time and state are read from the
 * source, while levels come from the null backend's last buffer, scaled by the master bus level.
 * The device test swaps that backend for the SDL one and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Time.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// A clip of `seconds` at 48 kHz holding one value, so levels read straight off the mix.
AudioClipPtr Constant(const std::string& name, double seconds, float value = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 48000;
    clip->samples.assign(static_cast<size_t>(seconds * 48000), value);
    AudioClips::Register(clip);
    return clip;
}

class AudioTest : public ::testing::Test {
protected:
    // The log is emptied so that a later search for an error can't match one left by an earlier
    // test.
    void SetUp() override {
        RegisterAudioTypes();
        Log::Clear();
        Constant("TestTone", 1.0);
        Constant("TestBlip", 0.1);
        Out().KeepSamples(true); // these tests read the sound itself
    }
    // The JSON is left open after playOnAwake, so extra fields must begin with a comma. Each call
    // loads the scene again, so use the newly returned pointer rather than one from an earlier
    // call.
    AudioSource* Source(const std::string& fields = "") {
        EXPECT_TRUE(
            c.Load(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
            "clip": "TestTone", "playOnAwake": false)" +
                   fields + "}]}]}"));
        return c.Get<AudioSource>("Speaker");
    }
    // The cast is unchecked and holds only while the null backend is installed, so don't call this
    // after opening a device.
    NullAudioBackend& Out() {
        return static_cast<NullAudioBackend&>(c.world.GetSystem<AudioSystem>().backend());
    }
    SceneTestContext c;
};

TEST_F(AudioTest, PauseAndResumeAtTimeScaleZero) {
    AudioSource* s = Source();
    s->Play();
    c.Step(30); // half a second
    EXPECT_NEAR(s->time(), 0.5f, 1e-5f);

    Time::SetTimeScale(0); // the game freezes; sound time is real time and plays on
    c.Step(6);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.6f, 1e-5f);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    c.Step(12);
    EXPECT_NEAR(s->time(), 0.6f, 1e-5f) << "a paused source keeps its place";
    EXPECT_EQ(Out().lastPeak(), 0.0f) << "and is silent";

    s->UnPause();
    Time::SetTimeScale(1);
    c.Step(6);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.7f, 1e-5f) << "resumed from where it paused";
    EXPECT_NEAR(Out().lastPeak(), 0.5f * kMasterBusLevel, 1e-5f);

    c.Step(18); // runs off the end of its one-second clip
    // 0.7 s plus 18 steps of 1/60 s lands on 1.0 s, the clip's length. Reaching the end already
    // counts as finished, and the time goes back to 0 instead of resting at 1.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->UnPause();
    c.Step();
    EXPECT_FALSE(s->isPlaying()) << "resuming a stopped source does not start it";
}

TEST_F(AudioTest, TransportRules) {
    // The expected state and time are read right after act returns, so each act must do its own
    // stepping.
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> act;
        bool playing;
        float time;
    };
    // Times follow from the steps: the loop runs 72 / 60 = 1.2 s and wraps to 0.2, pitch 2 covers
    // 0.5 s of clip in 15 steps, and seeking to 0.75 then stepping 6 gives 0.85.
    const Case cases[] = {
        {"play restarts a playing source",
         [&](AudioSource& s) { s.Play(), c.Step(20), s.Play(), c.Step(6); }, true, 0.1f},
        {"play restarts a paused source",
         [&](AudioSource& s) { s.Play(), c.Step(20), s.Pause(), s.Play(); }, true, 0},
        {"stop rewinds", [&](AudioSource& s) { s.Play(), c.Step(20), s.Stop(); }, false, 0},
        {"pausing a stopped source does nothing",
         [&](AudioSource& s) { s.Pause(), s.UnPause(), c.Step(3); }, false, 0},
        {"a loop wraps", [&](AudioSource& s) { s.SetLoop(true), s.Play(), c.Step(72); }, true,
         0.2f},
        {"pitch 2 plays twice as fast",
         [&](AudioSource& s) { s.SetPitch(2), s.Play(), c.Step(15); }, true, 0.5f},
        {"seeking keeps the state", [&](AudioSource& s) { s.Play(), s.SetTime(0.75f), c.Step(6); },
         true, 0.85f},
        {"a new clip stops it",
         [&](AudioSource& s) {
             // Three steps are only 0.05 s, inside TestBlip's 0.1 s, so the stop comes from
             // changing the clip and not from running past its end.
             s.Play(), c.Step(3), s.SetClip(AudioClips::Load("TestBlip").value());
         },
         false, 0},
        {"disabling stops it",
         [&](AudioSource& s) { s.Play(), c.Step(3), s.SetEnabled(false), s.SetEnabled(true); },
         false, 0},
        {"deactivating stops it",
         [&](AudioSource& s) {
             // Source() loads with playOnAwake false, so switching the object back on doesn't
             // start the sound again and hide the stop.
             s.Play(), c.Step(3), s.gameObject().SetActive(false), s.gameObject().SetActive(true);
         },
         false, 0},
        {"muted sources advance", [&](AudioSource& s) { s.SetMute(true), s.Play(), c.Step(12); },
         true, 0.2f},
    };
    for (const Case& k : cases) {
        // A fresh source for each row keeps loop, pitch, mute and clip changes from leaking into
        // the next.
        AudioSource* s = Source();
        k.act(*s);
        EXPECT_EQ(s->isPlaying(), k.playing) << k.name;
        EXPECT_NEAR(s->time(), k.time, 1e-4f) << k.name;
    }
}

TEST_F(AudioTest, PlayOnAwakeAndInactiveSources) {
    // This repeats a key the base JSON already sets to false; the test relies on the later value
    // winning.
    AudioSource* s = Source(R"(, "playOnAwake": true)");
    EXPECT_TRUE(s->isPlaying());
    s->gameObject().SetActive(false);
    // The refused call is logged and not remembered: the source plays again below because of
    // playOnAwake.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Log::ContainsError("cannot play while disabled or inactive"));
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays again each time it is enabled";
}

TEST_F(AudioTest, VolumeMuteAndPanShapeTheMix) {
    struct Case {
        const char* fields;
        float left, right;
    };
    // Pan lowers only the side it moves away from. In the last row 0.5 * 0.8 = 0.4 stays on the
    // left, and pan -0.5 halves the right to 0.2.
    const Case cases[] = {
        {"", 0.5f, 0.5f},
        {R"(, "volume": 0.5)", 0.25f, 0.25f},
        {R"(, "mute": true)", 0, 0},
        {R"(, "panStereo": 1)", 0, 0.5f},
        {R"(, "panStereo": -0.5, "volume": 0.8)", 0.4f, 0.2f},
    };
    for (const Case& k : cases) {
        AudioSource* s = Source(k.fields);
        s->Play();
        c.Step();
        const std::vector<float>& mix = Out().lastBuffer();
        // Stops here on a wrong size, as the indexing below needs it. Samples alternate left and
        // right, so 100 and 101 are the two sides of frame 50.
        ASSERT_EQ(mix.size(), 1600u) << "800 stereo frames for 1/60 s at 48 kHz";
        // Through the master bus: its level, and no limiting at these levels.
        EXPECT_NEAR(mix[100], k.left * kMasterBusLevel, 1e-5f) << k.fields;
        EXPECT_NEAR(mix[101], k.right * kMasterBusLevel, 1e-5f) << k.fields;
    }
    // Loud sources together are limited to the ceiling, short of full scale, however
    // many play: the output never clips.
    Constant("Loud", 1.0, 0.8f);
    // Two sources sum to 1.6 and twelve to 9.6 before the bus. They set no playOnAwake, so they
    // must start by default to be heard after one step.
    for (int count : {2, 12}) {
        std::string objects;
        for (int i = 0; i < count; ++i)
            objects += Str(i ? "," : "", R"({"name": "S)", i,
                           R"(", "components": [{"type": "AudioSource", "clip": "Loud"}]})");
        ASSERT_TRUE(c.Load(R"({"objects": [)" + objects + "]}"));
        c.Step();
        // A peak above the knee shows that the limiter was really at work, so the ceiling checks
        // mean something.
        EXPECT_GT(Out().lastPeak(), kLimitKnee) << count << " sources";
        EXPECT_LE(Out().lastPeak(), kLimitCeiling) << count << " sources";
        EXPECT_LT(Out().lastPeak(), 0.999f) << count << " sources";
    }
}

TEST_F(AudioTest, SceneFilesNameClipsAndABadNameFailsTheLoad) {
    // SetUp doesn't register Click, so this also covers a name the fixture didn't supply.
    ASSERT_TRUE(c.Load(
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "Click"}]}]})"));
    ASSERT_TRUE(c.Get<AudioSource>("S")->clip());
    EXPECT_EQ(c.Get<AudioSource>("S")->clip()->name, "Click");
    Status s = c.Load(
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "Nope"}]}]})");
    ASSERT_FALSE(s.ok());
    // The message must name the object, the component's field and the missing sound, so a bad
    // scene can be traced.
    EXPECT_NE(s.error().find("S: AudioSource.clip: no sound 'Nope'"), std::string::npos)
        << s.error();
}

TEST_F(AudioTest, TheSdlDeviceAdvancesSourcesExactlyAsTheNullOne) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LOWLIGHT_AUDIO", "mixer", 1); // the engine's own mixer rather than OpenAL Soft
    AudioSource* s = Source();
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice()) << "the dummy driver needs no sound card";
    // Cleared once the device is open, so later tests in this process don't inherit the choice.
    unsetenv("LOWLIGHT_AUDIO");
    EXPECT_STREQ(audio.backend().name(), "sdl");
    s->Play();
    c.Step(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-5f);
    // Frames waiting in the queue show that the mix reached the device as well as moving the
    // source's time.
    EXPECT_GT(static_cast<SdlAudioBackend&>(audio.backend()).queuedFrames(), 0u);
    // Passing null brings the null backend back.
    audio.SetBackend(nullptr);
    EXPECT_STREQ(audio.backend().name(), "null");
}

} // namespace
} // namespace engine::testing
