#pragma once
// The shared part of the widgets a finger operates (Button, Slider): whether they take
// input, and the colour their target graphic shows for each state.
//
// IsInteractable() is the widget's own interactable flag combined with the canvas groups
// above it. A widget that is not interactable still catches the pointer (it does not let
// the touch through to what lies beneath); it simply does nothing.
// The state colours are written to the target graphic's tint once a frame (LateUpdate)
// and when a finger lands or lifts.
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    bool IsInteractable() const;
    // A finger is down on this widget right now.
    bool isPressed() const { return m_pressed; }

    Graphic* targetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g) { m_targetGraphic = g; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    static void Reflect(Reflector<Selectable>& r);

protected:
    Selectable() = default;
    void RefreshTint();

    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic; // defaults to the graphic on the same object
    Color m_normalColor = Color::White();
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool m_pressed = false;
    int m_pressPointer = -1;
};

} // namespace engine::ui
