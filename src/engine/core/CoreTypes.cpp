#include "engine/core/CoreTypes.h"

#include "engine/core/Transform.h"

namespace engine {
void RegisterCoreTypes() {
    TypeRegistry::Add<Transform>("Transform");
}
} // namespace engine
