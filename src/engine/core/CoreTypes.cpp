#include "engine/core/CoreTypes.h"

// TypeOf<T> is defined with the behaviour base: without it the registry would name an
// instance this file cannot make.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
void RegisterCoreTypes() {
    TypeRegistry::Add<Transform>("Transform");
}
} // namespace engine
