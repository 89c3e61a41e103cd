// The in-game interface of the real scene at five window shapes: every widget of the HUD
// and of the popups that show over it lies on the screen, and no two HUD buttons overlap.
// At the reference size, every HUD button's label fits on one line in every language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Input.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/TextRaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::ui::Rect;
using engine::ui::RectTransform;

// Copies the whole file into one string. A file that cannot be opened gives an empty string and no
// error here, so callers have to check the status of the load that follows.
std::string ReadScene(const std::string& name) {
    std::ifstream in(engine::DefaultAssetsDir() + "/scenes/" + name + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rectangles must share more than half a pixel on both axes to count as overlapping. If a ends
// at x = 100, a neighbour starting at 99.6 passes, because 99.6 is not below 99.5, while one
// starting at 99 overlaps if the y ranges cross too.
bool Overlap(const Rect& a, const Rect& b) {
    const float eps = 0.5f; // touching edges are fine
    return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps &&
           b.min.y < a.max.y - eps;
}

// The parameter is the window size in pixels. The scene is loaded afresh for each pairing of test
// and shape, so no layout carries over from one shape to the next.
class LayoutAspect : public ::testing::TestWithParam<Vec2> {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Log::Clear();
        c = std::make_unique<engine::testing::SceneTestContext>();
        // The screen size is shared state that outlives a test, so it is set before the load; the
        // rectangles read later then belong to this shape and not to the previous one.
        engine::InputFeed::SetScreenSize(GetParam());
        const engine::Status loaded = c->Load(ReadScene("InGame"), "InGame");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // scene without checking the load again.
        ASSERT_TRUE(loaded) << loaded.error();
        c->Step();
    }
    // Every drawn widget below `root`, shown or not: each may show at some point.
    void ExpectOnScreen(const std::string& root) {
        engine::GameObject* go = c->Find(root);
        // Returns from this helper only, so the caller's loop still checks its remaining roots.
        ASSERT_TRUE(go) << root;
        const Vec2 screen = GetParam();
        for (auto* g : go->GetComponentsInChildren<engine::ui::Graphic>(true)) {
            auto* rt = g->gameObject().GetComponent<RectTransform>();
            if (!rt) continue;
            const Rect r = rt->screenRect();
            std::string name = g->gameObject().name;
            // Walks up the parents and puts each name in front, so a failure prints a full path
            // such as Canvas/GamePlay/Controls and not just the last name.
            for (auto* t = g->gameObject().transform().parent(); t; t = t->parent())
                name = t->gameObject().name + "/" + name;
            // Half a pixel of slack on each side absorbs rounding: at 1280 wide, a right edge at
            // 1280.4 passes and one at 1281 fails.
            EXPECT_GE(r.min.x, -0.5f) << name;
            EXPECT_GE(r.min.y, -0.5f) << name;
            EXPECT_LE(r.max.x, screen.x + 0.5f) << name;
            EXPECT_LE(r.max.y, screen.y + 0.5f) << name;
        }
    }

    // Declared before the scene, so it is destroyed after it and the folder is still there while
    // the scene shuts down.
    ScratchDataFolder data{"layout"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
};

TEST_P(LayoutAspect, NothingIsCutOff) {
    // No popup is opened for this; the widgets are measured where they are laid out, even under an
    // inactive parent.
    for (const char* root : {"Canvas/GamePlay", "Canvas/Pause/Panel", "Canvas/Settings/Panel",
                             "Canvas/HomeUI/Main", "Canvas/ContentWarning/Body"}) {
        SCOPED_TRACE(root);
        ExpectOnScreen(root);
    }
}

TEST_P(LayoutAspect, NoTwoHudButtonsOverlap) {
    engine::GameObject* controls = c->Find("Canvas/GamePlay/Controls");
    ASSERT_TRUE(controls);
    std::vector<std::pair<std::string, Rect>> buttons;
    for (size_t i = 0; i < controls->transform().childCount(); ++i) {
        engine::GameObject& b = controls->transform().GetChild(i)->gameObject();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: other children of the controls are left out of the comparison.
        if (b.name.rfind("Btn", 0) != 0) continue;
        buttons.emplace_back(b.name, b.GetComponent<RectTransform>()->screenRect());
    }
    // Without a minimum the pair loop would pass on an empty list, for example after the buttons
    // were renamed.
    ASSERT_GE(buttons.size(), 5u);
    // Starting j after i compares each pair once and never a button with itself; five buttons make
    // ten pairs.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
                << buttons[i].first << " and " << buttons[j].first;
}

// The pause popup (its legend too), the settings and the brightness screen read in a
// small desktop window: no text of theirs is drawn below 13 pixels at 800 x 600.
TEST(SmallWindow, ThePauseTheSettingsAndTheBrightnessScreenReadAt800x600) {
    RegisterAllTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    ScratchDataFolder data{"small-window"};
    engine::testing::SceneTestContext c;
    engine::InputFeed::SetScreenSize({800, 600});
    const engine::Status loaded = c.Load(ReadScene("InGame"), "InGame");
    ASSERT_TRUE(loaded) << loaded.error();
    c.Step();
    const float scale = c.Get<engine::ui::Canvas>("Canvas")->scaleFactor();
    int texts = 0;
    for (const char* root :
         {"Canvas/Pause/Panel", "Canvas/Settings/Panel", "Canvas/BrightnessScreen"}) {
        for (auto* t : c.Find(root)->GetComponentsInChildren<engine::ui::Text>(true)) {
            const float box = t->gameObject().GetComponent<RectTransform>()->screenRect().size().x;
            // The size tested is the one worked out for this canvas scale and box width, not the
            // nominal font size, which is printed only to help explain a failure.
            EXPECT_GE(t->DrawPixelSize(scale, box), 13)
                << t->gameObject().path() << " (font " << t->fontSize() << ")";
            ++texts;
        }
    }
    // Guards against a pass with hardly any text found under the three roots.
    EXPECT_GT(texts, 40);
}

// 16:9, 4:3, 21:9, a portrait phone and a tall desktop window.
INSTANTIATE_TEST_SUITE_P(Shapes, LayoutAspect,
                         ::testing::Values(Vec2(1280, 720), Vec2(1024, 768), Vec2(2560, 1080),
                                           Vec2(720, 1280), Vec2(1080, 2340)));

// The labels are measured with the font they are drawn in, the way the game measures them,
// at the reference size (one screen pixel per canvas unit).
TEST(HudLabels, EachFitsOnOneLineInEveryLanguage) {
    RegisterAllTypes();
    ScratchDataFolder data{"hudlabels"};
    engine::testing::SceneTestContext c;
    engine::InputFeed::SetScreenSize({1920, 1080});
    const engine::Status loaded = c.Load(ReadScene("InGame"), "InGame");
    ASSERT_TRUE(loaded) << loaded.error();
    c.Step();
    // The first argument is ignored. A line that cannot be measured gives no value, which the loop
    // below treats as a failure and not as a width of zero.
    auto measure = [](const std::string&, const std::string& line, int pixels) {
        const engine::Result<Vec2> size = engine::TextRaster::Measure(line, pixels);
        return size ? std::optional<float>(size.value().x) : std::nullopt;
    };
    engine::ui::SetTextWidthMeasure(measure);

    engine::GameObject* controls = c.Find("Canvas/GamePlay/Controls");
    ASSERT_TRUE(controls);
    // The loop switches the language for the whole process, so the one in use is kept and put back
    // at the end.
    const std::string before = Localization::currentLanguage();
    int checked = 0;
    for (auto* text : controls->GetComponentsInChildren<engine::ui::Text>(true)) {
        const std::string name = text->gameObject().transform().parent()->gameObject().name;
        const float box = text->gameObject().GetComponent<RectTransform>()->screenRect().size().x;
        const auto* localize = text->gameObject().GetComponent<Localize>();
        for (const LocalizationLanguage& language : Localization::languages()) {
            ASSERT_TRUE(Localization::SetCurrentLanguage(language.name));
            // A text without a Localize component keeps its own words in every language; one with
            // it must have a translation of its term in each.
            const std::optional<std::string> words =
                localize ? Localization::TryGetTranslation(localize->term) : text->text();
            ASSERT_TRUE(words) << name << " in " << language.name;
            text->SetText(*words);
            const int pixels = text->DrawPixelSize(1, box);
            const std::optional<float> width = measure("", *words, pixels);
            ASSERT_TRUE(width);
            EXPECT_LE(*width, box) << name << " in " << language.name << ": " << *words;
            // Completes the width check: a label may not pass by being shrunk below its own
            // minimum font size.
            EXPECT_GE(pixels, text->minFontSize()) << name << " in " << language.name;
            ++checked;
        }
    }
    // The measure hook, the rasteriser and the language are shared by the process, so all three
    // are put back for the tests that follow.
    engine::ui::SetTextWidthMeasure(nullptr);
    engine::TextRaster::Shutdown();
    Localization::SetCurrentLanguage(before);
    EXPECT_GE(checked, 5 * 6) << "the HUD's labels in six languages";
}

} // namespace
} // namespace game::testing
