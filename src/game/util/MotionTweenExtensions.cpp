/*
 * Starts timed moves, turns and scalings of a transform through the tween library. The
 * single-property methods create one tween and pass it through Finish, which sets the ease and the
 * completion action. The two combined methods start three tweens of equal duration and pass just
 * the scale tween through Finish, so that one stands for the whole group.
 */
#include "game/util/MotionTweenExtensions.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {
using namespace engine;

namespace {
// Empty actions are tested here so no tween carries a callback that does nothing.
Tween Finish(Tween tween, Ease ease, std::function<void()> callback) {
    // The ease is set after the tween is created but before the caller gets it back.
    tween.SetEase(ease);
    if (callback) tween.OnComplete(std::move(callback));
    return tween;
}
} // namespace

Tween MotionTweenExtensions::MoveTransform(Transform& _trans, const Vec3& _pos, Ease _easing,
                                           float _timeMove, std::function<void()> callback) {
    return Finish(Tweens::Move(_trans, _pos, _timeMove), _easing, std::move(callback));
}

Tween MotionTweenExtensions::LocalMoveTransform(Transform& _trans, const Vec3& _localPos,
                                                Ease _easing, float _timeMove,
                                                std::function<void()> callback) {
    return Finish(Tweens::LocalMove(_trans, _localPos, _timeMove), _easing, std::move(callback));
}

Tween MotionTweenExtensions::RotationTransform(Transform& _trans, const Vec3& _rot, Ease _easing,
                                               float _timeRot, std::function<void()> callback) {
    // Shortest makes a turn from 350 to 10 degrees cover 20 degrees through zero instead of 340
    // the other way.
    return Finish(Tweens::Rotate(_trans, _rot, _timeRot, RotateMode::Shortest), _easing,
                  std::move(callback));
}

Tween MotionTweenExtensions::LocalRotationTransform(Transform& _trans, const Vec3& _localRot,
                                                    Ease _easing, float _timeRot,
                                                    std::function<void()> callback) {
    return Finish(Tweens::LocalRotate(_trans, _localRot, _timeRot, RotateMode::Shortest), _easing,
                  std::move(callback));
}

Tween MotionTweenExtensions::SetValueTweenTrans(Transform& _trans, const Vec3& _pos,
                                                const Vec3& _rot, const Vec3& _scale, float _time,
                                                std::function<void()> _completed) {
    // The move and rotation handles are not kept, so the returned tween gives the caller no hold
    // on these two.
    Tweens::Move(_trans, _pos, _time);
    Tweens::Rotate(_trans, _rot, _time, RotateMode::Shortest);
    // The action is attached to one of the three tweens, so it runs once for the group. The
    // default ease is passed because Finish needs one, and it keeps the scale in step with the
    // other two.
    return Finish(Tweens::Scale(_trans, _scale, _time), kDefaultEase, std::move(_completed));
}

Tween MotionTweenExtensions::SetLocaValueTweenTrans(Transform& _trans, const Vec3& _localPos,
                                                    const Vec3& _localRot, const Vec3& _localScale,
                                                    float _time, std::function<void()> _completed) {
    Tweens::LocalMove(_trans, _localPos, _time);
    Tweens::LocalRotate(_trans, _localRot, _time, RotateMode::Shortest);
    // Scale uses the same call as the world version, since there too the scale is local; just
    // position and rotation differ between the two methods.
    return Finish(Tweens::Scale(_trans, _localScale, _time), kDefaultEase, std::move(_completed));
}

} // namespace game
