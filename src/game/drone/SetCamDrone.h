#pragma once
// The drone's view (SetCamBase), steered only while the user pilots the drone; frozen, the
// flight still follows the frozen view.
#include "game/player/SetCamBase.h"

namespace game {

class SetCamDrone : public SetCamBase {
public:
    void SetRotCamDrone(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        SetRotCam(_vectorCam, _quaterCam);
    }
    void SetFarClipPlaneDrone(float _distance) { SetFarClipPlane(_distance); }

    static void Reflect(engine::Reflector<SetCamDrone>& r);

protected:
    bool Steered() const override;
};

} // namespace game
