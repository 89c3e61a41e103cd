#include "game/ui/LoadSceneUI.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/persistence/PrefsSave.h"

namespace game {
using namespace engine;
using namespace engine::ui;

void LoadSceneUI::OnShow(Coroutine c, std::function<void()> onDark,
                         std::function<void()> complete) {
    Show(true);
    StartCoroutine(IeWait(c, std::move(onDark), std::move(complete)));
}

Tween LoadSceneUI::FadeTo(float alpha, float duration) {
    Ref<CanvasGroup> group = imgDark;
    return Tweens::To<float>([group] { return group ? group->alpha() : 0.0f; },
                             [group](float a) {
                                 if (group) group->SetAlpha(a);
                             },
                             alpha, duration)
        .SetTarget(imgDark.Get());
}

Routine LoadSceneUI::IeWait(Coroutine c, std::function<void()> onDark,
                            std::function<void()> complete) {
    if (m_imgColor)
        m_imgColor->SetColor(PrefsSave::SAVE_LEVEL_GAME == 3 ? Color(1, 1, 1, 1)
                                                             : Color(0, 0, 0, 1));
    // A fade left over from an earlier transition would fight this one.
    Tweens::Kill(imgDark.Get());
    if (imgDark) imgDark->SetAlpha(1);
    // Already opaque: this tween only measures the 0.3 s the cover stays at least.
    Tween hold = FadeTo(1, 0.3f);
    co_await c;
    co_await WaitForCompletion(hold);
    if (onDark) onDark();
    // An onDark that switched to another screen has deactivated the panel, which ends
    // this routine at its next wait: no fade-out may start before that.
    if (!gameObject().activeInHierarchy()) co_return;
    co_await WaitForCompletion(FadeTo(0, 0.5f));
    if (complete) complete();
    Show(false);
}

void LoadSceneUI::Reflect(Reflector<LoadSceneUI>& r) {
    r.Base<UIControl>();
    r.Field("imgDark", &LoadSceneUI::imgDark);
    r.Field("m_imgColor", &LoadSceneUI::m_imgColor);
}

} // namespace game
