/*
 * Builds a canvas of seven screens and five popups from two lists of names and checks that
 * UIManager and PopupManager each show one entry at a time. Most entries carry a test component
 * that counts its activations, which tells a real switch from a repeated request. The fixture
 * loads the generated JSON and steps once; the tests then ask for entries through the managers or
 * through the screens themselves and read back which objects are active. Both managers are reached
 * through their static ins, and the last test checks that a second UIManager does not take that
 * place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/support/GameTestSupport.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// A screen or popup that counts its start-up work (each time it becomes active).
class CountingScreen : public UIControl {
public:
    // Stays 0 until the first showing, since every screen and popup is built inactive.
    int shows = 0;
    void OnEnable() override { ++shows; }
};

// Each name is used as the object's name, as its menuUI entry and as its path under Canvas, so it
// must match a MenuUI entry exactly. The manager's fields in Canvas() spell the same paths by hand
// and have to follow a rename.
const char* const kScreens[] = {"IntroUI", "HomeUI", "GamePlay",        "LoadSceneUI",
                                "LoseUI",  "WinUI",  "WinFullChapterUI"};
const char* const kPopups[] = {"Pause", "ItemRewards", "Settings", "Languages", "RateUs"};

// The HUD and the transition panel are their own classes (the switcher's fields say so);
// every other screen and every popup counts its start-ups.
std::string ScreenType(const std::string& name) {
    if (name == "GamePlay") return "GamePlayUI";
    if (name == "LoadSceneUI") return "LoadSceneUI";
    return "CountingScreen";
}

// Every generated child starts with a comma, so the children array opens with Spacer; without it
// the first comma would follow the bracket and the JSON would be invalid.
std::string Canvas() {
    std::string screens, popups;
    for (const char* s : kScreens)
        screens += std::string(R"(, {"name": ")") + s + R"(", "active": false,
            "components": [{"type": ")" +
                   ScreenType(s) + R"(", "menuUI": ")" + s + R"("}]})";
    // Popups get a menuPopup and no menuUI; a later test relies on their screen entry being None.
    for (const char* p : kPopups)
        popups += std::string(R"(, {"name": ")") + p + R"(", "active": false,
            "components": [{"type": "CountingScreen", "menuPopup": ")" +
                  p + R"("}]})";
    return R"({"objects": [{"name": "Canvas", "components": [
        {"type": "UIManager", "m_persistentRoot": "Canvas",
         "introUI": "Canvas/IntroUI", "homeUI": "Canvas/HomeUI", "gamePlay": "Canvas/GamePlay",
         "loadSceneUI": "Canvas/LoadSceneUI", "loseUI": "Canvas/LoseUI", "winUI": "Canvas/WinUI",
         "winFullChapterUI": "Canvas/WinFullChapterUI"},
        {"type": "PopupManager", "pausePopup": "Canvas/Pause", "itemRewardsPopup": "Canvas/ItemRewards",
         "settingsPopup": "Canvas/Settings", "languagesPopup": "Canvas/Languages", "rateUsPopup": "Canvas/RateUs"}],
      "children": [{"name": "Spacer"})" +
           screens + popups + "]}]}";
}

class Switching : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // This class exists only in this test, so it is registered by hand, and before Load,
        // because the JSON refers to it by name.
        engine::TypeRegistry::Add<CountingScreen>("CountingScreen");
        engine::Status loaded = c.Load(Canvas());
        ASSERT_TRUE(loaded) << loaded.error();
        c.Step();
    }
    // The names of the active children among `names`.
    std::vector<std::string> Active(const char* const* names, size_t n) const {
        // Lists every active name in the order of the array, so comparing with a one-name list
        // also proves that the others are off.
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i)
            if (c.Find(std::string("Canvas/") + names[i])->activeSelf()) out.push_back(names[i]);
        return out;
    }
    std::vector<std::string> ActiveScreens() const { return Active(kScreens, std::size(kScreens)); }
    std::vector<std::string> ActivePopups() const { return Active(kPopups, std::size(kPopups)); }
    // Finds popups as well as screens, but not GamePlay or LoadSceneUI, whose components are of
    // other classes.
    CountingScreen* Screen(const std::string& name) const {
        return c.Get<CountingScreen>("Canvas/" + name);
    }

    testing::ScratchDataFolder data{"switching"};
    SceneTestContext c;
};

TEST_F(Switching, TheHomeScreenIsShownBeforeTheFirstFrame) {
    // The test asks for no screen: home is up from the loading and the single step in SetUp.
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"HomeUI"});
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    EXPECT_TRUE(ActivePopups().empty());
}

TEST_F(Switching, EachScreenEntryShowsItsScreenAloneAndNoneHidesAll) {
    // Each row starts from the screen of the row before, so it also checks that the old screen
    // goes off. HomeUI comes late because it is already up at the start and would prove nothing as
    // the first row.
    const std::vector<std::pair<MenuUI, std::vector<std::string>>> table = {
        {MenuUI::IntroUI, {"IntroUI"}},
        {MenuUI::GamePlay, {"GamePlay"}},
        {MenuUI::LoadSceneUI, {"LoadSceneUI"}},
        {MenuUI::LoseUI, {"LoseUI"}},
        {MenuUI::WinUI, {"WinUI"}},
        {MenuUI::WinFullChapterUI, {"WinFullChapterUI"}},
        {MenuUI::HomeUI, {"HomeUI"}},
        {MenuUI::None, {}},
    };
    for (const auto& [entry, expected] : table) {
        UIManager::ins->ShowUI(entry);
        EXPECT_EQ(ActiveScreens(), expected) << engine::EnumName(entry);
        EXPECT_EQ(UIManager::ins->shown(), entry);
    }
}

TEST_F(Switching, EachPopupEntryShowsItsPopupAloneAndNoneOrQuitHidesAll) {
    // Settings is there twice so that QuitGame has an open popup to hide; straight after None
    // there would be none.
    const std::vector<std::pair<PopupUI, std::vector<std::string>>> table = {
        {PopupUI::Pause, {"Pause"}},       {PopupUI::ItemRewards, {"ItemRewards"}},
        {PopupUI::Settings, {"Settings"}}, {PopupUI::Languages, {"Languages"}},
        {PopupUI::RateUs, {"RateUs"}},     {PopupUI::None, {}},
        {PopupUI::Settings, {"Settings"}}, {PopupUI::QuitGame, {}},
    };
    for (const auto& [entry, expected] : table) {
        PopupManager::ins->ShowPopup(entry);
        EXPECT_EQ(ActivePopups(), expected) << engine::EnumName(entry);
    }
    // Popups never touch the screens.
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"HomeUI"});
}

TEST_F(Switching, ShowingTheShownScreenAgainDoesNotRepeatItsStartUpWork) {
    CountingScreen* home = Screen("HomeUI");
    CountingScreen* lose = Screen("LoseUI");
    // The one start-up from SetUp. The later counts build on it: still 1 after a repeated request,
    // 2 after leaving and coming back.
    ASSERT_EQ(home->shows, 1);
    UIManager::ins->ShowUI(MenuUI::HomeUI);
    EXPECT_EQ(home->shows, 1);
    lose->ShowUI();
    lose->ShowUI();
    EXPECT_EQ(lose->shows, 1);
    EXPECT_FALSE(home->gameObject().activeSelf());
    home->ShowUI();
    EXPECT_EQ(home->shows, 2) << "switched off and on again, it starts up again";
}

TEST_F(Switching, AScreenAsksForItsOwnEntryAndAPopupForItsOwn) {
    Screen("WinUI")->ShowUI();
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"WinUI"});
    Screen("RateUs")->ShowPopup();
    EXPECT_EQ(ActivePopups(), std::vector<std::string>{"RateUs"});
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::RateUs);
    // A popup object's screen entry is None: asking for it hides every screen.
    Screen("RateUs")->ShowUI();
    EXPECT_TRUE(ActiveScreens().empty());
}

TEST_F(Switching, TheCanvasSurvivesSceneLoadsAndASecondSwitcherRemovesItself) {
    c.AddScene("Next",
               R"({"objects": [{"name": "Canvas2", "components": [{"type": "UIManager"}]}]})");
    // Kept only to compare addresses after the load.
    UIManager* first = UIManager::ins.Get();
    engine::SceneManager::LoadScene("Next");
    // Leaves time for the scene change and for the second switcher to remove its object.
    c.Step(2);
    EXPECT_EQ(UIManager::ins.Get(), first);
    // The canvas is its own m_persistentRoot; looking up a child shows that the whole tree came
    // along, not just the root.
    EXPECT_NE(c.Find("Canvas/HomeUI"), nullptr);
    EXPECT_EQ(c.Find("Canvas2"), nullptr) << "the second screen switcher destroyed its own object";
}

} // namespace
} // namespace game
