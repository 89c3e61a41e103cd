/*
 * Trigger volumes that filter for the player and then reparent it, slide a prop, end the map or
 * launch a jump. Each trigger callback returns at once; longer work goes on in tweens, a camera
 * blend callback or, for the cushion, a coroutine. Callbacks that touch a volume later hold a Ref
 * to it and test it first, since the volume may be gone by then. The stage services are looked up
 * again at each use and tested for null, so a stage lacking one skips that step or logs it.
 */
#include "game/level/MoveVolumes.h"

#include "engine/tween/Tweens.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
// Null without a flow controller, and possibly with one, so callers test the result.
PlayerMovement* Player() {
    return stage::TheFlow() ? stage::TheFlow()->PlayerBody() : nullptr;
}
void Play(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(sound);
}
} // namespace

// --- BoxAddParentPlayer ----------------------------------------------------------------

void BoxAddParentPlayer::OnTriggerStay(Collider& other) {
    if (!IsPlayer(other)) return;
    PlayerMovement* player = Player();
    if (!player) return;
    if (!parentChair) {
        // Parenting to nothing would pull the player out of its own rig.
        if (!m_reported) {
            // The stay callback repeats while the player is inside; the flag keeps this to one
            // line per volume.
            m_reported = true;
            Log::Errorf("BoxAddParentPlayer ", gameObject().path(),
                        ": no parentChair; the volume does nothing");
        }
        return;
    }
    // Compared first, so the repeated callback reparents only when the parent really differs.
    if (player->transform().parent() != parentChair.Get())
        player->transform().SetParent(parentChair.Get());
}

void BoxAddParentPlayer::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other) || !stage::TheFlow()) return;
    // Back under the player's own parent, not loose in the map that may unload.
    stage::TheFlow()->SetParentDefaultPlayer();
    // Done after the reparent, so the upright rotation is the last change made to the player here.
    if (PlayerMovement* player = Player()) player->transform().SetRotation(math::Identity());
}

// m_reported is left out of the registered fields because it is runtime state, not scene data.
void BoxAddParentPlayer::Reflect(Reflector<BoxAddParentPlayer>& r) {
    r.Field("parentChair", &BoxAddParentPlayer::parentChair);
}

// --- BoxMoveObjPosition ----------------------------------------------------------------

void BoxMoveObjPosition::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

// The collider lookup from Start is repeated here, so an entry does not depend on Start having
// run.
void BoxMoveObjPosition::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    BoxCollider* own = OwnBoxCollider(*this, m_boxCollider, m_reported);
    if (!own) return;
    // Switched off before the move begins, so a second entry cannot start another tween on the
    // same prop. Nothing in this class switches it on again.
    own->SetEnabled(false);
    Ref<BoxMoveObjPosition> self = this;
    MoveObj(m_timeMove, [self] {
        if (self) self->CompletedMovePos();
    });
}

// Runs _conpleted on both paths: at the end of the tween, or immediately when the prop or target
// is missing. The object lists are therefore still switched when nothing can move.
void BoxMoveObjPosition::MoveObj(float _timeMove, std::function<void()> _conpleted) {
    Play(m_nameSound);
    if (!m_objMove || !m_targetMove) {
        Log::Errorf("BoxMoveObjPosition ", gameObject().path(),
                    ": no prop or no target; nothing moves");
        if (_conpleted) _conpleted();
        return;
    }
    // The marker's local numbers are applied under the prop's own parent. A marker at local (0, 3,
    // 0) sends the prop to (0, 3, 0) beneath that parent, so the two coincide in the world only if
    // their parents' frames match.
    Tweens::LocalMove(*m_objMove, m_targetMove->localPosition(), _timeMove)
        .SetEase(Ease::Linear)
        .OnComplete(std::move(_conpleted));
}

void BoxMoveObjPosition::CompletedMovePos() {
    if (m_nameMovePosition != NameMovePosition::CLOSEDOORBUBBLEROOMMAP5) return;
    // The order matters for an object in both lists: it is switched on, then off, and ends
    // inactive.
    SetActiveAll(m_lstActiveObjTrue, true);
    SetActiveAll(m_lstActiveObjFalse, false);
}

void BoxMoveObjPosition::Reflect(Reflector<BoxMoveObjPosition>& r) {
    r.Field("m_nameMovePosition", &BoxMoveObjPosition::m_nameMovePosition);
    r.Field("m_lstActiveObjTrue", &BoxMoveObjPosition::m_lstActiveObjTrue);
    r.Field("m_lstActiveObjFalse", &BoxMoveObjPosition::m_lstActiveObjFalse);
    r.Field("m_objMove", &BoxMoveObjPosition::m_objMove);
    r.Field("m_targetMove", &BoxMoveObjPosition::m_targetMove);
    r.Field("m_timeMove", &BoxMoveObjPosition::m_timeMove);
    r.Field("m_nameSound", &BoxMoveObjPosition::m_nameSound);
    r.Field("m_boxCollider", &BoxMoveObjPosition::m_boxCollider);
}

// --- BoxMoveElevatorEndMap -------------------------------------------------------------

void BoxMoveElevatorEndMap::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxMoveElevatorEndMap::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    MoveEndMap();
}

// Starts the closing sequence: camera blend, then Ride(), then the next map. The collider goes off
// before the blend, so stepping in again cannot start a second sequence.
void BoxMoveElevatorEndMap::MoveEndMap() {
    if (stage::TheAds()) stage::TheAds()->StopCheckShowAdsAuto();
    if (stage::TheHud()) stage::TheHud()->ActivePanelBlack(true);
    if (m_boxCollider) m_boxCollider->SetEnabled(false);
    if (!stage::TheFlow()) {
        Log::Errorf("BoxMoveElevatorEndMap ", gameObject().path(),
                    ": no game flow controller; the map cannot end");
        return;
    }
    Log::Infof("elevator: ", gameObject().path(), " closes the map");
    Ref<BoxMoveElevatorEndMap> self = this;
    // If the volume is destroyed during the blend, the ride is skipped but the map still advances,
    // so the player is not left waiting.
    stage::TheFlow()->ChangeCam(m_camEnd.Get(), false, kBlendSeconds, [self] {
        if (self)
            self->Ride();
        else if (stage::TheFlow())
            stage::TheFlow()->NextNewMap();
    });
}

void BoxMoveElevatorEndMap::Ride() {
    Play(PreConstsAudio::AUDIO_MOVEELEVATOR);
    // Captures nothing and looks the flow up when called, so it does not depend on this volume
    // surviving the ride. Both the finished ride and the missing-cabin path end through it.
    auto won = [] {
        if (!stage::TheFlow()) return;
        // Off the cabin first: the player must not be in the map when the map goes.
        stage::TheFlow()->SetParentDefaultPlayer();
        stage::TheFlow()->NextNewMap();
    };
    if (!m_elevator || !m_targetMoveElevator) {
        Log::Errorf("BoxMoveElevatorEndMap ", gameObject().path(),
                    ": no cabin or no target; the map ends at once");
        won();
        return;
    }
    // Uses the marker's world position, unlike the prop mover, so cabin and marker may have
    // different parents.
    Tweens::Move(*m_elevator, m_targetMoveElevator->position(), kRideSeconds).OnComplete(won);
}

void BoxMoveElevatorEndMap::Reflect(Reflector<BoxMoveElevatorEndMap>& r) {
    r.Field("m_camEnd", &BoxMoveElevatorEndMap::m_camEnd);
    r.Field("m_elevator", &BoxMoveElevatorEndMap::m_elevator);
    r.Field("m_targetMoveElevator", &BoxMoveElevatorEndMap::m_targetMoveElevator);
    r.Field("m_boxCollider", &BoxMoveElevatorEndMap::m_boxCollider);
}

// --- BoxFlyPlayer ----------------------------------------------------------------------

void BoxFlyPlayer::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    StartCoroutine(IECheckCollider());
}

// m_checkActive is the lock. An entry at 0 s throws the player, one at 0.4 s returns without sound
// or jump, and one at 1.2 s throws again.
Routine BoxFlyPlayer::IECheckCollider() {
    if (m_checkActive) co_return;
    Play(PreConstsAudio::AUDIO_JUMPINGCUSHION);
    // Set before the wait; otherwise an entry during that second would find the cushion unlocked.
    m_checkActive = true;
    if (PlayerMovement* player = Player()) player->JumpStrong(m_jumpHeight);
    co_await WaitSeconds(1);
    m_checkActive = false;
}

void BoxFlyPlayer::Reflect(Reflector<BoxFlyPlayer>& r) {
    r.Field("m_jumpHeight", &BoxFlyPlayer::m_jumpHeight);
    r.Field("m_checkActive", &BoxFlyPlayer::m_checkActive);
}

} // namespace game
