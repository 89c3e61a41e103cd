/*
 * Exposes the modifier's two bake switches to reflection under their field names.
 */
#include "engine/nav/NavMeshModifier.h"

namespace engine {

void NavMeshModifier::Reflect(Reflector<NavMeshModifier>& r) {
    r.Field("walkable", &NavMeshModifier::walkable);
    r.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}

} // namespace engine
