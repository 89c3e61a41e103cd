#pragma once
// The player's first-person look (SetCamBase), steered while the drone is not piloted.
#include "game/player/SetCamBase.h"

namespace game {

class SetCamPlayer : public SetCamBase {
public:
    void SetRotCamPlayer(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        SetRotCam(_vectorCam, _quaterCam);
    }
    engine::Vec2 GetRotCamPlayer() const { return GetRotCam(); }
    void SetFarClipPlanePlayer(float _distance) { SetFarClipPlane(_distance); }

    static void Reflect(engine::Reflector<SetCamPlayer>& r);

protected:
    bool Steered() const override;
};

} // namespace game
