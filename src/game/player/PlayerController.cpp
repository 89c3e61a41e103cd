/*
 * Places the player, switches what belongs to its view, and carries items by reparenting them
 * between the map and anchors on the player. Both hand picks go through TakeInto, which fills a
 * slot and records the parent the item came from; the drop methods hand that parent to the item
 * and empty the slot. The bear has its own slot, with no recorded origin. Placing an item or the
 * bear in the world runs the caller's callback before the slot is emptied.
 */
#include "game/player/PlayerController.h"

#include "game/player/TutorialArrow.h"

#include "game/items/Items.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/CameraShake.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// Where an inactive player waits, far above every map.
constexpr Vec3 kParked{0, 1000, 0};

stage::Hud* Hud() {
    return stage::TheHud();
}
} // namespace

void PlayerController::Awake() {
    if (m_objDontDestroy) DontDestroyOnLoad(m_objDontDestroy.Get());
}

// Clears both hand slots in one loop, so an item left from this play cannot make the next pick
// refuse. The loop leaves out m_bearPlayer on purpose of the carry rule: the bear keeps its slot
// and its parent.
void PlayerController::OnDisable() {
    transform().SetPosition(kParked);
    for (Ref<Items>* slot : {&m_itemHoldPlayer, &itemHoldCanUsePlayer}) {
        Items* item = slot->Get();
        if (!item) continue;
        item->gameObject().SetActive(false);
        // An item leaving with a destroyed player goes with it.
        if (!item->gameObject().isDestroyRequested()) item->transform().SetParent(nullptr);
        slot->Reset();
    }
    m_parentMapItemHold.Reset();
    m_parentMapItemHoldCanUse.Reset();
}

// Passes the saved flag both ways, so a remote that was not picked up is hidden here, whereas
// SetCamPlayer(true) leaves it as it is.
void PlayerController::ShowRemoteIfPicked() {
    ActiveRemoteControl(PrefsSave::SAVE_PICK_REMOTECONTROL != 0);
}

void PlayerController::StopTutorialsArrow() {
    if (!m_tutorialArrow) return;
    m_tutorialArrow->StopTutorialsArrow();
    m_tutorialArrow->gameObject().SetActive(false);
}

void PlayerController::SetTransArrowTutorials(GameObject* _trans) {
    if (!m_tutorialArrow || !_trans) return;
    m_tutorialArrow->gameObject().SetActive(true);
    m_tutorialArrow->SetTransArrowTutorial(&_trans->transform());
}

// A fresh start forces the lamp off and the view on, whatever state the last play left them in.
void PlayerController::OnStartPlayer(Vec3 _posSpawn) {
    StopTutorialsArrow();
    SetLightPlayer(false);
    ActiveCamTarget(true);
    transform().SetPosition(_posSpawn);
    ShowRemoteIfPicked();
}

// Unlike OnStartPlayer, this leaves the lamp as it was and lets the caller decide whether the view
// returns to the player at once, or stays off.
void PlayerController::OnPlayAgainPlayer(bool _stageCamPlayer, Vec3 _posSpawn) {
    StopTutorialsArrow();
    ActiveCamTarget(_stageCamPlayer);
    transform().SetPosition(_posSpawn);
    ShowRemoteIfPicked();
}

// The HUD may be absent: the view and the remote still switch, and just the HUD calls are skipped.
void PlayerController::SetCamPlayer(bool _stage) {
    stage::Hud* hud = Hud();
    if (hud) hud->ActiveUIGame(_stage);
    ActiveCamTarget(_stage);
    if (_stage) {
        if (PrefsSave::SAVE_PICK_REMOTECONTROL != 0) ActiveRemoteControl(true);
    } else {
        if (hud) hud->StopJoyStick();
        ActiveRemoteControl(false);
    }
}

// With no camera shake set, `_conpleted` never runs, so nothing essential should wait on it alone.
void PlayerController::ShakeCamPlayer(float _timeShake, float _vibration,
                                      std::function<void()> _conpleted) {
    if (m_cameraShake)
        m_cameraShake->ShakeCamera(true, _timeShake, _vibration, std::move(_conpleted));
}

// The result is false in every case, which lets a caller sound the refusal and report failure in
// one return.
bool PlayerController::Refuse() {
    if (stage::TheSound()) stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_WRONG);
    return false;
}

// The occupied slot is tested first, so a full hand sounds the refusal even for a null item, while
// a null item with an empty hand fails silently. With a plain item held, a second plain pick
// changes neither slot, origin nor parent, yet a usable item can still be taken, because it has a
// separate slot.
bool PlayerController::TakeInto(Ref<Items>& slot, Ref<Transform>& from, Transform* anchor,
                                Items* item, Transform* parentPick,
                                const std::function<void()>& then) {
    if (slot) return Refuse();
    if (!item) return false;
    slot = item;
    from = parentPick;
    item->transform().SetParent(anchor);
    // Runs last, when slot, origin and parent are all set, so the callback already sees the item
    // as held.
    if (then) then();
    return true;
}

// The result of TakeInto is dropped here; a caller learns that the pick succeeded from `_setItem`
// running or from CheckHoldItem.
void PlayerController::PickItemHold(Items* _item, Transform* _parentPick,
                                    std::function<void()> _setItem) {
    TakeInto(m_itemHoldPlayer, m_parentMapItemHold, m_transParentItemHold.Get(), _item, _parentPick,
             _setItem);
}

void PlayerController::PickItemHoldCanUse(Items* _item, Transform* _parentPick,
                                          std::function<void()> _setItem) {
    TakeInto(itemHoldCanUsePlayer, m_parentMapItemHoldCanUse, m_transParentItemHoldCanUse.Get(),
             _item, _parentPick, _setItem);
}

void PlayerController::DropItemHold() {
    Items* item = m_itemHoldPlayer.Get();
    if (!item) {
        Refuse();
        return;
    }
    // The slot is still full during this call and is emptied after it. The recorded parent stays
    // behind, harmlessly, until the next pick overwrites it.
    item->DropItemsNotNumer(m_parentMapItemHold.Get());
    m_itemHoldPlayer.Reset();
}

void PlayerController::DropItemHoldNotCanUse(const std::string& _nameTagCanUse) {
    Items* item = itemHoldCanUsePlayer.Get();
    if (!item) {
        Refuse();
        return;
    }
    item->DropItemsNotNumerNotUse(m_parentMapItemHoldCanUse.Get(), _nameTagCanUse);
    itemHoldCanUsePlayer.Reset();
}

void PlayerController::SetParentItemHoldObj(Transform* _transParent,
                                            std::function<void()> _canUseBear) {
    Items* item = m_itemHoldPlayer.Get();
    if (!item) {
        Refuse();
        return;
    }
    item->transform().SetParent(_transParent);
    // CheckHoldItem still returns true inside this callback, and a plain pick made from it would
    // be refused.
    if (_canUseBear) _canUseBear();
    m_itemHoldPlayer.Reset();
}

// No occupied check here, unlike the hand slots: a later bear replaces the recorded one.
void PlayerController::PickBear(Items* _item) {
    if (!_item) return;
    m_bearPlayer = _item;
    _item->transform().SetParent(m_transParentBear.Get());
}

void PlayerController::SetParentBearObj(Transform* _transParent,
                                        std::function<void()> _canUseBear) {
    Items* bear = m_bearPlayer.Get();
    // A bear whose own object is switched off counts as not carried; the refusal leaves it in its
    // slot.
    if (!bear || !bear->gameObject().activeSelf()) {
        Refuse();
        return;
    }
    bear->transform().SetParent(_transParent);
    if (_canUseBear) _canUseBear();
    m_bearPlayer.Reset();
}

bool PlayerController::CheckHoldItem() const {
    return static_cast<bool>(m_itemHoldPlayer);
}
bool PlayerController::CheckHoldItemCanUse() const {
    return static_cast<bool>(itemHoldCanUsePlayer);
}

// Switches a hidden animal back on; a null or already active one is left alone, and no carry slot
// changes.
void PlayerController::ChangeNotUseStuffedAnimal(Items* _stuffedAnimal) {
    if (_stuffedAnimal && !_stuffedAnimal->gameObject().activeSelf())
        _stuffedAnimal->gameObject().SetActive(true);
}

void PlayerController::Reflect(Reflector<PlayerController>& r) {
    r.Op("StopTutorialsArrow", &PlayerController::StopTutorialsArrow);
    r.Op("SetTransArrowTutorials", &PlayerController::SetTransArrowTutorials);
    r.Field("m_tutorialArrow", &PlayerController::m_tutorialArrow);
    r.Field("itemHoldCanUsePlayer", &PlayerController::itemHoldCanUsePlayer);
    r.Field("m_bearPlayer", &PlayerController::m_bearPlayer);
    r.Field("m_remoteControl", &PlayerController::m_remoteControl);
    r.Field("m_objDontDestroy", &PlayerController::m_objDontDestroy);
    r.Field("m_bearPrefab", &PlayerController::m_bearPrefab);
    r.Field("m_lightPlayer", &PlayerController::m_lightPlayer);
    r.Field("m_itemHoldPlayer", &PlayerController::m_itemHoldPlayer);
    r.Field("m_parentMapItemHold", &PlayerController::m_parentMapItemHold);
    r.Field("m_parentMapItemHoldCanUse", &PlayerController::m_parentMapItemHoldCanUse);
    r.Field("m_transParentBear", &PlayerController::m_transParentBear);
    r.Field("m_transParentRabbit", &PlayerController::m_transParentRabbit);
    r.Field("m_transParentItemHold", &PlayerController::m_transParentItemHold);
    r.Field("m_transParentItemHoldCanUse", &PlayerController::m_transParentItemHoldCanUse);
    r.Field("m_virtualCameraPlayer", &PlayerController::m_virtualCameraPlayer);
    r.Field("m_cameraShake", &PlayerController::m_cameraShake);
    r.Field("m_percentBear", &PlayerController::m_percentBear);
    r.Field("m_percentRabbit", &PlayerController::m_percentRabbit);
    r.Op("SetCamPlayer", &PlayerController::SetCamPlayer);
    r.Op("ActiveCamTarget", &PlayerController::ActiveCamTarget);
    r.Op("ActiveRemoteControl", &PlayerController::ActiveRemoteControl);
    r.Op("SetLightPlayer", &PlayerController::SetLightPlayer);
    r.Op("DropItemHold", &PlayerController::DropItemHold);
    r.Op("DropItemHoldNotCanUse", &PlayerController::DropItemHoldNotCanUse);
}

} // namespace game
