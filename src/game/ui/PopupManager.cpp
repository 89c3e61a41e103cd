/*
 * Shows one of five popup slots by comparing each popup's own menuPopup with the requested entry.
 * No current popup is stored: shown() reads it from the active objects. Awake also installs a
 * static callback on the map controller, which OnDestroy removes again.
 */
#include "game/ui/PopupManager.h"

#include "engine/core/Log.h"
#include "game/level/MapController.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/Popups.h"

namespace game {

void PopupManager::Awake() {
    ins = this;
    ComfortSettings::ApplyStored();
    engine::Ref<PopupManager> self = this;
    MapController::namePrepareShow = [self](const std::string& name, bool wait) {
        // The popup is looked up when an offer arrives, so a destroyed manager or an empty slot
        // ends in the log line.
        auto* popup =
            self ? dynamic_cast<ItemRewardsPopup*>(self->itemRewardsPopup.Get()) : nullptr;
        if (popup)
            popup->NamePrepareShow(name, wait);
        else
            engine::Log::Infof("popups: offer ", name,
                               " chosen with no item-rewards popup to take it");
    };
}

void PopupManager::OnDestroy() {
    // A manager that has been replaced must not remove its successor's callback.
    if (ins.Get() == this) MapController::namePrepareShow = nullptr;
}

std::array<UIControl*, 5> PopupManager::Popups() const {
    return {pausePopup.Get(), itemRewardsPopup.Get(), settingsPopup.Get(), languagesPopup.Get(),
            rateUsPopup.Get()};
}

void PopupManager::ShowPopup(PopupUI menu) {
    // Slots are switched in array order, so the pause is shown before the settings are hidden.
    // SettingsPopup::OnDisable relies on this when it asks shown().
    for (UIControl* p : Popups())
        if (p) p->Show(menu != PopupUI::None && menu == p->menuPopup);
}

engine::Status PopupManager::Validate() const {
    // Both arrays must keep the order of Popups(), as the loop pairs them by index.
    const std::array<PopupUI, 5> entries{PopupUI::Pause, PopupUI::ItemRewards, PopupUI::Settings,
                                         PopupUI::Languages, PopupUI::RateUs};
    const std::array<const char*, 5> fields{"pausePopup", "itemRewardsPopup", "settingsPopup",
                                            "languagesPopup", "rateUsPopup"};
    const std::array<UIControl*, 5> popups = Popups();
    for (size_t i = 0; i < popups.size(); ++i)
        if (popups[i] && popups[i]->menuPopup != entries[i])
            return engine::Status::Error(
                engine::Str(fields[i], ": the popup ", popups[i]->gameObject().path(),
                            " names the entry ", engine::EnumName(popups[i]->menuPopup),
                            ", expected ", engine::EnumName(entries[i])));
    return {};
}

PopupUI PopupManager::shown() const {
    for (const UIControl* p : Popups())
        if (p && p->gameObject().activeInHierarchy()) return p->menuPopup;
    return PopupUI::None;
}

void PopupManager::Reflect(engine::Reflector<PopupManager>& r) {
    r.Field("pausePopup", &PopupManager::pausePopup);
    r.Field("itemRewardsPopup", &PopupManager::itemRewardsPopup);
    r.Field("settingsPopup", &PopupManager::settingsPopup);
    r.Field("languagesPopup", &PopupManager::languagesPopup);
    r.Field("rateUsPopup", &PopupManager::rateUsPopup);
    r.Op("ShowPopup", &PopupManager::ShowPopup);
}

} // namespace game
