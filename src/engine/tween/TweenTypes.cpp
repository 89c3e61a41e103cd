/*
 * Adds the module's two component types to the type registry by name.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/tween/TweenAnimation.h"

namespace engine {
void RegisterTweenTypes() {
    TypeRegistry::Add<TweenAnimation>("TweenAnimation");
    TypeRegistry::Add<TweenVisualManager>("TweenVisualManager");
}
} // namespace engine
