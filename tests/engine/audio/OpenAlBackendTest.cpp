// Sound through OpenAL Soft, as a player hears it: SDL's disk driver stands in for the
// sound card and writes what the device was given to a file, at the real pace, which the
// tests then read (interleaved stereo floats at 48 kHz).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

struct Heard {
    std::vector<float> samples; // interleaved stereo
    double Rms(int channel, size_t from, size_t to) const {
        double sum = 0;
        size_t n = 0;
        for (size_t f = from; f < to && 2 * f + 1 < samples.size(); ++f, ++n)
            sum += static_cast<double>(samples[2 * f + channel]) * samples[2 * f + channel];
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }
    size_t frames() const { return samples.size() / 2; }
    // How bright the sound is: the level of its sample-to-sample change over its level,
    // both ears together.
    double Brightness(size_t from) const {
        double all = 0, change = 0;
        for (size_t i = 2 * from + 2; i < samples.size(); ++i) {
            all += static_cast<double>(samples[i]) * samples[i];
            const double d = samples[i] - samples[i - 2];
            change += d * d;
        }
        return all > 0 ? std::sqrt(change / all) : 0;
    }
    float Peak() const {
        float p = 0;
        for (float s : samples)
            p = std::max(p, std::abs(s));
        return p;
    }
};

class OpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes();
        Clip("AlTone", 0.3f, 440, 4.0); // a looping tone
        Clip("AlLoud", 0.9f, 220, 4.0);
        Clip("AlClick", 0.8f, 0, 0.03); // a short burst of noise
        Clip("AlNoise", 0.3f, 0, 4.0);  // noise: the head shades its highs from the far ear
        setenv("SDL_AUDIODRIVER", "disk", 1);
        m_file = Str(::testing::TempDir(), "openal-", getpid(), "-",
                     ::testing::UnitTest::GetInstance()->current_test_info()->name(), ".raw");
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
    }
    void TearDown() override { std::remove(m_file.c_str()); }
    // A sine of `freq` Hz (noise at 0), `seconds` long.
    static void Clip(const char* name, float amp, float freq, double seconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = 48000;
        clip->samples.resize(static_cast<size_t>(48000 * seconds));
        uint32_t noise = 12345;
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            clip->samples[i] =
                freq > 0 ? amp * std::sin(2 * std::numbers::pi_v<float> * freq * i / 48000.0f)
                         : amp * (static_cast<float>(noise >> 8) / 8388608.0f - 1);
        }
        clip->loopable = true;
        AudioClips::Register(clip);
    }
    // Loads `objects` with a listener at the origin facing +z, opens OpenAL Soft, plays
    // `seconds` of frames at the real pace and returns what the device was handed.
    Heard Play(const std::string& settings, const std::string& objects, double seconds,
               bool headphones = false, bool mono = false) {
        SceneTestContext c;
        AudioSystem& audio = c.world.GetSystem<AudioSystem>();
        audio.SetMono(mono);
        audio.SetHeadphones(headphones);
        Status s = c.Load(Str(R"({"settings": {)", settings, R"(}, "objects": [
            {"name": "Ear", "components": [{"type": "AudioListener"}]})",
                              objects, "]}"));
        EXPECT_TRUE(s.ok()) << s.error();
        Result<std::unique_ptr<OpenAlBackend>> al =
            OpenAlBackend::Open(AudioSystem::kSampleRate, headphones);
        EXPECT_TRUE(al.ok()) << (al.ok() ? "" : al.error());
        if (!al.ok()) return {};
        OpenAlBackend& backend = *al.value();
        m_hrtf = backend.hrtfActive();
        audio.SetBackend(std::move(al.value()));
        const auto start = std::chrono::steady_clock::now();
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            c.Step(1);
            std::this_thread::sleep_until(start + std::chrono::duration<double>(t + 1.0 / 60));
        }
        m_rendered = backend.renderedFrames();
        audio.SetBackend(nullptr); // closes the device and its file
        Heard h;
        std::ifstream in(m_file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        h.samples.resize(bytes.size() / sizeof(float));
        std::memcpy(h.samples.data(), bytes.data(), h.samples.size() * sizeof(float));
        return h;
    }
    static std::string Tone(const char* name, Vec3 at, const char* clip = "AlTone",
                            const char* extra = "") {
        return Str(R"(, {"name": ")", name, R"(", "position": [)", at.x, ", ", at.y, ", ", at.z,
                   R"(], "components": [{"type": "AudioSource", "clip": ")", clip,
                   R"(", "loop": true, "spatialBlend": 1, "minDistance": 1, "maxDistance": 30)",
                   extra, "}]}");
    }
    std::string m_file;
    bool m_hrtf = false;
    uint64_t m_rendered = 0;
};

TEST_F(OpenAlTest, SoundComesOutFromTheSideItIsOn) {
    for (bool headphones : {false, true}) {
        SCOPED_TRACE(headphones ? "headphones (HRTF)" : "speakers");
        const Heard right = Play("", Tone("Tone", {3, 0, 0}, "AlNoise"), 0.6, headphones);
        EXPECT_EQ(m_hrtf, headphones) << "HRTF only when asked for";
        ASSERT_GT(right.frames(), 48000u / 4) << "the device took sound at the real pace";
        EXPECT_GT(m_rendered, 0u);
        const size_t from = 4800, to = right.frames();
        EXPECT_GT(right.Rms(1, from, to), 0.01) << "audible";
        EXPECT_GT(right.Rms(1, from, to), 2 * right.Rms(0, from, to)) << "louder on the right";
        const Heard left = Play("", Tone("Tone", {-3, 0, 0}, "AlNoise"), 0.6, headphones);
        EXPECT_GT(left.Rms(0, from, left.frames()), 2 * left.Rms(1, from, left.frames()));
    }
}

TEST_F(OpenAlTest, TheOutputSettingSwitchesHrtfWhilePlaying) {
    Result<std::unique_ptr<OpenAlBackend>> al =
        OpenAlBackend::Open(AudioSystem::kSampleRate, false);
    ASSERT_TRUE(al.ok()) << al.error();
    OpenAlBackend& backend = *al.value();
    EXPECT_FALSE(backend.hrtfActive());
    for (bool headphones : {true, false, true}) {
        backend.SetHeadphones(headphones);
        EXPECT_EQ(backend.hrtfActive(), headphones);
        const uint64_t before = backend.renderedFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_GT(backend.renderedFrames(), before) << "the device plays on after the reset";
    }
}

TEST_F(OpenAlTest, OnHeadphonesASoundBehindSoundsApartFromOneAhead) {
    // Panning cannot tell ahead from behind; the head-related filters can.
    double apart[2];
    for (bool headphones : {false, true}) {
        const Heard ahead = Play("", Tone("Tone", {0, 0, 3}, "AlNoise"), 0.5, headphones);
        const Heard behind = Play("", Tone("Tone", {0, 0, -3}, "AlNoise"), 0.5, headphones);
        apart[headphones] = std::abs(ahead.Brightness(4800) / behind.Brightness(4800) - 1);
    }
    EXPECT_LT(apart[0], 0.02) << "on speakers the two sound alike";
    EXPECT_GT(apart[1], 0.05) << "on headphones the one behind sounds different";
}

TEST_F(OpenAlTest, MonoGivesBothEarsTheSameAndTheBusNeverClips) {
    const Heard mono = Play("", Tone("Tone", {3, 0, 0}), 0.5, false, true);
    ASSERT_GT(mono.frames(), 4800u);
    EXPECT_GT(mono.Rms(0, 4800, mono.frames()), 0.005);
    for (size_t f = 0; f < mono.frames(); ++f)
        ASSERT_EQ(mono.samples[2 * f], mono.samples[2 * f + 1]) << "frame " << f;

    // Four loud sounds at once, in the middle of the head: limited, never clipped.
    std::string loud;
    for (const char* n : {"A", "B", "C", "D"})
        loud +=
            Str(R"(, {"name": ")", n,
                R"(", "components": [{"type": "AudioSource", "clip": "AlLoud", "loop": true}]})");
    const Heard hot = Play("", loud, 0.4);
    EXPECT_GT(hot.Peak(), kLimitKnee) << "loud enough to reach the limiter";
    EXPECT_LE(hot.Peak(), kLimitCeiling);
}

TEST_F(OpenAlTest, TheDarkRoomRingsOnWhereNoRoomIsSilent) {
    // A 30 ms click as the sound starts; what is heard from a quarter second on is the
    // room's tail.
    const std::string click = R"(, {"name": "Click", "position": [0, 0, 2], "components": [
        {"type": "AudioSource", "clip": "AlClick", "spatialBlend": 1}]})";
    const auto tail = [&](const std::string& settings) {
        const Heard h = Play(settings, click, 0.7);
        EXPECT_GT(h.frames(), 48000u * 6 / 10);
        EXPECT_GT(h.Peak(), 0.05f) << "the click itself";
        return h.Rms(0, 48000 / 4, 48000 * 6 / 10) + h.Rms(1, 48000 / 4, 48000 * 6 / 10);
    };
    const double dry = tail("");
    const double dark =
        tail(R"("audio": {"reverbZones": [{"name": "Dark", "preset": "LargeDarkRoom",
        "center": [0, 0, 0], "size": [20, 10, 20]}]})");
    EXPECT_LT(dry, 1e-4) << "nothing after the click without a room";
    EXPECT_GT(dark, 20 * std::max(dry, 1e-6)) << "the large room's reverb rings on";
}

TEST_F(OpenAlTest, TheVoicesAdvanceAsTheyDoHeadless) {
    // The device plays on its own clock; the voices' places are still the engine's sums.
    std::vector<double> places[2];
    for (int run = 0; run < 2; ++run) {
        SceneTestContext c;
        AudioSystem& audio = c.world.GetSystem<AudioSystem>();
        ASSERT_TRUE(
            c.Load(R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]},
            {"name": "A", "position": [2, 0, 3], "components": [{"type": "AudioSource", "clip": "AlTone",
             "loop": true, "pitch": 1.37, "spatialBlend": 1}]},
            {"name": "B", "components": [{"type": "AudioSource", "clip": "AlNoise", "pitch": 0.71,
             "group": "Music"}]}]})")
                .ok());
        if (run == 1) {
            Result<std::unique_ptr<OpenAlBackend>> al =
                OpenAlBackend::Open(AudioSystem::kSampleRate, true);
            ASSERT_TRUE(al.ok()) << al.error();
            audio.SetBackend(std::move(al.value()));
        }
        for (int f = 0; f < 90; ++f) {
            c.world.Frame(f % 3 ? 1.0 / 60 : 1.0 / 47);
            if (f == 40) c.Get<AudioSource>("A")->Pause();
            if (f == 50) c.Get<AudioSource>("A")->UnPause();
            if (f == 60) c.Get<AudioSource>("B")->SetTime(0.5f);
        }
        for (const char* name : {"A", "B"})
            places[run].push_back(c.Get<AudioSource>(name)->voice().position);
        audio.SetBackend(nullptr);
    }
    EXPECT_EQ(places[0], places[1]);
}

// Run by its own CTest entry (audio.fallback_without_reverb) in a process whose OpenAL Soft
// is configured without auxiliary sends, so that it has no room reverb to give.
TEST(AudioFallback, DISABLED_WithoutOpenAlsReverbTheEnginesMixerPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SceneTestContext c;
    AudioSystem& audio = c.world.GetSystem<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_STREQ(audio.backend().name(), "sdl");
    size_t lines = 0;
    for (const std::string& line : Log::Lines())
        lines += line.find("OpenAL Soft unavailable (no auxiliary sends); the engine's own mixer "
                           "plays") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "one line says why";
}

} // namespace
} // namespace engine::testing
