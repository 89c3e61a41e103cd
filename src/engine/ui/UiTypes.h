#pragma once
namespace engine {
// Registers the interface components by name: Canvas, RectTransform, Image, Text,
// CanvasGroup, Button, Slider, FloatingJoystick, TouchLookArea.
void RegisterUiTypes();
} // namespace engine
