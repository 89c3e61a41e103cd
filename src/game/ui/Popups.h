#pragma once
// The popups of the popup switcher and the quit popup, each naming its own entry (a popup
// left at None is a scene error). The language popup is the localisation's.
//
// Freezing: the pause and rate-us popups freeze the game (time scale 0, sounds paused)
// only once their opening animation has finished, and their close unfreezes at once. A
// close that comes before the opening has finished ends that opening first, so a late
// opening never freezes a game the player has just resumed. The item-rewards popup opens
// on a game the HUD's notification froze and unfreezes on either of its buttons, or at
// once when it has no offer to show.
//
// Animations run in unscaled time, since the game is frozen while the popups are up.
#include <string>
#include <vector>

#include "game/ui/UIControl.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class PausePopup : public UIControl {
public:
    // The HUD pause button's look: element 0 while paused, element 1 normally.
    std::vector<std::string> imgButtonPause;
    engine::Ref<engine::ui::Button> _btnPause;
    engine::Ref<engine::ui::Image> imgPause;

    // The pause button off and in its paused look; the panel scales in, then freezes.
    void OnEnable() override;
    // Panel at scale 0, the pause button back on in its normal look.
    void OnDisable() override;
    // Resume: time and sounds run again at once, the panel scales out, the popup goes.
    void Hide();
    // Home: time runs again, the popup goes, click, an interstitial (no callback), the
    // effects and speech stop (not the in-game music: the home screen stops that), the
    // home screen.
    void BackToHome();
    // The settings over the paused game; closing them comes back here, still paused.
    void OpenSettings();
    bool Back() override {
        Hide();
        return true;
    }
    engine::Status Validate() const override { return RequirePopup(PopupUI::Pause); }
    static void Reflect(engine::Reflector<PausePopup>& r);
};

class SettingsPopup : public UIControl {
public:
    engine::Ref<engine::ui::Slider> m_sliderSensitivity; // the look sensitivity, 0 to 1
    engine::Ref<engine::GameObject> m_objMusic;          // shown while the music is audible
    engine::Ref<engine::GameObject> m_objSound;          // shown while the effects are audible
    bool checkOnMusic = false;                           // the music is muted
    bool checkOnSound = false;                           // the effects are muted
    // The display and comfort rows: each button steps its stored choice, and its value
    // text shows the choice in the interface language.
    engine::Ref<engine::ui::Text> m_txtQuality;
    engine::Ref<engine::ui::Text> m_txtFlashing;
    engine::Ref<engine::ui::Text> m_txtSubtitles;
    // The brightness (the world's gamma), the first start's slider again; stored as it
    // moves and shown live behind the popup.
    engine::Ref<engine::ui::Slider> m_sliderBrightness;
    // The pages of rows (SettingsRow.h), one shown at a time by the tabs; the first when
    // the popup opens.
    std::vector<engine::Ref<engine::GameObject>> m_pages;
    // Opened from the pause popup: closing goes back to it.
    bool m_backToPause = false;
    void ShowPage(int page);

    // The switches and the slider from the stored values; the panel at full size (a
    // previous HideSettings left it at 0, and a popup shown again must be seen).
    void OnEnable() override;
    // Stores the slider and hands the look speed to the progress manager.
    void Update() override;
    void SettingsMusic();
    void SettingsSound();
    // Low and high in turn.
    void SettingsQuality();
    void SettingsFlashing();
    // Small, medium, large, then small again.
    void SettingsSubtitles();
    void HideSettings();
    void OnDisable() override;
    // Closes the settings as their close button does: back to the pause when opened from
    // it, to what was under them otherwise.
    bool Back() override;
    engine::Status Validate() const override { return RequirePopup(PopupUI::Settings); }
    static void Reflect(engine::Reflector<SettingsPopup>& r);

private:
    void ShowComfortValues();
};

class QuitGamePopup : public UIControl {
public:
    // The quit popup while it shows (it is not one of the popup switcher's).
    static inline engine::Ref<QuitGamePopup> shownNow;
    void OnEnable() override { shownNow = this; }
    void OnDisable() override {
        if (shownNow.Get() == this) shownNow = {};
    }
    void QuitGame();
    // The panel slides up out of view, then the popup goes.
    void BackToHome();
    bool Back() override {
        BackToHome();
        return true;
    }
    engine::Status Validate() const override { return RequirePopup(PopupUI::QuitGame); }
    static void Reflect(engine::Reflector<QuitGamePopup>& r);
};

class RateUsPopup : public UIControl {
public:
    std::vector<engine::Ref<engine::ui::Button>> btnStar;       // the five grey stars in order
    std::vector<engine::Ref<engine::GameObject>> imgStarYellow; // the five lit stars in order
    engine::Ref<engine::GameObject> btnMaybeLater;
    engine::Ref<engine::GameObject> btnClose;
    // The question before a rating, the thanks after it.
    engine::Ref<engine::GameObject> objQuestion;
    engine::Ref<engine::GameObject> objThanks;

    void OnEnable() override;
    void OnDisable() override;
    // Star `number` (0 to 4) pressed: the rating is stored (no more prompts), five stars
    // open the store page, the stars light up to the one pressed.
    void ClickStar(int number);
    // Another prompt in 480 s of play.
    void BtnMaybeLater();
    void BtnClose() { Hide(); }
    void Hide();
    // "Later" while it shows, else the close button.
    bool Back() override;
    engine::Status Validate() const override { return RequirePopup(PopupUI::RateUs); }
    static void Reflect(engine::Reflector<RateUsPopup>& r);

    // The app's page in the store.
    static inline std::string storeUrl =
        "https://play.google.com/store/apps/details?id=com.lowlight.game";
};

// One reward offer of the item-rewards popup.
struct PopupRewards {
    std::string namePopup; // the map popup key
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::Animator> amimPop;
    bool checkShowed = false; // skipped when true
    static void Reflect(engine::Reflector<PopupRewards>& r);
};

class ItemRewardsPopup : public UIControl {
public:
    std::vector<PopupRewards> m_arrPopupRewards;
    std::string namePop; // the key of the offer to show
    bool m_showWait = false;
    // Each offer's own line over its panel: the text of the map popup key "MapPopup/<key>"
    // (the panels themselves say what watching gives, and four kinds serve every key).
    engine::Ref<engine::ui::Text> m_txtOfferLine;

    void OnEnable() override { ShowPopupNumber(); }
    // Hidden by any means, the popup lets go of the offer's freeze.
    void OnDisable() override;

    void NamePrepareShow(const std::string& name, bool _stageShowWait);
    const std::string& GetNamePopup() const { return namePop; }
    // The watch button.
    void RewardsItem();
    void ShowRewardsItem() { HidePopupRewards(); }
    // The decline button: no reward, an interstitial.
    void Continue();
    // The decline button, while an offer shows.
    bool Back() override;
    void CheckShowPop();
    void ActivePop(bool _stage);
    // Shows the offer for namePop. With no offer for that key the popup closes at once
    // and the game runs again: nothing else would unfreeze it.
    void ShowPopupNumber();
    // The reward was granted: the popup goes and the reward of namePop is given.
    void HidePopupRewards();
    void HidePopupInter();

    engine::Status Validate() const override { return RequirePopup(PopupUI::ItemRewards); }
    static void Reflect(engine::Reflector<ItemRewardsPopup>& r);

private:
    PopupRewards* FirstRecord(bool unshownOnly);
    void ShowOfferLine();
    void CloseRecord(PopupRewards& record, bool granted);
    void Grant(const std::string& key);
};

} // namespace game
