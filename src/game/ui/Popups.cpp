/*
 * Runs the pause, settings, quit, rate-us and item-rewards popups. Panel tweens run in real time,
 * so they keep moving while GameFreeze holds the game. Freezes are kept under separate Freezer
 * keys, and pause and settings overlap theirs when one replaces the other, so the game does not
 * run in between. An offer takes two steps: NamePrepareShow stores its name, then ShowPopupNumber
 * shows the matching record. Both ways of closing it go through CloseRecord, which calls Grant
 * only for an earned reward.
 */
#include "game/ui/Popups.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameFreeze.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/items/Items.h"
#include "game/level/LightEffects.h"
#include "game/level/MapController.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerMovement.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsRow.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {

AudioManager* Audio() {
    return AudioManager::ins.Get();
}

void PopupClick() {
    if (AudioManager* a = Audio()) a->Click();
}

// Scales `panel` in with "OutBack" over `seconds` of real time; `done` runs when the
// opening has finished (never when a close killed it first).
void OpenPanel(Transform* panel, float seconds, std::function<void()> done) {
    if (!panel) {
        // The callback carries the caller's freeze, so it has to run even without a panel to
        // animate.
        if (done) done();
        return;
    }
    // A closing still under way would otherwise deactivate the popup while it opens again.
    Tweens::Kill(panel);
    panel->SetLocalScale(Vec3(0));
    Tweens::Scale(*panel, 1, seconds)
        .SetEase(Ease::OutBack)
        .SetUpdate(true)
        .OnComplete(std::move(done));
}

// Ends an opening still under way (without its freeze), then scales the panel out and
// deactivates `popup` at the end.
void ClosePanel(Transform* panel, float seconds, Ref<GameObject> popup) {
    if (!panel) {
        if (popup) popup->SetActive(false);
        return;
    }
    Tweens::Kill(panel);
    // `popup` may be empty: HideSettings passes null to shrink the panel and deactivates the
    // object itself later.
    Tweens::Scale(*panel, 0, seconds).SetEase(Ease::InBack).SetUpdate(true).OnComplete([popup] {
        if (popup) popup->SetActive(false);
    });
}

} // namespace

// --- pause ---------------------------------------------------------------------------

void PausePopup::OnEnable() {
    if (_btnPause) _btnPause->SetInteractable(false);
    // Sprite 0 is the button's look while the pause is open, sprite 1 the look restored by
    // OnDisable.
    if (imgPause && !imgButtonPause.empty()) imgPause->SetSprite(imgButtonPause[0]);
    // Back from the settings, the settings' hold passes to the pause's own here.
    OpenPanel(objectMain.Get(), 0.3f, [] {
        // The new hold is taken before the old one is released, so there is no moment without a
        // freeze.
        GameFreeze::Hold(Freezer::Pause);
        GameFreeze::Release(Freezer::Settings);
    });
}

void PausePopup::OnDisable() {
    GameFreeze::Release(Freezer::Pause);
    if (objectMain) {
        // An opening that completed after this would take the Pause hold with the popup already
        // gone and nothing left to release it.
        Tweens::Kill(objectMain.Get());
        objectMain->SetLocalScale(Vec3(0));
    }
    if (_btnPause) _btnPause->SetInteractable(true);
    if (imgPause && imgButtonPause.size() > 1) imgPause->SetSprite(imgButtonPause[1]);
}

// The game resumes at once and the panel shrinks over the running game for 0.3 s. The settings'
// hold is released as well because a press during the opening kills the callback that would have
// released it.
void PausePopup::Hide() {
    PopupClick();
    GameFreeze::Release(Freezer::Pause);
    GameFreeze::Release(Freezer::Settings);
    ClosePanel(objectMain.Get(), 0.3f, &gameObject());
}

void PausePopup::BackToHome() {
    // The pause's freeze goes with it, sounds and all (the world's ambience too, which
    // the next game's rooms would otherwise start silent); what leaving stops follows.
    GameFreeze::Release(Freezer::Pause);
    GameFreeze::Release(Freezer::Settings);
    // Deactivated directly, without the closing tween. OnDisable then kills an opening still under
    // way.
    gameObject().SetActive(false);
    PopupClick();
    if (ManagerAds::ins) ManagerAds::ins->ShowInterstitial0s();
    if (AudioManager* audio = Audio()) {
        audio->StopAllSound();
        audio->StopAllSoundSpeech();
    }
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::HomeUI);
}

void PausePopup::OpenSettings() {
    PopupClick();
    // The concrete type is needed to set m_backToPause. Another kind of popup in the slot counts
    // as no settings popup.
    auto* settings = PopupManager::ins
                         ? dynamic_cast<SettingsPopup*>(PopupManager::ins->settingsPopup.Get())
                         : nullptr;
    if (!settings) {
        engine::Log::Info("pause: no settings popup to open");
        return;
    }
    // The game stays frozen: the settings hold a freeze of their own before the pause,
    // going, releases its.
    GameFreeze::Hold(Freezer::Settings);
    settings->m_backToPause = true;
    // Hides the pause first, whose OnDisable releases the Pause hold while the Settings hold is
    // already in place.
    PopupManager::ins->ShowPopup(PopupUI::Settings);
}

void PausePopup::Reflect(Reflector<PausePopup>& r) {
    r.Base<UIControl>();
    r.Field("imgButtonPause", &PausePopup::imgButtonPause);
    r.Field("_btnPause", &PausePopup::_btnPause);
    r.Field("imgPause", &PausePopup::imgPause);
    r.Op("Hide", &PausePopup::Hide);
    r.Op("BackToHome", &PausePopup::BackToHome);
    r.Op("OpenSettings", &PausePopup::OpenSettings);
}

// --- settings ------------------------------------------------------------------------

void SettingsPopup::OnEnable() {
    // The saved values are mute flags: anything but 0 means muted. The checkOn fields copy them,
    // so true means muted, while the m_obj markers are active when the channel is audible.
    const bool musicMuted = PrefsSave::SAVEVOLUMEMUSIC != 0;
    const bool soundMuted = PrefsSave::SAVEVOLUMESOUND != 0;
    if (m_objMusic) m_objMusic->SetActive(!musicMuted);
    if (m_objSound) m_objSound->SetActive(!soundMuted);
    checkOnMusic = musicMuted;
    checkOnSound = soundMuted;
    // The sliders are loaded before the first Update, which writes their positions back to the
    // settings. A slider left at another value would overwrite the stored one.
    if (m_sliderSensitivity) m_sliderSensitivity->SetValueWithoutNotify(PrefsSave::SAVESENDITIVITY);
    if (m_sliderBrightness)
        m_sliderBrightness->SetValueWithoutNotify(ComfortSettings::brightness());
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]) m_pages[i]->SetActive(i == 0);
    ShowComfortValues();
    // The settings open at full size without a tween. The last closing may have left the panel at
    // scale 0, or may still be shrinking it.
    if (objectMain) {
        Tweens::Kill(objectMain.Get());
        objectMain->SetLocalScale(Vec3(1));
    }
}

void SettingsPopup::Update() {
    // The comparison limits SetBrightness to real changes. The sensitivity below is written every
    // frame.
    if (m_sliderBrightness && m_sliderBrightness->value() != ComfortSettings::brightness())
        ComfortSettings::SetBrightness(m_sliderBrightness->value());
    if (!m_sliderSensitivity) return;
    PrefsSave::SAVESENDITIVITY = m_sliderSensitivity->value();
    // Maps the slider linearly to the camera's rotation value: 0 gives 0.1 * 0.9 + 1.5 = 1.59, 0.5
    // gives 2.04 and 1 gives 2.49.
    if (GameManager::ins)
        GameManager::ins->rotationCamPlayerData = (PrefsSave::SAVESENDITIVITY + 0.1f) * 0.9f + 1.5f;
}

void SettingsPopup::SettingsMusic() {
    PopupClick();
    // The flag holds the state before the press. If it is true (muted), the press shows the
    // marker, clears the flag, saves 0 and passes false, meaning not muted, to the audio manager.
    const bool unmute = checkOnMusic;
    if (m_objMusic) m_objMusic->SetActive(unmute);
    checkOnMusic = !unmute;
    PrefsSave::SAVEVOLUMEMUSIC = unmute ? 0.f : 1.f;
    if (AudioManager* a = Audio()) a->SettingsMusic(!unmute);
}

void SettingsPopup::SettingsSound() {
    PopupClick();
    // Works like SettingsMusic, with its own flag, marker and saved value, so the two channels are
    // muted independently.
    const bool unmute = checkOnSound;
    if (m_objSound) m_objSound->SetActive(unmute);
    checkOnSound = !unmute;
    PrefsSave::SAVEVOLUMESOUND = unmute ? 0.f : 1.f;
    if (AudioManager* a = Audio()) a->SettingsSound(!unmute);
}

namespace {
void ShowTerm(ui::Text* text, const char* term, const char* fallback) {
    if (!text) return;
    // The fallback keeps the label readable when the current language has no translation for the
    // term.
    text->SetText(Localization::TryGetTranslation(term).value_or(fallback));
}
} // namespace

// Reads the values back from ComfortSettings, so the labels show what is in force there and not
// what a button asked for. The setters below call it after each change.
void SettingsPopup::ShowComfortValues() {
    const bool high = ComfortSettings::quality() == GraphicsQuality::High;
    ShowTerm(m_txtQuality.Get(), high ? "Popup/QualityHigh" : "Popup/QualityLow",
             high ? "HIGH" : "LOW");
    const bool reduce = ComfortSettings::reduceFlashing();
    ShowTerm(m_txtFlashing.Get(), reduce ? "Popup/On" : "Popup/Off", reduce ? "ON" : "OFF");
    switch (ComfortSettings::subtitleSize()) {
    case SubtitleSize::Small:
        ShowTerm(m_txtSubtitles.Get(), "Popup/SubtitleSmall", "SMALL");
        break;
    case SubtitleSize::Medium:
        ShowTerm(m_txtSubtitles.Get(), "Popup/SubtitleMedium", "MEDIUM");
        break;
    case SubtitleSize::Large:
        ShowTerm(m_txtSubtitles.Get(), "Popup/SubtitleLarge", "LARGE");
        break;
    }
}

void SettingsPopup::SettingsQuality() {
    PopupClick();
    ComfortSettings::SetQuality(ComfortSettings::quality() == GraphicsQuality::High
                                    ? GraphicsQuality::Low
                                    : GraphicsQuality::High);
    ShowComfortValues();
}

void SettingsPopup::SettingsFlashing() {
    PopupClick();
    ComfortSettings::SetReduceFlashing(!ComfortSettings::reduceFlashing());
    ShowComfortValues();
}

void SettingsPopup::SettingsSubtitles() {
    PopupClick();
    // Steps through the sizes in a circle and relies on their values being 0 to 2: from 2, (2 + 1)
    // % 3 gives 0 again.
    const int next = (static_cast<int>(ComfortSettings::subtitleSize()) + 1) % 3;
    ComfortSettings::SetSubtitleSize(static_cast<SubtitleSize>(next));
    ShowComfortValues();
}

void SettingsPopup::HideSettings() {
    PopupClick();
    // Reading the flag also clears it, so a later opening from elsewhere does not lead back to the
    // pause.
    if (!std::exchange(m_backToPause, false)) {
        ClosePanel(objectMain.Get(), 0.3f, &gameObject());
        return;
    }
    Ref<GameObject> self = &gameObject();
    // Only the panel shrinks here. The popup stays active so that the pause can be shown before
    // the settings are disabled.
    ClosePanel(objectMain.Get(), 0.3f, nullptr);
    Tweens::DelayedCall(0.3f, [self] {
        // ShowPopup activates the pause before it hides the settings. OnDisable therefore finds
        // the pause shown and keeps the Settings hold, which the pause releases when its opening
        // ends. With no pause popup to take it over, the hold is released here.
        if (PopupManager::ins && PopupManager::ins->pausePopup)
            PopupManager::ins->ShowPopup(PopupUI::Pause); // the settings' hold passes to it
        else
            GameFreeze::Release(Freezer::Settings);
        // Needed when there was no pause to switch to. After ShowPopup the object is already
        // inactive.
        if (self) self->SetActive(false);
    });
}

void SettingsPopup::OnDisable() {
    // Closed some other way than back to the pause (the pause shown again takes the
    // hold over when its opening ends).
    if (!(PopupManager::ins && PopupManager::ins->shown() == PopupUI::Pause))
        GameFreeze::Release(Freezer::Settings);
}

bool SettingsPopup::Back() {
    // Esc while a key row waits is that row's: it keeps the old key.
    for (const SettingsRow* row : gameObject().GetComponentsInChildren<SettingsRow>())
        if (row->takesEscape()) return true;
    HideSettings();
    return true;
}

// A number that matches no page hides all of them.
void SettingsPopup::ShowPage(int page) {
    PopupClick();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]) m_pages[i]->SetActive(static_cast<int>(i) == page);
}

void SettingsPopup::Reflect(Reflector<SettingsPopup>& r) {
    r.Base<UIControl>();
    r.Field("m_sliderSensitivity", &SettingsPopup::m_sliderSensitivity);
    r.Field("m_objMusic", &SettingsPopup::m_objMusic);
    r.Field("m_objSound", &SettingsPopup::m_objSound);
    r.Field("checkOnMusic", &SettingsPopup::checkOnMusic);
    r.Field("checkOnSound", &SettingsPopup::checkOnSound);
    r.Field("m_txtQuality", &SettingsPopup::m_txtQuality);
    r.Field("m_sliderBrightness", &SettingsPopup::m_sliderBrightness);
    r.Field("m_pages", &SettingsPopup::m_pages);
    r.Op("ShowPage", &SettingsPopup::ShowPage);
    r.Field("m_txtFlashing", &SettingsPopup::m_txtFlashing);
    r.Field("m_txtSubtitles", &SettingsPopup::m_txtSubtitles);
    r.Op("SettingsQuality", &SettingsPopup::SettingsQuality);
    r.Op("SettingsFlashing", &SettingsPopup::SettingsFlashing);
    r.Op("SettingsSubtitles", &SettingsPopup::SettingsSubtitles);
    r.Op("SettingsMusic", &SettingsPopup::SettingsMusic);
    r.Op("SettingsSound", &SettingsPopup::SettingsSound);
    r.Op("HideSettings", &SettingsPopup::HideSettings);
}

// --- quit ----------------------------------------------------------------------------

void QuitGamePopup::QuitGame() {
    PopupClick();
    Application::Quit();
}

// Leaves by sliding the panel to local height 850 instead of shrinking it. The object stays active
// until the slide ends, so the movement can be seen. Without a panel it closes at once.
void QuitGamePopup::BackToHome() {
    PopupClick();
    Ref<GameObject> self = &gameObject();
    if (!objectMain) {
        gameObject().SetActive(false);
        return;
    }
    Tweens::Kill(objectMain.Get());
    Tweens::LocalMove(*objectMain, Vec3(0, 850, 0), 0.3f)
        .SetEase(Ease::OutExpo)
        .SetUpdate(true)
        .OnComplete([self] {
            if (self) self->SetActive(false);
        });
}

void QuitGamePopup::Reflect(Reflector<QuitGamePopup>& r) {
    r.Base<UIControl>();
    r.Op("QuitGame", &QuitGamePopup::QuitGame);
    r.Op("BackToHome", &QuitGamePopup::BackToHome);
}

// --- rate us -------------------------------------------------------------------------

void RateUsPopup::OnEnable() {
    // A rating given earlier leads straight to the thanks instead of the question.
    const bool rated = PrefsSave::SAVE_RateUs != 0;
    if (objQuestion) objQuestion->SetActive(!rated);
    if (objThanks) objThanks->SetActive(rated);
    OpenPanel(objectMain.Get(), 0.2f, [] { GameFreeze::Hold(Freezer::RateUs); });
}

void RateUsPopup::OnDisable() {
    GameFreeze::Release(Freezer::RateUs);
    // Keeps an interrupted opening from taking the RateUs hold after the popup has been disabled.
    if (objectMain) Tweens::Kill(objectMain.Get());
}

// `number` counts from 0, so 3 is the fourth star: it sends RATE_US_4_STAR and turns stars 0 to 3
// yellow.
void RateUsPopup::ClickStar(int number) {
    PopupClick();
    if (number < 0 || number > 4) {
        Log::Errorf("rate-us: there is no star ", number);
        return;
    }
    AnalyticsLog::Send(Str("RATE_US_", number + 1, "_STAR"));
    // Only the fifth star opens the store page. A failure is just logged, and the rating still
    // counts.
    if (number == 4)
        if (Status s = Application::OpenURL(storeUrl); !s)
            Log::Errorf("rate-us: the store page did not open: ", s.error());
    PrefsSave::SAVE_RateUs = 1;
    // All the stars are locked, the ones above the chosen star too, so a showing takes one rating.
    for (auto& b : btnStar)
        if (b) b->SetInteractable(false);
    for (int i = 0; i <= number; ++i) {
        // Both lists are checked separately, as either may hold fewer entries than the rating
        // needs.
        if (i < static_cast<int>(btnStar.size()) && btnStar[i])
            btnStar[i]->gameObject().SetActive(false);
        if (i < static_cast<int>(imgStarYellow.size()) && imgStarYellow[i])
            imgStarYellow[i]->SetActive(true);
    }
    // Swapping the buttons also changes Back(), which tests whether this one is active.
    if (btnMaybeLater) btnMaybeLater->SetActive(false);
    if (btnClose) btnClose->SetActive(true);
    if (objQuestion) objQuestion->SetActive(false);
    if (objThanks) objThanks->SetActive(true);
}

void RateUsPopup::BtnMaybeLater() {
    // Stored before gamePlay->RateUs() runs, so the new value is in place by then.
    PrefsSave::SAVE_Time_Rate_Us = 480;
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->RateUs();
    Hide();
}

void RateUsPopup::Hide() {
    PopupClick();
    // The freeze ends before the panel has shrunk. If the popup was still opening, ClosePanel
    // kills that tween and the hold is never taken.
    GameFreeze::Release(Freezer::RateUs);
    ClosePanel(objectMain.Get(), 0.2f, &gameObject());
}

bool RateUsPopup::Back() {
    // Back presses whichever button is on offer: "maybe later" before a rating, close after it.
    if (btnMaybeLater && btnMaybeLater->activeSelf())
        BtnMaybeLater();
    else
        BtnClose();
    return true;
}

void RateUsPopup::Reflect(Reflector<RateUsPopup>& r) {
    r.Base<UIControl>();
    r.Field("btnStar", &RateUsPopup::btnStar);
    r.Field("imgStarYellow", &RateUsPopup::imgStarYellow);
    r.Field("btnMaybeLater", &RateUsPopup::btnMaybeLater);
    r.Field("btnClose", &RateUsPopup::btnClose);
    r.Field("objQuestion", &RateUsPopup::objQuestion);
    r.Field("objThanks", &RateUsPopup::objThanks);
    r.Op("ClickStar", &RateUsPopup::ClickStar);
    r.Op("BtnMaybeLater", &RateUsPopup::BtnMaybeLater);
    r.Op("BtnClose", &RateUsPopup::BtnClose);
    r.Op("Hide", &RateUsPopup::Hide);
}

// --- item rewards --------------------------------------------------------------------

void PopupRewards::Reflect(Reflector<PopupRewards>& r) {
    r.Field("namePopup", &PopupRewards::namePopup);
    r.Field("popup", &PopupRewards::popup);
    r.Field("amimPop", &PopupRewards::amimPop);
    r.Field("checkShowed", &PopupRewards::checkShowed);
}

// Only stores the choice, so it works while the popup is inactive. ShowPopupNumber uses both
// values later.
void ItemRewardsPopup::NamePrepareShow(const std::string& name, bool _stageShowWait) {
    namePop = name;
    m_showWait = _stageShowWait;
}

// Returns the first record with the prepared name, or null. ShowPopupNumber skips records already
// marked as shown, while the closing methods pass false and find a marked one too. The pointer
// refers to the list's own element, so it must not outlive a change of the list.
PopupRewards* ItemRewardsPopup::FirstRecord(bool unshownOnly) {
    for (auto& r : m_arrPopupRewards)
        if (r.namePopup == namePop && !(unshownOnly && r.checkShowed)) return &r;
    return nullptr;
}

void ItemRewardsPopup::ShowPopupNumber() {
    PopupRewards* record = FirstRecord(true);
    // An unknown or used-up offer closes the popup and drops its freeze, so the player is not left
    // in a frozen game with no panel to press.
    if (!record) {
        Log::Infof("reward popup: no offer for '", namePop, "'; closing");
        GameFreeze::Release(Freezer::Offer);
        ActivePop(false);
        gameObject().SetActive(false);
        return;
    }
    ShowOfferLine();
    if (record->amimPop) record->amimPop->SetEnabled(true);
    if (record->popup) {
        record->popup->SetActive(true);
        Transform& t = record->popup->transform();
        Tweens::Kill(&t);
        // CloseRecord leaves the panel at scale 0, so it grows from there to 1.1 in 0.15 s, after
        // a 1 s delay if the offer was prepared with waiting.
        Tweens::Scale(t, 1.1f, 0.15f).SetDelay(m_showWait ? 1.f : 0.f).SetUpdate(true);
    }
    const int shown = PrefsSave::FB_SHOW_POPUP;
    // Numbers the first 20 showings across sessions: a stored 19 sends SHOW_POPUP_20 and saves 20,
    // after which only the event with the offer's name is sent.
    if (shown < 20) {
        AnalyticsLog::Send(Str("SHOW_POPUP_", shown + 1));
        PrefsSave::FB_SHOW_POPUP = shown + 1;
    }
    AnalyticsLog::Send("SHOW_POPUP_" + namePop);
}

void ItemRewardsPopup::ShowOfferLine() {
    ui::Text* line = m_txtOfferLine.Get();
    if (!line) return;
    const std::string term = "MapPopup/" + namePop;
    if (Localize* localize = line->gameObject().GetComponent<Localize>()) {
        // The component gets the new term and writes the text itself. Setting the text directly
        // would leave it with the previous offer's term.
        localize->term = term;
        localize->OnLocalize();
        return;
    }
    line->SetText(Localization::TryGetTranslation(term).value_or(""));
}

void ItemRewardsPopup::RewardsItem() {
    PopupClick();
    ManagerAds* ads = ManagerAds::ins.Get();
    // With no ad manager, or with ads switched off, the reward is given without an ad.
    if (!ads || ads->checkNotShowAds) {
        HidePopupRewards();
        return;
    }
    Ref<ItemRewardsPopup> self = this;
    ads->ShowRewarded([self](bool granted) {
        // An ad that grants nothing leaves the offer open. The popup may be gone by the time the
        // ad reports back, hence the Ref.
        if (granted && self) self->HidePopupRewards();
    });
}

void ItemRewardsPopup::Continue() {
    PopupClick();
    // The offer is closed without a reward and its freeze released before the interstitial is
    // requested.
    HidePopupInter();
    if (ManagerAds::ins) ManagerAds::ins->ShowInterstitial();
}

void ItemRewardsPopup::OnDisable() {
    ActivePop(false);
    GameFreeze::Release(Freezer::Offer);
}

bool ItemRewardsPopup::Back() {
    // Going back counts as declining the offer, interstitial included.
    Continue();
    return true;
}

// Clears the shown marks, which makes every record available to ShowPopupNumber again.
void ItemRewardsPopup::CheckShowPop() {
    for (auto& r : m_arrPopupRewards)
        r.checkShowed = false;
}

// Sets all the panels alike, so ShowPopupNumber activates its single panel itself and this serves
// to hide them.
void ItemRewardsPopup::ActivePop(bool _stage) {
    for (auto& r : m_arrPopupRewards)
        if (r.popup) r.popup->SetActive(_stage);
}

void ItemRewardsPopup::HidePopupRewards() {
    GameFreeze::Release(Freezer::Offer);
    if (ManagerAds::ins) ManagerAds::ins->CheckShowAdsAuto();
    if (PopupRewards* record = FirstRecord(false)) CloseRecord(*record, true);
}

void ItemRewardsPopup::HidePopupInter() {
    GameFreeze::Release(Freezer::Offer);
    if (PopupRewards* record = FirstRecord(false)) CloseRecord(*record, false);
}

void ItemRewardsPopup::CloseRecord(PopupRewards& record, bool granted) {
    if (record.amimPop) record.amimPop->SetEnabled(false);
    Ref<ItemRewardsPopup> self = this;
    // Panel and name are copied because the callback can run after this call, when the record
    // reference may no longer be valid.
    Ref<GameObject> panel = record.popup;
    const std::string key = record.namePopup;
    auto done = [self, panel, key, granted] {
        if (panel) panel->transform().SetLocalScale(Vec3(0));
        ItemRewardsPopup* p = self.Get();
        if (!p) return;
        // The popup is hidden before the reward is granted, so Grant acts with the offer already
        // closed.
        p->ActivePop(false);
        p->gameObject().SetActive(false);
        if (!granted) return;
        AnalyticsLog::Send("CLICK_POPUP_REWARDS_" + p->namePop);
        p->Grant(key);
    };
    // Without a panel there is no tween to wait for, so the closing steps run immediately.
    if (!panel) return done();
    Tweens::Kill(&panel->transform());
    // A duration of 0 makes the panel vanish without a visible shrink. The tween still matters, as
    // its completion runs the closing steps.
    Tweens::Scale(panel->transform(), 0, 0).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
}

void ItemRewardsPopup::Grant(const std::string& key) {
    if (key == "MAP1_THE_DARK_NSPEED") {
        // MapController::ins is used only when there is no game controller. A controller without a
        // map leads to the log line.
        MapController* map = GameController::ins ? GameController::ins->mapController.Get()
                                                 : MapController::ins.Get();
        if (map && map->boxChangePopupDontFall)
            map->boxChangePopupDontFall->OnChangedPopDontFall();
        else
            Log::Info("reward popup: the map has no dark room light volume; the darkness' reward "
                      "is skipped");
    } else if (key == "MAP1_CONTAINERS_NSPEED") {
        GameController* flow = GameController::ins.Get();
        if (flow && flow->mapController) {
            // Exchanges one offer for the other: the NSPEED one is switched off and the SPEED one
            // on.
            flow->mapController->SetShowPop("MAP1_CONTAINERS_NSPEED", false);
            flow->mapController->SetShowPop("MAP1_CONTAINERS_SPEED", true);
        }
        // Does not depend on the map: the gravity changes even when no map controller is set.
        if (flow && flow->playerMovement) flow->playerMovement->m_gravity = -25;
    } else if (key == "MAP1_CANDIES_NSPEED") {
        MapController* map =
            GameController::ins ? GameController::ins->mapController.Get() : nullptr;
        if (map && map->candy)
            map->candy->RewardsAll();
        else
            Log::Info("reward popup: the map has no candy machine; the candies' reward is skipped");
    } else if (UIManager::ins && UIManager::ins->gamePlay) {
        // Every other offer name ends here and gives the speed reward, so a new offer with a
        // different reward needs its own branch above.
        UIManager::ins->gamePlay->RewardsSpeedPop();
    }
}

void ItemRewardsPopup::Reflect(Reflector<ItemRewardsPopup>& r) {
    r.Base<UIControl>();
    r.Field("m_arrPopupRewards", &ItemRewardsPopup::m_arrPopupRewards);
    r.Field("namePop", &ItemRewardsPopup::namePop);
    r.Field("m_showWait", &ItemRewardsPopup::m_showWait);
    r.Field("m_txtOfferLine", &ItemRewardsPopup::m_txtOfferLine);
    r.Op("RewardsItem", &ItemRewardsPopup::RewardsItem);
    r.Op("ShowRewardsItem", &ItemRewardsPopup::ShowRewardsItem);
    r.Op("Continue", &ItemRewardsPopup::Continue);
    r.Op("CheckShowPop", &ItemRewardsPopup::CheckShowPop);
    r.Op("ActivePop", &ItemRewardsPopup::ActivePop);
    r.Op("ShowPopupNumber", &ItemRewardsPopup::ShowPopupNumber);
}

} // namespace game
