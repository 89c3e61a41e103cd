#pragma once
// A volume that plays one scripted camera shot when the player walks in: a death at a
// trap, a look at the wheel puzzle, a tour of a creatures' room, the infants' room
// lighting up, the chasers of the second map, or the boss walking behind glass. Each
// shot hands the view to its own virtual camera and back through
// the stage's Flow::ChangeCam, and switches the popups, objects, music and creatures that
// belong to its moment. The shot's own waits run alongside the blends; a shot waits for
// a blend only where it says so.
//
// Every kind but the death shot switches its collider off when it starts, so a volume
// plays once per map load. While a shot holds the view the player's camera target is
// off: the player neither walks nor falls and creatures cannot attack.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Animator;
class BoxCollider;
} // namespace engine

namespace game {

class BoxActiveLightOnOff;
class BrumselInfantsControlContainer;
class ControlScrimletOneChasePlayer;

enum class RotationCam {
    NONE,
    CamEndOngTruot1MapEnd,         // death at a trap
    CamLookStickMapEnd,            // look at the wheel puzzle
    RotCamLookScrimletOne,         // tour of the first creatures' room
    RotCamLookBrumselInfants,      // tour of the infants' room, lights on, containers start
    CamLookScrimletOneChaiseMap2,  // the chasers of the second map
    CamLookSirGrumboltMoveInGlass, // the boss walking behind glass
};

class BoxRotationCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_cam; // the shot's virtual camera
    RotationCam m_rotationCam = RotationCam::NONE;
    std::vector<engine::Ref<engine::GameObject>> m_lstBlood;          // the death shot's blood
    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveTrue;  // shot 4 switches on
    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveFalse; // shot 4 switches off
    std::vector<engine::Ref<engine::Transform>> m_lstPosMoveCam;      // the tour's stops, in order
    float m_time = 3; // seconds: the shot's main duration (a tour's travel between stops)
    engine::Ref<engine::BoxCollider> m_boxCollider; // its own, found before its first frame
    engine::Ref<BrumselInfantsControlContainer> m_brumselInfantsControlContainer;
    engine::Ref<engine::Transform> m_scrimletOne;        // a creature shot 4 moves
    engine::Ref<engine::Transform> m_posTeleScrimletOne; // where it goes
    // The dark room's light volume: shot 4 lights the infants' room, which ends the
    // darkness reward for good (no second offer, no return to the dark).
    engine::Ref<BoxActiveLightOnOff> m_boxActiveLightOnOff;
    std::vector<engine::Ref<ControlScrimletOneChasePlayer>> m_lstControlScrimletOneChasePlayer;
    engine::Ref<engine::Animator> m_animSirGrumbolt; // the boss figure of shot 6

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Plays the shot of m_rotationCam; NONE does nothing.
    void ChangeCam();
    // After _timeDelay s, _obj's local position goes to _targetMove's local position and
    // its local rotation to _targetMove's world angles, both over _timeMove s, linear;
    // `_completed` when the move ends.
    void MoveCamOther(engine::Transform& _obj, const engine::Transform& _targetMove,
                      float _timeMove, float _timeDelay, std::function<void()> _completed);
    void SetBoxCollider(bool _stage);
    void ActiveListObj(const std::vector<engine::Ref<engine::GameObject>>& _lstObj, bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }
    void SetTagObj(engine::GameObject* _obj, const std::string& _nameTag) {
        if (_obj) _obj->tag = _nameTag;
    }

    // The tour: to the shot over 2 s, 3 s, then per stop a 1 s pause and m_time s of
    // travel, 2 s more, and back over 0.5 s; `_completedCam` as the way back starts.
    engine::Routine IERotCamLookRoomCircleMap1(std::function<void()> _completedCam);
    void RotCamLookBrumselInfants();
    void RotCamLookSirGrumboltMoveInGlass();

    static void Reflect(engine::Reflector<BoxRotationCamera>& r);

private:
    // Over to the shot (false) or back to the player (true), blending `time` seconds.
    void Hand(bool back, float time, std::function<void()> completed = nullptr);
    engine::Routine IEChangeCam();
    engine::Routine IEChangeCamNoEnd();
    void DeathAtTrap();
    // The death shot under way: the player's colliders each enter, and the shot and its
    // lose screen run once a catch. The map's reactivation after a revive re-arms it.
    bool m_deathShotRunning = false;
    // The drone body back to its second-map size when it is not at the player's side.
    static void DroneBackToMap2Size();
};

} // namespace game

template <> struct engine::EnumNames<game::RotationCam> {
    static constexpr std::array kNames{"NONE",
                                       "CamEndOngTruot1MapEnd",
                                       "CamLookStickMapEnd",
                                       "RotCamLookScrimletOne",
                                       "RotCamLookBrumselInfants",
                                       "CamLookScrimletOneChaiseMap2",
                                       "CamLookSirGrumboltMoveInGlass"};
};
