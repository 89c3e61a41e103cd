#pragma once
// The interface's frame service: it knows the root canvases, walks their trees in
// drawing order and routes the fingers of Input::touches() to the widgets
// (PointerEvents.h gives the rules). It runs in the FrameStart phase, right after the
// frame's input is taken, so every handler sees this frame's touches before any fixed
// step or Update. Created on first use (a Canvas enabling asks for it).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

class Canvas;
class Graphic;

// One visible object of a canvas tree, as the walk meets it.
struct UiNode {
    GameObject* object;   // valid during the walk only
    const UiFrame* frame; // valid during the visit only
    GroupState group;     // the canvas groups in effect here
    int depth;            // 0 for the root canvas object
};

class UiSystem final : public System {
public:
    static constexpr float kDragThreshold = 10; // screen pixels

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Ui; }
    uint32_t phases() const override { return PhaseBit(Phase::FrameStart); }
    int order() const override { return -100; } // before other FrameStart users

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(const Canvas& canvas);
    // The enabled root canvases in drawing order (lowest sortingOrder first).
    std::vector<Canvas*> RootCanvases() const;

    // Visits every active object of every enabled root canvas in drawing order: each
    // parent before its children, siblings in order, canvases by sortingOrder. A
    // disabled nested Canvas hides its branch. The visitor must not change the
    // hierarchy.
    void Walk(const std::function<void(const UiNode&)>& visit) const;

    // The graphics that catch pointers at a screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
    // The object of the topmost such graphic, or null.
    GameObject* Raycast(Vec2 screenPoint) const;

    // The routing state of a finger that is down, or null.
    const PointerEventData* TryGetPointer(int fingerId) const;
    // Whether a finger that is down landed on the interface (on any graphic that
    // catches pointers), as game code asks before treating a touch as a world touch.
    bool IsPointerOverUi(int fingerId) const;

    // Ends every press and drag (OnPointerUp / OnEndDrag without a click), as when the
    // interface is reset under the fingers. Fingers still down are then ignored until
    // they lift.
    void CancelAllPointers();

    // The keyboard and pad focus (UiFocus.h); a finger landing hides its frame.
    UiFocus& focus() { return m_focus; }

private:
    struct Entry {
        Ref<Canvas> canvas;
        uint64_t sequence;
    };
    void Route(World& world);
    void Press(PointerEventData& p);
    void Move(PointerEventData& p);
    void Release(PointerEventData& p, bool cancelled);

    std::vector<Entry> m_canvases;
    uint64_t m_nextSequence = 0;
    std::map<int, PointerEventData> m_pointers;
    UiFocus m_focus{*this};
};

// The world's UiSystem (created when missing).
UiSystem& Ui(World& world);
inline UiSystem& Ui() {
    return Ui(World::Current());
}

} // namespace engine::ui
