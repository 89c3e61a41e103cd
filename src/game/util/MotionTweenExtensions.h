#pragma once
// Timed moves of a transform on the tweening library. Each starts its tween(s) and
// returns at once; the completion action (which may be empty) runs on the main thread
// when the tween ends by itself, never when it is killed first. Scaled time, as every
// tween unless told otherwise. A duration of 0 completes at the next tween update.
// Rotations are given in Euler degrees and turn along the shortest arc.
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace game {

class MotionTweenExtensions {
public:
    static engine::Tween MoveTransform(engine::Transform& _trans, const engine::Vec3& _pos,
                                       engine::Ease _easing, float _timeMove,
                                       std::function<void()> callback = nullptr);
    static engine::Tween LocalMoveTransform(engine::Transform& _trans,
                                            const engine::Vec3& _localPos, engine::Ease _easing,
                                            float _timeMove,
                                            std::function<void()> callback = nullptr);
    static engine::Tween RotationTransform(engine::Transform& _trans, const engine::Vec3& _rot,
                                           engine::Ease _easing, float _timeRot,
                                           std::function<void()> callback = nullptr);
    static engine::Tween LocalRotationTransform(engine::Transform& _trans,
                                                const engine::Vec3& _localRot, engine::Ease _easing,
                                                float _timeRot,
                                                std::function<void()> callback = nullptr);
    // Position, rotation and local scale together over `_time` with the library's default
    // ease; `_completed` runs when the scale tween completes. Returns the scale tween.
    static engine::Tween SetValueTweenTrans(engine::Transform& _trans, const engine::Vec3& _pos,
                                            const engine::Vec3& _rot, const engine::Vec3& _scale,
                                            float _time,
                                            std::function<void()> _completed = nullptr);
    static engine::Tween SetLocaValueTweenTrans(engine::Transform& _trans,
                                                const engine::Vec3& _localPos,
                                                const engine::Vec3& _localRot,
                                                const engine::Vec3& _localScale, float _time,
                                                std::function<void()> _completed = nullptr);
};

} // namespace game
