/*
 * Hands the view to this volume's camera and back through the stage's flow object, at once or
 * after a wait, and can also glide that camera to a target. The look and return steps share one
 * helper, and completions are moved along the chain to whichever step finishes last.
 */
#include "game/player/RotationCamColliderBox.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
void Hand(GameObject* cam, bool back, float time, std::function<void()> completed) {
    if (!stage::TheFlow()) {
        Log::Error("camera look: no game controller to hand the view over");
        // Completes at once, so a sequence waiting on the callback goes on even though no view
        // changed.
        if (completed) completed();
        return;
    }
    stage::TheFlow()->ChangeCam(cam, back, time, std::move(completed));
}
} // namespace

void RotationCamColliderBox::Start() {
    m_boxCollider = gameObject().GetComponent<BoxCollider>();
}

void RotationCamColliderBox::SetBoxcollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void RotationCamColliderBox::SetMoveCamLookAround(float _time, std::function<void()> _completed) {
    Hand(m_cam.Get(), false, _time, std::move(_completed));
}

void RotationCamColliderBox::SetCamMoveBack(float _time, std::function<void()> _completed) {
    Hand(m_cam.Get(), true, _time, std::move(_completed));
}

void RotationCamColliderBox::MoveBackCam(float _timeMoveBack, float _timeRotCam,
                                         std::function<void()> _completed) {
    // With 2 and 1, the view stays for 2 s, then a 1 s blend back is requested.
    StartCoroutine(IEMoveBackCam(_timeMoveBack, _timeRotCam, std::move(_completed)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the wait.
Routine RotationCamColliderBox::IEMoveBackCam(float _timeMoveBack, float _timeRotCam,
                                              std::function<void()> _completed) {
    co_await WaitSeconds(_timeMoveBack);
    SetCamMoveBack(_timeRotCam, std::move(_completed));
}

void RotationCamColliderBox::MoveCam(const Transform& _targetMove, float _timeMove,
                                     std::function<void()> _completed) {
    if (!m_cam) {
        Log::Errorf("'", gameObject().name, "': no camera to move");
        if (_completed) _completed();
        return;
    }
    Transform& cam = m_cam->transform();
    Tweens::LocalMove(cam, _targetMove.localPosition(), _timeMove)
        .SetEase(Ease::Linear)
        .OnComplete([done = std::move(_completed)] {
            if (done) done();
        });
    // Runs beside the position tween for the same time. Only that one carries the completion, so
    // the callback is not run twice.
    Tweens::LocalRotate(cam, _targetMove.eulerAngles(), _timeMove);
}

void RotationCamColliderBox::Reflect(Reflector<RotationCamColliderBox>& r) {
    r.Field("m_cam", &RotationCamColliderBox::m_cam);
    r.Field("m_boxCollider", &RotationCamColliderBox::m_boxCollider);
    r.Op("SetBoxcollider", &RotationCamColliderBox::SetBoxcollider);
}

} // namespace game
