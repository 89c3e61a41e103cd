#pragma once
// Starting tweens. Every function starts one tween (or sequence, or delayed call) in
// the current world and returns its handle at once; see Tween.h for the lifetime
// contract and the chainable settings:
//
//   Tweens::Scale(panel, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(done);
//   Tweens::LocalMoveZ(door, 0.077f, 2.5f).SetRelative();
//   co_await WaitForCompletion(Tweens::Move(elevator, top, 4));
//
// Unless set otherwise a tween plays once, at once, in scaled time, with kDefaultEase
// (OutQuad). Transform tweens target their Transform: they end silently when it is
// destroyed and Kill / Complete / Rewind(transform) find them. Negative durations count
// as 0. The end values of Move, Rotate, Scale and Jump are absolute unless SetRelative().
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace detail {
// The value kinds a property tween carries, and their round trip through a Vec4.
template <class V> struct TweenValue;
template <> struct TweenValue<float> {
    static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Vec4& v) { return v.x; }
};
template <> struct TweenValue<Vec2> {
    static Vec4 Pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
    static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <> struct TweenValue<Vec3> {
    static Vec4 Pack(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
    static Vec3 Unpack(const Vec4& v) { return {v.x, v.y, v.z}; }
};
template <> struct TweenValue<Vec4> {
    static Vec4 Pack(const Vec4& v) { return v; }
    static Vec4 Unpack(const Vec4& v) { return v; }
};
template <> struct TweenValue<Color> {
    static Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <> struct TweenValue<Quat> {
    static Vec4 Pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
    static Quat Unpack(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
};
// The kind of a property tween's value; all are carried in a Vec4.
enum class ValueKind : uint8_t { Float, Vec2, Vec3, Vec4, Quat };
template <class V> constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<V, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<V, engine::Vec2>)
        return ValueKind::Vec2;
    else if constexpr (std::is_same_v<V, engine::Vec3>)
        return ValueKind::Vec3;
    else if constexpr (std::is_same_v<V, engine::Quat>)
        return ValueKind::Quat;
    else {
        static_assert(std::is_same_v<V, engine::Vec4> || std::is_same_v<V, engine::Color>,
                      "tweened values are float, Vec2, Vec3, Vec4, Color or Quat");
        return ValueKind::Vec4;
    }
}

Tween StartProperty(ValueKind kind, std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                    const Vec4& to, float duration, const Object* target, bool clamp01);
} // namespace detail

class Tweens {
public:
    // --- transforms ---------------------------------------------------------------
    // World position to `to`.
    static Tween Move(Transform& t, const Vec3& to, float duration);
    // One world axis only; the other two are left to whatever else moves them.
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const Vec3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);

    // World rotation to Euler degrees `to` (see RotateMode).
    static Tween Rotate(Transform& t, const Vec3& to, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vec3& to, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Along the shortest arc to a rotation.
    static Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);

    // Local scale.
    static Tween Scale(Transform& t, const Vec3& to, float duration);
    static Tween Scale(Transform& t, float to, float duration) {
        return Scale(t, Vec3(to), duration);
    }

    // Moves to `to` while hopping `count` times, each hop rising `power` units above the
    // straight line (world up; the parent's up for LocalJump). The ease shapes the whole
    // path, hops included.
    static Tween Jump(Transform& t, const Vec3& to, float power, int count, float duration);
    static Tween LocalJump(Transform& t, const Vec3& to, float power, int count, float duration);

    // Shakes around the value the transform has when the shake starts, along a random
    // path that changes direction `vibrato` times a second, each turn within
    // `randomness` degrees (0..180) of straight back. Each axis stays within its
    // strength (units, degrees or scale units) of the rest value; with fadeOut the
    // swings shrink to nothing over the duration. Every shake ends exactly at rest.
    // The path is drawn from a seed taken from engine::Random when the shake starts, so
    // a run's seed fixes every shake. Position and rotation shakes act on the local pose.
    static Tween ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true) {
        return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
    }
    static Tween ShakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true) {
        return ShakeRotation(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
    }
    static Tween ShakeScale(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true) {
        return ShakeScale(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
    }

    // --- any property -----------------------------------------------------------------
    // From getter() (read when the tween starts) to `to`, calling setter every update.
    // V is float, Vec2, Vec3, Vec4, Color or Quat (slerped). No target: give one with
    // SetTarget when the property belongs to something that can be destroyed.
    template <class V, class G, class S>
    static Tween To(G getter, S setter, const V& to, float duration) {
        return detail::StartProperty(
            detail::KindOf<V>(),
            [g = std::move(getter)] { return detail::TweenValue<V>::Pack(g()); },
            [s = std::move(setter)](const Vec4& v) { s(detail::TweenValue<V>::Unpack(v)); },
            detail::TweenValue<V>::Pack(to), duration, nullptr, false);
    }

    // Colour, alpha and fill of anything with a getter and a setter (images, texts,
    // materials, canvas groups...). `target` is the widget: the tween ends silently when
    // it is destroyed, and Kill(target) finds it.
    template <class G, class S>
    static Tween Color(const Object* target, G getter, S setter, const engine::Color& to,
                       float duration) {
        using Packer = detail::TweenValue<engine::Color>;
        return detail::StartProperty(
            detail::ValueKind::Vec4, [g = std::move(getter)] { return Packer::Pack(g()); },
            [s = std::move(setter)](const Vec4& v) { s(Packer::Unpack(v)); }, Packer::Pack(to),
            duration, target, false);
    }
    // Only the alpha of a colour property; red, green and blue are re-read each update,
    // so another tween may change them meanwhile.
    template <class G, class S>
    static Tween Fade(const Object* target, G getter, S setter, float alpha, float duration) {
        return detail::StartProperty(
            detail::ValueKind::Float, [g = getter] { return Vec4(engine::Color(g()).a, 0, 0, 0); },
            [g = getter, s = std::move(setter)](const Vec4& v) {
                engine::Color c = g();
                c.a = v.x;
                s(c);
            },
            Vec4(alpha, 0, 0, 0), duration, target, false);
    }
    // A fill amount: like To for a float, but every applied value is clamped to [0, 1],
    // so overshooting eases stop at full and empty.
    template <class G, class S>
    static Tween Fill(const Object* target, G getter, S setter, float to, float duration) {
        return detail::StartProperty(
            detail::ValueKind::Float, [g = std::move(getter)] { return Vec4(float(g()), 0, 0, 0); },
            [s = std::move(setter)](const Vec4& v) { s(v.x); }, Vec4(to, 0, 0, 0), duration, target,
            true);
    }

    // --- time ---------------------------------------------------------------------------
    // An empty sequence to Append / Join / Insert into (see Sequence in Tween.h). It plays
    // from the next tween update like any tween; build it in the same frame.
    static engine::Sequence Sequence();
    // Calls `callback` after `seconds`. Unlike other tweens a delayed call ignores the
    // time scale unless asked (ignoreTimeScale = false), so timers of the game's own
    // flow run on while the game is frozen. Kill it to cancel.
    static Tween DelayedCall(float seconds, std::function<void()> callback,
                             bool ignoreTimeScale = true);

    // --- control by target or id -----------------------------------------------------------
    // These act on the tweens started directly (not those placed in sequences) in the
    // current world, and return how many they touched. Kill with complete = true completes
    // them instead (their callbacks run).
    static int Kill(const Object* target, bool complete = false);
    static int Kill(TweenId id, bool complete = false);
    static int Complete(const Object* target) { return Kill(target, true); }
    static int Complete(TweenId id) { return Kill(id, true); }
    // Back to their start values, delays included, and paused (see Tween::Rewind).
    static int Rewind(const Object* target);
    static int Rewind(TweenId id);
    static bool IsTweening(const Object* target);
    // Ends every tween of the current world silently.
    static void KillAll();
    // Tweens and sequences alive in the current world (children of sequences not counted).
    static size_t ActiveCount();
};

} // namespace engine
