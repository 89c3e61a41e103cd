#pragma once
namespace engine {
// Registers the tween module's scene components: TweenAnimation, TweenVisualManager.
void RegisterTweenTypes();
} // namespace engine
