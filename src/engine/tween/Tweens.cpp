/*
 * Turns façade calls into filled-in tween slots, or forwards them to the current world's
 * TweenSystem. A creating call allocates a slot through Make, writes the fields its kind needs,
 * and returns the slot's index and generation as the handle. No start value is read here: `to`
 * just holds the caller's end, offset or strength until the tween starts. The slots live in one
 * pool shared by all worlds, while the system that runs them is chosen per call.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

using detail::TweenKind;
using detail::TweenPool;
using detail::TweenSlot;

namespace {

// Looked up again on each call, so creating, killing and counting act on the world current at that
// moment, whichever world the target belongs to.
TweenSystem& Active() {
    return World::Current().GetSystem<TweenSystem>();
}

// At() checks no generation, which is fine for an index Create has just returned. The reference
// stays valid when the pool grows because its blocks never move.
TweenSlot& Make(TweenKind kind, float duration, const Object* target, uint32_t& index) {
    index = Active().Create(kind, duration);
    TweenSlot& s = TweenPool::Instance().At(index);
    // With a null target hasTarget stays false, so the slot itself records whether a target was
    // ever given.
    if (target) {
        s.target = Ref<Object>(const_cast<Object*>(target));
        s.hasTarget = true;
    }
    return s;
}

// Bit 0 of `axes` is x, bit 1 is y and bit 2 is z; the default moves all three.
Tween MakeVector(TweenKind kind, Transform& t, const Vec3& to, float duration,
                 uint8_t axes = 0b111) {
    uint32_t index;
    TweenSlot& s = Make(kind, duration, &t, index);
    s.to = Vec4(to, 0);
    s.axes = axes;
    return Tween(index, s.generation);
}

// `to` carries either Euler degrees in xyz or a quaternion in xyzw; quaternionInput is what tells
// the two apart later.
Tween MakeRotation(TweenKind kind, Transform& t, const Vec4& to, float duration, RotateMode mode,
                   bool quaternion) {
    uint32_t index;
    TweenSlot& s = Make(kind, duration, &t, index);
    s.to = to;
    s.rotateMode = mode;
    s.quaternionInput = quaternion;
    return Tween(index, s.generation);
}

Tween MakeJump(TweenKind kind, Transform& t, const Vec3& to, float power, int count,
               float duration) {
    uint32_t index;
    TweenSlot& s = Make(kind, duration, &t, index);
    s.to = Vec4(to, 0);
    s.jumpPower = power;
    // A count of 0 or less becomes one hop.
    s.jumpCount = std::max(1, count);
    return Tween(index, s.generation);
}

Tween MakeShake(TweenKind kind, Transform& t, float duration, const Vec3& strength, int vibrato,
                float randomness, bool snapping, bool fadeOut) {
    uint32_t index;
    TweenSlot& s = Make(kind, duration, &t, index);
    s.to = Vec4(strength, 0);
    s.snapping = snapping;
    s.fadeOut = fadeOut;
    s.shake.vibrato = std::max(1, vibrato);
    s.shake.randomness = std::clamp(randomness, 0.0f, 180.0f);
    // Needs the clamped vibrato from above. The product is truncated, then raised to at least two:
    // vibrato 10 gives 5 segments over 0.5 s, while 0.1 s gives 1, which becomes 2.
    s.shake.segments =
        std::max(2, static_cast<int>(static_cast<float>(s.shake.vibrato) * s.duration));
    return Tween(index, s.generation);
}

} // namespace

namespace detail {
// Values of each ValueKind travel as a Vec4 through the getter and setter. `target` may be null,
// since access to the property does not go through it.
Tween StartProperty(ValueKind kind, std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                    const Vec4& to, float duration, const Object* target, bool clamp01) {
    uint32_t index;
    TweenSlot& s = Make(TweenKind::Property, duration, target, index);
    s.valueKind = kind;
    s.get = std::move(get);
    s.set = std::move(set);
    s.to = to;
    s.clamp01 = clamp01;
    return Tween(index, s.generation);
}
} // namespace detail

Tween Tweens::Move(Transform& t, const Vec3& to, float d) {
    return MakeVector(TweenKind::Position, t, to, d);
}
Tween Tweens::MoveX(Transform& t, float to, float d) {
    return MakeVector(TweenKind::Position, t, {to, 0, 0}, d, 0b001);
}
// The zeros only fill the masked components: moving y to 5 stores (0, 5, 0) with mask 0b010, so x
// and z are left alone.
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return MakeVector(TweenKind::Position, t, {0, to, 0}, d, 0b010);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return MakeVector(TweenKind::Position, t, {0, 0, to}, d, 0b100);
}
Tween Tweens::LocalMove(Transform& t, const Vec3& to, float d) {
    return MakeVector(TweenKind::LocalPosition, t, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return MakeVector(TweenKind::LocalPosition, t, {to, 0, 0}, d, 0b001);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return MakeVector(TweenKind::LocalPosition, t, {0, to, 0}, d, 0b010);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return MakeVector(TweenKind::LocalPosition, t, {0, 0, to}, d, 0b100);
}

Tween Tweens::Rotate(Transform& t, const Vec3& to, float d, RotateMode mode) {
    return MakeRotation(TweenKind::Rotation, t, Vec4(to, 0), d, mode, false);
}
Tween Tweens::LocalRotate(Transform& t, const Vec3& to, float d, RotateMode mode) {
    return MakeRotation(TweenKind::LocalRotation, t, Vec4(to, 0), d, mode, false);
}
Tween Tweens::RotateQuaternion(Transform& t, const Quat& to, float d) {
    return MakeRotation(TweenKind::Rotation, t, {to.x, to.y, to.z, to.w}, d, RotateMode::Shortest,
                        true);
}
Tween Tweens::LocalRotateQuaternion(Transform& t, const Quat& to, float d) {
    return MakeRotation(TweenKind::LocalRotation, t, {to.x, to.y, to.z, to.w}, d,
                        RotateMode::Shortest, true);
}

Tween Tweens::Scale(Transform& t, const Vec3& to, float d) {
    return MakeVector(TweenKind::LocalScale, t, to, d);
}

Tween Tweens::Jump(Transform& t, const Vec3& to, float power, int count, float d) {
    return MakeJump(TweenKind::Jump, t, to, power, count, d);
}
Tween Tweens::LocalJump(Transform& t, const Vec3& to, float power, int count, float d) {
    return MakeJump(TweenKind::LocalJump, t, to, power, count, d);
}

Tween Tweens::ShakePosition(Transform& t, float d, const Vec3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return MakeShake(TweenKind::ShakePosition, t, d, strength, vibrato, randomness, snapping,
                     fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, const Vec3& strength, int vibrato,
                            float randomness, bool fadeOut) {
    return MakeShake(TweenKind::ShakeRotation, t, d, strength, vibrato, randomness, false, fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float d, const Vec3& strength, int vibrato, float randomness,
                         bool fadeOut) {
    return MakeShake(TweenKind::ShakeScale, t, d, strength, vibrato, randomness, false, fadeOut);
}

// Duration starts at 0 because it follows the end of the last child. Linear replaces the default
// ease, which would otherwise bend the children's timing.
engine::Sequence Tweens::Sequence() {
    uint32_t index;
    TweenSlot& s = Make(TweenKind::Sequence, 0, nullptr, index);
    s.ease = Ease::Linear;
    return engine::Sequence(index, s.generation);
}

// The wait is the duration of a tween that applies nothing, and the callback is its onComplete.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    uint32_t index;
    TweenSlot& s = Make(TweenKind::Call, seconds, nullptr, index);
    s.ease = Ease::Linear;
    s.unscaled = ignoreTimeScale;
    s.onComplete = std::move(callback);
    return Tween(index, s.generation);
}

int Tweens::Kill(const Object* target, bool complete) {
    return Active().Kill(target, complete);
}
int Tweens::Kill(TweenId id, bool complete) {
    return Active().Kill(id, complete);
}
int Tweens::Rewind(const Object* target) {
    return Active().Rewind(target);
}
int Tweens::Rewind(TweenId id) {
    return Active().Rewind(id);
}
bool Tweens::IsTweening(const Object* target) {
    return Active().IsTweening(target);
}
void Tweens::KillAll() {
    Active().KillAll();
}
size_t Tweens::ActiveCount() {
    return Active().activeCount();
}

} // namespace engine
