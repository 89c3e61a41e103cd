/*
 * Runs the boss room's opening as a chain of hand-offs: the trigger starts a coroutine that seals
 * and lights the room, then two camera changes and two delays pass control through callbacks until
 * the boss is told to jump. The entrance collider is the gate against a second run. Without a flow
 * controller the camera changes are skipped and the same callbacks run at once, so the boss still
 * starts. The delayed steps hold a Ref to the volume and test it when they fire.
 */
#include "game/creatures/BoxDisplaySirGrumbolt.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/CreatureSupport.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/SirGrumboltTypes.h"
#include "game/drone/DroneController.h"
#include "game/level/MapController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

using creature_support::Play;
using creature_support::ShowPop;

void BoxDisplaySirGrumbolt::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

// Every activation of the map's root, the one after a revive included.
void BoxDisplaySirGrumbolt::OnEnable() {
    Play(PreConstsAudio::AUDIO_BGMROOM1ANDROOM3MAP1);
}

void BoxDisplaySirGrumbolt::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxDisplaySirGrumbolt::DelayTime(float _timeDelay, std::function<void()> _conple) {
    Tweens::DelayedCall(_timeDelay, [fn = std::move(_conple)] {
        if (fn) fn();
    });
}

void BoxDisplaySirGrumbolt::OnTriggerEnter(Collider& other) {
    // If OwnBoxCollider fails, the entry is ignored: the coroutine needs the collider to shut the
    // volume behind the player.
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    StartCoroutine(IEDisplayGrumboltRoomGrumbolt());
}

Routine BoxDisplaySirGrumbolt::IEDisplayGrumboltRoomGrumbolt() {
    // Off before the first wait, so walking through again while the lamps light cannot start the
    // scene twice.
    SetBoxCollider(false);
    SetActiveAll(m_lstObjActiveTrue, true);
    SetActiveAll(m_lstObjActiveFalse, false);
    ShowPop("MAP2_GRUMBOLT_JUMPING", true);
    ShowPop("MAP2_DESTROY_STATUES", true);
    ShowPop("MAP2_NOTICE_AVOID", true);
    ShowPop("MAP2_THE_HOLES", false);
    ShowPop("MAP2_DONT_LET_THEM", false);
    EachChaseGroup(m_lstControlScrimletOneChasePlayer, "HideScrimletOne",
                   [](ControlScrimletOneChasePlayer& g) { g.HideScrimletOne(); });
    // The first two doors move in opposite directions along local z: from z 1.0, door 0 goes to
    // 0.923 and door 1 to 1.077. Further entries are not moved. The target is relative to where
    // the door stands, so a second run would shift it again.
    for (size_t i = 0; i < m_lstDoor.size() && i < 2; ++i) {
        Transform* door = m_lstDoor[i].Get();
        if (!door) continue;
        Tweens::LocalMoveZ(*door, door->localPosition().z + (i == 0 ? -kDoorStep : kDoorStep),
                           0.2f);
    }
    for (const auto& lamp : m_lightRoomGrumbolt) {
        // An empty entry still plays the sound and takes its 0.5 s. With four entries the last
        // lamp lights at 1.5 s and the camera changes at 2 s.
        if (lamp) lamp->SetActive(true);
        Play(PreConstsAudio::AUDIO_LIGHTON);
        co_await WaitSeconds(kLampSeconds);
    }
    Log::Infof("BoxDisplaySirGrumbolt ", gameObject().path(), ": the room camera takes the view");
    Ref<BoxDisplaySirGrumbolt> self = this;
    auto shown = [self] {
        // Unscaled: the reveal runs on through a pause.
        Tweens::DelayedCall(kViewSeconds, [self] {
            if (self) self->BackToPlayer();
        });
    };
    // The view time is counted from the callback, not from this call.
    if (stage::TheFlow())
        stage::TheFlow()->ChangeCam(m_cam.Get(), false, 0.5f, shown);
    else
        shown();
}

void BoxDisplaySirGrumbolt::BackToPlayer() {
    Ref<BoxDisplaySirGrumbolt> self = this;
    auto back = [self] {
        if (stage::TheFlow() && stage::TheFlow()->DroneControl())
            stage::TheFlow()->DroneControl()->SetLocalScaleDrone({4, 4, 4});
        Tweens::DelayedCall(kStartSeconds, [self] {
            if (!self) return;
            if (!self->m_sirGrumboltMovement) {
                Log::Errorf("BoxDisplaySirGrumbolt ", self->gameObject().path(),
                            ": no boss to start");
                return;
            }
            self->m_sirGrumboltMovement->SkillJumpAndFall();
        });
    };
    // The same camera passed with true gives the view back; the boss's delay is counted from this
    // callback.
    if (stage::TheFlow())
        stage::TheFlow()->ChangeCam(m_cam.Get(), true, 0.5f, back);
    else
        back();
}

void BoxDisplaySirGrumbolt::Reflect(Reflector<BoxDisplaySirGrumbolt>& r) {
    r.Field("m_cam", &BoxDisplaySirGrumbolt::m_cam);
    r.Field("m_lstObjActiveFalse", &BoxDisplaySirGrumbolt::m_lstObjActiveFalse);
    r.Field("m_lstObjActiveTrue", &BoxDisplaySirGrumbolt::m_lstObjActiveTrue);
    r.Field("m_lstDoor", &BoxDisplaySirGrumbolt::m_lstDoor);
    r.Field("m_lightRoomGrumbolt", &BoxDisplaySirGrumbolt::m_lightRoomGrumbolt);
    r.Field("m_lstControlScrimletOneChasePlayer",
            &BoxDisplaySirGrumbolt::m_lstControlScrimletOneChasePlayer);
    r.Field("m_sirGrumboltMovement", &BoxDisplaySirGrumbolt::m_sirGrumboltMovement);
    r.Field("m_boxCollider", &BoxDisplaySirGrumbolt::m_boxCollider);
}

} // namespace game
