// The rooms' reverb zones and their crossfade, and the frame a voice-playing backend gets,
// all without a sound device.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Reverb.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// Each row is parsed and handed to ReadReverbSettings. A refusal is matched as a substring, so a
// row need only name the part that matters, such as "reverbZones[0]: size" for a zone without a
// name.
TEST(ReverbSettings, BadBlocksAreRefusedWithTheirZone) {
    struct Case {
        const char* what;
        const char* json;
        const char* error; // empty: accepted
    } cases[] = {
        {"a zone and a comment", R"({"//": "rooms", "reverbFadeSeconds": 2, "reverbZones": [
            {"name": "Hall", "preset": "TiledHall", "center": [0, 1, 0], "size": [10, 4, 10]}]})",
         ""},
        {"no zones", R"({})", ""},
        {"an unknown key", R"({"reverbZone": []})", "reverbZone: no such field"},
        {"an unknown preset", R"({"reverbZones": [{"name": "Hall", "preset": "Cathedral",
            "size": [1, 1, 1]}]})",
         "reverbZones"},
        {"a flat box", R"({"reverbZones": [{"name": "Hall", "preset": "TiledHall",
            "size": [10, 0, 10]}]})",
         "reverb zone \"Hall\": size: expected three sides above 0"},
        {"a box of no size, unnamed", R"({"reverbZones": [{"preset": "TiledHall"}]})",
         "reverbZones[0]: size"},
        {"a negative fade", R"({"reverbFadeSeconds": -1})", "reverbFadeSeconds: expected 0 to 30"},
        {"not an object", R"([1, 2])", "expected an object"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Result<ReverbSettings> r = ReadReverbSettings(Json::parse(k.json));
        // The first character decides: an empty error means the block must be accepted, and the
        // checks for refusals are skipped.
        if (!*k.error) {
            EXPECT_TRUE(r.ok()) << r.error();
            continue;
        }
        // An ASSERT, because the next line reads the error, which only a refused block has.
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(k.error), std::string::npos) << r.error();
    }
    // Taken by index, so the row with the hall has to stay first. Its "//" key shows that comments
    // pass although other unknown keys are refused.
    const Result<ReverbSettings> ok = ReadReverbSettings(Json::parse(cases[0].json));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value().fadeSeconds, 2);
    ASSERT_EQ(ok.value().zones.size(), 1u);
    EXPECT_EQ(ok.value().zones[0].preset, ReverbPreset::TiledHall);
}

// Sizes are whole sides around the centre. The hall spans z -10 to 10 and the corridor z 7 to 17,
// so z = 9 with x = 0 lies in both; the corridor wins with 120 cubic metres against 1600. A point
// exactly on a wall, such as x = 10, still counts as inside. The result is an index into the list,
// or -1 outside all zones.
TEST(ReverbZones, TheSmallestZoneThatHoldsThePointWins) {
    // A hall with a corridor running into it, and a separate dark room.
    const std::vector<ReverbZone> zones = {
        {"Hall", ReverbPreset::TiledHall, {0, 2, 0}, {20, 4, 20}},
        {"Corridor", ReverbPreset::MetalCorridor, {0, 2, 12}, {3, 4, 10}},
        {"Dark", ReverbPreset::LargeDarkRoom, {0, 5, 40}, {16, 10, 16}},
    };
    struct Case {
        const char* what;
        Vec3 p;
        int zone;
    } cases[] = {
        {"the hall's middle", {0, 1.6f, 0}, 0},
        {"where the corridor runs into the hall", {0, 1.6f, 9}, 1},
        {"the hall beside the corridor's mouth", {5, 1.6f, 9}, 0},
        {"on the hall's wall", {10, 1.6f, 0}, 0},
        {"the corridor past the hall", {0, 1.6f, 15}, 1},
        {"between the corridor and the dark room", {0, 1.6f, 25}, -1},
        {"the dark room", {3, 1.6f, 40}, 2},
        {"above the hall's ceiling", {0, 4.5f, 0}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ZoneAt(zones, k.p), k.zone);
    }
    // With no zones at all, the answer is the same as for a point outside them.
    EXPECT_EQ(ZoneAt({}, Vec3(0)), -1);
}

// Step takes the wanted preset, the seconds passed and the fade's length. The blend carries its
// weights from one step to the next, so each block here starts from what the one before left.
TEST(ReverbBlend, CrossfadesFromOneRoomIntoTheNext) {
    ReverbBlend b;
    b.Step(ReverbPreset::TiledHall, 0.1f, 0); // a fade of 0: at once
    EXPECT_EQ(b.weight(ReverbPreset::TiledHall), 1);

    // Into the corridor over 1 s: the hall falls as the corridor rises.
    b.Step(ReverbPreset::MetalCorridor, 0.25f, 1);
    // A step of 0.25 s in a fade of 1 s moves each weight by 0.25 / 1.
    EXPECT_NEAR(b.weight(ReverbPreset::MetalCorridor), 0.25f, 1e-6f);
    EXPECT_NEAR(b.weight(ReverbPreset::TiledHall), 0.75f, 1e-6f);
    // Layer 0 is the room being faded in; the one on its way out comes after it.
    EXPECT_EQ(b.layers()[0].preset, ReverbPreset::MetalCorridor);

    // Back into the hall half-way: each turns back from where it was, no jump.
    b.Step(ReverbPreset::MetalCorridor, 0.25f, 1);
    // The step before brought both rooms to 0.5. Turning back for 0.1 s gives the hall 0.5 + 0.1
    // and the corridor 0.5 - 0.1.
    b.Step(ReverbPreset::TiledHall, 0.1f, 1);
    EXPECT_NEAR(b.weight(ReverbPreset::TiledHall), 0.6f, 1e-6f);
    EXPECT_NEAR(b.weight(ReverbPreset::MetalCorridor), 0.4f, 1e-6f);

    // A third room mid-fade: the fainter of the two goes, the louder fades out.
    b.Step(ReverbPreset::LargeDarkRoom, 0.1f, 1);
    // At the switch the hall stands at 0.6 and the corridor at 0.4. The corridor is dropped to
    // exactly 0 at once, while the hall goes on down from 0.6 to 0.5 as the dark room rises to
    // 0.1.
    EXPECT_NEAR(b.weight(ReverbPreset::LargeDarkRoom), 0.1f, 1e-6f);
    EXPECT_NEAR(b.weight(ReverbPreset::TiledHall), 0.5f, 1e-6f);
    EXPECT_EQ(b.weight(ReverbPreset::MetalCorridor), 0);

    // Out of every zone: dry once the last reverb has faded.
    b.Step(ReverbPreset::None, 2, 1);
    // 2 s is twice the fade, so the weights have to stop at 0 and not run below it.
    EXPECT_EQ(b.weight(ReverbPreset::LargeDarkRoom), 0);
    EXPECT_EQ(b.weight(ReverbPreset::TiledHall), 0);
    // Either form is dry: a layer may keep its preset at weight 0, or hold None.
    for (const ReverbBlend::Layer& l : b.layers())
        EXPECT_TRUE(l.preset == ReverbPreset::None || l.weight == 0);
}

// The presets are compared with each other and not with fixed figures, so they can be tuned freely
// as long as these relations hold.
TEST(ReverbPresets, TheRoomsSoundApart) {
    const ReverbParams& hall = ReverbParamsOf(ReverbPreset::TiledHall);
    const ReverbParams& corridor = ReverbParamsOf(ReverbPreset::MetalCorridor);
    const ReverbParams& dark = ReverbParamsOf(ReverbPreset::LargeDarkRoom);
    EXPECT_GT(dark.decayTime, hall.decayTime) << "the large room rings longest";
    EXPECT_LT(dark.gainHF, hall.gainHF) << "and darkest";
    EXPECT_GT(corridor.reflectionsGain, hall.reflectionsGain) << "metal throws close echoes";
    EXPECT_LT(corridor.reflectionsDelay, hall.reflectionsDelay);
    // Above 1, the highs take longer to die away than the rest of the sound.
    EXPECT_GT(corridor.decayHFRatio, 1) << "and keeps its highs";
    // With a gain of 0, a layer holding None adds nothing, whatever its weight.
    EXPECT_EQ(ReverbParamsOf(ReverbPreset::None).gain, 0);
}

// Keeps the frames a voice-playing backend is handed.
class SceneBackend final : public AudioBackend {
public:
    const char* name() const override { return "scene"; }
    // Together with playsVoices this asks for a scene of voices in place of a mixed buffer.
    bool wantsSamples() const override { return false; }
    // Once a buffer has been seen the flag stays set, so a test can look at it after many frames.
    void Submit(const float* samples, size_t) override { sawSamples = sawSamples || samples; }
    bool playsVoices() const override { return true; }
    // Each frame replaces the one before, so a voice looked up in `last` must be looked up again
    // after a step.
    void Present(const AudioScene& scene) override { last = scene; }
    void SetHeadphones(bool on) override { headphones = on; }
    AudioScene last;
    bool sawSamples = false;
    bool headphones = false;
};

// The tests share one context, `c`, and read the result through the audio system or through a
// SceneBackend put into it.
class RoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes();
        // The clips are registered by name, so the scenes can refer to them without sound files.
        // Each is 4 s of a constant level.
        for (const char* name : {"RoomHum", "RoomVoice", "RoomMusic"}) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->sampleRate = 48000;
            clip->samples.assign(48000 * 4, 0.25f);
            AudioClips::Register(clip);
        }
        c.world.GetSystem<AudioSystem>();
    }
    // A tiled hall around the origin, a metal corridor north of it, a dark room further on;
    // the listener starts in the hall, facing +z.
    void Load(const std::string& objects = "") {
        // `objects` is pasted in after the listener, so it must be empty or begin with a comma.
        // Along z the hall ends at 10, the corridor runs from 10 to 20 and the dark room from 32
        // to 48, which leaves a gap from 20 to 32.
        const Status s = c.Load(R"({"settings": {"audio": {"reverbFadeSeconds": 1, "reverbZones": [
              {"name": "Hall", "preset": "TiledHall", "center": [0, 2, 0], "size": [20, 4, 20]},
              {"name": "Corridor", "preset": "MetalCorridor", "center": [0, 2, 15], "size": [3, 4, 10]},
              {"name": "Dark", "preset": "LargeDarkRoom", "center": [0, 5, 40], "size": [16, 10, 16]}]}},
            "objects": [{"name": "Ear", "position": [0, 1.6, 0], "components": [{"type": "AudioListener"}]})" +
                                objects + "]}");
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(s.ok()) << s.error();
    }
    AudioSystem& audio() { return c.world.GetSystem<AudioSystem>(); }
    // Only the transform moves here; the zone and the reverb follow when the next frame is
    // stepped.
    void MoveEar(Vec3 p) { c.Find("Ear")->transform().SetPosition(p); }
    SceneTestContext c;
};

TEST_F(RoomsTest, TheReverbFollowsTheListenerFromRoomToRoom) {
    Load();
    c.Step();
    EXPECT_EQ(audio().listenerZone(), 0);
    // One frame of a 1 s fade would give only a small weight, so exactly 1 shows that the first
    // room is taken without fading.
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::TiledHall), 1) << "a map starts in its room";

    MoveEar({0, 1.6f, 14});
    // Half of the 1 s fade; the tolerance of 0.03 leaves room for a frame more or less.
    c.StepSeconds(0.5);
    EXPECT_EQ(audio().listenerZone(), 1);
    EXPECT_NEAR(audio().reverb().weight(ReverbPreset::MetalCorridor), 0.5f, 0.03f);
    EXPECT_NEAR(audio().reverb().weight(ReverbPreset::TiledHall), 0.5f, 0.03f);
    // 0.5 + 0.6 = 1.1 s is past the end of the fade, so the weights must rest at exactly 1 and 0.
    c.StepSeconds(0.6);
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::MetalCorridor), 1);
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::TiledHall), 0);

    // Between rooms nothing rings; in the dark room its own reverb does.
    MoveEar({0, 1.6f, 25});
    // z = 25 lies in the gap between the corridor and the dark room.
    c.StepSeconds(1.1);
    EXPECT_EQ(audio().listenerZone(), -1);
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::MetalCorridor), 0);
    MoveEar({0, 4, 40});
    c.StepSeconds(1.1);
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::LargeDarkRoom), 1);

    // A scene without zones is dry from its first frame.
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]}]})")
            .ok());
    // The dark room was at full weight before this load. One frame must be enough to lose it, with
    // no fade carried over from the old scene.
    c.Step();
    EXPECT_EQ(audio().listenerZone(), -1);
    EXPECT_EQ(audio().reverb().weight(ReverbPreset::LargeDarkRoom), 0);
}

TEST_F(RoomsTest, AVoiceBackendGetsEachVoiceWhereTheListenerHearsIt) {
    Load(R"(, {"name": "Behind", "position": [3, 1.6, -4], "components": [{"type": "AudioSource",
               "clip": "RoomHum", "loop": true, "group": "Ambience", "spatialBlend": 1,
               "minDistance": 1, "maxDistance": 20}]},
             {"name": "Music", "components": [{"type": "AudioSource", "clip": "RoomMusic",
               "loop": true, "group": "Music"}]},
             {"name": "Voice", "components": [{"type": "AudioSource", "clip": "RoomVoice",
               "playOnAwake": false, "group": "Speech"}]})");
    // The audio system takes ownership, so a reference is kept to look at the backend afterwards.
    // It holds for as long as no other backend is set.
    auto backend = std::make_unique<SceneBackend>();
    SceneBackend& seen = *backend;
    audio().SetBackend(std::move(backend));
    c.Step(3);
    EXPECT_FALSE(seen.sawSamples) << "nothing is mixed for it";
    // A view carries no name to search for here: its key is the address of the source's voice.
    // Null means the last frame did not include that voice.
    const auto find = [&](const char* name) -> const VoiceView* {
        const void* key = &c.Get<AudioSource>(name)->voice();
        for (const VoiceView& v : seen.last.voices)
            if (v.key == key) return &v;
        return nullptr;
    };
    ASSERT_EQ(seen.last.voices.size(), 2u) << "the stopped voice is left out";
    const VoiceView* behind = find("Behind");
    ASSERT_TRUE(behind);
    EXPECT_TRUE(behind->spatial);
    // The listener is at (0, 1.6, 0) and the source at (3, 1.6, -4), so the place relative to the
    // listener is (3, 0, -4).
    EXPECT_NEAR(behind->place.x, 3, 1e-4f) << "to the right";
    EXPECT_NEAR(behind->place.z, -4, 1e-4f) << "and behind";
    // The distance is sqrt(9 + 16) = 5, and minDistance / distance gives 1 / 5.
    EXPECT_NEAR(behind->gain, 1.0f / 5, 1e-4f) << "the engine's distance law, 5 m away";
    EXPECT_TRUE(behind->reverb);
    const VoiceView* music = find("Music");
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->spatial);
    EXPECT_FALSE(music->reverb) << "music stays dry";
    EXPECT_EQ(seen.last.reverb[0].preset, ReverbPreset::TiledHall);

    // The listener turns round: the creature is now ahead and to the left.
    c.Find("Ear")->transform().SetRotation(glm::quat(Vec3(0, 3.14159265f, 0)));
    // Half a turn about y negates x and z in the listener's frame: (3, -4) becomes (-3, 4), though
    // the source has not moved.
    c.Step();
    EXPECT_NEAR(find("Behind")->place.x, -3, 1e-3f);
    EXPECT_NEAR(find("Behind")->place.z, 4, 1e-3f);

    // Speech: the music ducks to its level in the scene's gains too; a restart is a new serial.
    audio().SetDuckLevel(AudioGroup::Music, 0.5f);
    c.Get<AudioSource>("Voice")->Play();
    // Read after the first Play, so that the restart below is exactly one more.
    const uint32_t serial = c.Get<AudioSource>("Voice")->voice().serial;
    // Time for the duck to settle: the music's gain goes from 1 to the level of 0.5.
    c.StepSeconds(0.3);
    EXPECT_NEAR(find("Music")->gain, 0.5f, 1e-4f);
    EXPECT_NEAR(find("Voice")->gain, 1, 1e-6f);
    EXPECT_FALSE(find("Voice")->reverb) << "speech stays dry";
    // The voice is still playing; only the new serial tells this restart from the same voice going
    // on.
    c.Get<AudioSource>("Voice")->Play();
    c.Step();
    EXPECT_EQ(find("Voice")->serial, serial + 1);

    // A paused group's voices are handed over paused, holding their place.
    audio().SetGroupPaused(AudioGroup::Ambience, true);
    // Five frames pass after this reading, and the place must still be exactly equal.
    const double at = c.Get<AudioSource>("Behind")->voice().position;
    c.Step(5);
    EXPECT_TRUE(find("Behind")->paused);
    EXPECT_EQ(find("Behind")->position, at);

    // No frame is stepped in between: the setting is handed on during the call itself.
    audio().SetHeadphones(true);
    EXPECT_TRUE(seen.headphones) << "the setting reaches the backend";
}

TEST_F(RoomsTest, TheVoicesAdvanceAlikeOnEveryBackend) {
    // The logical side never depends on the device: the same frames leave the same places.
    std::vector<double> places[2];
    // Run 0 keeps the backend the system starts with and run 1 puts in a SceneBackend before the
    // first frame. Each run has a context of its own, so no voice carries over.
    for (int run = 0; run < 2; ++run) {
        SceneTestContext fresh;
        fresh.world.GetSystem<AudioSystem>();
        ASSERT_TRUE(
            fresh
                .Load(R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]},
            {"name": "A", "position": [2, 0, 3], "components": [{"type": "AudioSource", "clip": "RoomHum",
             "loop": true, "pitch": 1.37, "spatialBlend": 1}]},
            {"name": "B", "components": [{"type": "AudioSource", "clip": "RoomVoice", "pitch": 0.71}]}]})")
                .ok());
        if (run == 1)
            fresh.world.GetSystem<AudioSystem>().SetBackend(std::make_unique<SceneBackend>());
        // Every third frame is longer, so the steps are uneven. The 400 frames come to about 7.3
        // s: A, at pitch 1.37, passes the end of its 4 s clip and loops, while B, at 0.71, runs
        // out.
        for (int f = 0; f < 400; ++f)
            fresh.world.Frame(f % 3 ? 1.0 / 60 : 1.0 / 47);
        for (const char* name : {"A", "B"})
            places[run].push_back(fresh.Get<AudioSource>(name)->voice().position);
    }
    // Compared without a tolerance: the same sums in the same order give the same doubles.
    EXPECT_EQ(places[0], places[1]);
}

} // namespace
} // namespace engine::testing
