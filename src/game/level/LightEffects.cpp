/*
 * Drives the lights that react to the player entering a volume, and the timed darkness reward tied
 * to one of them. Both volumes turn their own collider off on entry, so they fire once, and then
 * switch lists of objects on and off, directly or from coroutines. The reward keeps its countdown
 * handle so that a new watch or a reactivation can cancel it, and it tells the map which of two
 * popup keys may be offered. LEDNode stands apart and only sets up its material when it starts.
 */
#include "game/level/LightEffects.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "game/drone/ObstacleUseDrone.h"
#include "game/level/MapController.h"
#include "game/player/PlayerController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
MapController* LightsMap() {
    return stage::TheMap();
}
// Does nothing when there is no sound service, so the light routines can call it without a check
// of their own.
void PlayLightOn() {
    if (stage::TheSound()) stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_LIGHTON);
}
// With flashing reduced (a comfort setting), a flickering lamp changes at most once a
// second and a lamp that would stutter on just comes on.
constexpr float kCalmFlickerSeconds = 1.0f;
// With flashing reduced, a phase of 0.5 s is stretched to 1 s while one of 2.5 s stays as it is;
// otherwise the given time is used unchanged.
float FlickerPhase(float seconds) {
    return QualitySettings::reduceFlashing() ? std::max(seconds, kCalmFlickerSeconds) : seconds;
}
} // namespace

// --- BoxActiveLightOnOff ---------------------------------------------------------------

void BoxActiveLightOnOff::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxActiveLightOnOff::OnEnable() {
    // m_boxCollider is fetched in Start, so a first activation finds none and does
    // nothing; a disabled collider means the volume has already fired.
    if (!m_obstacleUseDrone || m_canShowPopupDontFall) return;
    if (!m_boxCollider || m_boxCollider->enabled()) return;
    // The countdown goes first: left running, it would later switch the offers and lists again on
    // top of the state set here.
    StopCorCountDownPopDontFall();
    SetShowPopupDontFall(true, false);
}

// Start may not have fetched the collider, so it is asked for again here; without one the volume
// does nothing, as it could not be marked as fired.
void BoxActiveLightOnOff::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    // The disabled collider is also the mark of a fired volume that OnEnable reads, so it must not
    // be enabled again merely to tidy up.
    SetBoxCollider(false);
    StartCoroutine(IEActiveFlickerLight());
    // Without this flag the volume only lights the room: no darkness offer, no drone hint and no
    // lamp for the player.
    if (!m_activeLightPlayer) return;
    if (ObstacleUseDrone* obstacle = m_obstacleUseDrone.Get()) {
        SetShowPopupDontFall(true, false);
        obstacle->ActiveTutorialDrone();
    }
    if (stage::TheFlow() && stage::TheFlow()->Player())
        stage::TheFlow()->Player()->SetLightPlayer(true);
}

// Lit at 0 s, dark at 0.2 s and lit again at 0.4 s, with a sound at each change. With flashing
// reduced it stops after the first step, so both paths end in the lit state.
Routine BoxActiveLightOnOff::IEActiveFlickerLight() {
    PlayLightOn();
    ActiveObjFlicker(true);
    if (QualitySettings::reduceFlashing()) co_return;
    co_await WaitSeconds(0.2);
    PlayLightOn();
    ActiveObjFlicker(false);
    co_await WaitSeconds(0.2);
    PlayLightOn();
    ActiveObjFlicker(true);
}

// Stopping the old countdown before starting the new one keeps a single one alive. A second watch
// at 15 s therefore ends the darkness at 35 s, not at 20 s.
void BoxActiveLightOnOff::OnChangedPopDontFall() {
    StopCorCountDownPopDontFall();
    m_corCountDownPopDontFall = StartCoroutine(IEOnChangedPopDontFall());
}

// Goes dark and swaps the offers at once, then undoes both after kRewardSeconds.
Routine BoxActiveLightOnOff::IEOnChangedPopDontFall() {
    ActiveObj(m_scrimletOne.Get(), false);
    ActiveObjFlicker(false);
    SetShowPopupDontFall(false, true);
    co_await WaitSeconds(kRewardSeconds);
    // The wait is over, so the handle is dropped before the rest runs; a later stop then finds
    // nothing to cancel.
    m_corCountDownPopDontFall = {};
    // Read after the wait, so setting the flag during the 20 s still counts: the room stays dark
    // and the speed offer stays up.
    if (m_canShowPopupDontFall) co_return;
    if (stage::TheSound()) stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_SCRIMLETONEDISPLAY);
    SetShowPopupDontFall(true, false);
    ActiveObj(m_scrimletOne.Get(), true);
    ActiveObjFlicker(true);
}

void BoxActiveLightOnOff::StopCorCountDownPopDontFall() {
    if (m_corCountDownPopDontFall) StopCoroutine(m_corCountDownPopDontFall);
    m_corCountDownPopDontFall = {};
}

// Sets both keys together so that the callers' pairs, (true, false) when lit and (false, true)
// during the reward, never leave one key with an old value.
void BoxActiveLightOnOff::SetShowPopupDontFall(bool _stageNotSpeed, bool _stageSpeed) {
    MapController* map = LightsMap();
    if (!map) return;
    map->SetShowPop("MAP1_THE_DARK_NSPEED", _stageNotSpeed);
    map->SetShowPop("MAP1_THE_DARK_SPEED", _stageSpeed);
}

// The two lists are always set to opposite states: true is the lit room, false the dark one.
void BoxActiveLightOnOff::ActiveObjFlicker(bool _stage) {
    ActiveListObj(m_lstObjActiveTrue, _stage);
    ActiveListObj(m_lstObjActiveFalse, !_stage);
}

void BoxActiveLightOnOff::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxActiveLightOnOff::ActiveListObj(const std::vector<Ref<GameObject>>& _lstObj, bool _stage) {
    SetActiveAll(_lstObj, _stage);
}

// The running countdown handle is left out because it is runtime state. Each Op makes a method
// callable by its name, so these strings must stay in step with the scenes that use them.
void BoxActiveLightOnOff::Reflect(Reflector<BoxActiveLightOnOff>& r) {
    r.Field("m_lstObjActiveTrue", &BoxActiveLightOnOff::m_lstObjActiveTrue);
    r.Field("m_lstObjActiveFalse", &BoxActiveLightOnOff::m_lstObjActiveFalse);
    r.Field("m_obstacleUseDrone", &BoxActiveLightOnOff::m_obstacleUseDrone);
    r.Field("m_scrimletOne", &BoxActiveLightOnOff::m_scrimletOne);
    r.Field("m_activeLightPlayer", &BoxActiveLightOnOff::m_activeLightPlayer);
    r.Field("m_canShowPopupDontFall", &BoxActiveLightOnOff::m_canShowPopupDontFall);
    r.Field("m_boxCollider", &BoxActiveLightOnOff::m_boxCollider);
    r.Op("OnChangedPopDontFall", &BoxActiveLightOnOff::OnChangedPopDontFall);
    r.Op("StopCorCountDownPopDontFall", &BoxActiveLightOnOff::StopCorCountDownPopDontFall);
    r.Op("ActiveObjFlicker", &BoxActiveLightOnOff::ActiveObjFlicker);
    r.Op("SetCanShowPopupDontFall", &BoxActiveLightOnOff::SetCanShowPopupDontFall);
    r.Op("SetBoxCollider", &BoxActiveLightOnOff::SetBoxCollider);
}

// --- BoxFlickerLight -------------------------------------------------------------------

void BoxFlickerLight::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

// The lists are switched even when m_cantFlicker is set; the flag holds back only the flickering.
void BoxFlickerLight::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    SetBoxCollider(false);
    ActiveListObj(m_lstActiveTrueObj, true);
    ActiveListObj(m_lstActiveFalseObj, false);
    if (!m_cantFlicker) FlickerLight();
}

// Does not look at m_cantFlicker, so calling this op makes a lamp flicker even if entering its
// volume would not.
void BoxFlickerLight::FlickerLight() {
    StartCoroutine(IEFlickerLight());
}

// Starts with the off phase. At the default 0.5 s a full cycle takes 1 s, or 2 s with flashing
// reduced.
Routine BoxFlickerLight::IEFlickerLight() {
    // Deactivating the object ends this routine too; the test keeps the contract
    // readable where it is written.
    while (gameObject().activeInHierarchy()) {
        PlayLightOn();
        ActiveListObj(m_lstLight, false);
        ActiveObj(m_lampBright.Get(), false);
        ActiveObj(m_lampDark.Get(), true);
        // The phase length is worked out afresh before each wait, so a change of the comfort
        // setting or of m_timeFlicker takes effect from the next phase.
        co_await WaitSeconds(FlickerPhase(m_timeFlicker));
        PlayLightOn();
        ActiveListObj(m_lstLight, true);
        ActiveObj(m_lampBright.Get(), true);
        ActiveObj(m_lampDark.Get(), false);
        co_await WaitSeconds(FlickerPhase(m_timeFlicker));
    }
}

void BoxFlickerLight::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxFlickerLight::ActiveListObj(const std::vector<Ref<GameObject>>& _lstObj, bool _stage) {
    SetActiveAll(_lstObj, _stage);
}

void BoxFlickerLight::Reflect(Reflector<BoxFlickerLight>& r) {
    r.Field("m_lstLight", &BoxFlickerLight::m_lstLight);
    r.Field("m_lampDark", &BoxFlickerLight::m_lampDark);
    r.Field("m_lampBright", &BoxFlickerLight::m_lampBright);
    r.Field("m_lstActiveTrueObj", &BoxFlickerLight::m_lstActiveTrueObj);
    r.Field("m_lstActiveFalseObj", &BoxFlickerLight::m_lstActiveFalseObj);
    r.Field("m_timeFlicker", &BoxFlickerLight::m_timeFlicker);
    r.Field("m_cantFlicker", &BoxFlickerLight::m_cantFlicker);
    r.Field("m_boxCollider", &BoxFlickerLight::m_boxCollider);
    r.Op("FlickerLight", &BoxFlickerLight::FlickerLight);
    r.Op("SetBoxCollider", &BoxFlickerLight::SetBoxCollider);
}

// --- LEDNode ---------------------------------------------------------------------------

void LEDNode::Start() {
    // Both references are looked up on the node's own object, replacing whatever the fields held
    // before.
    pointLight = GetComponent<Light>();
    rend = GetComponent<MeshRenderer>();
    // A node without a renderer is left as it is. The materials are taken by reference so that the
    // colour reaches the renderer's own entries and not copies.
    if (MeshRenderer* r = rend.Get())
        for (Material& m : r->materials())
            m.SetColor("_EmissionColor", Color(1, 1, 1, 1));
}

// lightState is stored like the other fields; EnumNames in the header gives its values their
// names, in the order of the enum.
void LEDNode::Reflect(Reflector<LEDNode>& r) {
    r.Field("prevNode", &LEDNode::prevNode);
    r.Field("nextStart", &LEDNode::nextStart);
    r.Field("isFirstNode", &LEDNode::isFirstNode);
    r.Field("isPointLightEn", &LEDNode::isPointLightEn);
    r.Field("slowProgress", &LEDNode::slowProgress);
    r.Field("pointLight", &LEDNode::pointLight);
    r.Field("rend", &LEDNode::rend);
    r.Field("intensity", &LEDNode::intensity);
    r.Field("minIntensity", &LEDNode::minIntensity);
    r.Field("maxIntensity", &LEDNode::maxIntensity);
    r.Field("onTime", &LEDNode::onTime);
    r.Field("maxOnTime", &LEDNode::maxOnTime);
    r.Field("onTimerSpeed", &LEDNode::onTimerSpeed);
    r.Field("offTime", &LEDNode::offTime);
    r.Field("maxOffTime", &LEDNode::maxOffTime);
    r.Field("offTimerSpeed", &LEDNode::offTimerSpeed);
    r.Field("lightState", &LEDNode::lightState);
}

} // namespace game
