/*
 * Checks how choosing a language in the popup reaches the stored preferences, the caption on the
 * home screen and the marks beside the languages. Each test writes a small text table to a scratch
 * folder, loads it, then loads a scene with the popup and opens it. Buttons are pressed by calling
 * SettingsLanguage, and the results are read from PrefsSave, the text and the six mark objects.
 * Localization is shared static state, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageChoice.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// The order matters: a button's id is an index into this list, so 2 is Russian and 3 is Spanish.
// With six entries the last valid index is 5, which puts the button with id 9 outside.
constexpr const char* kTexts = R"json({
  "languages": [{"name": "English"}, {"name": "Vietnamese"}, {"name": "Russian"}, {"name": "Spanish"},
                {"name": "Portuguese"}, {"name": "Indonesian"}],
  "terms": {"Play": {"English": "PLAY", "Vietnamese": "CHƠI", "Russian": "ИГРАТЬ", "Spanish": "JUGAR",
                     "Portuguese": "JOGAR", "Indonesian": "MAIN"}}})json";

// A home caption with its switcher, and the language popup with three of its buttons
// (Russian, Spanish, and one whose index has no language) and six marks.
constexpr const char* kPopup = R"({"objects": [
  {"name": "Home", "components": [{"type": "Text", "text": "?"}, {"type": "Localize", "term": "Play"},
                                  {"type": "TranslateLanguage"}]},
  {"name": "Popup", "active": false, "components": [{"type": "LanguagesPopup", "objectMain": "Popup/Panel",
     "m_imageLanguage": ["Popup/M0", "Popup/M1", "Popup/M2", "Popup/M3", "Popup/M4", "Popup/M5"]}],
   "children": [{"name": "Panel"},
     {"name": "M0", "active": false, "components": [{"type": "Image"}]}, {"name": "M1", "active": false, "components": [{"type": "Image"}]},
     {"name": "M2", "active": false, "components": [{"type": "Image"}]}, {"name": "M3", "active": false, "components": [{"type": "Image"}]},
     {"name": "M4", "active": false, "components": [{"type": "Image"}]}, {"name": "M5", "active": false, "components": [{"type": "Image"}]},
     {"name": "Russian", "components": [{"type": "SetLanguage", "id": 2, "translateLanguage": ["Home"],
        "imageLanguage": ["Popup/M0", "Popup/M1", "Popup/M2", "Popup/M3", "Popup/M4", "Popup/M5"]}]},
     {"name": "Spanish", "components": [{"type": "SetLanguage", "id": 3, "translateLanguage": ["Home"],
        "imageLanguage": ["Popup/M0", "Popup/M1", "Popup/M2", "Popup/M3", "Popup/M4", "Popup/M5"]}]},
     {"name": "Beyond", "components": [{"type": "SetLanguage", "id": 9, "translateLanguage": ["Home"],
        "imageLanguage": ["Popup/M0", "Popup/M1", "Popup/M2", "Popup/M3", "Popup/M4", "Popup/M5"]}]}]}]})";

// The scratch folder is declared before the scene, so it is created first and removed after the
// scene is gone.
class LanguageChoice : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Localization::Reset();
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before LoadFile opens it.
        std::ofstream((data.path() / "texts.json").string()) << kTexts;
        ASSERT_TRUE(Localization::LoadFile((data.path() / "texts.json").string()));
        ASSERT_TRUE(c.Load(kPopup));
        // The scene holds the popup switched off. It is opened only now, once the texts are
        // loaded, so that its components start with a language table in place.
        c.Find("Popup")->SetActive(true);
    }
    void TearDown() override { Localization::Reset(); }
    std::string Caption() const { return c.Get<engine::ui::Text>("Home")->text(); }
    // One character per mark, M0 on the left, with '1' for active. Choosing index 2 therefore
    // reads as 001000.
    std::string Marks() const {
        std::string shown;
        for (int i = 0; i < 6; ++i)
            shown += c.Find("Popup/M" + std::to_string(i))->activeSelf() ? '1' : '0';
        return shown;
    }

    testing::ScratchDataFolder data{"language-choice"};
    SceneTestContext c;
};

TEST_F(LanguageChoice, AButtonStoresItsLanguageMarksItAndRetranslates) {
    struct Case {
        const char* button;
        int storedIndex;
        const char* storedName;
        const char* caption;
        const char* marks;
    };
    // The order is part of the test, because state carries over from case to case. The last one
    // expects "Spanish" and JUGAR only because the case before it stored them.
    const Case cases[] = {
        {"Popup/Russian", 2, "Russian", "ИГРАТЬ", "001000"},
        {"Popup/Spanish", 3, "Spanish", "JUGAR", "000100"},
        // An index outside the table stores the index only: name and language stay.
        {"Popup/Beyond", 9, "Spanish", "JUGAR", "000000"},
    };
    for (const Case& k : cases) {
        c.Get<SetLanguage>(k.button)->SettingsLanguage();
        EXPECT_EQ(PrefsSave::SAVE_Languages.get(), k.storedIndex) << k.button;
        EXPECT_EQ(PrefsSave::SAVE_Name_Languages.get(), k.storedName) << k.button;
        EXPECT_EQ(Caption(), k.caption) << k.button;
        // The whole row is compared, so this also shows that the earlier mark is cleared. With
        // index 9 the old mark goes and no new one comes on.
        EXPECT_EQ(Marks(), k.marks) << k.button;
    }
}

TEST_F(LanguageChoice, OpeningThePopupMarksTheStoredLanguageAndLeavesOtherMarks) {
    c.Get<SetLanguage>("Popup/Russian")->SettingsLanguage();
    // Closed with Russian's mark still on, so that the next opening finds a mark it did not set
    // itself.
    c.Find("Popup")->SetActive(false);
    PrefsSave::SAVE_Languages = 4; // chosen elsewhere
    c.Find("Popup")->SetActive(true);
    // M2 is left from the button and M4 comes from the stored 4. Pressing a button clears the
    // other marks; opening the popup does not.
    EXPECT_EQ(Marks(), "001010") << "it only turns one mark on";
    // Read before any frame is stepped, so it sees the start of the opening animation. After 0.4 s
    // the panel must have reached its full scale.
    EXPECT_LT(c.Find("Popup/Panel")->transform().localScale().x, 0.5f)
        << "the panel grows from nothing";
    c.StepSeconds(0.4);
    EXPECT_NEAR(c.Find("Popup/Panel")->transform().localScale().x, 1, 1e-3f);

    c.Get<LanguagesPopup>("Popup")->Hide();
    // Hiding is given the same 0.4 s as opening, so the check does not depend on the popup going
    // off at once.
    c.StepSeconds(0.4);
    EXPECT_FALSE(c.Find("Popup")->activeSelf());
}

} // namespace
} // namespace game
