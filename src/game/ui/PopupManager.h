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

    void Awake() override { ins = this; }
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
