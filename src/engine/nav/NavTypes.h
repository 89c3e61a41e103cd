#pragma once
namespace engine {
// Registers NavMeshAgent and NavMeshModifier by name and the scene files' "navigation"
// settings check, and asks the physics system to forward scene loads, so a scene with
// navigation settings is baked even when no agent is in it yet.
void RegisterNavTypes();
} // namespace engine
