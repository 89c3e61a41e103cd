#pragma once
namespace engine {
// Draws the interface module's widgets on top of the 3D view: adds an overlay builder to
// RenderSystem that turns the interface draw list into screen items, and gives the
// interface the pixel sizes of every texture (generated ones included) for native sizes.
// Called by RegisterRenderTypes when the interface module is built in.
void RegisterUiOverlay();
} // namespace engine
