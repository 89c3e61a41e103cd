#pragma once
// The on-screen movement stick. Its object is the touch area (give it a Graphic that
// catches pointers, usually a transparent Image over part of the screen); `background`
// is the stick's ring, a child that stays hidden until a finger lands in the area, then
// appears centred where it landed; `handle` (a child of the background, anchored at its
// centre) follows the finger, held within the ring's radius x handleRange.
//
// Input: (finger - ring centre) / ring radius, read as Horizontal() and Vertical() in
// [-1, 1] (the vector's length is at most 1); lengths at or below deadZone read 0. The
// value follows the finger in every frame it moves, and returns to 0 when the finger
// lifts, on ResetInput, and when the stick is disabled or deactivated. A finger that
// stays down while the stick is off holds it again, where it is, when the stick comes
// back (a camera shot that hides the controls does not make the player press again).
// The keys and the gamepad's left stick drive the same value (see Direction).
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class FloatingJoystick final : public Behaviour,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IInitializePotentialDragHandler,
                               public IDragHandler {
public:
    // While no finger holds the stick, the keyboard's walking keys and a gamepad's left
    // stick (Input::moveVector) stand in for it, so whatever reads the stick walks with
    // them too; a disabled or inactive stick reads 0.
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vec2 Direction() const;
    // Back to zero, handle centred and the ring hidden; a finger still down moves the
    // stick again from its next movement.
    void ResetInput();
    // The finger that holds the stick, or -1.
    int pointerId() const { return m_pointerId; }

    RectTransform* background() const { return m_background.Get(); }
    RectTransform* handle() const { return m_handle.Get(); }
    float handleRange() const { return m_handleRange; }
    float deadZone() const { return m_deadZone; }
    // The ring's radius in screen pixels (the finger distance that reads as 1).
    float RadiusPixels() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    Status Validate() const override;
    static void Reflect(Reflector<FloatingJoystick>& r);

private:
    void FollowFinger(Vec2 screenPoint);
    void ShowBackground(bool show);

    Ref<RectTransform> m_background;
    Ref<RectTransform> m_handle;
    float m_handleRange = 1; // handle travel, in ring radii
    float m_deadZone = 0;    // input lengths at or below this read 0
    Vec2 m_input{0};
    int m_pointerId = -1;
};

} // namespace engine::ui
