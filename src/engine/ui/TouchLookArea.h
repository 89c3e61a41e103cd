#pragma once
// A screen area for looking around by dragging. It takes the finger that lands on it
// and follows that finger, by its id, until it lifts, whatever other fingers do (the
// movement stick is usually held at the same time). Each frame it reports where that
// finger is and how far it moved since the previous frame.
//
// The area's object needs a Graphic that catches pointers (a transparent Image).
// pointerDown / pointerUp handlers are virtual so a game's own look control can derive
// from it and add to them (calling these first).
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class TouchLookArea : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IInitializePotentialDragHandler,
                      public IDragHandler {
public:
    bool pressed() const { return m_pressed; }
    // The finger id that holds the area, or -1.
    int pointerId() const { return m_pointerId; }
    // Screen pixels, origin lower left: where the finger is now, where it landed.
    Vec2 position() const { return m_position; }
    Vec2 pressPosition() const { return m_pressPosition; }
    // How far the finger moved this frame, in screen pixels; (0, 0) in a frame it did not
    // move, in the frame it landed and once it lifted.
    Vec2 delta() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnDisable() override;

    static void Reflect(Reflector<TouchLookArea>& r);

private:
    bool m_pressed = false;
    int m_pointerId = -1;
    Vec2 m_position{0};
    Vec2 m_pressPosition{0};
    Vec2 m_delta{0};
    uint64_t m_deltaFrame = 0; // the frame m_delta belongs to
};

} // namespace engine::ui
