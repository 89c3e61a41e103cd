/*
 * Trigger volumes that change which reward popups the map may show, offer one through the HUD, or
 * simply spend themselves. The entry volumes check the player and their own collider, act, and
 * switch that collider off. The offer volume instead polls while the player stays inside and fires
 * when the ads service permits it. Map, ads and HUD are each optional: a missing map or HUD does
 * not stop a volume from being spent, while a missing ads service keeps the offer waiting.
 */
#include "game/level/PopupVolumes.h"

#include "game/level/MapController.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
MapController* PopupMap() {
    return stage::TheMap();
}
} // namespace

// --- BoxColliderSetNameShowPop ---------------------------------------------------------

void BoxColliderSetNameShowPop::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxColliderSetNameShowPop::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    // A popup that is already allowed is not set again. The siblings and this collider go off in
    // either case, even without a map.
    if (MapController* map = PopupMap(); map && !map->GetCanShowPop(m_namePop))
        map->SetShowPop(m_namePop, true);
    ActiveListBoxAlike(false);
    SetBoxCollider(false);
}

// This class passes only false; the registered operation also accepts true, which arms a spent
// volume again.
void BoxColliderSetNameShowPop::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxColliderSetNameShowPop::ActiveListBoxAlike(bool _stage) {
    SetActiveAll(m_lstObjBoxAlike, _stage);
}

void BoxColliderSetNameShowPop::Reflect(Reflector<BoxColliderSetNameShowPop>& r) {
    r.Field("m_lstObjBoxAlike", &BoxColliderSetNameShowPop::m_lstObjBoxAlike);
    r.Field("m_namePop", &BoxColliderSetNameShowPop::m_namePop);
    r.Field("m_boxCollider", &BoxColliderSetNameShowPop::m_boxCollider);
    r.Op("SetBoxCollider", &BoxColliderSetNameShowPop::SetBoxCollider);
    r.Op("ActiveListBoxAlike", &BoxColliderSetNameShowPop::ActiveListBoxAlike);
}

// --- BoxColliderShowPop ----------------------------------------------------------------

void BoxColliderShowPop::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxColliderShowPop::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    // Switched off first, so the volume is spent whether or not a map is there to receive the
    // change.
    SetBoxCollider(false);
    if (MapController* map = PopupMap()) {
        // Both names are passed on as the scene set them, with no check for an empty one.
        map->SetShowPop(m_namePopShow, true);
        map->SetShowPop(m_namePopStop, false);
    }
    // Independent of the map: the countdown can be stopped even when no popup was changed.
    if (m_stopShowAds && stage::TheAds()) stage::TheAds()->StopCheckShowAdsAuto();
}

void BoxColliderShowPop::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxColliderShowPop::Reflect(Reflector<BoxColliderShowPop>& r) {
    r.Field("m_namePopShow", &BoxColliderShowPop::m_namePopShow);
    r.Field("m_namePopStop", &BoxColliderShowPop::m_namePopStop);
    r.Field("m_stopShowAds", &BoxColliderShowPop::m_stopShowAds);
    r.Field("m_boxCollider", &BoxColliderShowPop::m_boxCollider);
    r.Op("SetBoxCollider", &BoxColliderShowPop::SetBoxCollider);
}

// --- ShowPopColliderTrigger ------------------------------------------------------------

void ShowPopColliderTrigger::OnTriggerStay(Collider& other) {
    if (!IsPlayer(other)) return;
    stage::Ads* ads = stage::TheAds();
    if (!ads || ads->AdsOff() || m_namePop.empty()) return;
    if (ads->CountdownRunning()) return;

    // A failed preparation is only logged; the notification and the switching off below still
    // follow.
    if (!stage::Current().PrepareRewardPopup(m_namePop)) {
        Log::Info("ShowPopColliderTrigger: no item-rewards popup; its offer is not prepared");
    }
    if (stage::TheHud())
        stage::TheHud()->ShowNotifacation();
    else
        Log::Info("ShowPopColliderTrigger: no HUD; its notification is not shown");
    SetActiveAll(m_objActiveFale, false);
    // Comes last and makes the offer one-shot: an inactive object gets no more stay callbacks.
    gameObject().SetActive(false);
}

void ShowPopColliderTrigger::Reflect(Reflector<ShowPopColliderTrigger>& r) {
    r.Field("m_objActiveFale", &ShowPopColliderTrigger::m_objActiveFale);
    r.Field("m_namePop", &ShowPopColliderTrigger::m_namePop);
}

// --- BoxPlayAudioSpeech ----------------------------------------------------------------

void BoxPlayAudioSpeech::Start() {
    OwnBoxCollider(*this, m_BoxCollider, m_reported);
}

void BoxPlayAudioSpeech::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_BoxCollider, m_reported)) return;
    SetBoxCollider(false);
}

void BoxPlayAudioSpeech::SetBoxCollider(bool _stage) {
    if (m_BoxCollider) m_BoxCollider->SetEnabled(_stage);
}

// Keeps the two forms opposite: true shows m_objMirloScale and hides m_objMirloDefault, false does
// the reverse. Each reference is tested separately, so one may be left unset.
void BoxPlayAudioSpeech::ActiveMirloSpeech(bool _stage) {
    if (m_objMirloDefault) m_objMirloDefault->SetActive(!_stage);
    if (m_objMirloScale) m_objMirloScale->SetActive(_stage);
}

void BoxPlayAudioSpeech::Reflect(Reflector<BoxPlayAudioSpeech>& r) {
    r.Field("m_nameTextSpeech", &BoxPlayAudioSpeech::m_nameTextSpeech);
    r.Field("m_objMirloScale", &BoxPlayAudioSpeech::m_objMirloScale);
    r.Field("m_objMirloDefault", &BoxPlayAudioSpeech::m_objMirloDefault);
    r.Field("m_BoxCollider", &BoxPlayAudioSpeech::m_BoxCollider);
    // Registered by name so that scene events can call them; nothing in this class calls
    // ActiveMirloSpeech.
    r.Op("SetBoxCollider", &BoxPlayAudioSpeech::SetBoxCollider);
    r.Op("ActiveMirloSpeech", &BoxPlayAudioSpeech::ActiveMirloSpeech);
}

} // namespace game
