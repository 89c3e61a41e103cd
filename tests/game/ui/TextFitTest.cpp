// The text-fit check: every text element of every screen, popup and HUD (the in-game
// scene, the boot scene, the advertisement card), shown or not, in each of the six
// languages at 1280x720 and 800x600, laid out by the game's own text layout with the font
// it is drawn in (measured, no GL context needed), stays inside its box, with no word
// broken. A text that may shrink says so with best fit and its minimum size; it is
// checked at the size it would be drawn at. A failure names the element's path, the
// language, the window size and the overflow in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Input.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/TextRaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PreConstsSave.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GoalReminder.h"
#include "game/ui/IntroUI.h"
#include "game/ui/Popups.h"
#include "game/ui/SettingsRow.h"
#include "game/ui/SoundCaptions.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace text_fit {

using engine::Vec2;

std::string ReadAsset(const std::string& file) {
    std::ifstream in(engine::DefaultAssetsDir() + "/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string PathOf(const engine::GameObject& go) {
    std::string name = go.name;
    for (auto* t = go.transform().parent(); t; t = t->parent())
        name = t->gameObject().name + "/" + name;
    return name;
}

// The terms of the text file that start with `prefix`.
std::vector<std::string> TermsStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    const engine::Json doc =
        engine::Json::parse(ReadAsset("localisation/texts.json"), nullptr, false);
    if (doc.is_object() && doc.contains("terms"))
        for (const auto& [term, texts] : doc["terms"].items())
            if (term.rfind(prefix, 0) == 0) found.push_back(term);
    return found;
}

// The lines the sound captions may show in the current language: every sound from every
// direction, one a line, and the three longest of them at once.
std::vector<std::string> CaptionLines() {
    std::vector<std::string> lines;
    std::vector<std::string> directions;
    for (int d = 0; d <= static_cast<int>(CaptionDirection::AheadLeft); ++d)
        directions.push_back(DirectionTerm(static_cast<CaptionDirection>(d)));
    for (const std::string& term : TermsStartingWith("Caption/")) {
        if (std::find(directions.begin(), directions.end(), term) != directions.end()) continue;
        for (int d = 0; d <= static_cast<int>(CaptionDirection::AheadLeft); ++d)
            lines.push_back(SoundCaptions::LineOf({term, static_cast<CaptionDirection>(d), 0}));
    }
    std::vector<std::string> longest = lines;
    std::sort(longest.begin(), longest.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    if (longest.size() >= 3) lines.push_back(longest[0] + "\n" + longest[1] + "\n" + longest[2]);
    return lines;
}

// The terms a text may show: its Localize term, or those the code puts there.
std::map<const engine::ui::Text*, std::vector<std::string>> TermsOf(engine::World& world) {
    std::map<const engine::ui::Text*, std::vector<std::string>> terms;
    const std::vector<std::string> goals = TermsStartingWith("Goal/");
    for (engine::GameObject* root : world.roots()) {
        for (auto* goal : root->GetComponentsInChildren<GoalReminder>(true))
            if (auto* text = goal->gameObject().GetComponent<engine::ui::Text>())
                terms[text] = goals;
        for (auto* text : root->GetComponentsInChildren<engine::ui::Text>(true))
            if (const auto* l = text->gameObject().GetComponent<Localize>())
                terms[text].push_back(l->term);
        for (auto* s : root->GetComponentsInChildren<SettingsPopup>(true)) {
            terms[s->m_txtQuality.Get()] = {"Popup/QualityLow", "Popup/QualityHigh"};
            terms[s->m_txtFlashing.Get()] = {"Popup/On", "Popup/Off"};
            terms[s->m_txtSubtitles.Get()] = {"Popup/SubtitleSmall", "Popup/SubtitleMedium",
                                              "Popup/SubtitleLarge"};
        }
        for (auto* row : root->GetComponentsInChildren<SettingsRow>(true)) {
            if (row->setting == "AudioOutput")
                terms[row->m_value.Get()] = {"Popup/Speakers", "Popup/Headphones"};
            else if (row->setting == "MonoAudio")
                terms[row->m_value.Get()] = {"Popup/On", "Popup/Off"};
        }
        for (auto* offers : root->GetComponentsInChildren<ItemRewardsPopup>(true)) {
            auto& lines = terms[offers->m_txtOfferLine.Get()];
            lines.clear();
            for (const PopupRewards& r : offers->m_arrPopupRewards)
                lines.push_back("MapPopup/" + r.namePopup);
        }
        for (auto* intro : root->GetComponentsInChildren<IntroUI>(true))
            terms[intro->m_txtStory.Get()] = intro->m_lstStoryTerms;
    }
    terms.erase(nullptr);
    return terms;
}

// Every text under the loaded scene's roots, in every language, at the current size.
void CheckTexts(engine::World& world, const Vec2 screen, const std::string& where,
                std::vector<std::string>& out, int& checked) {
    const auto terms = TermsOf(world);
    for (engine::GameObject* root : world.roots()) {
        for (auto* text : root->GetComponentsInChildren<engine::ui::Text>(true)) {
            const std::optional<engine::ui::UiFrame> frame =
                engine::ui::FrameOf(text->gameObject());
            if (!frame) continue; // a text in the world, not on the interface
            const Vec2 box = frame->rect.size() * frame->scale;
            const std::string original = text->text();
            std::vector<std::string> words;
            if (text->gameObject().GetComponent<SoundCaptions>()) {
                words = CaptionLines();
            } else if (auto t = terms.find(text); t != terms.end()) {
                for (const std::string& term : t->second) {
                    const auto s = Localization::TryGetTranslation(term);
                    if (s) words.push_back(*s);
                }
            } else {
                words.push_back(original);
            }
            for (const std::string& w : words) {
                if (w.empty()) continue;
                text->SetText(w);
                int pixels = 0;
                const engine::ui::TextLayout l =
                    engine::ui::LayoutInBox(*text, frame->scale, box.x, box.y, &pixels);
                ++checked;
                const float wide = l.width - box.x, high = l.height - box.y;
                if (wide <= 0.5f && high <= 0.5f) continue;
                std::ostringstream line;
                line << PathOf(text->gameObject()) << " (" << where << ", "
                     << Localization::currentLanguage() << ", " << screen.x << "x" << screen.y
                     << "): \"" << w << "\" at " << pixels << " px in " << box.x << "x" << box.y
                     << " px:";
                if (wide > 0.5f) line << " " << wide << " px too wide";
                if (high > 0.5f)
                    line << " " << high << " px too high (" << l.lines.size() << " lines)";
                if (text->bestFit()) line << " even at its minimum size";
                out.push_back(line.str());
            }
            text->SetText(original);
        }
    }
}

TEST(TextFit, EveryTextOfEveryScreenFitsItsBoxInEveryLanguageAtBothSizes) {
    RegisterAllTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    ScratchDataFolder data{"textfit"};
    engine::ui::SetTextWidthMeasure(
        [](const std::string&, const std::string& line, int pixels) -> std::optional<float> {
            const engine::Result<Vec2> size = engine::TextRaster::Measure(line, pixels);
            return size ? std::optional<float>(size.value().x) : std::nullopt;
        });
    engine::ui::SetTextLineHeightMeasure(
        [](const std::string&, int pixels) -> std::optional<float> {
            const engine::Result<float> h = engine::TextRaster::LineHeight(pixels);
            return h ? std::optional<float>(h.value()) : std::nullopt;
        });
    ASSERT_TRUE(engine::TextRaster::Measure("A", 20)) << "the font is needed to measure texts";

    const struct {
        const char* where;
        std::string scene;
    } scenes[] = {{"InGame", ReadAsset("scenes/InGame.json")},
                  {"Loading", ReadAsset("scenes/Loading.json")},
                  {"AdPlaceholderCard", R"({"objects": [{"prefab": "AdPlaceholderCard"}]})"}};
    std::vector<std::string> overflows;
    int checked = 0;
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(800, 600)}) {
        for (const auto& s : scenes) {
            engine::testing::SceneTestContext c;
            engine::InputFeed::SetScreenSize(screen);
            const engine::Status loaded = c.Load(s.scene, s.where);
            ASSERT_TRUE(loaded) << s.where << ": " << loaded.error();
            c.Step();
            for (const std::string& language : PreConstsSave::LanguageNames()) {
                ASSERT_TRUE(Localization::SetCurrentLanguage(language));
                CheckTexts(c.world, screen, s.where, overflows, checked);
            }
            ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
        }
    }
    engine::ui::SetTextWidthMeasure(nullptr);
    engine::ui::SetTextLineHeightMeasure(nullptr);
    EXPECT_GT(checked, 1000) << "every text of the interface, six languages, two sizes";
    std::ostringstream report;
    for (const std::string& o : overflows)
        report << "\n  " << o;
    EXPECT_TRUE(overflows.empty())
        << overflows.size() << " texts overflow their boxes:" << report.str();
}

} // namespace text_fit
} // namespace game::testing
