#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingManager.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AppOpenAdSdk;
using engine::SystemLanguage;
using engine::testing::SceneTestContext;

constexpr double kFrame = SceneTestContext::kFrame;

// The boot scene as the game ships it, cut down to the loader, its caption and bar, and
// the ad manager; "InGame" is a marker object.
std::string BootScene(const std::string& loaderFields = "", const std::string& adsFields = "") {
    // Both arguments are pasted as raw JSON behind the last field of their component, so a
    // non-empty one has to begin with a comma, as in `, "m_timeLoading": 6`. An empty string
    // leaves the component as it is.
    return R"({"objects": [
      {"name": "Ads", "components": [{"type": "ManagerAds", "_adUnitId": "unit")" +
           adsFields + R"(}]},
      {"name": "Loader", "components": [{"type": "LoadingManager", "m_translatetxtLoading": "Caption",
          "m_slider": "Bar")" +
           loaderFields + R"(}]},
      {"name": "Caption", "components": [{"type": "Text", "text": "?"}, {"type": "Localize", "term": "Loading/Caption"},
          {"type": "TranslateLanguage"}]},
      {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0, "fillMethod": "Horizontal"}]}]})";
}

class Boot : public ::testing::Test {
protected:
    // Types are registered before any scene is parsed, and "InGame" is added before a test starts
    // the loader that will ask for it. English is the neutral device language; a test that wants
    // another sets it before calling Start.
    void SetUp() override {
        RegisterAllTypes();
        AppOpenAdSdk::Reset();
        Localization::Reset();
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        c.AddScene("InGame", R"({"objects": [{"name": "Home"}]})");
    }
    void TearDown() override {
        AppOpenAdSdk::Reset();
        Localization::Reset();
    }
    // The assertion returns from this helper only: after a failed load the calling test is marked
    // as failed but still runs on.
    void Start(const std::string& loaderFields = "", const std::string& adsFields = "") {
        ASSERT_TRUE(c.Load(BootScene(loaderFields, adsFields), "Loading"));
    }
    // Asks the static scene manager rather than `c`, so it also answers for tests that boot a
    // context of their own.
    static bool InGame() { return engine::SceneManager::GetActiveScene().name == "InGame"; }
    // Seconds from now until "InGame" is the active scene, stepping at most `limit`.
    std::optional<double> SecondsUntilInGame(double limit) {
        // Measured on the world's clock, so the result is simulated time. It is 0 if "InGame" is
        // active already, and nullopt if the limit runs out first.
        const double start = c.world.clock().realtime;
        for (int i = 0; i < static_cast<int>(limit / kFrame) && !InGame(); ++i)
            c.Step();
        if (!InGame()) return std::nullopt;
        return c.world.clock().realtime - start;
    }
    // The bar belongs to the boot scene, so this is read before "InGame" replaces it.
    float Fill() const { return c.Get<engine::ui::Image>("Bar")->fillAmount(); }

    // Declared before the context: members are destroyed in reverse order, so the folder outlives
    // the scene that stores its preferences there.
    testing::ScratchDataFolder data{"boot"};
    SceneTestContext c;
};

TEST_F(Boot, TheFirstStartStoresTheDeviceLanguageWhenSupportedElseEnglish) {
    struct Case {
        SystemLanguage device;
        const char* name;
        int index;
        const char* caption;
    };
    // The index goes with the stored name, not with the device language: German, Basque and
    // Unknown have no entry of their own here and all end as English with index 0.
    const Case cases[] = {
        {SystemLanguage::Spanish, "Spanish", 3, "Cargando..."},
        {SystemLanguage::German, "English", 0, "Loading..."},
        {SystemLanguage::Basque, "English", 0, "Loading..."},
        {SystemLanguage::Vietnamese, "Vietnamese", 1, "Đang tải..."},
        {SystemLanguage::Indonesian, "Indonesian", 5, "Memuat..."},
        {SystemLanguage::Russian, "Russian", 2, "Загрузка..."},
        {SystemLanguage::Unknown, "English", 0, "Loading..."},
    };
    for (const Case& k : cases) {
        // Each case needs an empty store. With the previous case's folder the boot would count as
        // a later start and keep the language already stored.
        testing::ScratchDataFolder fresh{"boot-language"};
        engine::Application::SetSystemLanguage(k.device);
        SceneTestContext boot;
        boot.AddScene("InGame", R"({"objects": []})");
        ASSERT_TRUE(boot.Load(BootScene(), "Loading"));
        boot.Step();
        EXPECT_EQ(PrefsSave::SAVE_Name_Languages.get(), k.name)
            << engine::SystemLanguageName(k.device);
        EXPECT_EQ(PrefsSave::SAVE_Languages.get(), k.index) << engine::SystemLanguageName(k.device);
        EXPECT_EQ(boot.Get<engine::ui::Text>("Caption")->text(), k.caption);
    }
}

TEST_F(Boot, ALaterStartKeepsTheStoredLanguage) {
    PrefsSave::SAVE_Name_Languages = std::string("Russian");
    PrefsSave::SAVE_Languages = 0; // an index out of step with the name is put right
    // Three sources disagree here: the stored index says 0, the device would give 3 for Spanish,
    // and the stored name gives 2. Only the name may win.
    engine::Application::SetSystemLanguage(SystemLanguage::Spanish);
    Start();
    c.Step();
    EXPECT_EQ(PrefsSave::SAVE_Name_Languages.get(), "Russian");
    EXPECT_EQ(PrefsSave::SAVE_Languages.get(), 2);
}

TEST_F(Boot, WithoutASupportedListTheFirstStartStoresEnglishAndNoIndex) {
    engine::Application::SetSystemLanguage(SystemLanguage::Spanish);
    // 4 is a marker: English would store 0 and Spanish 3, so finding 4 afterwards shows that the
    // index was not written at all.
    PrefsSave::SAVE_Languages = 4;
    Start(R"(, "m_language": [])");
    c.Step();
    EXPECT_EQ(PrefsSave::SAVE_Name_Languages.get(), "English");
    EXPECT_EQ(PrefsSave::SAVE_Languages.get(), 4);
}

TEST_F(Boot, TheBarFillsOverThreeSecondsInOutSineWhileTheLoadWaitsAtNinetyPercent) {
    // With no advertisement to wait for, the bar alone sets the time of entry.
    AppOpenAdSdk::SetFill(AdFill::NoFill);
    Start();
    c.Step();
    EXPECT_NEAR(c.Get<LoadingManager>("Loader")->loadProgress(), 0.9f, 1e-6f);
    // One frame has run already, so this lands on 0.75 s, a quarter of the 3 s. InOutSine is (1 -
    // cos(pi * t)) / 2, which gives (1 - 0.7071) / 2 = 0.1464 at t = 0.25 and 0.5 at t = 0.5.
    c.StepSeconds(0.75 - kFrame);
    EXPECT_NEAR(Fill(), 0.1464f, 0.01f) << "InOutSine at a quarter of the time";
    c.StepSeconds(0.75);
    EXPECT_NEAR(Fill(), 0.5f, 0.01f);
    // Now at 2.9 s, where the curve is already at about 0.997. The bar looks full, yet the game
    // must stay out for the last 0.1 s.
    c.StepSeconds(1.4);
    EXPECT_FALSE(InGame());
    EXPECT_GT(Fill(), 0.99f);
    std::optional<double> in = SecondsUntilInGame(1);
    ASSERT_TRUE(in);
    EXPECT_LE(*in, 0.1 + 2 * kFrame) << "no advertisement: in as the bar is full";
    EXPECT_NE(c.Find("Home"), nullptr);
    EXPECT_EQ(c.Find("Loader"), nullptr) << "the boot scene is replaced";
    EXPECT_NE(c.Find("Ads"), nullptr) << "the ad manager survives";
    // The ad manager lives on into "InGame", so a handler left in its lists would point at a
    // loader that was destroyed with the boot scene.
    EXPECT_TRUE(ManagerAds::ins->closeOpenAds.empty()) << "the loader's handler went with it";
    EXPECT_TRUE(ManagerAds::ins->failOpenAds.empty());
}

// How long the boot lasts, from the first frame to "InGame", for each answer of the
// advertising stand-in. The bound on an advertisement that never closes is 10 s.
TEST_F(Boot, TheGameComesInAfterTheBarPlusAnyAdvertisementAndNeverWaitsForever) {
    struct Case {
        const char* what;
        AdFill fill;
        double adSeconds;
        std::string adsFields;
        double expected;
        int closed; // advertisements shown to the end
    };
    // The bar takes 3 s in every row. A 2 s advertisement makes 3 + 2 = 5, and one of 600 s is cut
    // off by the bound at 3 + 10 = 13, with no close counted because the boot moved on first. No
    // fill, a failed opening and advertisement-free mode add nothing.
    const Case cases[] = {
        {"no fill", AdFill::NoFill, 2, "", 3, 0},
        {"an ad of 2 s", AdFill::Fill, 2, "", 5, 1},
        {"an ad that fails to open", AdFill::Fail, 2, "", 3, 0},
        {"an ad that never closes", AdFill::Fill, 600, "", 13, 0},
        {"advertisement-free mode", AdFill::Fill, 2, R"(, "checkNotShowAds": true)", 3, 0},
    };
    for (const Case& k : cases) {
        // Also brings closedCount back to zero, so that each row counts its own advertisements
        // only.
        AppOpenAdSdk::Reset();
        AppOpenAdSdk::SetFill(k.fill);
        AppOpenAdSdk::SetShowSeconds(k.adSeconds);
        SceneTestContext boot;
        boot.AddScene("InGame", R"({"objects": [{"name": "Home"}]})");
        ASSERT_TRUE(boot.Load(BootScene("", k.adsFields), "Loading"));
        int frames = 0;
        // The cap turns a boot that hangs into a failed assertion instead of an endless loop.
        while (engine::SceneManager::GetActiveScene().name != "InGame" && frames < 60 * 20) {
            boot.Step();
            ++frames;
        }
        ASSERT_LT(frames, 60 * 20) << k.what << ": the boot never ended";
        const double seconds = frames * kFrame;
        // Entry may never come early; the small allowance is for rounding in frames * kFrame. Up
        // to three frames late is accepted, for the steps between the bar, the advertisement and
        // the scene change.
        EXPECT_GE(seconds, k.expected - 1e-6) << k.what;
        EXPECT_LE(seconds, k.expected + 3 * kFrame) << k.what;
        EXPECT_EQ(AppOpenAdSdk::closedCount(), k.closed) << k.what;
    }
}

// An "InGame" that cannot be loaded: the boot says so on screen and in the log, never
// that it let the game in, and its buttons retry (in once the scene is mended) or quit.
TEST_F(Boot, AnInGameThatCannotLoadIsShownWithARetryAndAQuit) {
    // An empty string stands for a scene that is never added; the other one exists but names a
    // component type that is not registered.
    for (const char* broken :
         {"", R"({"objects": [{"name": "Home", "components": [{"type": "Nope"}]}]})"}) {
        SCOPED_TRACE(*broken ? "a damaged scene" : "a missing scene");
        // Over an assets folder with no scenes: the real "InGame" loads once another test
        // has registered every type it uses, and would not be missing at all.
        const std::filesystem::path noScenes = std::filesystem::temp_directory_path() /
                                               ("lowlight-noscenes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(noScenes);
        const char* given = std::getenv("LOWLIGHT_ASSETS");
        // Copied into a string because getenv returns a pointer into the environment, which the
        // setenv below may invalidate.
        const std::optional<std::string> assets =
            given ? std::optional<std::string>(given) : std::nullopt;
        ::setenv("LOWLIGHT_ASSETS", noScenes.c_str(), 1);
        SceneTestContext boot;
        // Put back as soon as the context is built, so the empty folder applies to this context
        // alone. A variable that was not set is removed again rather than left empty.
        if (assets)
            ::setenv("LOWLIGHT_ASSETS", assets->c_str(), 1);
        else
            ::unsetenv("LOWLIGHT_ASSETS");
        if (*broken) boot.AddScene("InGame", broken);
        std::string scene =
            BootScene(R"(, "m_panelError": "Error", "m_txtError": "Error/Message")");
        // The last ']' closes the "objects" array, so text inserted there that begins with a comma
        // becomes further objects. The panel starts inactive, which makes its being active later
        // the loader's doing.
        scene.insert(scene.rfind(']'), R"(,
          {"name": "Error", "active": false, "children": [
            {"name": "Message", "components": [{"type": "Text"}]},
            {"name": "Retry", "components": [{"type": "Button", "onClick": [
               {"object": "Loader", "component": "LoadingManager", "operation": "RetryLoad"}]}]},
            {"name": "Quit", "components": [{"type": "Button", "onClick": [
               {"object": "Loader", "component": "LoadingManager", "operation": "QuitGame"}]}]}]})");
        AppOpenAdSdk::SetFill(AdFill::NoFill);
        engine::Log::Clear();
        ASSERT_TRUE(boot.Load(scene, "Loading"));
        // Well past the 3 s bar and with no advertisement, so a working scene would have been in
        // by now.
        boot.StepSeconds(5);
        EXPECT_FALSE(InGame());
        EXPECT_TRUE(boot.Find("Error")->activeSelf());
        const std::string shown = boot.Get<engine::ui::Text>("Error/Message")->text();
        EXPECT_NE(shown.find("could not be loaded"), std::string::npos) << shown;
        EXPECT_TRUE(engine::Log::ContainsError("boot: 'InGame' could not be loaded"));
        EXPECT_FALSE(engine::Log::Contains("letting 'InGame' in"));

        // Still broken: the retry fails again and says so again.
        boot.Get<engine::ui::Button>("Error/Retry")->Press();
        boot.Step(3);
        EXPECT_TRUE(boot.Find("Error")->activeSelf());
        // Supplies the missing scene or replaces the damaged one under the same name; the loader
        // itself is not restarted.
        boot.AddScene("InGame", R"({"objects": [{"name": "Home"}]})");
        boot.Get<engine::ui::Button>("Error/Retry")->Press();
        boot.Step(3);
        EXPECT_TRUE(InGame()) << "a mended scene comes in at once: the bar was full already";
        EXPECT_FALSE(boot.world.quitRequested());
    }
    // Quitting gets a boot of its own, during normal loading and without an error panel, since the
    // contexts above ended in "InGame" and their loader is gone.
    SceneTestContext boot;
    std::string scene = BootScene();
    scene.insert(scene.rfind(']'), R"(,
      {"name": "Quit", "components": [{"type": "Button", "onClick": [
         {"object": "Loader", "component": "LoadingManager", "operation": "QuitGame"}]}]})");
    ASSERT_TRUE(boot.Load(scene, "Loading"));
    boot.Step();
    boot.Get<engine::ui::Button>("Quit")->Press();
    boot.Step();
    EXPECT_TRUE(boot.world.quitRequested());
}

TEST_F(Boot, AdvertisementFreeModeLoadsNoAdvertisement) {
    Start("", R"(, "checkNotShowAds": true)");
    c.StepSeconds(2);
    EXPECT_FALSE(ManagerAds::ins->IsAdAvailable());
    // The callback queue is a system of the world that appears only once the SDK is used, so its
    // absence shows that no request was made, not merely that none was filled.
    EXPECT_EQ(c.world.TryGetSystem<engine::SdkCallbackQueue>(), nullptr)
        << "the SDK was never asked";
}

// A bar slower than 4 s: the late check shows the advertisement at 4 s, and the bar
// filling later neither shows a second one nor lets the game in under it.
TEST_F(Boot, TheLateCheckShowsTheAdvertisementOnceAndTheFullBarWaitsForIt) {
    AppOpenAdSdk::SetShowSeconds(3);
    Start(R"(, "m_timeLoading": 6)");
    c.StepSeconds(4 - kFrame);
    EXPECT_FALSE(AppOpenAdSdk::showing());
    c.StepSeconds(0.1);
    EXPECT_TRUE(AppOpenAdSdk::showing());
    EXPECT_TRUE(c.Get<LoadingManager>("Loader")->m_checkShowOpenAds);
    c.StepSeconds(2.5); // the bar is full at 6 s; the ad closes at 7 s
    EXPECT_GT(Fill(), 0.99f);
    EXPECT_FALSE(InGame());
    std::optional<double> in = SecondsUntilInGame(2);
    ASSERT_TRUE(in);
    EXPECT_NEAR(c.world.clock().realtime, 7, 3 * kFrame);
    // A second advertisement started by the full bar would have pushed the entry past 7 s and the
    // count to 2.
    EXPECT_EQ(AppOpenAdSdk::closedCount(), 1);
}

TEST_F(Boot, TheAdManagerRetriesAFailedLoadEveryTwoSecondsElevenTimesASeries) {
    AppOpenAdSdk::SetFill(AdFill::NoFill);
    // Answers come without a delay, so the gaps between attempts are the 2 s retry wait plus a
    // frame or two.
    AppOpenAdSdk::SetLoadSeconds(0);
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Ads", "components": [{"type": "ManagerAds"}]}]})"));
    ManagerAds* ads = c.Get<ManagerAds>("Ads");
    // The counter holds retries, not loads: the first failure leaves it at 0, and the first retry
    // 2 s later makes it 1.
    c.Step(2); // the first load fails
    EXPECT_EQ(ads->countLoadOpenAds, 0);
    c.StepSeconds(2 + kFrame);
    EXPECT_EQ(ads->countLoadOpenAds, 1);
    // Ten more waits of 2 s, each with two spare frames for the answer to arrive: 1 + 10 = 11.
    c.StepSeconds(2 * 10 + 10 * 2 * kFrame);
    EXPECT_EQ(ads->countLoadOpenAds, 11);
    c.StepSeconds(2 + 2 * kFrame);
    EXPECT_EQ(ads->countLoadOpenAds, 0) << "after 11 retries the series ends";
    // Long enough for two more retries if the series were still running.
    c.StepSeconds(5);
    EXPECT_EQ(ads->countLoadOpenAds, 0) << "and no retry runs until something asks for an ad";

    // The next request starts a fresh series, and a load that succeeds resets the count.
    AppOpenAdSdk::SetFill(AdFill::Fill);
    // Set by hand to something other than 0, as otherwise the reset by a successful load could not
    // be told from a counter that never moved.
    ads->countLoadOpenAds = 5;
    ads->ShowAppOpenAd(); // nothing loaded: it logs and loads
    c.Step(2);
    EXPECT_TRUE(ads->IsAdAvailable());
    EXPECT_EQ(ads->countLoadOpenAds, 0);
}

TEST_F(Boot, ClosingTheAdvertisementLoadsTheNextAndTellsTheSubscribers) {
    AppOpenAdSdk::SetLoadSeconds(0);
    AppOpenAdSdk::SetShowSeconds(1);
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Ads", "components": [{"type": "ManagerAds"}]}]})"));
    ManagerAds* ads = c.Get<ManagerAds>("Ads");
    int closed = 0, failed = 0;
    ads->closeOpenAds.Add([&] { ++closed; });
    ads->failOpenAds.Add([&] { ++failed; });
    // One frame for the consent update that comes before the first advertisements.
    c.Step(3);
    ASSERT_TRUE(ads->IsAdAvailable());
    // Showing uses up the loaded advertisement at once. Its close one second later first starts
    // the next load, which has no delay here, so a new one is ready within the two spare frames.
    ads->ShowAppOpenAd();
    EXPECT_FALSE(ads->IsAdAvailable()) << "an ad is shown once";
    c.StepSeconds(1 + 2 * kFrame);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ads->IsAdAvailable()) << "the next one was loaded on close";

    // Changed after the advertisement has loaded: this answer takes effect on opening, so the one
    // in hand is the one that fails.
    AppOpenAdSdk::SetFill(AdFill::Fail);
    ads->ShowAppOpenAd();
    c.Step(2);
    EXPECT_EQ(failed, 1);
    // A failed opening is reported to failOpenAds only; a subscriber to both lists hears one
    // outcome for each advertisement.
    EXPECT_EQ(closed, 1);
    c.Step(2);
    EXPECT_TRUE(ads->IsAdAvailable())
        << "a failure to open loads another (it fails only when shown)";
}

} // namespace
} // namespace game
