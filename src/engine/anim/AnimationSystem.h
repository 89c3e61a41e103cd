#pragma once
// Evaluates animators and applies rigs, once a frame, in the tween phase: after the
// tweens (so an animator overrides a tween on a part it animates) and before LateUpdate
// (so LateUpdate code, cameras included, sees the final pose). Animators first, then the
// rig builders, whose constraints turn parts from the pose the animators just wrote.
//
// Animators and rig builders join while enabled and active (OnEnable) and leave at
// OnDisable; nothing else is visited. An event or a constraint may enable, disable or
// destroy others while the lists are walked: a member that leaves is skipped, one that
// joins is first run in the next frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Animator;
class RigBuilder;

class AnimationSystem final : public System {
public:
    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Animation; }
    uint32_t phases() const override { return PhaseBit(Phase::Tweens); }
    // The tween system runs at 0.
    int order() const override { return 50; }

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(RigBuilder& rig);
    void Remove(RigBuilder& rig);
    size_t animatorCount() const { return m_animators.size() - m_animatorHoles; }
    size_t rigCount() const { return m_rigs.size() - m_rigHoles; }

private:
    template <class T> static void Join(std::vector<Ref<T>>& list, T& member, int& slot);
    template <class T>
    static void Leave(std::vector<Ref<T>>& list, int& slot, size_t& holes, bool walking);
    template <class T> static void Compact(std::vector<Ref<T>>& list, size_t& holes);

    std::vector<Ref<Animator>> m_animators;
    std::vector<Ref<RigBuilder>> m_rigs;
    size_t m_animatorHoles = 0;
    size_t m_rigHoles = 0;
    bool m_walking = false;
};

} // namespace engine
