/*
 * Plays one transform tween described by a component's fields, and lets a second component switch
 * all such tweens on its object together. While the handle m_tween is alive, Play and Restart act
 * on it; once it reads empty, they build a new tween. The fields are read only in Make, so an edit
 * shows with the next tween made, not in the one playing.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween TweenAnimation::Make() {
    Transform& t = transform();
    // A type value outside the cases leaves this handle empty; the setters then do nothing and an
    // empty handle is returned.
    Tween tween;
    switch (m_animationType) {
    case TweenAnimationType::Move:
        tween = Tweens::Move(t, m_endValue, m_duration);
        break;
    case TweenAnimationType::LocalMove:
        tween = Tweens::LocalMove(t, m_endValue, m_duration);
        break;
    case TweenAnimationType::Rotate:
        tween = Tweens::Rotate(t, m_endValue, m_duration, m_rotateMode);
        break;
    case TweenAnimationType::LocalRotate:
        tween = Tweens::LocalRotate(t, m_endValue, m_duration, m_rotateMode);
        break;
    case TweenAnimationType::Scale:
        tween = Tweens::Scale(t, m_endValue, m_duration);
        break;
    }
    // The start value is read at the first update, so SetRelative still comes in time here.
    return tween.SetEase(m_ease)
        .SetDelay(m_delay)
        .SetLoops(m_loops, m_loopType)
        .SetRelative(m_relative)
        .SetUpdate(m_ignoreTimeScale);
}

void TweenAnimation::OnEnable() {
    if (m_autoPlay) Play();
}

void TweenAnimation::OnDisable() {
    m_tween.Pause();
}

void TweenAnimation::OnDestroy() {
    // The tween's life is tied to the Transform, not to this component, so it has to be ended
    // here.
    m_tween.Kill();
}

void TweenAnimation::Play() {
    // A new tween starts from the present pose: a relative Move by 1 that has ended at x = 1 goes
    // on to x = 2 at the next Play.
    if (m_tween)
        m_tween.Play();
    else
        m_tween = Make();
}

void TweenAnimation::Pause() {
    m_tween.Pause();
}

void TweenAnimation::Restart() {
    if (m_tween)
        m_tween.Restart();
    else
        m_tween = Make();
}

void TweenAnimation::Rewind() {
    m_tween.Rewind();
}
void TweenAnimation::Complete() {
    m_tween.Complete();
}
void TweenAnimation::Kill() {
    m_tween.Kill();
}

void TweenAnimation::Reflect(Reflector<TweenAnimation>& r) {
    r.Field("m_animationType", &TweenAnimation::m_animationType);
    r.Field("m_endValue", &TweenAnimation::m_endValue);
    r.Field("m_duration", &TweenAnimation::m_duration);
    r.Field("m_delay", &TweenAnimation::m_delay);
    r.Field("m_ease", &TweenAnimation::m_ease);
    r.Field("m_loops", &TweenAnimation::m_loops);
    r.Field("m_loopType", &TweenAnimation::m_loopType);
    r.Field("m_rotateMode", &TweenAnimation::m_rotateMode);
    r.Field("m_relative", &TweenAnimation::m_relative);
    r.Field("m_ignoreTimeScale", &TweenAnimation::m_ignoreTimeScale);
    r.Field("m_autoPlay", &TweenAnimation::m_autoPlay);
    r.Op("Play", &TweenAnimation::Play);
    r.Op("Pause", &TweenAnimation::Pause);
    r.Op("Restart", &TweenAnimation::Restart);
    r.Op("Rewind", &TweenAnimation::Rewind);
    r.Op("Complete", &TweenAnimation::Complete);
    r.Op("Kill", &TweenAnimation::Kill);
}

// Play also starts animations whose m_autoPlay is off. If an animation has already started itself,
// Play finds its live handle and makes no second tween.
void TweenVisualManager::OnEnable() {
    for (TweenAnimation* a : gameObject().GetComponents<TweenAnimation>()) {
        if (m_onEnable == TweenOnEnable::Play)
            a->Play();
        else if (m_onEnable == TweenOnEnable::Restart)
            a->Restart();
    }
}

void TweenVisualManager::OnDisable() {
    for (TweenAnimation* a : gameObject().GetComponents<TweenAnimation>()) {
        // Pause and Rewind keep the tween alive for the next Play to resume. Kill leaves the
        // object where it is and Complete moves it to the end; after either, the next Play builds
        // a new tween.
        switch (m_onDisable) {
        case TweenOnDisable::None:
            break;
        case TweenOnDisable::Pause:
            a->Pause();
            break;
        case TweenOnDisable::Rewind:
            a->Rewind();
            break;
        case TweenOnDisable::Kill:
            a->Kill();
            break;
        case TweenOnDisable::Complete:
            a->Complete();
            break;
        }
    }
}

void TweenVisualManager::Reflect(Reflector<TweenVisualManager>& r) {
    r.Field("m_onEnable", &TweenVisualManager::m_onEnable);
    r.Field("m_onDisable", &TweenVisualManager::m_onDisable);
}

} // namespace engine
