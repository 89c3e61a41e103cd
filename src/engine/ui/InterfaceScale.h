#pragma once
// The player's interface size: a full-screen branch (a screen or a popup whose root
// stretches over its parent) shown larger about the screen's centre while it still covers
// the screen. Its rectangle shrinks by the factor as its scale grows by it, so children
// anchored to the screen's edges stay at the edges and everything grows.
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// Scales `root` (anchors 0 to 1, pivot at the centre) by `scale`, lowered to keep a
// centred block of `content` canvas units whole on screen (0 along an axis: no limit
// there), and never below 1. Returns the scale used. A root whose parent is not the
// canvas, or not stretched, is left alone (returns 1) with nothing changed.
float ApplyInterfaceScale(RectTransform& root, float scale, Vec2 content = Vec2(0));

} // namespace engine::ui
