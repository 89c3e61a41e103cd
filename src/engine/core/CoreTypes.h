#pragma once
// Each engine module registers its component types by name in one function of this
// shape (RegisterPhysicsTypes, RegisterRenderTypes...). The app and the tests call the
// ones they link; a type missing from its module's list fails loads as "unknown type".
namespace engine {
void RegisterCoreTypes();
} // namespace engine
