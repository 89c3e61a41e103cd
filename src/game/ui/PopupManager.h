#pragma once
// The popup switcher: at most one of its five popups is shown at a time.
#include <array>

#include "game/ui/UIControl.h"

namespace game {

class PopupManager : public engine::Behaviour {
public:
    static inline engine::Ref<PopupManager> ins;

    engine::Ref<UIControl> pausePopup;
    engine::Ref<UIControl> itemRewardsPopup;
    engine::Ref<UIControl> settingsPopup;
    engine::Ref<UIControl> languagesPopup;
    engine::Ref<UIControl> rateUsPopup;

    // Also hands the map controller the item-rewards popup's NamePrepareShow, the way its
    // chosen offer reaches the popup (which sleeps inactive until it is shown).
    void Awake() override;
    void OnDestroy() override;
    // Show(menu == entry) on pause, item rewards, settings, languages and rate-us; None
    // and QuitGame hide all five.
    void ShowPopup(PopupUI menu);
    // The entry of the popup shown now, or None.
    PopupUI shown() const;

    // Each popup slot that is set must hold a popup naming that slot's entry.
    engine::Status Validate() const override;

    static void Reflect(engine::Reflector<PopupManager>& r);

private:
    // The five managed popups in switching order.
    std::array<UIControl*, 5> Popups() const;
};

} // namespace game
