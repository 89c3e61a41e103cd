/*
 * Exercises loading the text table, finding languages by name, and applying the current language
 * to texts in a scene. Static state in Localization holds the table and the language, so each test
 * starts from a reset and loads its own file from a scratch folder. A stored language name passes
 * through the switcher's rules before it becomes current, and active texts then follow. The last
 * test leaves the small table behind and checks the game's own file for completeness.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/localisation/TranslateLanguage.h"
#include "game/persistence/PrefsSave.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// English, Spanish, Brazilian Portuguese and a disabled Russian.
constexpr const char* kLocalisedTexts = R"json({
  "languages": [{"name": "English", "code": "en"}, {"name": "Spanish", "code": "es"},
                {"name": "Portuguese (Brazil)", "code": "pt-BR"}, {"name": "Russian", "code": "ru", "enabled": false}],
  "terms": {"Play": {"English": "PLAY", "Spanish": "JUGAR", "Portuguese (Brazil)": "JOGAR", "Russian": "ИГРАТЬ"},
            "Quit": {"English": "QUIT"}}})json";

// Russian is listed but disabled, and Quit exists only in English, so the table covers both
// skipped languages and missing translations. The scratch folder outlives the scene, being
// declared first.
class Localisation : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Localization::Reset();
        // Write also loads the file it has written, so this line already fails if the table itself
        // is not accepted.
        ASSERT_TRUE(Write("texts.json", kLocalisedTexts));
        ASSERT_TRUE(Localization::LoadFile(Path("texts.json")));
    }
    void TearDown() override { Localization::Reset(); }
    std::string Path(const std::string& name) const { return (data.path() / name).string(); }
    // The stream is a temporary and closes at the end of its statement, so the load on the next
    // line reads the complete file. The returned status is that of the load, not of the writing.
    engine::Status Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
        return Localization::LoadFile(Path(name));
    }
    // A text with its term, and a language switcher, as a loading caption has them.
    void LoadCaption() {
        // Localize fills the Text on its own object, and "scene text" is a placeholder it must
        // replace. The second object has no switcher and uses the term with no Spanish version.
        ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Caption", "components": [
            {"type": "Text", "text": "scene text"}, {"type": "Localize", "term": "Play"},
            {"type": "TranslateLanguage"}]},
          {"name": "Other", "components": [{"type": "Text", "text": "x"}, {"type": "Localize", "term": "Quit"}]}]})"));
    }
    std::string Caption() const { return c.Get<engine::ui::Text>("Caption")->text(); }

    testing::ScratchDataFolder data{"localisation"};
    SceneTestContext c;
};

TEST_F(Localisation, TheFirstEnabledLanguageStartsAndTextsFollowTheCurrentLanguage) {
    // Checked before a scene exists, so the language comes from loading the table alone and not
    // from a switcher.
    EXPECT_EQ(Localization::currentLanguage(), "English");
    LoadCaption();
    EXPECT_EQ(Caption(), "PLAY") << "the stored name is empty, so English";
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    // No frame is stepped in between: active texts are changed by the call that sets the language.
    EXPECT_EQ(Caption(), "JUGAR");
    EXPECT_EQ(c.Get<engine::ui::Text>("Other")->text(), "QUIT")
        << "a missing translation falls back to the first language";
    // An inactive text catches up when it becomes active.
    c.Find("Caption")->SetActive(false);
    // Set while the caption is inactive, so it still holds the Spanish text until it is switched
    // on. The switcher beside it then applies the empty stored name, which also means English, so
    // both paths agree.
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    c.Find("Caption")->SetActive(true);
    EXPECT_EQ(Caption(), "PLAY");
}

TEST_F(Localisation, ChangeAppliesTheStoredNameByTheRulesOfTheSwitcher) {
    LoadCaption();
    TranslateLanguage* t = c.Get<TranslateLanguage>("Caption");
    struct Case {
        const char* stored;
        const char* current; // the package's language after Change()
    };
    // The current language carries over from row to row, so the order matters. The rows for
    // Vietnamese and Russian expect Portuguese because the row before them set it. Spanish comes
    // back just before "spanish", so that the fall to English is a visible change and shows that
    // case counts.
    const Case cases[] = {
        {"Spanish", "Spanish"},
        // Matched without its region.
        {"Portuguese", "Portuguese (Brazil)"},
        // The package lacks it: the language stays as it was.
        {"Vietnamese", "Portuguese (Brazil)"},
        // Disabled languages are skipped.
        {"Russian", "Portuguese (Brazil)"},
        // Outside the switcher's list: English.
        {"", "English"},
        {"Spanish", "Spanish"},
        {"spanish", "English"},
        {"Klingon", "English"},
    };
    for (const Case& k : cases) {
        PrefsSave::SAVE_Name_Languages = std::string(k.stored);
        t->Change();
        EXPECT_EQ(Localization::currentLanguage(), k.current) << "stored '" << k.stored << "'";
    }
    // The switcher's own list decides what counts as a name.
    t->language = {"Spanish"};
    // This name would match the package without its region, as the table above shows. It is
    // refused here because the switcher's list, now only Spanish, is asked first.
    PrefsSave::SAVE_Name_Languages = std::string("Portuguese");
    t->Change();
    EXPECT_EQ(Localization::currentLanguage(), "English");
}

TEST_F(Localisation, BecomingActiveReappliesTheStoredLanguage) {
    LoadCaption();
    // The caption was loaded while the stored name was empty, so nothing has applied Spanish yet.
    // The test does not call Change itself; switching the object on has to do it.
    PrefsSave::SAVE_Name_Languages = std::string("Spanish");
    c.Find("Caption")->SetActive(false);
    c.Find("Caption")->SetActive(true);
    EXPECT_EQ(Localization::currentLanguage(), "Spanish");
    EXPECT_EQ(Caption(), "JUGAR");
}

TEST_F(Localisation, LookUpsMatchExactlyOrWithoutRegionAndSkipDisabledLanguages) {
    EXPECT_EQ(Localization::FindLanguage("Spanish"), "Spanish");
    EXPECT_EQ(Localization::FindLanguage("Portuguese"), "Portuguese (Brazil)");
    // The region is dropped on both sides, so a Portuguese with another region still finds the
    // Brazilian entry.
    EXPECT_EQ(Localization::FindLanguage("Portuguese (Portugal)"), "Portuguese (Brazil)");
    // Passing false as the second argument asks for an exact match only, and the table has no
    // plain "Portuguese".
    EXPECT_FALSE(Localization::FindLanguage("Portuguese", false));
    EXPECT_FALSE(Localization::HasLanguage("Russian"));
    // The third argument decides whether disabled languages are skipped. With false Russian is
    // found, although the default look-up above does not see it.
    EXPECT_TRUE(Localization::HasLanguage("Russian", true, false));
    EXPECT_FALSE(Localization::HasLanguage("English (US)", false));
    EXPECT_TRUE(Localization::HasLanguage("English (US)"));
    // A refused language must leave the current one alone, which the next check confirms.
    EXPECT_FALSE(Localization::SetCurrentLanguage("Vietnamese"));
    EXPECT_EQ(Localization::currentLanguage(), "English");
}

TEST_F(Localisation, BadFilesFailWithALineAndKeepWhatWasLoaded) {
    // Spanish is not the first language, so a failed load that reset the table or fell back to the
    // default would show up at the end.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    struct Case {
        const char* text;
        const char* says;
    };
    // Nested 100000 levels deep, far past the limit of 256 that the message names. The loader has
    // to refuse it with an error rather than follow it to the bottom.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The byte 0xff can never occur in UTF-8, so the name is broken although the JSON around it is
    // well formed.
    const std::string badUtf8 = "{\"languages\": [{\"name\": \"Engl\xff\"}], \"terms\": {}}";
    const std::string longTerm = std::string(5000, 'x');
    // The term's value is a number where an object of translations is expected, so the message has
    // to name a term 5000 characters long.
    const std::string longTermFile =
        R"({"languages": [{"name": "English"}], "terms": {")" + longTerm + R"(": 1}})";
    // The rows keep only pointers, so the strings built above must live until the loop is done.
    // The number 1e400 is too large for a double, which is why that row counts as invalid JSON.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {R"({"languages": [{"name": "English", "enabled": 1e400}], "terms": {}})",
         "not valid JSON"},
        {deep.c_str(), "nest deeper than 256"},
        {badUtf8.c_str(), "not valid JSON"},
        {longTermFile.c_str(), "more bytes): expected {language: text}"},
        {R"({"terms": {}})", "\"languages\""},
        {R"({"languages": [{"name": "English"}], "terms": {"A": {"French": "x"}}})",
         "terms.A.French: no such language"},
        {R"({"languages": [{"name": "English"}], "terms": {"A": {"English": 3}}})",
         "terms.A.English: expected a string"},
        {R"({"languages": [{"name": "English"}, {"name": "English"}], "terms": {}})",
         "listed twice"},
        {R"({"languages": [{"name": "English", "font": "x"}], "terms": {}})", "languages[0].font"},
        {R"({"languages": [{"name": "English"}], "terms": {}, "extra": 1})",
         "unknown key \"extra\""},
    };
    for (const Case& k : cases) {
        engine::Status s = Write("bad.json", k.text);
        // An ASSERT, because the lines below read the error, which is there only when the load
        // failed.
        ASSERT_FALSE(s) << k.text;
        EXPECT_NE(s.error().find(k.says), std::string::npos) << s.error();
        // Keeps the message short enough for a log line whatever the input. The 5000-character
        // term would break this limit if it were quoted in full.
        EXPECT_LT(s.error().size(), 400u) << s.error();
    }
    EXPECT_FALSE(Localization::LoadFile(Path("missing.json")));
    EXPECT_EQ(Localization::currentLanguage(), "Spanish");
    // Looks at the texts as well as the language: after all the failed loads, the first table must
    // still answer.
    EXPECT_EQ(Localization::TryGetTranslation("Play"), "JUGAR");
}

TEST_F(Localisation, ATextWithoutItsTermOrItsTextFailsTheSceneLoad) {
    engine::Status noTerm = c.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Text"}, {"type": "Localize"}]}]})");
    // The object has a Text but Localize names no term.
    EXPECT_FALSE(noTerm);
    engine::Status noText = c.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Localize", "term": "Play"}]}]})");
    // Here the term is given but there is no Text to write it to. The ASSERT guards the reading of
    // the error, which must mention the lacking component.
    ASSERT_FALSE(noText);
    EXPECT_NE(noText.error().find("Text"), std::string::npos) << noText.error();
}

// The game's own file: six languages, every term translated into each.
TEST(LocalisationAssets, TheShippedTextsCoverTheSixLanguagesForEveryTerm) {
    // There is no fixture here, so the test clears the shared state itself, both now and at the
    // end.
    Localization::Reset();
    const std::string path = engine::DefaultAssetsDir() + "/localisation/texts.json";
    ASSERT_TRUE(Localization::LoadFile(path));
    const std::vector<std::string> six = {"English", "Vietnamese", "Russian",
                                          "Spanish", "Portuguese", "Indonesian"};
    // The size is asserted before the loop indexes the list, so a shorter list ends the test
    // instead of being read past its end. The order is checked too, since stored choices are
    // indices.
    ASSERT_EQ(Localization::languages().size(), six.size());
    for (size_t i = 0; i < six.size(); ++i)
        EXPECT_EQ(Localization::languages()[i].name, six[i]);
    // Read a second time as plain JSON, because a look-up through Localization falls back to the
    // first language and would hide a missing translation.
    std::ifstream in(path);
    const engine::Json doc = engine::Json::parse(in);
    for (const auto& [term, texts] : doc["terms"].items())
        for (const std::string& language : six)
            EXPECT_TRUE(texts.contains(language)) << term << " lacks " << language;
    Localization::Reset();
}

} // namespace
} // namespace game
