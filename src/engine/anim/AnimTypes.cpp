/*
 * Enters the animation components in the TypeRegistry under the names that data files give as
 * "type", so changing a string here breaks the files that use it.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimatedModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MultiAimConstraint.h"
#include "engine/anim/PathMover.h"
#include "engine/anim/RigBuilder.h"

namespace engine {
void RegisterAnimTypes() {
    TypeRegistry::Add<Animator>("Animator");
    TypeRegistry::Add<AnimatedModel>("AnimatedModel");
    TypeRegistry::Add<RigBuilder>("RigBuilder");
    TypeRegistry::Add<MultiAimConstraint>("MultiAimConstraint");
    TypeRegistry::Add<Path>("Path");
    TypeRegistry::Add<PathMover>("PathMover");
}
} // namespace engine
