/*
 * Drives the result screens from showing to leaving: OnEnable quiets the game and starts a jingle,
 * OnDisable stops that jingle, and a button method leads on to a revive, a new game or home. The
 * managers are reached through their shared ins references, each tested first, so a missing one
 * skips only its own step. On the map-won screen, AnimRewards reports needle positions to Rewards,
 * which looks them up in kNeedle and lights one of the highlights that WinUI holds.
 */
#include "game/ui/ResultScreens.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/stage/PreConstsAudio.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
void ResultClick() {
    if (AudioManager::ins) AudioManager::ins->Click();
}
// The home screen is asked for straight after the advertisement call, without waiting for an
// answer; with no ad manager the player still gets home.
void InterstitialThenHome() {
    if (ManagerAds::ins) ManagerAds::ins->ShowInterstitial0s();
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::HomeUI);
}
// The stored level counted from 1, as the events write it.
std::string LevelNumber() {
    return std::to_string(PrefsSave::SAVE_LEVEL_GAME + 1);
}
// Music, effects and speech off; then the screen's jingle.
void SilenceFor(const char* jingle) {
    AudioManager* audio = AudioManager::ins.Get();
    if (!audio) return;
    audio->StopBackGroundIngame();
    audio->StopAllSound();
    audio->StopAllSoundSpeech();
    // Started last, so that none of the stops above can follow it.
    audio->PlayOther(jingle);
}
void StopJingle(const char* jingle) {
    // At shutdown the audio manager may already be gone.
    if (AudioManager::ins) AudioManager::ins->StopOther(jingle);
}

// Needle positions and the highlight and multiplier each shows.
struct NeedleStop {
    int position, highlight, reward;
};
// The multiplier is the position without its sign. The sign tells the two sides apart where they
// share a multiplier: -4 lights highlight 2 and 4 lights highlight 4, both for a reward of 4.
constexpr NeedleStop kNeedle[] = {{-2, 0, 2}, {-3, 1, 3}, {-4, 2, 4}, {-5, 3, 5},
                                  {4, 4, 4},  {3, 5, 3},  {2, 6, 2}};
// One more than the highest highlight index in kNeedle, which is 6; WinUI::Validate holds the
// scene to it.
constexpr int kHighlights = 7;
} // namespace

void LoseUI::OnEnable() {
    AttackCameras::AllOff();
    // Stop order as the events expect: the lose comes after the silence.
    AudioManager* audio = AudioManager::ins.Get();
    // SilenceFor does not fit here, because the event has to go out between the silence and the
    // jingle.
    if (audio) {
        audio->StopBackGroundIngame();
        audio->StopAllSound();
        audio->StopAllSoundSpeech();
    }
    // The "00" is a fixed prefix, not padding: stored level 0 ends the event in "001", stored
    // level 11 in "0012".
    AnalyticsLog::Send(std::string(PreConstsAnalytics::FB_LOSE_LEVEL) + "00" + LevelNumber());
    if (audio) {
        audio->StopOther(PreConstsAudio::AUDIO_STEP);
        audio->PlayOther(PreConstsAudio::AUDIO_LOSESCREEN);
    }
}

void LoseUI::OnDisable() {
    StopJingle(PreConstsAudio::AUDIO_LOSESCREEN);
}

void LoseUI::Revive() {
    ManagerAds* ads = ManagerAds::ins.Get();
    if (!ads || ads->checkNotShowAds) {
        if (!ads) Log::Info("revive: no ad manager; reviving without an advertisement");
        ShowRewardsRevive();
        return;
    }
    // No fill: the manager asks for the next video and never calls back, so the player
    // stays here and may press again. A video closed early reports false: nothing.
    Ref<LoseUI> self = this;
    // The answer comes later, when this screen may be gone, so the callback holds a Ref and tests
    // it instead of using a bare this.
    ads->ShowRewarded([self](bool granted) {
        if (granted && self) self->ShowRewardsRevive();
    });
}

// Reached directly from Revive when no video is to be shown, or from the reward callback. It does
// not check for a reward itself, so a caller must have settled that first.
void LoseUI::ShowRewardsRevive() {
    ResultClick();
    AnalyticsLog::Send(std::string(PreConstsAnalytics::FB_CHECK_REVIVE) + "_" + LevelNumber());
    AttackCameras::AllOff();
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->ShowUI();
    if (GameController::ins) GameController::ins->PlayAgain();
    if (ManagerAds::ins) ManagerAds::ins->CheckShowAdsAuto();
}

void LoseUI::NoThanks() {
    ResultClick();
    // The map goes dark before the advertisement comes.
    if (GameController::ins && GameController::ins->mapController)
        GameController::ins->mapController->gameObject().SetActive(false);
    InterstitialThenHome();
}

void LoseUI::Reflect(Reflector<LoseUI>& r) {
    r.Base<UIControl>();
    r.Op("Revive", &LoseUI::Revive);
    r.Op("ShowRewardsRevive", &LoseUI::ShowRewardsRevive);
    r.Op("NoThanks", &LoseUI::NoThanks);
}

void WinUI::OnEnable() {
    SilenceFor(PreConstsAudio::AUDIO_WINSCREEN);
}

void WinUI::OnDisable() {
    StopJingle(PreConstsAudio::AUDIO_WINSCREEN);
}

void WinUI::NoThanks() {
    ResultClick();
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->ShowUI();
    if (GameController::ins) GameController::ins->PlayGame();
}

Status WinUI::Validate() const {
    if (Status s = RequireScreen(MenuUI::WinUI); !s) return s;
    // Fewer entries would leave some needle stops with nothing to light. Extra entries pass, and
    // ShowLightRw keeps them hidden.
    if (rewardsPre.size() < static_cast<size_t>(kHighlights))
        return Status::Error(Str("rewardsPre: expected at least ", kHighlights,
                                 " highlights, found ", rewardsPre.size()));
    return {};
}

void WinUI::Reflect(Reflector<WinUI>& r) {
    r.Base<UIControl>();
    r.Field("rewardsPre", &WinUI::rewardsPre);
    r.Field("animRewards", &WinUI::animRewards);
    r.Field("valueRw", &WinUI::valueRw);
    r.Field("rewardReceived", &WinUI::rewardReceived);
    r.Op("NoThanks", &WinUI::NoThanks);
}

void AnimRewards::OnEnable() {
    if (animator) animator->SetEnabled(true);
}

// Exact float comparison works because the stops are small whole numbers. A report of -3 gives
// multiplier 3 and highlight 1; one of 3.5 matches no stop, so the earlier multiplier and
// highlight stay.
void AnimRewards::Rewards(float rwLimit) {
    rewardLimit = rwLimit;
    for (const NeedleStop& stop : kNeedle) {
        if (rwLimit != static_cast<float>(stop.position)) continue;
        rewardReceived = stop.reward;
        ShowLightRw(stop.highlight);
        return;
    }
}

void AnimRewards::ChooseRewards() {
    // With the animator off the needle stops swinging; OnEnable switches it on again for the next
    // showing.
    if (animator) animator->SetEnabled(false);
    for (const NeedleStop& stop : kNeedle)
        if (rewardReceived == stop.position) {
            rewardReceived = std::abs(rewardReceived);
            break;
        }
}

void AnimRewards::ShowLightRw(int value) {
    WinUI* screen = winUI.Get();
    if (!screen) return;
    // One pass both hides and shows, so at most one highlight is left on; empty entries are
    // skipped but still count in the numbering.
    for (size_t i = 0; i < screen->rewardsPre.size(); ++i)
        if (GameObject* h = screen->rewardsPre[i].Get()) h->SetActive(static_cast<int>(i) == value);
}

void AnimRewards::Reflect(Reflector<AnimRewards>& r) {
    r.Field("rewardLimit", &AnimRewards::rewardLimit);
    r.Field("rewardReceived", &AnimRewards::rewardReceived);
    r.Field("animator", &AnimRewards::animator);
    r.Field("winUI", &AnimRewards::winUI);
    r.Op("Rewards", &AnimRewards::Rewards);
    r.Op("ChooseRewards", &AnimRewards::ChooseRewards);
    r.Op("ShowLightRw", &AnimRewards::ShowLightRw);
}

void WinFullChapterUI::OnEnable() {
    SilenceFor(PreConstsAudio::AUDIO_WINSCREEN);
}

void WinFullChapterUI::OnDisable() {
    StopJingle(PreConstsAudio::AUDIO_WINSCREEN);
}

void WinFullChapterUI::NoThanks() {
    ResultClick();
    InterstitialThenHome();
}

void WinFullChapterUI::Reflect(Reflector<WinFullChapterUI>& r) {
    r.Base<UIControl>();
    r.Op("NoThanks", &WinFullChapterUI::NoThanks);
}

} // namespace game
