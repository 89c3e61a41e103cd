#pragma once
// The player's state on the persistent player object: placed at spawn, its virtual camera,
// the remote control in its hand and its lamp.
#include "engine/core/World.h"

namespace game {

class PlayerController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_remoteControl;
    engine::Ref<engine::GameObject> m_objDontDestroy; // the player's root, kept across loads
    engine::Ref<engine::GameObject> m_lightPlayer;
    engine::Ref<engine::GameObject> m_virtualCameraPlayer; // active = the view is on the player

    void Awake() override;
    // Going inactive (end of play) parks the player out of the way.
    void OnDisable() override;

    void OnStartPlayer(engine::Vec3 _posSpawn);
    void OnPlayAgainPlayer(bool _stageCamPlayer, engine::Vec3 _posSpawn);
    void SetCamPlayer(bool _stage);
    void ActiveCamTarget(bool _stage) { ActiveObj(m_virtualCameraPlayer.Get(), _stage); }
    void ActiveRemoteControl(bool _stage) { ActiveObj(m_remoteControl.Get(), _stage); }
    void SetLightPlayer(bool _stage) { ActiveObj(m_lightPlayer.Get(), _stage); }
    void SetPosPlayer(engine::Vec3 _posSpawn) { transform().SetPosition(_posSpawn); }
    engine::Vec3 GetPosCurrentPlayer() const { return transform().position(); }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<PlayerController>& r);

private:
    void ShowRemoteIfPicked();
};

} // namespace game
