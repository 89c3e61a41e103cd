#pragma once
// Settings for a whole branch of the interface at once:
// - alpha multiplies the colour alpha of every graphic below (groups nest by product);
// - interactable false makes every button and slider below refuse input (drawn in
//   their disabled colour);
// - blocksRaycasts false lets pointers pass through every graphic below to whatever
//   lies beneath, as if they were not there (they are still drawn).
// A group with ignoreParentGroups starts afresh instead of combining with the groups
// above it. A disabled CanvasGroup has no effect.
#include "engine/core/Behaviour.h"

namespace engine::ui {

class CanvasGroup final : public Behaviour {
public:
    float alpha() const { return m_alpha; }
    void SetAlpha(float a);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    static void Reflect(Reflector<CanvasGroup>& r);

private:
    float m_alpha = 1; // clamped to [0, 1]
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// The combined effect of the enabled groups on an object and its ancestors.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& go);
// `state` (the groups above an object) combined with the object's own groups.
GroupState ApplyGroups(GroupState state, const GameObject& go);

} // namespace engine::ui
