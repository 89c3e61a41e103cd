// The actions' keys: bindings stored in the preference store, conflicts and reserved keys
// refused with a line, a bad stored key falling back, and the texts that name controls
// in the scheme in use.
#include "game/stage/Controls.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ControlHint.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::InputFeed;
using engine::Key;
using engine::PlayerPrefs;

// The bindings are static and outlive a test, so they are reset at both ends. The data folder is a
// member: it is ready before SetUp runs and is removed only after TearDown.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
        Controls::ResetToDefaults();
        // Controls gets its translated words through this hook, which looks each term up in
        // Localization.
        Controls::SetTranslator(
            [](std::string_view term) { return Localization::TryGetTranslation(term); });
    }
    void TearDown() override { Controls::ResetToDefaults(); }
    ScratchDataFolder data{"controls"};
};

TEST_F(ControlsTest, ABindingIsStoredAndAKeyTakenOrKeptIsRefusedWithALine) {
    struct Case {
        Action action;
        Key key;
        const char* refusal; // empty: bound
    };
    // The rows run in order and build on one another. The first moves Call to T, so Drop is
    // refused T in the third, and the seventh can bind T again because its holder is Call itself.
    const Case cases[] = {
        {Action::Call, Key::T, ""},
        {Action::Call, Key::E, "E is already Use"},
        {Action::Drop, Key::T, "T is already Call"},
        {Action::Jump, Key::Escape, "Esc is kept for the menus and the window"},
        {Action::Jump, Key::F3, "F3 is kept"},
        {Action::Jump, Key::None, "no key"},
        {Action::Call, Key::T, ""}, // its own key again
        {Action::Forward, Key::Z, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Controls::info(k.action).name);
        // Taken before the attempt, since an earlier row may have moved this action off its
        // default.
        const Key before = Controls::KeyOf(k.action);
        const engine::Status s = Controls::Bind(k.action, k.key);
        if (*k.refusal == 0) {
            EXPECT_TRUE(s) << s.error();
            EXPECT_EQ(Controls::KeyOf(k.action), k.key);
        } else {
            // Stops here if the binding was accepted, as the next line reads the error text.
            ASSERT_FALSE(s);
            EXPECT_NE(s.error().find(k.refusal), std::string::npos) << s.error();
            EXPECT_EQ(Controls::KeyOf(k.action), before) << "nothing changes";
        }
    }
    // The store holds the key's name as text, under "Key_" and the action's name.
    EXPECT_EQ(PlayerPrefs::GetString("Key_Call"), "T");
    EXPECT_EQ(PlayerPrefs::GetString("Key_Forward"), "Z");
    // Read back as a new start would; the walking keys go to the input at once.
    Controls::Load();
    EXPECT_EQ(Controls::KeyOf(Action::Call), Key::T);
    // Clearing the input first shows that Load by itself hands the walking keys over again: Z held
    // down then gives a forward move of 1.
    engine::detail::InputReset();
    Controls::Load();
    InputFeed::SetKey(Key::Z, true);
    engine::detail::InputBeginFrame(1 / 60.0f);
    EXPECT_EQ(engine::Input::moveVector().y, 1);
    // Z would otherwise stay held into the next test.
    InputFeed::ReleaseAll();
}

// Four bad entries, two kinds of fault: Banana and Escape can never be bound, while Space and E
// are usable keys that another action holds. Load settles the actions one after another, so the
// one read earlier keeps a disputed key.
TEST_F(ControlsTest, AStoredKeyThatCannotBeUsedFallsBackWithALine) {
    PlayerPrefs::SetString("Key_Jump", "Banana");
    PlayerPrefs::SetString("Key_Drop", "Escape");
    PlayerPrefs::SetString("Key_Call", "Space"); // Jump's, read first
    PlayerPrefs::SetString("Key_Forward", "E");  // Use's default, read later
    Controls::Load();
    // Jump falls back to its default, Space, and that is enough to refuse Call's stored Space, so
    // Call returns to R.
    EXPECT_EQ(Controls::KeyOf(Action::Jump), Key::Space);
    EXPECT_EQ(Controls::KeyOf(Action::Drop), Key::G);
    EXPECT_EQ(Controls::KeyOf(Action::Call), Key::R);
    EXPECT_TRUE(engine::Log::ContainsError("the stored key 'Banana' for Jump"));
    EXPECT_TRUE(engine::Log::ContainsError("the stored key 'Escape' for Drop"));
    EXPECT_TRUE(engine::Log::ContainsError("the stored key 'Space' for Call"));
    // Forward took E before Use was read: Use is left without a key, and says so.
    EXPECT_EQ(Controls::KeyOf(Action::Forward), Key::E);
    EXPECT_EQ(Controls::KeyOf(Action::Use), Key::None);
    EXPECT_TRUE(engine::Log::ContainsError("Use has no key (E is Forward)"));
    // An action without a key still has a label, so a text that names it shows a dash and not a
    // gap.
    EXPECT_EQ(Controls::Label(Action::Use, ControlScheme::KeysAndMouse), "-");
}

TEST_F(ControlsTest, TextsNameTheControlOfTheSchemeInUse) {
    Localization::EnsureInitialized();
    // The expected texts are English, and the touch label comes from the translations too.
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    struct Case {
        ControlScheme scheme;
        const char* text;
        const char* shown;
    };
    // Each name in braces becomes that control's label in the given scheme. The last row keeps the
    // limits: an unknown name and a brace that never closes are copied through unchanged.
    const Case cases[] = {
        {ControlScheme::KeysAndMouse, "Press {Use} to take", "Press E to take"},
        {ControlScheme::Pad, "Press {Use} to take", "Press X to take"},
        // Touch names the on-screen button by the label it shows.
        {ControlScheme::Touch, "Tap {Use}", "Tap PICK"},
        {ControlScheme::KeysAndMouse, "{Forward}{Left}{Back}{Right}", "WASD"},
        {ControlScheme::KeysAndMouse, "{Drone} and {Call}, {Speed}", "Q and R, F"},
        {ControlScheme::Pad, "{Drone} and {Call}, {Speed}", "Y and LB, RB"},
        {ControlScheme::KeysAndMouse, "{Nothing} {Use", "{Nothing} {Use"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Controls::Fill(k.text, k.scheme), k.shown) << k.text;
    // Fill reads the binding at the time of the call and writes the key's display name, with a
    // space in Left Shift.
    ASSERT_TRUE(Controls::Bind(Action::Use, Key::LeftShift));
    EXPECT_EQ(Controls::Fill("Press {Use}", ControlScheme::KeysAndMouse), "Press Left Shift");
}

// A hint on screen follows the device: its scheme's text, again when the player
// switches, and when a key is rebound.
TEST_F(ControlsTest, AHintWritesItselfAgainWhenThePlayerSwitchesDevices) {
    Localization::EnsureInitialized();
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    engine::testing::SceneTestContext c;
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Hint", "components": [{"type": "RectTransform"},
        {"type": "Text"}, {"type": "ControlHint", "term": "Tutorial/TutorialUse"}]}]})"));
    // Reads the component afresh on each call, so every check sees the text as it stands after the
    // latest step.
    auto text = [&] { return c.Get<engine::ui::Text>("Hint")->text(); };
    struct Case {
        const char* what;
        std::function<void()> drive;
        const char* shown;
    };
    // Each row uses another kind of device than the row before, so every text has to change. The
    // mouse comes last and brings the keyboard's wording back, as both belong to one scheme.
    const Case cases[] = {
        {"a key", [] { InputFeed::PressKey(Key::W); }, "Something is here. Press E to take it."},
        {"a pad button", [] { InputFeed::SetGamepadButton(engine::GamepadButton::South, true); },
         "Something is here. Press X to take it."},
        {"a touch",
         [] {
             InputFeed::FingerDown(3, {10, 10});
         },
         "Something is here. Tap PICK."},
        {"the mouse",
         [] {
             InputFeed::AddMouseDelta({4, 0});
         },
         "Something is here. Press E to take it."},
    };
    for (const Case& k : cases) {
        // The input is fed before the frames are stepped, so the hint has a frame in which to
        // notice it.
        k.drive();
        c.Step(2);
        EXPECT_EQ(text(), k.shown) << k.what;
        // Lets go of the button or finger, so that the next row's device is the only one in use.
        InputFeed::ReleaseAll();
    }
    // The scheme is still keys and mouse from the last row, so the rebound key shows without any
    // new input.
    ASSERT_TRUE(Controls::Bind(Action::Use, Key::T));
    c.Step();
    EXPECT_EQ(text(), "Something is here. Press T to take it.");
}

} // namespace
} // namespace game::testing
