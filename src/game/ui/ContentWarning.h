#pragma once
// The short content warning of the first start: shown over whatever the game opens with,
// once per data folder, after the brightness screen (BrightnessScreen.h) when that shows,
// until kSeconds of real time pass or the player presses a key, clicks, touches or pushes
// a pad button. It covers the screen and catches pointers, so the click or touch that
// dismisses it presses nothing beneath. It counts as seen when it is dismissed: a game
// closed while it shows shows it again.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class ContentWarning : public engine::Behaviour, public engine::ui::IPointerDownHandler {
public:
    static constexpr float kSeconds = 8;
    float m_shownFor = 0; // real seconds

    // Whether a warning shows now, and the frame one last closed (the key that closed
    // it is not the menus' too).
    static bool showing() { return s_shown > 0; }
    static inline uint64_t closedFrame = ~uint64_t{0};

    void OnEnable() override { ++s_shown; }
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void Dismiss();
    static void Reflect(engine::Reflector<ContentWarning>& r);

private:
    static inline int s_shown = 0;
};

} // namespace game
