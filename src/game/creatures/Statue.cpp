/*
 * Turns a hit on the statue's trigger into a break, and the break of the last standing statue into
 * the end of the boss fight. OnTriggerEnter filters the hit and calls CompletedStatue, which
 * switches the box off, throws the pieces apart and then looks through m_lstStatue. If nothing
 * there still stands, it changes the light and popups and hands the boss a callback that opens the
 * doors.
 */
#include "game/creatures/Statue.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/CreatureSupport.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/level/MapController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

using creature_support::Play;
using creature_support::ShowPop;

void Statue::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void Statue::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

bool Statue::GetBoxCollider() const {
    return m_boxCollider && m_boxCollider->enabled();
}

void Statue::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Statue")) return;
    // A broken statue's box is off and hears nothing; a second hit in the same step is
    // dropped by the physics once the first one has switched the box off.
    if (!OwnBoxCollider(*this, m_boxCollider, m_reported) || !GetBoxCollider()) return;
    CompletedStatue();
}

void Statue::CompletedStatue() {
    // Must come before the scan of m_lstStatue: this statue is in that list too, and with its box
    // still on it would count as standing and the ending would never start.
    SetBoxCollider(false);
    Play(PreConstsAudio::AUDIO_DIRGRUMBOLTSTABSTATUE);
    for (const auto& rb : m_lstRbStatue) {
        if (!rb) continue;
        // A kinematic body ignores forces, so this has to precede AddForce.
        rb->SetIsKinematic(false);
        Vec3 dir{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        // Three random parts can all land near zero, where normalising would divide by almost
        // nothing; such a piece gets no push.
        dir = math::Magnitude(dir) <= math::kEpsilon ? Vec3{0} : math::Normalized(dir);
        rb->AddForce(dir * Random::Range(10.f, 20.f), ForceMode::Impulse);
    }
    for (const auto& s : m_lstStatue)
        if (s && s->GetBoxCollider()) return;

    Log::Infof("Statue ", gameObject().path(), ": the last statue is broken");
    ActiveObj(m_lightRoomElevator.Get(), true);
    ShowPop("MAP2_GRUMBOLT_JUMPING", false);
    ShowPop("MAP2_DESTROY_STATUES", false);
    ShowPop("MAP2_NOTICE_AVOID", false);
    ShowPop("MAP2_THE_HOLES", true);
    Ref<Statue> self = this;
    std::vector<Ref<Transform>> doors = m_lstDoor;
    auto open = [self, doors] {
        Play(PreConstsAudio::AUDIO_OPENDOOR);
        for (size_t i = 0; i < doors.size(); ++i) {
            if (!doors[i]) continue;
            // Even entries move by +0.077 and odd ones by -0.077, so neighbours part: entry 1 at z
            // 0.5 ends at 0.423. Empty entries keep their index, so a gap does not flip the doors
            // after it.
            const float z = doors[i]->localPosition().z + (i % 2 == 0 ? kDoorStep : -kDoorStep);
            Tweens::LocalMoveZ(*doors[i], z, kDoorSeconds);
        }
    };
    if (!m_sirGrumboltMovement) {
        Log::Errorf("Statue ", gameObject().path(), ": no boss; the doors open at once");
        open();
        return;
    }
    m_sirGrumboltMovement->MoveMiddleEndGame(open);
}

void Statue::Reflect(Reflector<Statue>& r) {
    r.Field("m_sirGrumboltMovement", &Statue::m_sirGrumboltMovement);
    r.Field("m_lightRoomElevator", &Statue::m_lightRoomElevator);
    r.Field("m_lstDoor", &Statue::m_lstDoor);
    r.Field("m_lstStatue", &Statue::m_lstStatue);
    r.Field("m_lstRbStatue", &Statue::m_lstRbStatue);
    r.Field("m_boxCollider", &Statue::m_boxCollider);
    r.Op("CompletedStatue", &Statue::CompletedStatue);
}

} // namespace game
