#include "game/player/CameraShake.h"

#include "engine/render/QualitySettings.h"
#include "engine/tween/Tweens.h"

namespace game {
using namespace engine;

void CameraShake::ShakeCamera(bool _shakePos, float _timeShake, float _vibration,
                              std::function<void()> _completed) {
    Transform* pivot = shake.Get();
    if (!pivot) return;
    // Rewound tweens stay alive, paused; ending them keeps repeated shakes from piling up.
    Tweens::Rewind(pivot);
    Tweens::Kill(pivot);
    // Reduced flashing keeps the shake's timing (its completion still comes) but
    // damps its strength.
    _vibration *= QualitySettings::FlashScale();
    constexpr int kVibrato = 10;
    constexpr float kRandomness = 90;
    Tween t = _shakePos
                  ? Tweens::ShakePosition(*pivot, _timeShake, _vibration, kVibrato, kRandomness,
                                          /*snapping=*/false, /*fadeOut=*/true)
                  : Tweens::ShakeRotation(*pivot, _timeShake, _vibration, kVibrato, kRandomness,
                                          /*fadeOut=*/true);
    t.SetEase(Ease::Linear);
    if (_completed) t.OnComplete(std::move(_completed));
}

void CameraShake::OnDisable() {
    // During a deactivation the object already reads inactive in the hierarchy.
    if (gameObject().activeInHierarchy()) gameObject().SetActive(false);
}

void CameraShake::Reflect(Reflector<CameraShake>& r) {
    r.Field("shake", &CameraShake::shake);
}

} // namespace game
