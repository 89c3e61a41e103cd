#include "game/player/PlayerController.h"

#include "game/persistence/PrefsSave.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

void PlayerController::Awake() {
    if (m_objDontDestroy) engine::DontDestroyOnLoad(m_objDontDestroy.Get());
}

void PlayerController::OnDisable() { transform().SetPosition({0, 1000, 0}); }

void PlayerController::ShowRemoteIfPicked() { ActiveRemoteControl(PrefsSave::SAVE_PICK_REMOTECONTROL != 0); }

void PlayerController::OnStartPlayer(engine::Vec3 _posSpawn) {
    SetLightPlayer(false);
    ActiveCamTarget(true);
    transform().SetPosition(_posSpawn);
    ShowRemoteIfPicked();
}

void PlayerController::OnPlayAgainPlayer(bool _stageCamPlayer, engine::Vec3 _posSpawn) {
    ActiveCamTarget(_stageCamPlayer);
    transform().SetPosition(_posSpawn);
    ShowRemoteIfPicked();
}

void PlayerController::SetCamPlayer(bool _stage) {
    GamePlayUI* hud = UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
    if (hud) hud->ActiveUIGame(_stage);
    ActiveCamTarget(_stage);
    if (_stage) {
        if (PrefsSave::SAVE_PICK_REMOTECONTROL != 0) ActiveRemoteControl(true);
    } else {
        ActiveRemoteControl(false);
    }
}

void PlayerController::Reflect(engine::Reflector<PlayerController>& r) {
    r.Field("m_remoteControl", &PlayerController::m_remoteControl);
    r.Field("m_objDontDestroy", &PlayerController::m_objDontDestroy);
    r.Field("m_lightPlayer", &PlayerController::m_lightPlayer);
    r.Field("m_virtualCameraPlayer", &PlayerController::m_virtualCameraPlayer);
    r.Op("SetCamPlayer", &PlayerController::SetCamPlayer);
    r.Op("ActiveCamTarget", &PlayerController::ActiveCamTarget);
    r.Op("ActiveRemoteControl", &PlayerController::ActiveRemoteControl);
    r.Op("SetLightPlayer", &PlayerController::SetLightPlayer);
}

} // namespace game
