/*
 * Runs a set of aim constraints as one unit. Enabling registers the builder with the world's
 * AnimationSystem, whose calls to Apply run the constraints in list order; disabling unregisters
 * it and restores each constraint.
 */
#include "engine/anim/RigBuilder.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace engine {

void RigBuilder::Build() {
    m_gathered.clear();
    // Inactive ones too: they take part once their objects are active.
    for (MultiAimConstraint* c : gameObject().GetComponentsInChildren<MultiAimConstraint>(true))
        m_gathered.emplace_back(c);
    m_built = true;
}

void RigBuilder::Apply() {
    if (!m_built) Build();
    // The gathered list stands in only while the authored one is empty; references that no longer
    // resolve are skipped.
    for (const Ref<MultiAimConstraint>& ref : m_constraints.empty() ? m_gathered : m_constraints)
        if (MultiAimConstraint* c = ref.Get()) c->Apply();
}

void RigBuilder::OnEnable() {
    gameObject().world().GetSystem<AnimationSystem>().Add(*this);
}

void RigBuilder::OnDisable() {
    // A world that has no AnimationSystem skips the removal, but the constraints are still
    // restored.
    if (auto* system = gameObject().world().TryGetSystem<AnimationSystem>()) system->Remove(*this);
    for (const Ref<MultiAimConstraint>& ref : m_constraints.empty() ? m_gathered : m_constraints)
        if (MultiAimConstraint* c = ref.Get()) c->Restore();
}

void RigBuilder::Reflect(Reflector<RigBuilder>& r) {
    r.Field("constraints", &RigBuilder::m_constraints);
    r.Op("Build", &RigBuilder::Build);
}

} // namespace engine
