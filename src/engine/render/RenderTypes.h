#pragma once
namespace engine {
// Registers the render components by name (Camera, VirtualCamera, CameraBrain, Light,
// MeshRenderer, SpriteRenderer, TextMesh, Outline, TvLedFilter, ParticleBurst) and the
// scene settings block "render". Safe to call more than once.
void RegisterRenderTypes();
} // namespace engine
