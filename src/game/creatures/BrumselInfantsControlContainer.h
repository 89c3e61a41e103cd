#pragma once
// The infants' room: containers that slide between a rest and a moved position on a
// random schedule, each move with its own sound, and two infants of whom one turns and
// hops to a random spot on its side at every move. The room's tour shot starts the
// schedule; it runs until the room's object goes inactive (losing darkens the whole
// map) and starts afresh when the object comes back. The component also chooses the
// map's music when the room becomes active and silences the container sounds while
// the game is paused.
//
// The schedule splits the taking-part container numbers into two shuffled halves and
// moves one container a tick, every 2 to 5 seconds: the first half's containers one
// after another, then the second half's, so each container moves exactly once per
// cycle of n ticks; between cycles each half is shuffled again. It works for any number
// of containers the scene gives (six in the first map).
#include <vector>

#include "engine/core/World.h"
#include "game/util/MulticastAction.h"

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

namespace game {

class BrumselInfantsControlContainer : public engine::Behaviour {
public:
    MulticastAction m_acMoveContainer; // run whenever the room becomes active; run time only
    std::vector<engine::Ref<engine::Animator>> m_lstAnimBrumselInfants;         // the two infants
    std::vector<engine::Ref<engine::AudioSource>> m_lstAudioContainer;          // one per container
    std::vector<engine::Ref<engine::Transform>> m_lstPosJumpBrumselInfantsLeft; // infant 1's spots
    std::vector<engine::Ref<engine::Transform>> m_lstPosJumpBrumselInfantsRight; // infant 0's spots
    std::vector<engine::Ref<engine::Transform>> m_lstContainer;
    std::vector<engine::Ref<engine::Transform>> m_lstPosMoveBack; // per container: at rest
    std::vector<engine::Ref<engine::Transform>> m_lstPosMoveTo;   // per container: moved out
    std::vector<int> m_lstNumberContainer; // the container numbers taking part
    std::vector<int> m_lstContainerJustMoved1, m_lstContainerJustMoved2; // run time halves
    std::vector<bool> m_lstCheckContainerMove; // per container: true while moved out
    int m_roundBrumselInfants = 0;             // which infant hops next

    // Chooses the music, then runs what was registered to run on activation.
    void OnEnable() override;
    // Container sounds follow the pause: silent and held at time scale 0, on again after.
    void Update() override;

    // Registers the schedule's starter to run on every activation. Registering again
    // changes nothing: one room runs one schedule.
    void StartMoveContainer();
    void RandomBrumselInfantsControl();
    engine::Routine IERandomBrumselInfantsControl();
    void MoveContainer(engine::Transform& _trans, const engine::Transform& _target,
                       engine::AudioSource* _audioContainer);
    static void RandomListNumber(std::vector<int>& _lstNumber);
    void BrumselInfantsJump(int _randMonster, const engine::Transform& _targetJump);
    void RotDir(engine::Transform& _trans, const engine::Transform& _target,
                std::function<void()> _completedRot);
    void OnChangedAnimBrumselInfants(engine::Animator* _anim, const std::string& _nameAnim);
    // Waits for the controller of this room's own map, then plays the creatures' music
    // at checkpoint 1 and the rooms' music anywhere else.
    engine::Routine IEPlayBGMMap1();

    // Every taking-part number must name a container with its positions, flag and sound.
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<BrumselInfantsControlContainer>& r);

private:
    bool m_starterAdded = false;
    // One tick of the schedule: container `c` moves and an infant hops.
    void MoveOne(int c);
    void HopNext();
    engine::Transform* Infant(int i) const;
};

} // namespace game
