#pragma once
namespace engine {
// Registers the animation components by name: Animator, RigBuilder, MultiAimConstraint,
// Path, PathMover. Safe to call more than once.
void RegisterAnimTypes();
} // namespace engine
