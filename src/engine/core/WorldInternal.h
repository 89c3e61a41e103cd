#pragma once
// Shared by the World's own sources (World.cpp, WorldObjects.cpp, WorldActivity.cpp,
// WorldDestruction.cpp, WorldScenes.cpp): the current world and walks over a tree.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
class World;
}

namespace engine::world_detail {

// The world World::Current() answers; a world makes itself current while it loads or
// clones, and puts the one before back after.
extern World* g_current;

template <class F> void ForEachInTree(GameObject& go, F&& f) {
    f(go);
    for (Transform* c : go.transform().children())
        ForEachInTree(c->gameObject(), f);
}

// As ForEachInTree for visits that run callbacks, which may move children: a child taken
// out during the visit is not visited; one put in during it is.
template <class F> void ForEachInTreeMoving(GameObject& go, F&& f) {
    f(go);
    const Transform& t = go.transform();
    for (size_t i = 0; i < t.children().size(); ++i) {
        Transform* c = t.children()[i];
        ForEachInTreeMoving(c->gameObject(), f);
        // The child left during its own visit: the next one now sits at i.
        if (i < t.children().size() && t.children()[i] != c) --i;
    }
}

} // namespace engine::world_detail
