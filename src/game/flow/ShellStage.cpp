/*
 * Connects the stage interface to the game's own singletons, so that code written against
 * stage::Stage reaches the controller, HUD, speech, sound, ads and popups without including them.
 * The object holds no state: it looks each singleton up at every call, so what it returns follows
 * the current instance and may be null.
 */
#include "game/flow/ShellStage.h"

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

class ShellStage final : public stage::Stage {
public:
    stage::Flow* TheFlow() const override { return GameController::ins.Get(); }
    stage::Hud* TheHud() const override {
        return UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
    }
    stage::Speech* TheSpeech() const override { return GamePlaySpeech::Of(); }
    stage::Sounds* TheSound() const override { return AudioManager::ins.Get(); }
    stage::Ads* TheAds() const override { return ManagerAds::ins.Get(); }

    bool ShowLoseScreen() override {
        if (!UIManager::ins || !UIManager::ins->loseUI) return false;
        UIManager::ins->loseUI->ShowUI();
        return true;
    }
    // Only fills in the key and the wait flag; showing the popup is left to others. The cast gives
    // null for a missing popup or one of another type, and nothing is changed then.
    bool PrepareRewardPopup(const std::string& key) override {
        auto* popup =
            PopupManager::ins
                ? dynamic_cast<ItemRewardsPopup*>(PopupManager::ins->itemRewardsPopup.Get())
                : nullptr;
        if (!popup) return false;
        popup->namePop = key;
        popup->m_showWait = true;
        return true;
    }
    void LogEvent(const std::string& name) override {
        if (AnalyticsLog::ins) AnalyticsLog::ins->LogEvent(name);
    }
    void SendEvent(const std::string& name) override { AnalyticsLog::Send(name); }
};

} // namespace

// The static object outlives this call, so the installed pointer stays valid; calling again
// installs the same object.
void InstallShellStage() {
    static ShellStage stage;
    stage::Install(&stage);
}

} // namespace game
