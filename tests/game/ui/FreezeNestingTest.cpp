// Freezes nest: the pause popup, the connection-lost popup and a full-screen
// advertisement each hold the game frozen on their own, so the game runs again only when
// the last of them has closed, whatever the order; a camera shot running meanwhile waits
// in scaled time and still hands the view back once the game runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/AppState.h"
#include "engine/sdk/Mediation.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameFreeze.h"
#include "game/player/BoxRotationCamera.h"
#include "game/services/ManagerAds.h"
#include "game/services/PopupInternetConnect.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace freeze_nesting {

using engine::Application;
using engine::AppOpenAdSdk;
using engine::Mediation;
using engine::NetworkReachability;
using engine::Time;
using engine::testing::SceneTestContext;

// Reachability is set for the whole application, not for one scene, so SetUp and TearDown both put
// it back to on.
void Network(bool on) {
    Application::SetInternetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                            : NetworkReachability::NotReachable);
}

// Whatever a test checks with Up starts inactive here: the shot's camera, the connection popup and
// the pause popup. The components find each other by the path strings, so renaming an object means
// changing every path through it. The m_time of 1 is the shot's length, on which the waits in the
// tests rest.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]},
  {"name": "Audio", "components": [{"type": "AudioManager", "sourceBackGroundIngame": "Audio/Music"}],
   "children": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "freezeMusic", "loop": true, "playOnAwake": false}]}]},
  {"name": "Flow", "components": [{"type": "GameController"}]},
  {"name": "Shot", "components": [{"type": "BoxRotationCamera", "m_rotationCam": "CamLookStickMapEnd",
      "m_cam": "ShotCam", "m_time": 1}]},
  {"name": "ShotCam", "active": false},
  {"name": "Net", "components": [{"type": "PopupInternetConnect", "m_popInternetConnect": "Net/Popup"}],
   "children": [{"name": "Popup", "active": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIManager", "gamePlay": "Canvas/Hud", "homeUI": "Canvas/Home"},
      {"type": "PopupManager", "pausePopup": "Canvas/Pause"}], "children": [
    {"name": "Home", "active": false, "components": [{"type": "RectTransform"}, {"type": "UIControl", "menuUI": "HomeUI"}]},
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "GamePlayUI", "menuUI": "GamePlay",
        "m_btnPause": "Canvas/Hud/BtnPause", "m_uIGame": ["Canvas/Hud/Controls"]}],
     "children": [{"name": "Controls"},
                  {"name": "BtnPause", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
    {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}, {"type": "PausePopup", "menuPopup": "Pause",
        "objectMain": "Canvas/Pause/Panel"}], "children": [{"name": "Panel", "scale": [0, 0, 0]}]}]}]})";

// The order of the values matters: the test of all orders sorts them and steps through the
// permutations from there.
enum class Opener { Pause, Connection, Advertisement, Shot };
const char* Name(Opener o) {
    switch (o) {
    case Opener::Pause:
        return "pause";
    case Opener::Connection:
        return "connection";
    case Opener::Advertisement:
        return "advertisement";
    case Opener::Shot:
        return "camera shot";
    }
    // Reached only by a value outside the enum; the switch returns for the four named ones.
    return "?";
}

// Start builds a scene, Open and Close drive one opener each the way the game would, and the tests
// then read the time scale and the music. The network and the two advertisement SDKs are static,
// so they are reset around each test.
class FreezeNesting : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::RegisterAudioTypes();
        auto clip = std::make_shared<engine::AudioClip>();
        // The scene's audio source asks for its clip by this name, so the clip has to be
        // registered before a scene loads.
        clip->name = "freezeMusic";
        clip->samples.assign(44100, 0.1f);
        engine::AudioClips::Register(clip);
        Network(true);
        Mediation::Reset();
        AppOpenAdSdk::Reset();
        Mediation::SetShowSeconds(1000); // closed by the viewer, when the case says
    }
    void TearDown() override {
        Network(true);
        Mediation::Reset();
        AppOpenAdSdk::Reset();
    }
    // Can be called again within a test, and each call replaces the scene. Pointers into the
    // former one, such as music, are invalid from then on until they are fetched again.
    void Start() {
        c = std::make_unique<SceneTestContext>();
        // The time scale is global: a case that ended frozen would otherwise pass its 0 on to the
        // next.
        Time::SetTimeScale(1);
        const engine::Status loaded = c->Load(kScene);
        ASSERT_TRUE(loaded) << loaded.error();
        c->Step();
        UIManager::ins->ShowUI(MenuUI::GamePlay); // the switcher starts on the home screen
        c->StepSeconds(1.5); // the advertisements are in, the first network check done
        music = c->Get<engine::AudioSource>("Audio/Music");
        // The source does not play on awake, and a pause can only be seen on music that is
        // playing.
        music->Play();
        c->Step();
    }
    bool Up(const char* path) const { return c->Find(path)->activeSelf(); }
    // Opens one of the four and steps until it is up. The assertions make sure that a later check
    // of the freeze is not made against something that never opened.
    void Open(Opener o) {
        switch (o) {
        case Opener::Pause:
            PopupManager::ins->ShowPopup(PopupUI::Pause);
            c->StepSeconds(0.4); // the panel's opening, in real time
            break;
        case Opener::Connection:
            // The network has to be gone before the check is asked for, or the check would find
            // nothing wrong.
            Network(false);
            c->Get<PopupInternetConnect>("Net")->CheckInternet(0); // the next check, now
            c->Step(2);
            ASSERT_TRUE(Up("Net/Popup"));
            break;
        case Opener::Advertisement:
            ManagerAds::ins->ShowRewarded(nullptr);
            c->Step(2);
            ASSERT_TRUE(Mediation::showing());
            break;
        case Opener::Shot:
            // The camera comes on even with the time scale at 0, so the shot may be opened after
            // the freezes as well as before them.
            c->Get<BoxRotationCamera>("Shot")->ChangeCam();
            c->Step();
            ASSERT_TRUE(Up("ShotCam"));
            break;
        }
    }
    // Undoes one Open. The callers check the time scale themselves, because the right value
    // depends on who else still holds the freeze.
    void Close(Opener o) {
        switch (o) {
        case Opener::Pause:
            // The player's Esc: taken by the pause popup only when nothing is over it.
            if (GameFreeze::Holds(Freezer::Connection) || Mediation::showing())
                dynamic_cast<PausePopup*>(PopupManager::ins->pausePopup.Get())->Hide();
            else
                Esc();
            // Another freeze may still hold the time scale at 0 here, so the popup has to close in
            // real time for the next line to pass.
            c->StepSeconds(0.4);
            ASSERT_FALSE(Up("Canvas/Pause"));
            break;
        case Opener::Connection:
            // The network returns first, so the button is pressed with a connection there to find.
            Network(true);
            c->Get<PopupInternetConnect>("Net")->BtnReconnect();
            c->Step();
            break;
        case Opener::Advertisement:
            Mediation::Close();
            c->Step(2);
            ASSERT_FALSE(Mediation::showing());
            break;
        case Opener::Shot:
            break; // it ends by itself, in scaled time
        }
    }
    void Esc() {
        engine::InputFeed::PressKey(engine::Key::Escape);
        c->Step(2);
    }

    // Taps a pad button, or Esc when there is none. The button is down for one frame and up for
    // the next, so the same button can be tapped twice in a row, as Start is to pause and then
    // resume.
    void Press(std::optional<engine::GamepadButton> button) {
        if (!button) return Esc();
        engine::InputFeed::SetGamepadConnected(true);
        engine::InputFeed::SetGamepadButton(*button, true);
        c->Step();
        engine::InputFeed::SetGamepadButton(*button, false);
        c->Step();
    }

    // The current scene; null until the first Start.
    std::unique_ptr<SceneTestContext> c;
    engine::AudioSource* music = nullptr;
};

// Runs every opening order against every closing order, each on a scene of its own. The freeze
// must hold through the first two closings and end at the third, and the camera shot must wait for
// that.
TEST_F(FreezeNesting, TheGameRunsOnlyWhenTheLastFreezeHasClosedInEveryOrder) {
    std::array<Opener, 4> opening{Opener::Pause, Opener::Connection, Opener::Advertisement,
                                  Opener::Shot};
    // next_permutation returns false after the last order in ascending sequence, so starting from
    // anything but the sorted one would skip cases.
    std::sort(opening.begin(), opening.end());
    int cases = 0;
    do {
        // The shot is missing here because it ends by itself once time runs.
        std::array<Opener, 3> closing{Opener::Pause, Opener::Connection, Opener::Advertisement};
        std::sort(closing.begin(), closing.end());
        do {
            std::string order = "open";
            for (Opener o : opening)
                order += std::string(" ") + Name(o);
            order += ", close";
            for (Opener o : closing)
                order += std::string(" ") + Name(o);
            // Names the case in any failure below, which could otherwise be any one of the 144.
            SCOPED_TRACE(order);
            Start();
            for (Opener o : opening) {
                Open(o);
                // The shot freezes nothing: opened first, it leaves the game running at 1.
                if (o != Opener::Shot) {
                    EXPECT_EQ(Time::timeScale(), 0) << "after opening " << Name(o);
                    EXPECT_TRUE(music->isPaused()) << "after opening " << Name(o);
                }
            }
            EXPECT_TRUE(Up("ShotCam"));
            for (size_t i = 0; i < closing.size(); ++i) {
                Close(closing[i]);
                const bool last = i + 1 == closing.size();
                // The three closings should give 0, 0 and then 1. A freeze kept as a single flag
                // would give 1 at the first.
                EXPECT_EQ(Time::timeScale(), last ? 1 : 0)
                    << "after closing " << Name(closing[i]) << " (" << GameFreeze::Holders()
                    << " still holding)";
                EXPECT_EQ(music->isPaused(), !last) << "after closing " << Name(closing[i]);
                if (!last) {
                    // Longer than the shot's one second, so a shot counted in real time would be
                    // blending back or done by now. With two closings that are not the last, the
                    // wait comes twice in each case.
                    c->StepSeconds(1.5);
                    EXPECT_TRUE(Up("ShotCam")) << "the shot's time runs only with the game's";
                }
            }
            c->StepSeconds(1.6); // the shot's second, then its half-second blend back
            EXPECT_FALSE(Up("ShotCam")) << "the shot handed the view back";
            // The time scale alone could be 1 by chance of order; this also shows that no holder
            // was left behind.
            EXPECT_EQ(GameFreeze::Holders(), "none");
            ++cases;
        } while (std::next_permutation(closing.begin(), closing.end()));
    } while (std::next_permutation(opening.begin(), opening.end()));
    // Guards the loops themselves: four openers give 24 orders and three closings give 6, so 144
    // cases must have run.
    EXPECT_EQ(cases, 24 * 6);
}

TEST_F(FreezeNesting, EscUnderTheConnectionPopupLeavesThePauseAndTheFreezeAsTheyAre) {
    Start();
    Open(Opener::Pause);
    Open(Opener::Connection);
    // Sent as the bare key, not through Close, which would hide the pause popup directly while the
    // connection popup holds the game.
    Esc();
    EXPECT_TRUE(Up("Canvas/Pause")) << "the connection popup is over it";
    EXPECT_EQ(Time::timeScale(), 0);
    Close(Opener::Connection);
    EXPECT_EQ(Time::timeScale(), 0) << "still paused";
    // The same key now reaches the pause popup, as nothing is over it any more.
    Esc();
    c->StepSeconds(0.4);
    EXPECT_FALSE(Up("Canvas/Pause"));
    EXPECT_EQ(Time::timeScale(), 1);
}

// A network lost during an advertisement: the popup finds the game already frozen, and
// the advertisement's close must not set it going behind the popup.
TEST_F(FreezeNesting, AnAdvertisementClosingUnderTheConnectionPopupLeavesTheGameFrozen) {
    Start();
    Open(Opener::Advertisement);
    // The game is already frozen by the advertisement, so this adds a second holder and leaves the
    // time scale at 0.
    Open(Opener::Connection);
    Close(Opener::Advertisement);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(music->isPaused());
    Close(Opener::Connection);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(music->isPaused());
}

// Coming back to the app in play shows the app-open advertisement, which freezes the
// game like the other formats; coming back during a rewarded video stacks nothing on it.
TEST_F(FreezeNesting, TheAppOpenAdvertisementFreezesAndNeverStacksOnAnother) {
    Start();
    // Start has waited long enough for one to load. Without it, coming back would show nothing and
    // the checks below would fail for the wrong reason.
    ASSERT_TRUE(ManagerAds::ins->IsAdAvailable());
    // Drops the lines logged while loading, so the ones looked for below come from this switch
    // away and back.
    engine::Log::Clear();
    engine::AppStateEventNotifier::Notify(engine::AppState::Background);
    c->Step(2);
    EXPECT_TRUE(engine::Log::Contains("mediation: application paused"))
        << "leaving the app is forwarded to the mediation SDK";
    engine::AppStateEventNotifier::Notify(engine::AppState::Foreground);
    c->Step(3);
    EXPECT_TRUE(engine::Log::Contains("mediation: application resumed"));
    ASSERT_TRUE(AppOpenAdSdk::showing());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(music->isPaused());
    // The app-open advertisement is closed by the same call as the mediated ones, though its
    // showing is asked of another SDK.
    Mediation::Close();
    c->Step(3);
    EXPECT_FALSE(AppOpenAdSdk::showing());
    EXPECT_EQ(Time::timeScale(), 1);

    c->StepSeconds(3); // the next app-open advertisement is in
    // An app-open advertisement must be ready here, or its absence below would prove nothing about
    // stacking.
    ASSERT_TRUE(ManagerAds::ins->IsAdAvailable());
    Open(Opener::Advertisement);
    engine::AppStateEventNotifier::Notify(engine::AppState::Background);
    engine::AppStateEventNotifier::Notify(engine::AppState::Foreground);
    c->Step(3);
    EXPECT_FALSE(AppOpenAdSdk::showing()) << "one full-screen advertisement at a time";
    EXPECT_EQ(Mediation::showing(), engine::AdFormat::Rewarded);
}

// Home from the pause popup: the pause's freeze goes with it, the world's sounds (the
// rooms' ambience) included, so the next game's rooms are not silent.
TEST_F(FreezeNesting, HomeFromThePauseLeavesNoSoundPausedForTheNextGame) {
    Start();
    auto& audio = c->world.GetSystem<engine::AudioSystem>();
    Open(Opener::Pause);
    // Shows that the pause did silence the ambience, so that finding it unpaused at the end means
    // something.
    ASSERT_TRUE(audio.groupPaused(engine::AudioGroup::Ambience));
    dynamic_cast<PausePopup*>(PopupManager::ins->pausePopup.Get())->BackToHome();
    c->Step(2);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    // Going home brings up an interstitial, so the checks for a running game have to wait until
    // that is closed as well.
    ASSERT_EQ(Mediation::showing(), engine::AdFormat::Interstitial);
    Mediation::Close();
    c->Step(2);
    EXPECT_FALSE(audio.groupPaused(engine::AudioGroup::Ambience));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(GameFreeze::Holders(), "none");
}

// Esc and the pad's Start pause the game and resume it; the pad's back button resumes
// it too.
TEST_F(FreezeNesting, EscAndStartPauseAndResumeThroughTheBackAction) {
    Start();
    using engine::GamepadButton;
    // An empty optional stands for Esc, which Press sends in its place. The rows share one scene,
    // so each must end with the game running for the next to start from.
    const struct {
        const char* what;
        std::optional<GamepadButton> pause, resume; // none: Esc
    } keys[] = {{"Esc", std::nullopt, std::nullopt},
                {"Start", GamepadButton::Start, GamepadButton::Start},
                {"Start, then back", GamepadButton::Start, GamepadButton::Back}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        Press(k.pause);
        // Leaves time for the panel to open, and after the second press to close; both run while
        // the time scale is 0.
        c->StepSeconds(0.5);
        EXPECT_TRUE(Up("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 0);
        Press(k.resume);
        c->StepSeconds(0.5);
        EXPECT_FALSE(Up("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

} // namespace freeze_nesting
} // namespace game::testing
