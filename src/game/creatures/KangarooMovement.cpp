/*
 * Runs a timed hop sequence as a coroutine, then a chase stepped from FixedUpdate. The two phases
 * share one switch, the agent's enabled state: OnEnable turns it off, the coroutine turns it on
 * after the last waypoint, and MoveZub does nothing until IsChasing sees it on. Hops move the
 * transform through tweens in local space, while the chase works in world positions.
 */
#include "game/creatures/KangarooMovement.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr float kStartWait = 1;
constexpr float kTurnSeconds = 0.5f;
constexpr float kJumpSeconds = 1;
constexpr float kHopHeight = 0.05f;
// Counted from take-off, not landing: 1 s in the air leaves 1.5 s at rest, and the 0.5 s turn
// before it makes 3 s a waypoint.
constexpr float kAfterJumpStart = 2.5f;
} // namespace

void KangarooMovement::OnEnable() {
    // The scene may leave the agent on; the hops come first.
    if (aIKangaroo) aIKangaroo->SetEnabled(false);
    // Cleared so that each new chase sends the agent out on its first step, even if the previous
    // one ended with a destination set.
    m_hasDestination = false;
    KangarooMove();
}

void KangarooMovement::OnDisable() {
    // A hop still in the air would carry it off its start point again.
    Tweens::Kill(&transform());
    if (m_posSpawnZub) transform().SetLocalPosition(m_posSpawnZub->localPosition());
    if (aIKangaroo) aIKangaroo->SetEnabled(false);
}

void KangarooMovement::KangarooMove() {
    StartCoroutine(IEKangarooMove());
}

bool KangarooMovement::IsChasing() const {
    return aIKangaroo && aIKangaroo->enabled() && aIKangaroo->isActiveAndEnabled();
}

void KangarooMovement::Trigger(const char* name) {
    if (anim) anim->SetTrigger(name);
}

// An empty waypoint slot costs no time: with four valid points the chase starts after 1 + 4 * 3 =
// 13 s, with none after 1 s.
Routine KangarooMovement::IEKangarooMove() {
    co_await WaitSeconds(kStartWait);
    for (size_t i = 0; i < posMoveKangaroo.size(); ++i) {
        Transform* point = posMoveKangaroo[i].Get();
        if (!point) continue;
        const Vec3 target = point->localPosition();
        Vec3 look = target - transform().localPosition();
        look.y = 0;
        // A waypoint straight above, below or at the current spot leaves no horizontal direction,
        // and normalizing a zero vector would give NaN; the turn is skipped but its wait still
        // runs.
        if (glm::length(look) > 1e-4f)
            Tweens::LocalRotateQuaternion(transform(), math::LookRotation(glm::normalize(look)),
                                          kTurnSeconds)
                .SetEase(Ease::Linear);
        co_await WaitSeconds(kTurnSeconds);
        Trigger("Jump");
        Ref<KangarooMovement> self = this;
        Tweens::LocalJump(transform(), target, kHopHeight, 1, kJumpSeconds)
            .SetEase(Ease::Linear)
            .OnComplete([self] {
                if (self) self->Trigger("Idle");
            });
        co_await WaitSeconds(kAfterJumpStart);
    }
    Trigger("Run");
    if (aIKangaroo) aIKangaroo->SetEnabled(true);
}

void KangarooMovement::MoveZub() {
    if (!IsChasing()) return;
    stage::Flow* flow = stage::TheFlow();
    PlayerMovement* player = flow ? flow->PlayerBody() : nullptr;
    if (!player) return;
    const Vec3 own = transform().position();
    const Vec3 target = player->transform().position();
    // Planned before the distance check, so navMeshPath is refreshed even on steps that keep the
    // old destination.
    NavMesh::CalculatePath(own, target, NavMesh::kAllAreas, navMeshPath);
    // A chase that begins within the distance has no destination to keep: its first step
    // heads for the player all the same, or the kangaroo would stand there for good.
    if (m_hasDestination && glm::distance(own, target) <= kKeepDestinationDistance) return;
    // With a chase starting 5 m away, this step sets the destination, later steps return early up
    // to 8 m, and at 9 m the agent is sent again.
    m_hasDestination = true;
    if (targetKangaroo) targetKangaroo->SetPosition(target);
    aIKangaroo->SetPath(navMeshPath);
    aIKangaroo->SetDestination(targetKangaroo ? targetKangaroo->position() : target);
}

void KangarooMovement::Reflect(Reflector<KangarooMovement>& r) {
    r.Field("aIKangaroo", &KangarooMovement::aIKangaroo);
    r.Field("anim", &KangarooMovement::anim);
    r.Field("body", &KangarooMovement::body);
    r.Field("targetKangaroo", &KangarooMovement::targetKangaroo);
    r.Field("canMove", &KangarooMovement::canMove);
    r.Field("cam", &KangarooMovement::cam);
    r.Field("posMoveKangaroo", &KangarooMovement::posMoveKangaroo);
    r.Field("m_posSpawnZub", &KangarooMovement::m_posSpawnZub);
    r.ReadOnly("chasing", &KangarooMovement::IsChasing);
    r.Op("KangarooMove", &KangarooMovement::KangarooMove);
}

} // namespace game
