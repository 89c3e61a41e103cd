/*
 * Plays a scripted camera shot when something tagged Player enters the trigger. ChangeCam picks
 * the handler from m_rotationCam; the handler gives the view to m_cam through Hand, waits in a
 * coroutine or chains on completion callbacks, and gives the view back, except for the death shot,
 * which ends in the lose screen. Callbacks may run after this object is gone, so those that need
 * it hold a Ref and test it. The death shot guards against repeats with m_deathShotRunning; the
 * other shots switch the trigger's collider off first.
 */
#include "game/player/BoxRotationCamera.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/BrumselInfantsControlContainer.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/level/LightEffects.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/PreConstsTextSpeech.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr int kVibrationMs = 20;
constexpr float kTourBlendIn = 2, kTourFirstWait = 3, kTourStopPause = 1, kTourLastWait = 2;
constexpr float kBlend = 0.5f;
constexpr float kDeathCut = 0.1f;
constexpr float kSpeechDelay = 2; // unscaled seconds after the trigger
constexpr float kBossWalk = -0.6f, kBossWalkTime = 4;
const Vec3 kDroneScaleMap2{4, 4, 4};

MapController* BoxCameraMap() {
    return stage::TheMap();
}
void SetShowPop(const char* key, bool stage) {
    if (MapController* map = BoxCameraMap()) map->SetShowPop(key, stage);
}
void Play(const char* sound) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(sound);
}
void Stop(const char* sound) {
    if (stage::TheSound()) stage::TheSound()->StopOther(sound);
}

// Skips unset entries, so the callback always gets a live group.
template <class F>
void ForEachGroup(const std::vector<Ref<ControlScrimletOneChasePlayer>>& groups, F f) {
    for (const auto& g : groups)
        if (g) f(*g);
}
} // namespace

// The lookup replaces whatever m_boxCollider held before. Until it has run, SetBoxCollider may
// have nothing to act on.
void BoxRotationCamera::Start() {
    m_boxCollider = gameObject().GetComponent<BoxCollider>();
}

// The death shot does not clear this flag itself; enabling the object again is what lets it play
// once more.
void BoxRotationCamera::OnEnable() {
    m_deathShotRunning = false;
}

void BoxRotationCamera::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) ChangeCam();
}

// `back` is false to give the view to m_cam and true to return it. Without a flow, `completed`
// runs before Hand returns, so callers must have their state ready before the call.
void BoxRotationCamera::Hand(bool back, float time, std::function<void()> completed) {
    if (!stage::TheFlow()) {
        // No flow controller to hand the view: the chain still goes on.
        Log::Error("camera shot: no game controller to hand the view over");
        if (completed) completed();
        return;
    }
    stage::TheFlow()->ChangeCam(m_cam.Get(), back, time, std::move(completed));
}

void BoxRotationCamera::ChangeCam() {
    switch (m_rotationCam) {
    case RotationCam::NONE:
        return;
    case RotationCam::CamEndOngTruot1MapEnd:
        DeathAtTrap();
        return;
    case RotationCam::CamLookStickMapEnd:
        SetBoxCollider(false);
        SetShowPop("TURNING_THE_WHEEL", true);
        StartCoroutine(IEChangeCamNoEnd());
        return;
    case RotationCam::RotCamLookScrimletOne:
        stage::Current().SendEvent(PreConstsAnalytics::FB_ROTATE_CAM_LOOK_ROOM_SCRIMLETONE_MAP1);
        SetBoxCollider(false);
        StartCoroutine(IERotCamLookRoomCircleMap1(nullptr));
        return;
    case RotationCam::RotCamLookBrumselInfants:
        RotCamLookBrumselInfants();
        return;
    case RotationCam::CamLookScrimletOneChaiseMap2:
        SetBoxCollider(false);
        SetShowPop("MAP2_DONT_LET_THEM", true);
        ForEachGroup(m_lstControlScrimletOneChasePlayer,
                     [](auto& g) { g.SpawnScrimletOneInTube(); });
        StartCoroutine(IEChangeCamNoEnd());
        return;
    case RotationCam::CamLookSirGrumboltMoveInGlass:
        RotCamLookSirGrumboltMoveInGlass();
        return;
    }
}

void BoxRotationCamera::DeathAtTrap() {
    // The collider stays on during this shot, so the player can enter again while it runs; a
    // second entry must not start a second coroutine and lose screen.
    if (m_deathShotRunning) return;
    m_deathShotRunning = true;
    Vibration::Vibrate(kVibrationMs);
    Play(PreConstsAudio::AUDIO_SPIKEATTACKPLAYER);
    ActiveListObj(m_lstBlood, true);
    // The collider stays on: the map goes dark at the end anyway.
    StartCoroutine(IEChangeCam());
}

Routine BoxRotationCamera::IEChangeCam() {
    if (stage::TheAds()) stage::TheAds()->StopCheckShowAdsAuto();
    if (stage::TheHud()) stage::TheHud()->ActivePanelBlack(true);
    Hand(false, kBlend);
    // Hand does not wait for the blend, so m_time counts from its start: with m_time at 3 and a
    // blend of 0.5, about 2.5 seconds are left after it.
    co_await WaitSeconds(m_time);
    Ref<BoxRotationCamera> self = this;
    // Called with `back` false again, so the view is not returned to the player. The lose screen
    // and the map switch-off happen even if this object is gone; only hiding the blood needs it.
    Hand(false, kDeathCut, [self] {
        stage::Current().ShowLoseScreen();
        if (self) self->ActiveListObj(self->m_lstBlood, false);
        if (MapController* map = BoxCameraMap()) map->gameObject().SetActive(false);
    });
}

Routine BoxRotationCamera::IEChangeCamNoEnd() {
    Hand(false, kBlend);
    co_await WaitSeconds(m_time);
    Hand(true, kBlend, [] { DroneBackToMap2Size(); });
}

// Needs no object, so the callbacks can call it without a capture. It acts only while the level to
// continue is 1, and a drone that is following the player keeps its size.
void BoxRotationCamera::DroneBackToMap2Size() {
    stage::Flow* gc = stage::TheFlow();
    if (!gc || PrefsSave::LEVEL_CONTINUE_GAME != 1) return;
    if (gc->Drone() && gc->Drone()->m_followPlayer) return;
    if (gc->DroneControl()) gc->DroneControl()->SetLocalScaleDrone(kDroneScaleMap2);
}

// The callback is taken by value because it has to survive the waits. With three stops and m_time
// at 2, the view goes back after 3 + 3 * (2 + 1) + 2 = 14 seconds.
Routine BoxRotationCamera::IERotCamLookRoomCircleMap1(std::function<void()> _completedCam) {
    Hand(false, kTourBlendIn);
    co_await WaitSeconds(kTourFirstWait);
    for (size_t i = 0; i < m_lstPosMoveCam.size(); ++i) {
        Transform* stop = m_lstPosMoveCam[i].Get();
        if (m_cam && stop) MoveCamOther(m_cam->transform(), *stop, m_time, kTourStopPause, nullptr);
        // Covers the tween's delay plus its move, so one leg ends before the next starts. A stop
        // that is not set still uses up its time.
        co_await WaitSeconds(m_time + kTourStopPause);
    }
    co_await WaitSeconds(kTourLastWait);
    Hand(true, kBlend);
    // Runs as the blend back starts, not when it has finished.
    if (_completedCam) _completedCam();
}

void BoxRotationCamera::RotCamLookBrumselInfants() {
    stage::Current().SendEvent(PreConstsAnalytics::FB_ROTATE_CAM_LOOK_ROOM_BRUMSELINFANTS_MAP1);
    // Real time: the lines come even if the game is paused meanwhile.
    Tweens::DelayedCall(kSpeechDelay, [] {
        stage::Speech* speech = stage::TheSpeech();
        if (!speech) {
            Log::Error("camera shot: no HUD to speak the infants' room lines");
            return;
        }
        speech->UpdateTextSpeech(PreConstsTextSpeech::Map1_Text2_1_MOMPAPA, [] {
            if (stage::Speech* s = stage::TheSpeech())
                s->UpdateTextSpeech(PreConstsTextSpeech::Map1_Text2_2_IWANTTOGO, [] {
                    if (stage::Speech* s2 = stage::TheSpeech())
                        s2->UpdateTextSpeech(PreConstsTextSpeech::Map1_Text2_3_CANDYWANT);
                });
        });
    });
    SetShowPop("MAP1_THE_DARK_NSPEED", false);
    SetShowPop("MAP1_THE_DARK_SPEED", false);
    SetShowPop("MAP1_CONTAINERS_NSPEED", true);
    SetShowPop("MAP1_CANDIES_NSPEED", true);
    if (BoxActiveLightOnOff* lights = m_boxActiveLightOnOff.Get()) {
        lights->SetCanShowPopupDontFall(true);
        lights->StopCorCountDownPopDontFall();
    }
    SetBoxCollider(false);
    // On first, then off: an object in both lists ends up inactive.
    ActiveListObj(m_lstObjActiveTrue, true);
    ActiveListObj(m_lstObjActiveFalse, false);
    if (m_scrimletOne && m_posTeleScrimletOne)
        m_scrimletOne->SetPosition(m_posTeleScrimletOne->position());
    Play(PreConstsAudio::AUDIO_LIGHTON);
    // The callback captures only this Ref, not the trigger, and the music changes over even when
    // the room is gone.
    Ref<BrumselInfantsControlContainer> room = m_brumselInfantsControlContainer;
    StartCoroutine(IERotCamLookRoomCircleMap1([room] {
        if (BrumselInfantsControlContainer* r = room.Get()) {
            r->StartMoveContainer();
            r->RandomBrumselInfantsControl();
        }
        Play(PreConstsAudio::AUDIO_BGMROOM1ANDROOM3MAP1);
        Stop(PreConstsAudio::AUDIO_BGMSCRIMLETONEMAP1);
    }));
}

// The steps are chained by callbacks: view to m_cam, boss walk, view back, then clean-up. The
// groups are set to true before the first step and to false in the last.
void BoxRotationCamera::RotCamLookSirGrumboltMoveInGlass() {
    SetBoxCollider(false);
    ForEachGroup(m_lstControlScrimletOneChasePlayer, [](auto& g) { g.SetListAIScrimletOne(true); });
    Ref<BoxRotationCamera> self = this;
    Hand(false, kBlend, [self] {
        BoxRotationCamera* s = self.Get();
        if (!s) return;
        Animator* boss = s->m_animSirGrumbolt.Get();
        // Shared by the normal end of the walk and the case without a boss, so the view is
        // returned and the groups are reset either way.
        auto back = [self] {
            BoxRotationCamera* b = self.Get();
            if (!b) return;
            b->Hand(true, kBlend, [self] {
                // Comes before the object check because the drone's size does not depend on this
                // trigger.
                DroneBackToMap2Size();
                BoxRotationCamera* e = self.Get();
                if (!e) return;
                if (e->m_animSirGrumbolt) e->m_animSirGrumbolt->gameObject().SetActive(false);
                ForEachGroup(e->m_lstControlScrimletOneChasePlayer,
                             [](auto& g) { g.SetListAIScrimletOne(false); });
            });
        };
        if (!boss) {
            Log::Error("camera shot: no boss figure to walk behind the glass");
            back();
            return;
        }
        boss->gameObject().SetActive(true);
        boss->SetTrigger("Walk");
        Transform& t = boss->transform();
        // The target is relative to where the figure stands: from a local z of 1 it walks to 0.4
        // in 4 seconds, then the view goes back.
        Tweens::LocalMoveZ(t, t.localPosition().z + kBossWalk, kBossWalkTime).OnComplete(back);
    });
}

void BoxRotationCamera::MoveCamOther(Transform& _obj, const Transform& _targetMove, float _timeMove,
                                     float _timeDelay, std::function<void()> _completed) {
    // The stop's local position is used as it is, so the stop and the moved object need the same
    // parent space for the positions to match. Only this tween reports completion; the rotation
    // has the same delay and duration and ends with it.
    Tweens::LocalMove(_obj, _targetMove.localPosition(), _timeMove)
        .SetDelay(_timeDelay)
        .SetEase(Ease::Linear)
        .OnComplete([done = std::move(_completed)] {
            // The tour passes no callback, and calling an empty std::function would throw.
            if (done) done();
        });
    Tweens::LocalRotate(_obj, _targetMove.eulerAngles(), _timeMove, RotateMode::Fast)
        .SetDelay(_timeDelay)
        .SetEase(Ease::Linear);
}

void BoxRotationCamera::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxRotationCamera::ActiveListObj(const std::vector<Ref<GameObject>>& _lstObj, bool _stage) {
    for (const auto& o : _lstObj)
        ActiveObj(o.Get(), _stage);
}

void BoxRotationCamera::Reflect(Reflector<BoxRotationCamera>& r) {
    r.Field("m_cam", &BoxRotationCamera::m_cam);
    r.Field("m_rotationCam", &BoxRotationCamera::m_rotationCam);
    r.Field("m_lstBlood", &BoxRotationCamera::m_lstBlood);
    r.Field("m_lstObjActiveTrue", &BoxRotationCamera::m_lstObjActiveTrue);
    r.Field("m_lstObjActiveFalse", &BoxRotationCamera::m_lstObjActiveFalse);
    r.Field("m_lstPosMoveCam", &BoxRotationCamera::m_lstPosMoveCam);
    r.Field("m_time", &BoxRotationCamera::m_time);
    r.Field("m_boxCollider", &BoxRotationCamera::m_boxCollider);
    r.Field("m_brumselInfantsControlContainer",
            &BoxRotationCamera::m_brumselInfantsControlContainer);
    r.Field("m_scrimletOne", &BoxRotationCamera::m_scrimletOne);
    r.Field("m_posTeleScrimletOne", &BoxRotationCamera::m_posTeleScrimletOne);
    r.Field("m_boxActiveLightOnOff", &BoxRotationCamera::m_boxActiveLightOnOff);
    r.Field("m_lstControlScrimletOneChasePlayer",
            &BoxRotationCamera::m_lstControlScrimletOneChasePlayer);
    r.Field("m_animSirGrumbolt", &BoxRotationCamera::m_animSirGrumbolt);
    // Registered as an operation too, so a shot can be started by name without the trigger; the
    // Player tag is then not checked.
    r.Op("ChangeCam", &BoxRotationCamera::ChangeCam);
    r.Op("SetBoxCollider", &BoxRotationCamera::SetBoxCollider);
}

} // namespace game
