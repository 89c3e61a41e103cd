/*
 * Folds the enabled groups on an object and its ancestors into one state. GroupStateOf walks up to
 * the root, then applies ApplyGroups downwards, so a caller that already holds the parent's state
 * can call ApplyGroups alone.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float a) {
    m_alpha = math::Clamp01(a);
}

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
    r.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
    r.Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable);
    r.Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
    r.Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
               &CanvasGroup::SetIgnoreParentGroups);
}

GroupState ApplyGroups(GroupState state, const GameObject& go) {
    for (const auto& c : go.components()) {
        const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        // The reset comes before this group's own values are combined, so they still count: alpha
        // 0.4 under 0.5 gives 0.2, or 0.4 with this flag.
        if (g->ignoreParentGroups()) state = GroupState{};
        state.alpha *= g->alpha();
        state.interactable = state.interactable && g->interactable();
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
    }
    return state;
}

GroupState GroupStateOf(const GameObject& go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    GroupState state;
    // The chain runs from object to root, so it is read backwards; otherwise a reset would discard
    // descendants instead of ancestors.
    for (size_t i = chain.size(); i-- > 0;)
        state = ApplyGroups(state, *chain[i]);
    return state;
}

} // namespace engine::ui
