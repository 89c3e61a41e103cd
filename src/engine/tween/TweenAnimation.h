#pragma once
// Tweens placed in scenes by the level designer: a spinning propeller, a pulsing sign.
//
// TweenAnimation plays one transform tween on its own object, described by its fields.
// It plays when it becomes enabled and active (with m_autoPlay) and pauses when it stops
// being so; switching it back on resumes where it paused. The tween is made at the
// first play and lives until it completes (it is then made afresh at the next play),
// is killed, or the object is destroyed.
//
// TweenVisualManager, on the same object, adds what happens to those animations when
// the manager itself is switched on or off (restart them, rewind them, kill them), so a
// designer can choose between "stop where you are" and "snap back to rest".
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class TweenAnimationType : uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale };
template <> struct EnumNames<TweenAnimationType> {
    static constexpr std::array kNames{"Move", "LocalMove", "Rotate", "LocalRotate", "Scale"};
};

class TweenAnimation : public Behaviour {
public:
    TweenAnimationType m_animationType = TweenAnimationType::LocalRotate;
    Vec3 m_endValue{0};   // position, Euler degrees or scale; an offset when m_relative
    float m_duration = 1; // seconds of one loop
    float m_delay = 0;    // seconds before the first loop
    Ease m_ease = kDefaultEase;
    int m_loops = 1; // plays; -1 endless
    LoopType m_loopType = LoopType::Restart;
    RotateMode m_rotateMode = RotateMode::Fast;
    bool m_relative = false;
    bool m_ignoreTimeScale = false;
    bool m_autoPlay = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Scene-event operations.
    // Resumes the tween, or makes it when there is none (first play, or after it ended).
    void Play();
    void Pause();
    // From the start value, delay included.
    void Restart();
    // Back to the start value and paused.
    void Rewind();
    void Complete();
    void Kill();

    Tween tween() const { return m_tween; }

    static void Reflect(Reflector<TweenAnimation>& r);

private:
    Tween Make();
    Tween m_tween;
};

enum class TweenOnEnable : uint8_t { None, Play, Restart };
enum class TweenOnDisable : uint8_t { None, Pause, Rewind, Kill, Complete };
template <> struct EnumNames<TweenOnEnable> {
    static constexpr std::array kNames{"None", "Play", "Restart"};
};
template <> struct EnumNames<TweenOnDisable> {
    static constexpr std::array kNames{"None", "Pause", "Rewind", "Kill", "Complete"};
};

class TweenVisualManager : public Behaviour {
public:
    TweenOnEnable m_onEnable = TweenOnEnable::Play;
    TweenOnDisable m_onDisable = TweenOnDisable::Pause;

    // Act on every TweenAnimation of the same object, in component order.
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<TweenVisualManager>& r);
};

} // namespace engine
