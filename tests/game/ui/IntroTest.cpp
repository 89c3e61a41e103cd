/*
 * Plays the intro screen in simulated time and checks its typed lines, button delays, picture
 * turns, narration and the new game it starts at the end. Tests show the screen through UIManager,
 * step the clock, call the skip methods or feed keys, and read the result from the screen's state,
 * preferences and active scene. Each showing starts the intro afresh, so several tests hide it and
 * show it again. The language is global and decides the expected text, which is why it is set
 * before a showing and reset afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/localisation/SpeechVoices.h"
#include "game/persistence/PrefsSave.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/IntroUI.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// The intro with two pictures, its clock and skip buttons, the cover, and the flow
// controller that its end starts a new game with (Map1 is an empty scene).
constexpr const char* kIntro = R"({"objects": [
  {"name": "GC", "components": [{"type": "GameController"}, {"type": "GameManager", "mapMax": 2}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "introUI": "Canvas/Intro"}], "children": [
    {"name": "Intro", "active": false, "components": [{"type": "IntroUI", "menuUI": "IntroUI",
        "m_arrImageNeedleHours": ["Canvas/Intro/H0", "Canvas/Intro/H1"], "m_arrSpriteIntro": ["one", "two"],
        "m_bgChangeColor": "Canvas/Intro/Cover", "m_btnClock": "Canvas/Intro/Clock",
        "m_btnSkipAll": "Canvas/Intro/Skip", "m_imageIntro": "Canvas/Intro/Picture",
        "m_imageClock": "Canvas/Intro/Clock", "m_txtStory": "Canvas/Intro/Story",
        "m_lstStoryTerms": ["Intro/Story1", "Intro/Story2"], "m_charactersPerSecond": 10}],
     "children": [{"name": "H0"}, {"name": "H1"}, {"name": "Picture", "components": [{"type": "Image"}]},
                  {"name": "Story", "components": [{"type": "Text"}]},
                  {"name": "Clock", "components": [{"type": "Image"}, {"type": "Button"}]},
                  {"name": "Skip", "components": [{"type": "Image"}, {"type": "Button"}]},
                  {"name": "Cover", "active": false, "components": [{"type": "Image"}]}]}]}]})";

// Starts each test at time zero of the first showing. The scene lists needle objects, sprites and
// story terms in parallel, two of each, so numberIntro 1 means H1, "two" and "Intro/Story2"
// together.
class Intro : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Localization::Reset();
        // The typed text is compared with English words, so the language is fixed before the intro
        // is shown.
        ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
        c.AddScene("Map1", R"({"objects": [{"name": "Map1"}]})");
        ASSERT_TRUE(c.Load(kIntro, "InGame"));
        // One step lets the loaded scene start up before UIManager is asked to show a screen.
        c.Step();
        UIManager::ins->ShowUI(MenuUI::IntroUI);
        intro = c.Get<IntroUI>("Canvas/Intro");
    }
    // The chosen language would otherwise carry over into the next test.
    void TearDown() override { Localization::Reset(); }
    bool Interactable(const char* path) const {
        return c.Get<engine::ui::Button>(path)->interactable();
    }
    bool Active(const char* path) const { return c.Find(path)->activeSelf(); }
    std::string Scene() const { return engine::SceneManager::GetActiveScene().name; }

    // Destroyed after the world below, since members go in reverse order, so the folder is there
    // for as long as the scene is.
    testing::ScratchDataFolder data{"intro"};
    SceneTestContext c;
    IntroUI* intro = nullptr;
};

TEST_F(Intro, ItOpensOnItsFirstPictureAndTypesItsLineOut) {
    EXPECT_EQ(intro->numberIntro, 0);
    EXPECT_TRUE(Active("Canvas/Intro/H0"));
    EXPECT_FALSE(Active("Canvas/Intro/H1"));
    EXPECT_EQ(c.Get<engine::ui::Image>("Canvas/Intro/Picture")->sprite(), "one");
    c.StepSeconds(1);
    // At 10 characters per second, one second gives ten, and the trailing space is the tenth.
    EXPECT_EQ(intro->typedText(), "The night ");
    // Eleven seconds in all are enough for a line of up to 110 characters; a longer translation
    // would need more time here.
    c.StepSeconds(10);
    EXPECT_EQ(c.Get<engine::ui::Text>("Canvas/Intro/Story")->text(),
              Localization::TryGetTranslation("Intro/Story1").value());

    // Letters, not bytes: a shown again intro types whole Vietnamese letters.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Vietnamese"));
    // Hiding the intro first makes the next call a new showing, which picks up the new language.
    UIManager::ins->ShowUI(MenuUI::None);
    UIManager::ins->ShowUI(MenuUI::IntroUI);
    c.StepSeconds(0.5);
    // Half a second gives five letters. They take seven bytes in UTF-8, so counting bytes would
    // have stopped at "Ca đ".
    EXPECT_EQ(intro->typedText(), "Ca đê");
}

// Times add up from the showing in the set-up: at 3.4 seconds neither button answers, at 3.6 the
// clock does, and at 7.1 the skip button does too and has grown to its scale of 1.5.
TEST_F(Intro, TheClockAnswersAfterItsFadeAndTheSkipButtonAfterSixSeconds) {
    EXPECT_FALSE(Interactable("Canvas/Intro/Clock"));
    EXPECT_FALSE(Interactable("Canvas/Intro/Skip"));
    c.StepSeconds(3.4);
    EXPECT_FALSE(Interactable("Canvas/Intro/Clock"));
    c.StepSeconds(0.2);
    EXPECT_TRUE(Interactable("Canvas/Intro/Clock"));
    EXPECT_FALSE(Interactable("Canvas/Intro/Skip"));
    c.StepSeconds(3.5);
    EXPECT_TRUE(Interactable("Canvas/Intro/Skip"));
    EXPECT_NEAR(c.Find("Canvas/Intro/Skip")->transform().localScale().x, 1.5f, 1e-4);
}

TEST_F(Intro, TheClockTurnsThePicturesAndThePastTheLastStartsOneNewGame) {
    // Four seconds is past the clock's fade, so the button is on before the press and the check
    // after it shows that the press turned it off.
    c.StepSeconds(4);
    intro->SkipOneImageIntro();
    EXPECT_FALSE(Interactable("Canvas/Intro/Clock")) << "until the picture has turned";
    c.StepSeconds(1.1);
    EXPECT_EQ(intro->numberIntro, 1);
    EXPECT_FALSE(Active("Canvas/Intro/H0"));
    EXPECT_TRUE(Active("Canvas/Intro/H1"));
    EXPECT_EQ(c.Get<engine::ui::Image>("Canvas/Intro/Picture")->sprite(), "two");
    EXPECT_TRUE(Interactable("Canvas/Intro/Clock"));

    // Given a value other than 0 so that the reset by the new game can be seen.
    PrefsSave::SAVE_LEVEL_GAME = 1;
    intro->SkipOneImageIntro();
    c.StepSeconds(0.4);
    EXPECT_EQ(Scene(), "InGame") << "the cover darkens first";
    // The steps add up to 0.7 seconds after the press: by then the new game has been stored, and
    // half a second later its scene is active.
    c.StepSeconds(0.3);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_INTRO), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 0) << "a new game";
    c.StepSeconds(0.5);
    EXPECT_EQ(Scene(), "Map1");
}

TEST_F(Intro, SkippingTwiceStartsOneNewGameAndShowingItAgainStartsOver) {
    c.StepSeconds(7);
    intro->SkipFullIntro();
    PrefsSave::SAVE_LEVEL_GAME = 1; // a second start would reset it again
    intro->SkipFullIntro();
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 1);

    // Ends the first showing; this scene wires no home screen to UIManager.
    UIManager::ins->ShowUI(MenuUI::HomeUI);
    UIManager::ins->ShowUI(MenuUI::IntroUI);
    EXPECT_EQ(intro->numberIntro, 0);
    EXPECT_FALSE(Interactable("Canvas/Intro/Skip"));
    PrefsSave::SAVE_LEVEL_GAME = 1;
    // The method works at once although the skip button is not yet interactable, and no step is
    // needed before the level is reset.
    intro->SkipFullIntro();
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 0) << "a new showing may start a game";
}

// Space, Enter and the pad's A are the clock button while it answers; Esc and Start skip
// the whole intro at once, before the skip button has come.
TEST_F(Intro, TheKeysAndThePadTurnThePicturesOrSkipItAll) {
    using engine::GamepadButton;
    using engine::InputFeed;
    using engine::Key;
    // Each press is a function, so keys and pad buttons fit in one table. skipsAll tells whether
    // the press must act even before the clock answers.
    struct Case {
        const char* what;
        std::function<void()> press;
        bool skipsAll;
    };
    const Case cases[] = {
        {"Space", [] { InputFeed::PressKey(Key::Space); }, false},
        {"Enter", [] { InputFeed::PressKey(Key::Return); }, false},
        {"the pad's A", [] { InputFeed::SetGamepadButton(GamepadButton::South, true); }, false},
        {"Esc", [] { InputFeed::PressKey(Key::Escape); }, true},
        {"the pad's Start", [] { InputFeed::SetGamepadButton(GamepadButton::Start, true); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        UIManager::ins->ShowUI(MenuUI::HomeUI);
        UIManager::ins->ShowUI(MenuUI::IntroUI);
        c.Step();
        k.press(); // too early for the clock: only a skip counts now
        c.Step();
        // A key or button still held would not count as a new press later in the case or in the
        // next one.
        InputFeed::ReleaseAll();
        EXPECT_EQ(intro->numberIntro, 0);
        EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_INTRO), k.skipsAll ? 1 : 0);
        if (k.skipsAll) {
            // Cleared so that the next case can tell its own skip from this one.
            PrefsSave::SAVE_INTRO = 0;
            continue;
        }
        // The same press is repeated once the clock is on, and now it must turn one picture
        // without marking the intro as finished.
        c.StepSeconds(4); // the clock answers
        k.press();
        c.Step();
        InputFeed::ReleaseAll();
        c.StepSeconds(1.1);
        EXPECT_EQ(intro->numberIntro, 1);
        EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_INTRO), 0);
    }
}

// The intro's lines are read out, as the speech lines are, in the interface language:
// each picture's recording starts with its line, the next picture's replaces it, and
// the end of the intro stops it.
TEST(IntroNarration, EachPictureReadsItsLineOutInTheInterfaceLanguage) {
    RegisterAllTypes();
    // The scene gets an AudioManager and an AudioSource, whose types need this registration before
    // the load.
    engine::RegisterAudioTypes();
    testing::ScratchDataFolder data{"narration"};
    Localization::Reset();
    SceneTestContext c;
    c.AddScene("Map1", R"({"objects": [{"name": "Map1"}]})");
    std::string scene = kIntro;
    // The shared scene is extended by text, with the audio object placed before the canvas. The
    // search needs this exact spelling in kIntro: without a match, find returns npos and insert
    // throws std::out_of_range.
    scene.insert(
        scene.find("{\"name\": \"Canvas\""),
        R"({"name": "Audio", "components": [{"type": "AudioManager", "audioSourceSpeech": ["Audio/Speech"],
                       "soundsSpeech": [{"name": "AnyLine"}]}],
                     "children": [{"name": "Speech", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
                   )");
    const engine::Status loaded = c.Load(scene, "InGame");
    ASSERT_TRUE(loaded) << loaded.error();
    c.Step();
    auto* speech = c.Get<engine::AudioSource>("Audio/Speech");
    // The second pass begins with the intro on its second picture, so it also shows that a new
    // showing goes back to the first recording.
    for (const char* language : {"Russian", "Vietnamese"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Localization::SetCurrentLanguage(language));
        UIManager::ins->ShowUI(MenuUI::None);
        UIManager::ins->ShowUI(MenuUI::IntroUI);
        auto* intro = c.Get<IntroUI>("Canvas/Intro");
        c.Step();
        // The recording's name is the story term with its slash turned into an underscore:
        // "Intro/Story1" becomes "Intro_Story1".
        EXPECT_EQ(intro->narration(), "Intro_Story1")
            << "the build voices the intro (espeak-ng and sox)";
        // Checked first, so that the comparison below cannot pass with two empty clips.
        ASSERT_TRUE(speech->clip());
        EXPECT_EQ(speech->clip(), SpeechVoices::Load(language, "Intro_Story1").value());
        EXPECT_TRUE(speech->isPlaying());
        c.StepSeconds(3);
        // Called directly, so the turn does not depend on the clock button, which is still off at
        // this time. The following second lets the picture change and its recording replace the
        // first.
        intro->SkipOneImageIntro();
        c.StepSeconds(1);
        EXPECT_EQ(intro->narration(), "Intro_Story2");
        EXPECT_EQ(speech->clip(), SpeechVoices::Load(language, "Intro_Story2").value());
    }
    c.Get<IntroUI>("Canvas/Intro")->SkipFullIntro();
    // No time is stepped after the skip: the name must be cleared and the sound stopped within the
    // call.
    EXPECT_EQ(c.Get<IntroUI>("Canvas/Intro")->narration(), "");
    EXPECT_FALSE(speech->isPlaying());
    Localization::Reset();
}

} // namespace
} // namespace game
