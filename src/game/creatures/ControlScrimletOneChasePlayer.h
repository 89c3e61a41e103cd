#pragma once
// A group of chasing creatures and their tubes. Started (SpawnScrimletOneInTube), it
// brings creature 0 out 2.5 s later, then every other creature once in random order,
// m_timeSpawn apart; a creature knocked out or shot comes back out of its own tube
// m_timeSpawnAgain seconds after it vanished. Once started, every later activation of the
// group (a revive reactivates the whole map) puts the creatures back in their tubes and
// starts a new wave.
//
// Contract: the spawn waits are scaled (they stop while the game is frozen); the return
// and the delayed calls are unscaled. A creature id is its index in
// m_lstScrimletOneChaseMovement, and the two point lists are read by that id: a list
// shorter than the group is a scene fault, reported by Validate.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace game {

class ScrimletOneChaseMovement;

class ControlScrimletOneChasePlayer : public engine::Behaviour {
public:
    static constexpr float kFirstSpawnDelay = 2.5f; // scaled seconds to creature 0
    static constexpr float kAfterFirstSpawn = 4;    // scaled seconds after creature 0

    std::vector<engine::Ref<ScrimletOneChaseMovement>> m_lstScrimletOneChaseMovement;
    std::vector<engine::Ref<engine::Transform>> m_lstPosSpawnScrimletOne; // inside the tube
    std::vector<engine::Ref<engine::Transform>> m_lstPosFallScrimletOne;  // where it lands
    float m_timeSpawn = 3;        // seconds between tube spawns
    float m_timeSpawnAgain = 2.5f; // seconds before a vanished creature comes out again
    engine::Coroutine m_corSpawnScrimletOne;
    std::deque<int> m_queueRdScrimletOne; // ids brought out in this wave
    bool m_canAutoSpawn = false;

    void Start() override;
    void OnEnable() override { ResetScrimletOne(); }
    void OnDisable() override;

    void SpawnScrimletOneInTube();
    engine::Routine IESpawnScrimletOneInTube();
    void RandomScrimletOneNotAlike();
    void SpawnAgianScrimletOne(int _idScrimletOne);
    void ResetScrimletOne();
    void HideScrimletOne();
    void SetListAIScrimletOne(bool _canStop);
    void SetDroneCantAttackScrimletOne();
    void SetAutoSpawnScrimletOne(bool _stage) { m_canAutoSpawn = _stage; }
    bool GetAutoSpawnScrimletOne() const { return m_canAutoSpawn; }
    void DelayTime(float _time, std::function<void()> _completed);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<ControlScrimletOneChasePlayer>& r);

private:
    // Brings creature `id` out onto its landing point (skipped, with one line, if the
    // creature or the point is missing).
    void BringOut(int id);
    int Count() const { return static_cast<int>(m_lstScrimletOneChaseMovement.size()); }
};

} // namespace game
