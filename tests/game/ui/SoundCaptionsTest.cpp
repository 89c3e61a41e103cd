#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/Localization.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/SoundCaptions.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

TEST(SoundCaptionDirection, EachSectorIsReadOffTheViewOnTheGroundPlane) {
    struct Case {
        engine::Vec3 source;
        float yaw; // degrees the listener has turned to its right
        CaptionDirection expected;
    };
    const Case cases[] = {
        {{0, 0, 5}, 0, CaptionDirection::Ahead},
        {{4, 0, 4}, 0, CaptionDirection::AheadRight},
        {{5, 0, 0.5f}, 0, CaptionDirection::Right},
        {{3, 0, -3}, 0, CaptionDirection::BehindRight},
        {{0.5f, 0, -5}, 0, CaptionDirection::Behind},
        {{-3, 0, -4}, 0, CaptionDirection::BehindLeft},
        {{-5, 0, 0}, 0, CaptionDirection::Left},
        {{-2, 0, 3}, 0, CaptionDirection::AheadLeft},
        // High above or below counts by where it is on the ground.
        {{-3, 6, -4}, 0, CaptionDirection::BehindLeft},
        {{0.3f, -4, 0.3f}, 0, CaptionDirection::Near},
        // Turned round, what was behind on the left is ahead on the right.
        {{-3, 0, -4}, 180, CaptionDirection::AheadRight},
        {{5, 0, 0}, 90, CaptionDirection::Ahead},
        {{0, 0, 5}, 90, CaptionDirection::Left},
    };
    for (const Case& k : cases) {
        const engine::Quat turn = glm::angleAxis(glm::radians(k.yaw), engine::Vec3(0, 1, 0));
        EXPECT_EQ(DirectionOf(engine::Vec3(0), turn, k.source), k.expected)
            << k.source.x << "," << k.source.y << "," << k.source.z << " turned " << k.yaw;
    }
}

// A listener looking along +z; a growling creature behind it on the left, a pattering
// one too far away to be heard, a tagged source that is silent, and one that plays
// without a caption; the HUD's caption text.
constexpr const char* kWorld = R"({"objects": [
  {"name": "Ear", "position": [0, 1.6, 0], "components": [{"type": "AudioListener"}]},
  {"name": "Growler", "position": [-3, 1, -4], "components": [
    {"type": "AudioSource", "clip": "ChaserGrowl", "loop": true, "playOnAwake": true, "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 18},
    {"type": "SoundCaption", "caption": "Caption/Growl"}]},
  {"name": "FarFeet", "position": [0, 0, 40], "components": [
    {"type": "AudioSource", "clip": "ChaserPatter", "loop": true, "playOnAwake": true, "spatialBlend": 1, "minDistance": 1, "maxDistance": 12},
    {"type": "SoundCaption", "caption": "Caption/Steps"}]},
  {"name": "Quiet", "position": [2, 0, 2], "components": [
    {"type": "AudioSource", "clip": "BossGrowl", "loop": true, "playOnAwake": false, "spatialBlend": 1},
    {"type": "SoundCaption", "caption": "Caption/BossGrowl"}]},
  {"name": "Hum", "position": [1, 0, 1], "components": [
    {"type": "AudioSource", "clip": "AmbienceHum", "loop": true, "playOnAwake": true, "spatialBlend": 1}]},
  {"name": "Captions", "components": [{"type": "Text", "text": "scene text", "fontSize": 40}, {"type": "SoundCaptions"}]}
]})";

class Captions : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Localization::Reset();
        Localization::EnsureInitialized();
        ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
        ASSERT_TRUE(c.Load(kWorld));
        c.Step();
    }
    void TearDown() override { Localization::Reset(); }
    std::string Shown() { return c.Get<engine::ui::Text>("Captions")->text(); }

    testing::ScratchDataFolder data{"captions"};
    SceneTestContext c;
};

TEST_F(Captions, ACreatureBehindShowsWhereItIsWhileHeardInTheInterfaceLanguage) {
    ASSERT_TRUE(c.Get<engine::AudioSource>("Growler")->isPlaying());
    EXPECT_EQ(Shown(), "") << "the option is off unless chosen";

    ComfortSettings::SetSoundCaptions(true);
    c.Step();
    // Only the growl: the far feet are out of hearing, the quiet one silent, the hum
    // has no caption.
    EXPECT_EQ(Shown(), "Growling (behind you, left)");

    ASSERT_TRUE(Localization::SetCurrentLanguage("Russian"));
    c.Step();
    EXPECT_EQ(Shown(), "Рычание (позади Вас, слева)");

    // The player turns round: the same growl is now ahead on the right.
    c.Find("Ear")->transform().SetRotation(
        glm::angleAxis(glm::radians(180.0f), engine::Vec3(0, 1, 0)));
    c.Step();
    EXPECT_EQ(Shown(), "Рычание (впереди справа)");

    // The sound stops: its caption goes with it.
    c.Get<engine::AudioSource>("Growler")->Stop();
    c.Step();
    EXPECT_EQ(Shown(), "");

    // Walking up to the far feet brings them into hearing.
    c.Find("Ear")->transform().SetPosition(engine::Vec3(0, 1.6f, 33));
    c.Step();
    EXPECT_EQ(Shown(), "Быстрые шаги (позади Вас)");

    ComfortSettings::SetSoundCaptions(false);
    c.Step();
    EXPECT_EQ(Shown(), "");
}

TEST_F(Captions, TheyFollowTheSubtitleSizeAndListTheNearestFirst) {
    ComfortSettings::SetSoundCaptions(true);
    ComfortSettings::SetSubtitleSize(SubtitleSize::Large);
    c.Get<engine::AudioSource>("Quiet")->Play(); // 2.9 m away, nearer than the growl
    c.Step();
    EXPECT_EQ(Shown(), "Deep growl (ahead, right)\nGrowling (behind you, left)");
    EXPECT_EQ(c.Get<engine::ui::Text>("Captions")->fontSize(), 54); // 40 x 1.35
    ComfortSettings::SetSubtitleSize(SubtitleSize::Small);
    c.Step();
    EXPECT_EQ(c.Get<engine::ui::Text>("Captions")->fontSize(), 32);
}

// The catalogue's sounds: a door played from a place says where it is, the same door
// played from nowhere only what it is, an entry without a caption none; each caption
// lasts as long as its sound (the door's clip is 1.6 s).
TEST_F(Captions, ACatalogueSoundSaysWhereItsCallerPlayedItFromForAsLongAsItPlays) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Ear", "components": [{"type": "AudioListener"}]},
      {"name": "Audio", "components": [{"type": "AudioManager",
         "audioSourceOncePlay": ["Audio/S0", "Audio/S1"],
         "sounds": [{"name": "OpenDoor", "number": 0, "clip": "OpenDoor", "caption": "Caption/DoorOpens"},
                    {"name": "Jump", "number": 1, "clip": "Jump"}]}],
       "children": [{"name": "S0", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                    {"name": "S1", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
      {"name": "Captions", "components": [{"type": "Text", "fontSize": 40}, {"type": "SoundCaptions"}]}]})"));
    c.Step();
    ASSERT_NE(AudioManager::ins.Get(), nullptr);
    ComfortSettings::SetSoundCaptions(true);

    AudioManager::ins->PlayOther("Jump");
    AudioManager::ins->PlayOtherAt("OpenDoor", engine::Vec3(4, 0, 0.5f));
    c.Step();
    EXPECT_EQ(Shown(), "A door opens (right)");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Indonesian"));
    AudioManager::ins->PlayOtherAt("OpenDoor", engine::Vec3(0, 0, -6));
    c.Step();
    EXPECT_EQ(Shown(), "Pintu terbuka (di belakang Anda)");
    c.StepSeconds(1.7);
    EXPECT_EQ(Shown(), "") << "the door's sound has ended";

    AudioManager::ins->PlayOther("OpenDoor");
    c.Step();
    EXPECT_EQ(Shown(), "Pintu terbuka") << "played from nowhere: no direction";
    AudioManager::ins->StopOther("OpenDoor");
    c.Step();
    EXPECT_EQ(Shown(), "");
}

} // namespace
} // namespace game
