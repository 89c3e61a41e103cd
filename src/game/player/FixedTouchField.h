#pragma once
// The drag-to-look area of the HUD: turns the finger that landed on it into a look delta
// per frame (TouchDist, screen pixels), read after the frame's updates by the player's
// and the drone's look controls.
//
// It follows the finger it started with by its finger id, whatever other fingers do:
// the touch list is searched for that id. (Reading the touch at the index equal to the
// id, as a touch list is sometimes read, picks another finger, or none, once a finger
// that landed earlier lifts and the list closes up; the view would then jump.) With no
// such touch (a mouse on a desktop) the mouse position stands in.
//
// The locked mouse's motion and a gamepad's right stick add to the same delta, so the
// look sensitivity and everything else that reads it treat every device alike.
#include "engine/ui/TouchLookArea.h"

namespace game {

class FixedTouchField : public engine::ui::TouchLookArea {
public:
    engine::Vec2 TouchDist{0};    // this frame's look delta, pixels
    engine::Vec2 m_PointerOld{0}; // where the finger was last frame, pixels
    int m_PointerId = -1;
    bool m_Pressed = false;

    // Every frame: (0, 0) when no finger holds the area or the game is paused, so a
    // release or a pause stops the look in that same frame.
    void Update() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<FixedTouchField>& r);

    // A right stick pushed fully turns the view as a drag of this many pixels a second.
    static constexpr float kPadLookPixelsPerSecond = 900;
    // This frame's look from the locked mouse and the right stick, pixels.
    static engine::Vec2 DesktopLook();
};

} // namespace game
