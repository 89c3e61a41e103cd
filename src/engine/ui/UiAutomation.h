#pragma once
// Fingers for the automation commands `click`, `down`, `up`, `stick` and `drag`: each
// feeds Input (InputFeed) as a real finger would, so the widgets see exactly what a
// player's touch gives them, routing rules included (a widget covered by another one
// does not get the click; a non-interactable button swallows it).
//
// Timing: a call feeds its first step at once, for the next frame, and one more step at
// the end of each following frame. So after `click`, the down lands in the next frame
// and the up (with the click) in the frame after; Busy() is true until the last step
// was fed. Steps of one finger queue behind each other; fingers run side by side.
//
// Fingers: the look-area drag uses finger 0 (a game that reads the touch list by index
// finds it first), the stick finger 1, click / down / up finger 2. The mouse of a
// window is finger 0 too: do not drag by script while holding the mouse button.
#include "engine/core/World.h"

namespace engine::ui {

inline constexpr int kDragFinger = 0;
inline constexpr int kStickFinger = 1;
inline constexpr int kClickFinger = 2;

// A finger down and up at the centre of the widget's rectangle. Fails when the object
// is inactive, not under a canvas, or its centre is off screen.
Status SimulateClick(GameObject& widget);
// A finger down at the widget's centre, held.
Status SimulateDown(GameObject& widget);
// The held click finger moves to the widget's centre and lifts there. Fails when no
// finger is down (after SimulateDown).
Status SimulateUp(GameObject& widget);
// Holds the on-screen stick (the active FloatingJoystick) at `value` (clamped to length
// 1): the finger lands in the middle of the stick's area, then moves to where the stick
// reads `value`. Later calls move the held finger; (0, 0) lifts it.
Status SimulateStick(World& world, Vec2 value);
// One frame of drag on the look area (the active TouchLookArea, or `area`): the finger
// lands in the middle of the area, moves by `delta` pixels in the next frame and lifts
// in the frame after.
Status SimulateDrag(World& world, Vec2 delta);
Status SimulateDrag(GameObject& area, Vec2 delta);

// Whether simulated fingers still have steps to feed.
bool Busy(World& world);
// Lifts every simulated finger and forgets the queued steps.
void ReleaseSimulatedFingers(World& world);

} // namespace engine::ui
