#pragma once
// Marks an object and its descendants for the navigation bake: walkable floors that are
// not on the ground layer, or geometry the bake must leave out. The nearest modifier
// up the hierarchy wins.
#include "engine/core/Component.h"

namespace engine {

class NavMeshModifier : public Component {
public:
    // True: the colliders' upward faces (up to the bake's max slope) are walkable.
    // False: they only block, as any other static collider does.
    bool walkable = true;
    // Left out of the bake entirely (neither floor nor obstacle).
    bool ignoreFromBuild = false;

    static void Reflect(Reflector<NavMeshModifier>& r);
};

} // namespace engine
