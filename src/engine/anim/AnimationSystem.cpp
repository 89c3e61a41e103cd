/*
 * Keeps lists of the enabled animators and rig builders and runs them once a frame, animators
 * first. Each member stores its own index in its list, so joining and leaving need no search.
 * Whatever moves an entry must therefore update that member's m_systemSlot, where -1 means that it
 * is in no list.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/RigBuilder.h"

namespace engine {

template <class T> void AnimationSystem::Join(std::vector<Ref<T>>& list, T& member, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.emplace_back(&member);
}

// While the list is walked a leaver leaves a hole, closed by Compact after the walk.
template <class T>
void AnimationSystem::Leave(std::vector<Ref<T>>& list, int& slot, size_t& holes, bool walking) {
    if (slot < 0) return;
    const size_t i = static_cast<size_t>(slot);
    slot = -1;
    if (walking) {
        // The entry keeps its place, because moving others now could make the running loop skip
        // one or run it twice.
        list[i].Reset();
        ++holes;
        return;
    }
    if (i + 1 != list.size()) {
        // The last entry fills the gap: when slot 1 of 4 leaves, entry 3 moves to 1 and its slot
        // is updated to match.
        list[i] = list.back();
        if (T* moved = list[i].Get()) moved->m_systemSlot = static_cast<int>(i);
    }
    list.pop_back();
}

template <class T> void AnimationSystem::Compact(std::vector<Ref<T>>& list, size_t& holes) {
    if (holes == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (T* member = list[i].Get()) {
            member->m_systemSlot = static_cast<int>(out);
            // `out` never passes `i`, so entries shift down in their old order; with a hole at 1
            // of 3, entry 2 goes to 1.
            list[out++] = list[i];
        }
    list.resize(out);
    holes = 0;
}

void AnimationSystem::Add(Animator& animator) {
    Join(m_animators, animator, animator.m_systemSlot);
}
void AnimationSystem::Remove(Animator& animator) {
    Leave(m_animators, animator.m_systemSlot, m_animatorHoles, m_walking);
}
void AnimationSystem::Add(RigBuilder& rig) {
    Join(m_rigs, rig, rig.m_systemSlot);
}
void AnimationSystem::Remove(RigBuilder& rig) {
    Leave(m_rigs, rig.m_systemSlot, m_rigHoles, m_walking);
}

void AnimationSystem::Run(Phase, World& world) {
    const Clock& clock = world.clock();
    m_walking = true;
    // Members that join during the walk wait for the next frame.
    const size_t animators = m_animators.size();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = m_animators[i].Get())
            a->Evaluate(a->m_updateMode == AnimatorUpdateMode::UnscaledTime
                            ? clock.unscaledDeltaTime
                            : clock.deltaTime);
    const size_t rigs = m_rigs.size();
    for (size_t i = 0; i < rigs; ++i)
        if (RigBuilder* r = m_rigs[i].Get()) r->Apply();
    m_walking = false;
    Compact(m_animators, m_animatorHoles);
    Compact(m_rigs, m_rigHoles);
}

} // namespace engine
