#pragma once
// The player's state on the persistent player object: it places the player at spawn,
// switches the player's view, the remote control in the hand and the lamp, shakes the
// view, and keeps the slots for what the player carries (a plain item, a usable item, a
// stuffed bear). A carrying operation that cannot be done plays "Wrong" and changes
// nothing.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace game {

class CameraShake;
class Items;

class Tutorial;

class PlayerController : public engine::Behaviour {
public:
    engine::Ref<Tutorial> m_tutorialArrow; // the arrow that points the way in tutorials
    engine::Ref<Items>
        itemHoldCanUsePlayer; // the usable item in the hand; the use button acts on it
    engine::Ref<Items> m_bearPlayer;
    engine::Ref<engine::GameObject> m_remoteControl;
    engine::Ref<engine::GameObject> m_objDontDestroy; // the player's root, kept across loads
    engine::Ref<engine::GameObject> m_bearPrefab;     // nothing reads it
    engine::Ref<engine::GameObject> m_lightPlayer;
    engine::Ref<Items> m_itemHoldPlayer;                // the plain item in the hand
    engine::Ref<engine::Transform> m_parentMapItemHold; // where the held plain item came from
    engine::Ref<engine::Transform>
        m_parentMapItemHoldCanUse; // where the held usable item came from
    engine::Ref<engine::Transform> m_transParentBear;
    engine::Ref<engine::Transform> m_transParentRabbit; // nothing reads it
    engine::Ref<engine::Transform> m_transParentItemHold;
    engine::Ref<engine::Transform> m_transParentItemHoldCanUse;
    // The object whose being active puts the view on the player (the look pivot, which
    // carries the virtual camera).
    engine::Ref<engine::GameObject> m_virtualCameraPlayer;
    engine::Ref<CameraShake> m_cameraShake;
    float m_percentBear = 0, m_percentRabbit = 0; // nothing reads them

    void Awake() override;
    // Going inactive (end of play): parks the player out of the way and puts both hand
    // items away, hidden and detached; the bear stays carried.
    void OnDisable() override;

    void OnStartPlayer(engine::Vec3 _posSpawn);
    void OnPlayAgainPlayer(bool _stageCamPlayer, engine::Vec3 _posSpawn);
    // The view and the HUD's game controls on or off. Turning on shows the remote when it
    // was picked up and never hides it; turning off stops the stick and hides the remote.
    void SetCamPlayer(bool _stage);
    void ActiveCamTarget(bool _stage) { ActiveObj(m_virtualCameraPlayer.Get(), _stage); }
    void ActiveRemoteControl(bool _stage) { ActiveObj(m_remoteControl.Get(), _stage); }
    void SetLightPlayer(bool _stage) { ActiveObj(m_lightPlayer.Get(), _stage); }
    // A position shake of the view.
    void ShakeCamPlayer(float _timeShake, float _vibration,
                        std::function<void()> _conpleted = nullptr);
    void SetPosPlayer(engine::Vec3 _posSpawn) { transform().SetPosition(_posSpawn); }
    engine::Vec3 GetPosCurrentPlayer() const { return transform().position(); }

    void PickItemHold(Items* _item, engine::Transform* _parentPick,
                      std::function<void()> _setItem = nullptr);
    void PickItemHoldCanUse(Items* _item, engine::Transform* _parentPick,
                            std::function<void()> _setItem = nullptr);
    void DropItemHold();
    void DropItemHoldNotCanUse(const std::string& _nameTagCanUse);
    // Places the held plain item in the world under `_transParent`.
    void SetParentItemHoldObj(engine::Transform* _transParent,
                              std::function<void()> _canUseBear = nullptr);
    void PickBear(Items* _item);
    void SetParentBearObj(engine::Transform* _transParent,
                          std::function<void()> _canUseBear = nullptr);
    void ChangeNotUseStuffedAnimal(Items* _stuffedAnimal);
    bool CheckHoldItem() const;
    bool CheckHoldItemCanUse() const;

    void SetTagObject(engine::GameObject* _obj, const std::string& _nameTag) {
        if (_obj) _obj->tag = _nameTag;
    }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    // The arrow stops, forgets its steps and hides.
    void StopTutorialsArrow();
    // The arrow shows and points at `_trans`; none given, nothing happens.
    void SetTransArrowTutorials(engine::GameObject* _trans);
    static void Reflect(engine::Reflector<PlayerController>& r);

private:
    void ShowRemoteIfPicked();
    // Plays "Wrong" and reports the refusal.
    bool Refuse();
    bool TakeInto(engine::Ref<Items>& slot, engine::Ref<engine::Transform>& from,
                  engine::Transform* anchor, Items* item, engine::Transform* parentPick,
                  const std::function<void()>& then);
};

} // namespace game
