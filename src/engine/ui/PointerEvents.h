#pragma once
// Pointer events of the interface and the handler interfaces behaviours implement to
// receive them. The UiSystem (UiSystem.h) routes one pointer per finger:
//
// - down:  the finger lands; the topmost graphic under it that catches pointers is the
//          hit. The event goes to the first object, from the hit upward through its
//          parents, with an IPointerDownHandler; that object becomes pointerPress. When
//          none has one, pointerPress is the first with an IPointerClickHandler.
//          The first object upward with an IDragHandler becomes pointerDrag and gets
//          OnInitializePotentialDrag.
// - drag:  once the finger has moved more than the drag threshold (10 px) from where it
//          landed (or at once, for handlers that turn useDragThreshold off), pointerDrag
//          gets OnBeginDrag, then OnDrag in every frame the finger moves, and OnEndDrag
//          when it lifts. A drag that begins on another object than pointerPress ends
//          the press: pointerPress gets OnPointerUp at once and no click follows.
// - up:    the finger lifts; pointerPress gets OnPointerUp, then OnPointerClick if the
//          finger is still over an object whose click handler is pointerPress.
// Handlers run only on behaviours that are enabled and active in the hierarchy; all the
// components of the receiving object that implement the interface receive it.
// Handlers run in the FrameStart phase, before any fixed step or Update of the frame.
// They may activate, deactivate and destroy objects (the routing re-checks its targets).
//
// A class implementing these must list its Behaviour base first (class X : public
// Behaviour, public IPointerDownHandler), as every component keeps its Component part at
// its start.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;                     // the finger id (the mouse is finger 0)
    Vec2 position{0};                      // screen pixels, origin lower left
    Vec2 delta{0};                         // since the previous frame
    Vec2 pressPosition{0};                 // where the finger landed
    Ref<GameObject> pointerCurrentRaycast; // the topmost hit this frame, or none
    Ref<GameObject> rawPointerPress;       // the hit when the finger landed
    Ref<GameObject> pointerPress;          // the receiver of down / up / click
    Ref<GameObject> pointerDrag;           // the receiver of the drag events
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true; // a handler may clear it in OnInitializePotentialDrag
    float pressTime = 0;          // unscaled seconds when the finger landed
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The first object from `go` up through its parents with an enabled, active component
// implementing Handler, or null.
template <class Handler> GameObject* FindEventHandler(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : go->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && b->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return go;
        }
    }
    return nullptr;
}

// Sends an event to every enabled, active component of `go` implementing Handler.
// Returns whether any received it.
template <class Handler, class Fn> bool SendEvent(GameObject* go, Fn&& fn) {
    if (!go) return false;
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && dynamic_cast<Handler*>(b))
            targets.push_back(b);
    bool sent = false;
    for (const Ref<Behaviour>& t : targets) {
        Behaviour* b = t.Get();
        if (!b || !b->isActiveAndEnabled()) continue; // an earlier handler may have switched it off
        fn(*dynamic_cast<Handler*>(b));
        sent = true;
    }
    return sent;
}

} // namespace engine::ui
