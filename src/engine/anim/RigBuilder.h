#pragma once
// Applies a figure's constraints, as one, while it is enabled and active: every frame,
// after the animators (AnimationSystem.h). The game switches head-look off for a lunge
// by disabling the rig builder; its parts then go back to their animated pose.
#include <vector>

#include "engine/anim/MultiAimConstraint.h"
#include "engine/core/Behaviour.h"

namespace engine {

class RigBuilder final : public Behaviour {
public:
    // The constraints it applies, in order. Empty: every MultiAimConstraint on this
    // object and below it, gathered when it first applies (and again on Build).
    std::vector<Ref<MultiAimConstraint>> m_constraints;

    // Gathers the constraints below this object again (for an empty list).
    void Build();
    // Called by the AnimationSystem once a frame.
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<RigBuilder>& r);

private:
    friend class AnimationSystem;
    std::vector<Ref<MultiAimConstraint>> m_gathered;
    bool m_built = false;
    int m_systemSlot = -1;
};

} // namespace engine
