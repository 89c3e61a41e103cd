// The settings popup of the game (assets/prefabs/PopupSettings.json): each row shows its
// stored value, changes it, stores it and applies it at once; the keys' rows take the
// next key, refuse one that is taken with a line, and Esc leaves the binding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/ViewPrefs.h"
#include "game/stage/Controls.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/Popups.h"
#include "game/ui/SettingsRow.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::InputFeed;
using engine::Key;

// The prefab instance is renamed to Settings, and every path in the helpers below is built on that
// name.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [{"prefab": "PopupSettings", "name": "Settings", "active": true}]}]})";

class SettingsRows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Localization::EnsureInitialized();
        // The tests compare displayed words such as HEADPHONES and PRESS A KEY, so the language
        // has to be fixed before the popup is loaded.
        ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
        Controls::ResetToDefaults();
        const engine::Status loaded = c.Load(kScene);
        ASSERT_TRUE(loaded) << loaded.error();
        c.Step();
    }
    // Key bindings, quality settings and fed input are static and outlive the scene. Left as they
    // are, a changed value would shift the next test's start: the Quality row, for example, is
    // expected to go to LOW on its first press.
    void TearDown() override {
        Controls::ResetToDefaults();
        engine::QualitySettings::SetGamma(1);
        engine::QualitySettings::SetQuality(engine::GraphicsQuality::High);
        engine::QualitySettings::SetReduceFlashing(false);
        InputFeed::ReleaseAll();
    }
    SettingsRow* Row(const std::string& path) {
        return c.Get<SettingsRow>("Canvas/Settings/Panel/" + path);
    }
    // Reads the text the player sees, not the stored value.
    std::string Value(const std::string& path) {
        return c.Get<engine::ui::Text>("Canvas/Settings/Panel/" + path + "/Value")->text();
    }
    void Page(int page) {
        c.Get<SettingsPopup>("Canvas/Settings")->ShowPage(page);
        c.Step();
    }
    // The page a row is on, by the start of its path.
    void PageOf(const std::string& row) {
        int page = 0;
        // The names must stand in page order, since the position is the page number: for
        // Display/Quality, General does not match, page becomes 1, Display matches and ShowPage
        // gets 1. A path that matches none would ask for page 4.
        for (const char* p : {"General", "Display", "Keys", "Sound"}) {
            if (row.rfind(p, 0) == 0) break;
            ++page;
        }
        Page(page);
    }

    ScratchDataFolder data{"settings-rows"};
    engine::testing::SceneTestContext c;
};

TEST_F(SettingsRows, EverySliderStoresAndAppliesItsValue) {
    engine::AudioSystem& audio = c.world.GetSystem<engine::AudioSystem>();
    struct Case {
        const char* row;
        float value;
        // Asks the system that uses the value, the mixer, the view or the quality settings, so a
        // row that only changed its own text would fail.
        std::function<bool()> applied;
        const char* shown;
    };
    // Some rows do more than pass the number on: Effects sets the Ambience group too, FieldOfView
    // turns 84.4 into whole degrees, 84, and Brightness at 1 means a gamma of 2.2.
    const Case cases[] = {
        {"General/Music", 0.25f,
         [&] { return audio.groupVolume(engine::AudioGroup::Music) == 0.25f; }, "25%"},
        {"General/Effects", 0.5f,
         [&] {
             return audio.groupVolume(engine::AudioGroup::Effects) == 0.5f &&
                    audio.groupVolume(engine::AudioGroup::Ambience) == 0.5f;
         },
         "50%"},
        {"General/Speech", 0, [&] { return audio.groupVolume(engine::AudioGroup::Speech) == 0; },
         "0%"},
        {"General/LookSpeed", 0.8f, [] { return PrefsSave::SAVESENDITIVITY == 0.8f; }, "80%"},
        {"General/FieldOfView", 84.4f, [] { return ViewPrefs::fieldOfView() == 84; }, "84°"},
        {"Display/Brightness", 1,
         [] { return std::abs(engine::QualitySettings::gamma() - 2.2f) < 1e-5f; }, "100%"},
        {"Sound/MusicUnderSpeech", 0.6f,
         [&] { return audio.duck().level(engine::AudioGroup::Music) == 0.6f; }, "60%"},
    };
    // Has to be read before the loop, whose last case moves this slider to 60%.
    Page(3);
    EXPECT_EQ(Value("Sound/MusicUnderSpeech"), "30%") << "the mixer's own level unless chosen";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        PageOf(k.row);
        auto* slider =
            c.Get<engine::ui::Slider>(std::string("Canvas/Settings/Panel/") + k.row + "/Slider");
        // Set on the slider and not on the row, so the connection between the two is tested as
        // well.
        slider->SetValue(k.value);
        c.Step();
        EXPECT_TRUE(k.applied());
        EXPECT_EQ(Value(k.row), k.shown);
    }
    // Checked after all the sliders have moved, so it also shows that no later row overwrote the
    // music volume.
    EXPECT_FLOAT_EQ(ComfortSettings::volume(ComfortSettings::Volume::Music), 0.25f) << "stored";
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(ComfortSettings::kMusicUnderSpeechKey), 0.6f);
    EXPECT_EQ(
        c.Get<engine::ui::Slider>("Canvas/Settings/Panel/General/FieldOfView/Slider")->minValue(),
        60);
}

TEST_F(SettingsRows, EveryButtonStepsItsChoice) {
    struct Case {
        const char* row;
        int page;
        // The first text is the one after the starting choice, and each list goes full circle.
        // InvertLook ends on OFF, which is why one more press after the loop turns it on.
        std::vector<std::string> shown; // after each press
    };
    const Case cases[] = {
        {"General/InvertLook", 0, {"ON", "OFF"}},
        {"Display/Quality", 1, {"LOW", "HIGH"}},
        {"Display/Subtitles", 1, {"LARGE", "SMALL", "MEDIUM"}},
        {"Display/Flashing", 1, {"ON", "OFF"}},
        {"Sound/Output", 3, {"HEADPHONES", "SPEAKERS"}},
        {"Sound/Mono", 3, {"ON", "OFF"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        Page(k.page);
        for (const std::string& shown : k.shown) {
            Row(k.row)->Press();
            // Read without a step in between: the press itself must refresh the text.
            EXPECT_EQ(Value(k.row), shown);
        }
    }
    Row("General/InvertLook")->Press();
    EXPECT_TRUE(ViewPrefs::invertLook());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ViewPrefs::kInvertLookKey), 1);
    // The sound page's choices reach the mixer as they are stored.
    engine::AudioSystem& audio = c.world.GetSystem<engine::AudioSystem>();
    Page(3);
    // The loop left these rows on SPEAKERS and OFF, so one press each switches both on.
    Row("Sound/Output")->Press();
    Row("Sound/Mono")->Press();
    EXPECT_TRUE(audio.headphones());
    EXPECT_TRUE(audio.mono());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ComfortSettings::kHeadphonesKey), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ComfortSettings::kMonoKey), 1);
    // Turns both off in the mixer only, while the stored values stay 1. Without this the last two
    // checks would pass even if ApplyStored did nothing.
    audio.SetMono(false);
    audio.SetHeadphones(false);
    ComfortSettings::ApplyStored(); // as the next start does
    EXPECT_TRUE(audio.headphones());
    EXPECT_TRUE(audio.mono());
}

TEST_F(SettingsRows, AKeyRowTakesTheNextKeyAndRefusesOneThatIsTaken) {
    Page(2);
    EXPECT_EQ(Value("Keys/Call"), "R");
    // Feeds one key and runs two frames, so that the waiting row can take it and show the result.
    auto press = [&](Key k) {
        InputFeed::PressKey(k);
        c.Step(2);
    };
    Row("Keys/Call")->Press();
    EXPECT_EQ(Value("Keys/Call"), "PRESS A KEY");
    c.Step(); // the frame of the press itself does not count
    press(Key::T);
    EXPECT_EQ(Value("Keys/Call"), "T");
    EXPECT_EQ(Controls::KeyOf(Action::Call), Key::T);
    // The binding is stored under Key_ and the action's name, with the key's name as its value.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Key_Call"), "T");

    auto line = [&] { return c.Get<engine::ui::Text>("Canvas/Settings/Panel/Keys/Line")->text(); };
    Row("Keys/Drop")->Press();
    c.Step();
    // E belongs to Use. The refusal also ends the waiting: the row shows G again, not the prompt,
    // so the next attempt needs a new Press.
    press(Key::E);
    EXPECT_EQ(line(), "E is already Use");
    EXPECT_EQ(Value("Keys/Drop"), "G");
    Row("Keys/Drop")->Press();
    c.Step();
    press(Key::Escape);
    EXPECT_EQ(Controls::KeyOf(Action::Drop), Key::G) << "Esc keeps the key";
    // The refusal from the attempt before must not stay on display.
    EXPECT_EQ(line(), "");

    Row("Keys/Reset")->Press();
    EXPECT_EQ(Controls::KeyOf(Action::Call), Key::R);
    // Resetting removes the stored entry instead of writing R into it, so the default applies
    // because nothing is stored.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Key_Call"));
}

TEST_F(SettingsRows, OnePageShowsAtATimeAndTheFirstWhenThePopupOpens) {
    auto shown = [&](const char* page) {
        return c.Find(std::string("Canvas/Settings/Panel/") + page)->activeSelf();
    };
    Page(2);
    EXPECT_FALSE(shown("General"));
    EXPECT_FALSE(shown("Display"));
    EXPECT_TRUE(shown("Keys"));
    EXPECT_FALSE(shown("Sound"));
    Page(3);
    EXPECT_TRUE(shown("Sound"));
    EXPECT_FALSE(shown("Keys"));
    // Closed while the sound page is up, so General can only be showing afterwards because
    // reopening went back to it. No step is needed: the page changes as the popup becomes active.
    c.Find("Canvas/Settings")->SetActive(false);
    c.Find("Canvas/Settings")->SetActive(true);
    EXPECT_TRUE(shown("General"));
    EXPECT_FALSE(shown("Keys"));
}

} // namespace
} // namespace game::testing
