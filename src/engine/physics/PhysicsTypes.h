#pragma once
namespace engine {
// Registers the physics components by name: BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, Rigidbody, CharacterController.
void RegisterPhysicsTypes();
} // namespace engine
