/*
 * Checks when the scene-change panel goes dark, fades out, completes and hides, by stepping frames
 * and noting when its two callbacks run. A small inline scene holds the panel, the HUD, the home
 * screen and a fake load of chosen length. Show starts that load, hands it to the panel and
 * records both callback times relative to the show; the tests then compare them with the panel's
 * alpha, colour and active state. The fake load's type has to be registered before the scene that
 * names it is loaded.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/persistence/PrefsSave.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/LoadSceneUI.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::Color;
using engine::testing::SceneTestContext;

// Runs the "scene load" the panel waits on: a routine of a given length.
class FakeLoad : public engine::Behaviour {
public:
    // With zero seconds the wait is skipped and the routine ends as soon as it runs; the co_await
    // in the body still makes it a coroutine.
    engine::Routine Run(double seconds) {
        if (seconds > 0) co_await engine::WaitSeconds(seconds);
    }
};

// The cover image, the group that fades it and the panel's logic sit on one object, Canvas/Load,
// so hiding that object ends all three. The screens start inactive.
constexpr const char* kCanvas = R"({"objects": [
  {"name": "Loader", "components": [{"type": "FakeLoad"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "m_persistentRoot": "Canvas",
      "gamePlay": "Canvas/GamePlay", "loadSceneUI": "Canvas/Load", "homeUI": "Canvas/Home"}],
   "children": [
     {"name": "Home", "active": false, "components": [{"type": "UIControl", "menuUI": "HomeUI"}]},
     {"name": "GamePlay", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay"}]},
     {"name": "Load", "active": false, "components": [
        {"type": "CanvasGroup"}, {"type": "Image", "color": [0.2, 0.2, 0.2, 1]},
        {"type": "LoadSceneUI", "menuUI": "LoadSceneUI", "imgDark": "Canvas/Load", "m_imgColor": "Canvas/Load"}]}]}]})";

class Transition : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::TypeRegistry::Add<FakeLoad>("FakeLoad");
        ASSERT_TRUE(c.Load(kCanvas));
        c.Step();
        panel = c.Get<LoadSceneUI>("Canvas/Load");
        group = c.Get<engine::ui::CanvasGroup>("Canvas/Load");
        ASSERT_TRUE(panel && group);
    }
    // Starts a load of `loadSeconds` and shows the panel for it; onDark notes the time
    // (since the show) and, when asked, switches to the HUD as the flow controller does.
    void Show(double loadSeconds, bool onDarkShowsHud) {
        // The load starts just before the show with no frame between them, so load time and panel
        // time count from the same moment.
        engine::Coroutine load =
            c.Get<FakeLoad>("Loader")->StartCoroutine(c.Get<FakeLoad>("Loader")->Run(loadSeconds));
        start = engine::Time::timeAsDouble();
        panel->OnShow(
            load,
            [this, onDarkShowsHud] {
                darkAt = engine::Time::timeAsDouble() - start;
                if (onDarkShowsHud) UIManager::ins->ShowUI(MenuUI::GamePlay);
            },
            [this] { completeAt = engine::Time::timeAsDouble() - start; });
    }
    bool PanelShown() const { return panel->gameObject().activeSelf(); }

    testing::ScratchDataFolder data{"transition"};
    SceneTestContext c;
    LoadSceneUI* panel = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    double start = 0;
    // Empty until the callback has run, which lets a test tell "not yet" from "at time zero".
    std::optional<double> darkAt;
    std::optional<double> completeAt;
};

constexpr double kFrame = SceneTestContext::kFrame;

TEST_F(Transition, OnDarkWaitsForTheLoadAndForThreeTenthsOfASecondSinceTheStart) {
    struct Case {
        double load;
        double dark; // when onDark runs, seconds after the show
    };
    // The expected time is the longer of the load and 0.3 s: a load of 0.29 still goes dark at
    // 0.3, a load of 1.0 at 1.0.
    for (const Case& k : {Case{0, 0.3}, Case{0.1, 0.3}, Case{0.29, 0.3}, Case{1.0, 1.0}}) {
        darkAt.reset();
        Show(k.load, false);
        EXPECT_TRUE(PanelShown());
        EXPECT_FLOAT_EQ(group->alpha(), 1);
        // Stops two frames short of the expected moment, where dark must not have come; the four
        // frames after it reach two frames past, where it must have.
        c.StepSeconds(k.dark - 2 * kFrame);
        EXPECT_FALSE(darkAt) << "load " << k.load << ": dark too early, at " << darkAt.value_or(-1);
        c.Step(4);
        ASSERT_TRUE(darkAt) << "load " << k.load;
        EXPECT_GE(*darkAt, k.dark - 1e-6) << "load " << k.load;
        EXPECT_LE(*darkAt, k.dark + 2 * kFrame) << "load " << k.load;
        c.StepSeconds(1); // let the fade-out end before the next case
    }
}

TEST_F(Transition, WithoutASwitchThePanelFadesOutThenCompletesThenHides) {
    Show(0, false);
    c.StepSeconds(0.3 + 2 * kFrame);
    ASSERT_TRUE(darkAt);
    EXPECT_TRUE(PanelShown());
    c.StepSeconds(0.25);
    // Halfway through a 0.5 s fade. The wide bounds only ask that it is under way and do not fix
    // its curve.
    EXPECT_GT(group->alpha(), 0.05f);
    EXPECT_LT(group->alpha(), 0.95f);
    EXPECT_FALSE(completeAt);
    c.StepSeconds(0.25 + 2 * kFrame);
    ASSERT_TRUE(completeAt);
    EXPECT_NEAR(*completeAt - *darkAt, 0.5, 2 * kFrame);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(PanelShown());
}

TEST_F(Transition, AnOnDarkThatShowsTheHudEndsThePanelAtOnceWithoutTheFadeOut) {
    Show(0.5, true);
    c.StepSeconds(0.5 + 2 * kFrame);
    ASSERT_TRUE(darkAt);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::GamePlay);
    // Twice the length of the fade, so a completion that was merely late would still be caught.
    c.StepSeconds(1);
    EXPECT_FALSE(completeAt) << "steps 6 to 8 do not run";
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "no fade-out was started";
}

TEST_F(Transition, ShowingThePanelAgainMakesItOpaqueAtOnce) {
    Show(0, false);
    c.StepSeconds(1);
    ASSERT_TRUE(completeAt);
    ASSERT_FLOAT_EQ(group->alpha(), 0);
    // A second transition while an old fade would still be running must not be faded.
    group->SetAlpha(0.4f);
    completeAt.reset();
    Show(0, false);
    // Read before any frame has passed: the show itself must restore the alpha from 0.4, and the
    // step after it must not lower it again.
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    c.Step();
    EXPECT_FLOAT_EQ(group->alpha(), 1);
}

TEST_F(Transition, TheCoverIsWhiteAtLevelIndexThreeAndBlackOtherwise) {
    for (const auto& [level, colour] :
         {std::pair{0, Color(0, 0, 0, 1)}, std::pair{2, Color(0, 0, 0, 1)},
          std::pair{3, Color(1, 1, 1, 1)}, std::pair{4, Color(0, 0, 0, 1)}}) {
        // Has to be set before the show, since the colour is read straight after it. Levels 2 and
        // 4 pin the white to exactly 3, not to a range.
        PrefsSave::SAVE_LEVEL_GAME = level;
        Show(0, true);
        EXPECT_EQ(c.Get<engine::ui::Image>("Canvas/Load")->color(), colour) << "level " << level;
        c.StepSeconds(0.4);
    }
}

} // namespace
} // namespace game
