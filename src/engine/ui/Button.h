#pragma once
// A push button. A click (a finger that lands and lifts on the button without dragging
// away into something else, see PointerEvents.h) of an interactable, enabled button runs
// onClick: the scene's calls, then the listeners added in code. A button that is not
// interactable swallows the click.
#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    SceneEvent& onClick() { return m_onClick; }
    const SceneEvent& onClick() const { return m_onClick; }

    // What a click does, without a pointer: runs onClick when the button is active,
    // enabled and interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;

    Status Validate() const override;
    static void Reflect(Reflector<Button>& r);

private:
    SceneEvent m_onClick;
};

} // namespace engine::ui
