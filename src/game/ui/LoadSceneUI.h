#pragma once
// The transition panel: a full-screen cover (black, or white at level index 3) behind
// which scene loads run.
#include <functional>

#include "engine/tween/Tween.h"
#include "game/ui/UIControl.h"

namespace engine::ui {
class CanvasGroup;
class Image;
} // namespace engine::ui

namespace game {

class LoadSceneUI : public UIControl {
public:
    engine::Ref<engine::ui::CanvasGroup> imgDark; // its alpha fades the whole panel
    engine::Ref<engine::ui::Image> m_imgColor;    // the cover's colour

    // Shows the panel and runs IeWait on it for the already running routine `c`.
    void OnShow(engine::Coroutine c, std::function<void()> onDark, std::function<void()> complete);
    // Opaque at once; waits for `c` and for 0.3 s from the start; onDark; fades out over
    // 0.5 s; complete; hides the panel. The routine runs on the panel's own object, so
    // an onDark that switches to another screen deactivates the panel and ends it there,
    // without the fade-out.
    engine::Routine IeWait(engine::Coroutine c, std::function<void()> onDark,
                           std::function<void()> complete);

    static void Reflect(engine::Reflector<LoadSceneUI>& r);

private:
    engine::Tween FadeTo(float alpha, float duration);
};

} // namespace game
