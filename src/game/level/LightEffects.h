#pragma once
// The lights of the dark maps: the light volume that flickers a room lit (and runs the
// darkness reward), the flickering lamps, and the glowing LED node.
//
// The darkness reward: the map offers "MAP1_THE_DARK_NSPEED" once the light volume has
// lit the room; the item-rewards popup, when its rewarded video for that key was
// watched, calls OnChangedPopDontFall() on the map controller's boxChangePopupDontFall.
// For 20 s the lists are in the dark state, the Scrimlet one is hidden and
// "MAP1_THE_DARK_SPEED" is offered instead; then both come back. A second watch within
// the 20 s restarts them.
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
class Light;
class MeshRenderer;
} // namespace engine

namespace game {

class ObstacleUseDrone;

class BoxActiveLightOnOff : public engine::Behaviour {
public:
    static constexpr float kRewardSeconds = 20;

    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveTrue;  // on while lit
    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveFalse; // on while dark
    engine::Ref<ObstacleUseDrone> m_obstacleUseDrone; // whose drone hint this shows, or none
    engine::Ref<engine::GameObject> m_scrimletOne;    // hidden during the reward, or none
    bool m_activeLightPlayer = false;                 // entering also lights the player's lamp
    bool m_canShowPopupDontFall = false;              // true: the reward never ends on its own
    engine::Coroutine m_corCountDownPopDontFall;      // the running reward countdown (runtime)
    engine::Ref<engine::BoxCollider> m_boxCollider;   // own trigger, fetched before the first frame

    void Start() override;
    // A fired volume reactivated (a revive re-activates the map): the darkness is offered
    // again and a reward in progress is cancelled.
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void OnChangedPopDontFall();
    void StopCorCountDownPopDontFall();
    void SetShowPopupDontFall(bool _stageNotSpeed, bool _stageSpeed);
    void ActiveObjFlicker(bool _stage);
    void SetCanShowPopupDontFall(bool _stage) { m_canShowPopupDontFall = _stage; }
    bool GetCanShowPopupDontFall() const { return m_canShowPopupDontFall; }
    void SetBoxCollider(bool _stage);
    void ActiveListObj(const std::vector<engine::Ref<engine::GameObject>>& _lstObj, bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxActiveLightOnOff>& r);

private:
    engine::Routine IEActiveFlickerLight();
    engine::Routine IEOnChangedPopDontFall();
    bool m_reported = false;
};

// Switches its two lists when the player enters, then (unless m_cantFlicker) makes its
// lights flicker, off first, each phase m_timeFlicker seconds long, for as long as its
// object stays active.
class BoxFlickerLight : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> m_lstLight; // the lights that flicker
    engine::Ref<engine::GameObject> m_lampDark;              // the lamp model shown while off
    engine::Ref<engine::GameObject> m_lampBright;            // the lamp model shown while on
    std::vector<engine::Ref<engine::GameObject>> m_lstActiveTrueObj;
    std::vector<engine::Ref<engine::GameObject>> m_lstActiveFalseObj;
    float m_timeFlicker = 0.5f;                     // each off and on phase, seconds
    bool m_cantFlicker = false;                     // entering only switches the lists
    engine::Ref<engine::BoxCollider> m_boxCollider; // own trigger, fetched before the first frame

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void FlickerLight();
    void SetBoxCollider(bool _stage);
    void ActiveListObj(const std::vector<engine::Ref<engine::GameObject>>& _lstObj, bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }
    void SetTagObj(engine::GameObject* _obj, const std::string& _nameTag) {
        if (_obj) _obj->tag = _nameTag;
    }

    static void Reflect(engine::Reflector<BoxFlickerLight>& r);

private:
    engine::Routine IEFlickerLight();
    bool m_reported = false;
};

enum class LightState { INCR, DECR, IDLE };

// A glowing node: before its first frame it lights its renderer's material white.
// The other fields are data kept with the node.
class LEDNode : public engine::Behaviour {
public:
    engine::Ref<LEDNode> prevNode;
    bool nextStart = false;
    bool isFirstNode = false;
    bool isPointLightEn = false;
    bool slowProgress = false;
    engine::Ref<engine::Light> pointLight;  // its light (runtime)
    engine::Ref<engine::MeshRenderer> rend; // its renderer (runtime)
    float intensity = 0;
    float minIntensity = 0;
    float maxIntensity = 1;
    float onTime = 0;
    float maxOnTime = 1;
    float onTimerSpeed = 2;
    float offTime = 0;
    float maxOffTime = 20;
    float offTimerSpeed = 20;
    LightState lightState = LightState::IDLE;

    void Start() override;
    static void Reflect(engine::Reflector<LEDNode>& r);
};

} // namespace game

template <> struct engine::EnumNames<game::LightState> {
    static constexpr std::array kNames{"INCR", "DECR", "IDLE"};
};
