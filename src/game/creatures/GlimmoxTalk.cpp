/*
 * Plays the greeting as a chain of callbacks, each step starting the next when it completes. The
 * player's entry waits for the HUD, changes the camera, lets cabin and camera sink, moves the
 * camera to its mark, changes it again, speaks the lines one by one and sends the cabin up. Where
 * the flow, the cabin, the camera mark or the speech service is missing, that step is passed over
 * so that the chain still reaches its end. Callbacks hold a Ref and test it, since a tween can
 * outlast the object.
 */
#include "game/creatures/GlimmoxTalk.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
void PlayGlimmox(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(sound);
}
bool HudShown() {
    stage::Hud* hud = stage::TheHud();
    return hud && hud->Shown();
}
} // namespace

void BoxLookGlimmoxTalk::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxLookGlimmoxTalk::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

// The look target rides on the player during the talk; it must not leave with the
// player when the map goes.
void BoxLookGlimmoxTalk::OnDisable() {
    if (!m_targetLookPlayer) return;
    m_targetLookPlayer->SetParent(m_glass.Get());
    m_targetLookPlayer->gameObject().SetActive(false);
}

void BoxLookGlimmoxTalk::OnTriggerEnter(Collider& other) {
    // The box collider is required because switching it off is what keeps the greeting from
    // starting twice.
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    StartCoroutine(IEWaitActiveUI());
}

Routine BoxLookGlimmoxTalk::IEWaitActiveUI() {
    // Done before the first wait, so another of the player's colliders cannot start a second
    // greeting. Nothing in the greeting switches it on again.
    SetBoxCollider(false);
    // A HUD that does not exist counts as not shown, so the greeting waits until there is one.
    while (!HudShown())
        co_await NextFrame{};
    Log::Infof("BoxLookGlimmoxTalk ", gameObject().path(), ": the greeting begins");
    Ref<BoxLookGlimmoxTalk> self = this;
    if (!stage::TheFlow()) {
        Talk();
        co_return;
    }
    stage::TheFlow()->ChangeCam(m_cam.Get(), false, 0, [self] {
        if (self) self->Arrived();
    });
}

void BoxLookGlimmoxTalk::Arrived() {
    if (stage::TheFlow() && stage::TheFlow()->Player() && m_posTelePlayer)
        stage::TheFlow()->Player()->transform().SetPosition(m_posTelePlayer->position());
    PlayGlimmox(PreConstsAudio::AUDIO_MOVEELEVATOR);
    // Same drop and same time as the cabin below, so the camera sinks level with it.
    if (m_cam)
        Tweens::LocalMoveY(m_cam->transform(), m_cam->transform().localPosition().y - 0.2f, 4);
    Ref<BoxLookGlimmoxTalk> self = this;
    auto arrived = [self] {
        if (!self) return;
        Transform* look =
            self->m_posLookGlimmox.empty() ? nullptr : self->m_posLookGlimmox[0].Get();
        Transform* cam = self->m_cam ? &self->m_cam->transform() : nullptr;
        self->MoveCamOther(cam, look, 1, 0, [self] {
            if (!self) return;
            if (!stage::TheFlow()) {
                self->Talk();
                return;
            }
            stage::TheFlow()->ChangeCam(self->m_cam.Get(), true, 0.5f, [self] {
                if (self) self->Talk();
            });
        });
        // Does not wait for the camera move started above; the look target joins the player as
        // soon as the cabin has arrived.
        if (self->m_targetLookPlayer && stage::TheFlow() && stage::TheFlow()->Player()) {
            self->m_targetLookPlayer->SetParent(&stage::TheFlow()->Player()->transform());
            self->m_targetLookPlayer->SetLocalPosition({0, 0, 0});
        }
    };
    if (!m_elevator) {
        arrived();
        return;
    }
    Transform& cabin = m_elevator->transform();
    Tweens::LocalMoveY(cabin, cabin.localPosition().y - 0.2f, 4).OnComplete(arrived);
}

void BoxLookGlimmoxTalk::MoveCamOther(Transform* _obj, Transform* _targetMove, float _timeMove,
                                      float _timeDelay, std::function<void()> _completed) {
    if (!_obj || !_targetMove) {
        Log::Errorf("BoxLookGlimmoxTalk ", gameObject().path(),
                    ": no camera or no camera mark; the camera stays");
        // Still reports completion, or the talk would never begin.
        if (_completed) _completed();
        return;
    }
    // Only the move carries the callback. The turn below has the same time and delay, and a
    // callback on both would run the next step twice.
    Tweens::LocalMove(*_obj, _targetMove->localPosition(), _timeMove)
        .SetDelay(_timeDelay)
        .SetEase(Ease::Linear)
        .OnComplete(std::move(_completed));
    Tweens::LocalRotate(*_obj, _targetMove->eulerAngles(), _timeMove)
        .SetDelay(_timeDelay)
        .SetEase(Ease::Linear);
}

void BoxLookGlimmoxTalk::Talk() {
    if (m_glass) Tweens::LocalMoveY(*m_glass, m_glass->localPosition().y + 0.2f, 0.5f);
    Speak(0);
}

void BoxLookGlimmoxTalk::Speak(size_t line) {
    // Past the last line the cabin leaves. Without a speech service each line calls the next
    // directly, so this point is reached at once.
    if (line >= std::size(kLines)) {
        RideAway();
        return;
    }
    Ref<BoxLookGlimmoxTalk> self = this;
    auto next = [self, line] {
        if (self) self->Speak(line + 1);
    };
    if (stage::Speech* speech = stage::TheSpeech())
        speech->UpdateTextSpeech(kLines[line], next);
    else
        next();
}

void BoxLookGlimmoxTalk::RideAway() {
    PlayGlimmox(PreConstsAudio::AUDIO_MOVEELEVATOR);
    if (!m_elevator) return;
    Transform& cabin = m_elevator->transform();
    // The callback holds the cabin, not this component, so the cabin is still hidden if the
    // component has gone. After a ride down from y = 1 to 0.8 it ends at 1.4.
    Ref<GameObject> elevator = m_elevator;
    Tweens::LocalMoveY(cabin, cabin.localPosition().y + 0.6f, 4).OnComplete([elevator] {
        if (elevator) elevator->SetActive(false);
    });
}

void BoxLookGlimmoxTalk::Reflect(Reflector<BoxLookGlimmoxTalk>& r) {
    r.Field("m_cam", &BoxLookGlimmoxTalk::m_cam);
    r.Field("m_elevator", &BoxLookGlimmoxTalk::m_elevator);
    r.Field("m_posTelePlayer", &BoxLookGlimmoxTalk::m_posTelePlayer);
    r.Field("m_glass", &BoxLookGlimmoxTalk::m_glass);
    r.Field("m_posLookGlimmox", &BoxLookGlimmoxTalk::m_posLookGlimmox);
    r.Field("m_targetLookPlayer", &BoxLookGlimmoxTalk::m_targetLookPlayer);
    r.Field("m_boxCollider", &BoxLookGlimmoxTalk::m_boxCollider);
}

} // namespace game
