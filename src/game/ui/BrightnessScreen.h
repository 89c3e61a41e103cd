#pragma once
// The brightness screen of a first start, as dark games show it: a symbol drawn in a
// shade that should be barely visible, a slider, and the result live (the symbol, and
// the world behind it, take the slider's gamma as it moves). Continue stores the choice
// and closes it; the content warning comes after it. The settings popup has the same
// slider (ComfortSettings::SetBrightness).
#include <cstdint>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace game {

class BrightnessScreen : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Slider> m_slider;
    engine::Ref<engine::ui::Image> m_symbol;
    // The symbol's shade before the gamma: just above black.
    float m_symbolShade = 0.035f;

    // Whether a brightness screen shows now, and the frame one last closed (the key
    // that closed it is not the menus' too).
    static bool showing();
    static inline uint64_t closedFrame = ~uint64_t{0};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The continue button (and Enter, Space or the pad's A).
    void Continue();
    static void Reflect(engine::Reflector<BrightnessScreen>& r);

private:
    void Show(float value);
};

} // namespace game
