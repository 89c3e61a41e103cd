#pragma once
// The holder of a creature head's aim constraint (the boss's head-look rig). A scene event
// or a routine hands it something to look at: AddSourceObjectMonster adds that object as a
// source of full weight (once; a second add of the same object changes nothing). With no
// source the head follows its animation. Nothing in the fight calls it by itself.
#include "engine/core/World.h"

namespace engine {
class MultiAimConstraint;
}

namespace game {

class RigRotHeadMonster : public engine::Behaviour {
public:
    engine::Ref<engine::MultiAimConstraint> m_multiAimConstraint;

    // A missing object or constraint is skipped with one line.
    void AddSourceObjectMonster(engine::GameObject* _trans);

    static void Reflect(engine::Reflector<RigRotHeadMonster>& r);
};

} // namespace game
