#pragma once
// An obstacle that only the drone can clear, and the player volume that reveals it (the
// same class: a volume has m_obstacleShowHighlight set, an obstacle has not).
//
// An obstacle starts hidden in the dark and cannot be hit. Its player volume makes it
// glow; from then on a touch of the drone (tag "Drone") switches its trigger off,
// shakes m_obstacle and pushes it to m_targetMovePos (0.5 s shake, 1 s move) or turns it
// to m_rotObstacle (1 s shake, 1.8 s turn). It never comes back. When every obstacle of
// its group (m_lstObstacleUseDrone) has been hit, the map's "MAP1_THE_GLOW" popup is
// forbidden; an empty group forbids it on the first hit.
//
// While an obstacle glows its m_readyMark shows too (a band of hazard stripes on its face),
// so that which barrier the drone can clear is not told by the glow's colour and
// brightness alone; it goes with the glow.
//
// An obstacle without its outline highlight is a scene fault: the drone's touch does
// nothing to it (it is neither counted nor moved), with one error line naming it.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
class Outline;
} // namespace engine

namespace game {

class ObstacleUseDrone : public engine::Behaviour {
public:
    std::vector<engine::Ref<ObstacleUseDrone>> m_lstObstacleUseDrone; // this obstacle's group
    engine::Ref<ObstacleUseDrone> m_obstacleShowHighlight; // on a player volume: what it reveals
    engine::Ref<engine::Outline> m_highlightEffect;        // the obstacle's glow
    engine::Coroutine m_corHightEffect;                    // the running glow (runtime)
    engine::Ref<engine::GameObject> m_tutorialDrone;       // a drone hint nearby, or none
    engine::Ref<engine::GameObject> m_readyMark;           // shown while it glows, or none
    engine::Ref<engine::Transform> m_obstacle;             // the part that shakes and moves
    engine::Ref<engine::Transform> m_targetMovePos;        // its local position: the pushed target
    engine::Vec3 m_rotObstacle{0};                         // the turned target, local Euler degrees
    bool m_movePos = false;                                // true: push; false: turn
    bool m_checkActiveTutorialDrone = false;               // the hint was dismissed
    bool m_canShowHighlight = false;                       // glowing, and can be hit
    bool m_collided = false;                               // the drone has hit it
    engine::Ref<engine::BoxCollider> m_boxCollider; // own trigger, fetched before the first frame

    void Start() override;
    // An obstacle that is (re)activated while it may be hit glows again at once.
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void ShowHighlight();
    // As the drone's hit leaves it, at once and silently (a continue past it): counted as
    // hit, its trigger off, no glow, m_obstacle at its pushed or turned target. On a player
    // volume: its trigger off.
    void Cleared();
    void ActiveTutorialDrone();
    void StopHighlightEffect();
    void SetCheckActiveTutorialDrone(bool _stage) { m_checkActiveTutorialDrone = _stage; }
    bool GetCheckActiveTutorialDrone() const { return m_checkActiveTutorialDrone; }
    void SetBoxCollider(bool _stage);
    void ActiveListObj(const std::vector<engine::Ref<engine::GameObject>>& _lstObj, bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<ObstacleUseDrone>& r);

private:
    engine::Routine IeHighlight();
    engine::Routine IEShakeAndMoveObstacle();
    void OnDroneEnter();
    void OnPlayerEnter();
    void WithdrawGlowOfferWhenAllHit();

    bool m_reported = false;
};

} // namespace game
