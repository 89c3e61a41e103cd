#pragma once
// A volume with a camera of its own and the hand-over steps as separate operations, for
// scripted looks that drive them from elsewhere (scene events, subclasses).
// No map places it yet: its steps take a blend time and a completion, which a scene event
// (one argument) cannot pass, and no subclass of the game drives them; the maps' looks
// are BoxRotationCamera shots.
#include <functional>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

class RotationCamColliderBox : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_cam;
    engine::Ref<engine::BoxCollider> m_boxCollider; // its own, found before its first frame

    void Start() override;
    virtual void SetBoxcollider(bool _stage);
    // Over to its camera, blending _time s.
    virtual void SetMoveCamLookAround(float _time, std::function<void()> _completed = nullptr);
    // Back to the player's camera, blending _time s.
    virtual void SetCamMoveBack(float _time, std::function<void()> _completed = nullptr);
    // _timeMoveBack s (scaled), then back over _timeRotCam s.
    virtual void MoveBackCam(float _timeMoveBack, float _timeRotCam,
                             std::function<void()> _completed = nullptr);
    // Its camera's local position to the target's over _timeMove s (linear, then
    // `_completed`) while its local rotation turns to the target's world angles.
    virtual void MoveCam(const engine::Transform& _targetMove, float _timeMove,
                         std::function<void()> _completed = nullptr);

    static void Reflect(engine::Reflector<RotationCamColliderBox>& r);

protected:
    engine::Routine IEMoveBackCam(float _timeMoveBack, float _timeRotCam,
                                  std::function<void()> _completed);
};

} // namespace game
