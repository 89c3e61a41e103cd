/*
 * Adds the collider, rigid body and character controller components to the type registry, each
 * under a literal string that matches its class name; renaming a class here leaves its registered
 * name unchanged.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::Add<BoxCollider>("BoxCollider");
    TypeRegistry::Add<SphereCollider>("SphereCollider");
    TypeRegistry::Add<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Add<MeshCollider>("MeshCollider");
    TypeRegistry::Add<Rigidbody>("Rigidbody");
    TypeRegistry::Add<CharacterController>("CharacterController");
}

} // namespace engine
