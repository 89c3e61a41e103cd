#pragma once
// A wall or plate that drops and rises on a fixed cycle. When its object becomes active
// it stands at the high point (posMove[1]), waits timeFall seconds, then cycles for ever:
// 3 s held up, a 1 s warning shake of its scale, a 1 s fall to the low point (posMove[0]),
// 2 s down, a 0.5 s rise: 7.5 s a cycle. The cycle is a chain of tweens that runs on
// while the object is off; each activation replaces the running chain with a fresh one
// (never a second chain beside the first).
#include <vector>

#include "engine/core/World.h"

namespace game {

class WallFall : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> posMove; // [0] the low point, [1] the high point
    int timeFall = 0;                                    // seconds before the first cycle

    void OnEnable() override;
    void MoveJumpPlate() {} // does nothing
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<WallFall>& r);

private:
    engine::Routine IEMoveJumpPlate();
    // One step of the chain; steps of a replaced chain end silently.
    void CycleStep(int step, unsigned chain);

    unsigned m_chain = 0; // the running chain; a new activation starts the next
};

} // namespace game
