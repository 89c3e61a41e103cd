/*
 * One class plays two roles, told apart by m_obstacleShowHighlight. When set, the object is a
 * volume: the player's entry lights the obstacle it points to and allows the drone to clear it.
 * When empty, it is the obstacle itself: the drone's touch puts out the glow, shakes the part and
 * then moves or turns it in a coroutine. Cleared reaches the same end pose at once. The m_collided
 * flags of the listed obstacles decide when the glow popup is withdrawn.
 */
#include "game/drone/ObstacleUseDrone.h"

#include "game/items/Items.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tweens.h"
#include "game/level/MapController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
MapController* ObstacleMap() {
    return stage::TheMap();
}
} // namespace

void ObstacleUseDrone::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

// An obstacle that was revealed but not yet cleared gets its glow back when its object is
// activated again; clearing lowers the flag, so a cleared one stays dark.
void ObstacleUseDrone::OnEnable() {
    if (m_canShowHighlight) ShowHighlight();
}

void ObstacleUseDrone::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Drone"))
        OnDroneEnter();
    else if (IsPlayer(other))
        OnPlayerEnter();
}

void ObstacleUseDrone::OnDroneEnter() {
    // A volume, or an obstacle not yet revealed, ignores the drone. The same flag makes the touch
    // count once, since it is lowered below before the coroutine starts.
    if (m_obstacleShowHighlight || !m_canShowHighlight) return;
    if (!m_highlightEffect) {
        // Clearing starts by putting out the glow; without one the obstacle is left as it
        // is rather than half cleared (counted but never moved).
        Log::Errorf("ObstacleUseDrone ", gameObject().path(),
                    ": no outline highlight; the drone's touch does nothing");
        return;
    }
    SetBoxCollider(false);
    m_canShowHighlight = false;
    // Must be set before WithdrawGlowOfferWhenAllHit runs: if this obstacle is in its own list, it
    // would otherwise count as not hit and the popup would stay.
    m_collided = true;
    StartCoroutine(IEShakeAndMoveObstacle());
    WithdrawGlowOfferWhenAllHit();
}

// One listed obstacle not yet hit is enough to keep the popup: with two of three hit, it stays.
// Empty entries are passed over, and an empty list counts as all hit.
void ObstacleUseDrone::WithdrawGlowOfferWhenAllHit() {
    for (const auto& o : m_lstObstacleUseDrone)
        if (o && !o->m_collided) return;
    if (MapController* map = ObstacleMap()) map->SetShowPop("MAP1_THE_GLOW", false);
}

// Brings the obstacle to its end state without sound, shake or tween. Unlike the drone's touch, it
// needs neither an earlier reveal nor an outline.
void ObstacleUseDrone::Cleared() {
    SetBoxCollider(false);
    if (m_obstacleShowHighlight) return; // a player volume: spent, nothing more
    m_canShowHighlight = false;
    m_collided = true;
    StopHighlightEffect();
    if (m_tutorialDrone) {
        m_checkActiveTutorialDrone = true;
        ActiveObj(m_tutorialDrone.Get(), false);
    }
    // These are the end poses that the tweens in IEShakeAndMoveObstacle aim for; change both
    // places together, or an obstacle will rest differently depending on how it was cleared.
    if (Transform* part = m_obstacle.Get()) {
        if (!m_movePos)
            part->SetLocalEulerAngles(m_rotObstacle);
        else if (Transform* target = m_targetMovePos.Get())
            part->SetLocalPosition(target->localPosition());
    }
    WithdrawGlowOfferWhenAllHit();
}

void ObstacleUseDrone::OnPlayerEnter() {
    ObstacleUseDrone* obstacle = m_obstacleShowHighlight.Get();
    // Checked before the box is touched, so a volume that points to nothing is not used up.
    if (!obstacle) return;
    if (!OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    SetBoxCollider(false);
    obstacle->ShowHighlight();
    // ShowHighlight only lights the obstacle; without this flag OnDroneEnter would still turn the
    // drone away.
    obstacle->m_canShowHighlight = true;
}

void ObstacleUseDrone::ShowHighlight() {
    if (Outline* glow = m_highlightEffect.Get()) {
        glow->highlighted = true;
        glow->innerGlow = 0;
    }
    ActiveObj(m_readyMark.Get(), true);
    // One glow at a time: a second reveal (or a reactivation) replaces the first.
    if (m_corHightEffect) StopCoroutine(m_corHightEffect);
    m_corHightEffect = StartCoroutine(IeHighlight());
}

// Has no co_await of its own: it passes on the routine made by ItemGlowPulse, which ShowHighlight
// starts and keeps a handle to.
Routine ObstacleUseDrone::IeHighlight() {
    // The same glow as an item's.
    return ItemGlowPulse(m_highlightEffect);
}

void ObstacleUseDrone::ActiveTutorialDrone() {
    // Clearing the obstacle raises this flag when there is a tutorial object, so a later call
    // cannot bring the hint back.
    if (!m_checkActiveTutorialDrone) ActiveObj(m_tutorialDrone.Get(), true);
}

void ObstacleUseDrone::StopHighlightEffect() {
    // The pulse is stopped before the glow is set to 0, so it cannot write a new value over it.
    if (m_corHightEffect) StopCoroutine(m_corHightEffect);
    m_corHightEffect = {};
    if (Outline* glow = m_highlightEffect.Get()) {
        glow->innerGlow = 0;
        // A cleared obstacle is dark again: its rim goes with the glow.
        glow->highlighted = false;
    }
    ActiveObj(m_readyMark.Get(), false);
    // Dropping the reference makes this final: a later ShowHighlight can still show the ready
    // mark, but finds no outline to light.
    m_highlightEffect.Reset();
}

Routine ObstacleUseDrone::IEShakeAndMoveObstacle() {
    StopHighlightEffect();
    if (m_tutorialDrone) {
        m_checkActiveTutorialDrone = true;
        ActiveObj(m_tutorialDrone.Get(), false);
    }
    // Both the length of the shake and the wait after it. A moved obstacle takes 0.5 + 1 = 1.5
    // seconds in all, a turned one 1 + 1.8 = 2.8 seconds.
    float d = 0.5f;
    if (m_movePos) {
        stage::PlaySoundAt(PreConstsAudio::AUDIO_OBSTACLECOLLIDERDRONEMOVEMAP1,
                           transform().position());
    } else {
        stage::PlaySoundAt(Random::Range(0, 2) == 1
                               ? PreConstsAudio::AUDIO_OBSTACLECOLLIDERDRONEROTMAP1
                               : PreConstsAudio::AUDIO_OBSTACLECOLLIDERDRONEROT1MAP1,
                           transform().position());
        d = 1;
    }
    if (Transform* part = m_obstacle.Get())
        Tweens::ShakePosition(*part, d, 0.01f, 15, 90, false, true);
    // Lets the shake run its time first, so that it and the move do not both drive the part's
    // position.
    co_await WaitSeconds(d);

    // Fetched again because the part may have gone during the wait.
    Transform* part = m_obstacle.Get();
    if (!part) co_return;
    if (m_movePos) {
        // Local positions are used on both sides, so the part lands on the target only if their
        // parents share the same space. Without a target the part shakes and stays where it is.
        if (Transform* target = m_targetMovePos.Get())
            Tweens::LocalMove(*part, target->localPosition(), 1);
    } else {
        Tweens::LocalRotate(*part, m_rotObstacle, 1.8f, RotateMode::Fast);
    }
}

void ObstacleUseDrone::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void ObstacleUseDrone::ActiveListObj(const std::vector<Ref<GameObject>>& _lstObj, bool _stage) {
    SetActiveAll(_lstObj, _stage);
}

void ObstacleUseDrone::Reflect(Reflector<ObstacleUseDrone>& r) {
    r.Field("m_lstObstacleUseDrone", &ObstacleUseDrone::m_lstObstacleUseDrone);
    r.Field("m_obstacleShowHighlight", &ObstacleUseDrone::m_obstacleShowHighlight);
    r.Field("m_highlightEffect", &ObstacleUseDrone::m_highlightEffect);
    r.Field("m_tutorialDrone", &ObstacleUseDrone::m_tutorialDrone);
    r.Field("m_readyMark", &ObstacleUseDrone::m_readyMark);
    r.Field("m_obstacle", &ObstacleUseDrone::m_obstacle);
    r.Field("m_targetMovePos", &ObstacleUseDrone::m_targetMovePos);
    r.Field("m_rotObstacle", &ObstacleUseDrone::m_rotObstacle);
    r.Field("m_movePos", &ObstacleUseDrone::m_movePos);
    r.Field("m_checkActiveTutorialDrone", &ObstacleUseDrone::m_checkActiveTutorialDrone);
    r.Field("m_canShowHighlight", &ObstacleUseDrone::m_canShowHighlight);
    r.Field("m_collided", &ObstacleUseDrone::m_collided);
    r.Field("m_boxCollider", &ObstacleUseDrone::m_boxCollider);
    r.Op("ShowHighlight", &ObstacleUseDrone::ShowHighlight);
    r.Op("Cleared", &ObstacleUseDrone::Cleared);
    r.Op("ActiveTutorialDrone", &ObstacleUseDrone::ActiveTutorialDrone);
    r.Op("StopHighlightEffect", &ObstacleUseDrone::StopHighlightEffect);
    r.Op("SetCheckActiveTutorialDrone", &ObstacleUseDrone::SetCheckActiveTutorialDrone);
    r.Op("SetBoxCollider", &ObstacleUseDrone::SetBoxCollider);
}

} // namespace game
