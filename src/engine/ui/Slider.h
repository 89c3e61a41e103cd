#pragma once
// A slider: a value between minValue and maxValue set by pressing or dragging along the
// slider, shown by a fill rectangle and a handle.
//
// The finger's position along the handle's parent rectangle (else the fill's parent,
// else the slider's own) gives the value. The fill rectangle's anchors cover [0, t] of
// its parent along the direction (or, when the fill object has a Filled Image, its
// fillAmount is t); the handle's anchors sit at t. t is the normalized value.
//
// Setting the value (SetValue, or a finger) runs onValueChanged when the value changes:
// the scene's calls (a call without an argument receives the value), then the
// listeners. SetValueWithoutNotify and scene data run nothing.
#include <functional>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable,
                     public IInitializePotentialDragHandler,
                     public IDragHandler {
public:
    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    float minValue() const { return m_minValue; }
    void SetMinValue(float v);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v);
    SliderDirection direction() const { return m_direction; }
    void SetDirection(SliderDirection d) { m_direction = d; }

    SceneEvent& onValueChanged() { return m_onValueChanged; }
    using ValueListener = std::function<void(float)>;
    // Listeners with the new value; the id removes it again.
    SceneEvent::ListenerId AddValueListener(ValueListener listener);
    void RemoveValueListener(SceneEvent::ListenerId id);

    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    Status Validate() const override;
    static void Reflect(Reflector<Slider>& r);

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& e);
    const RectTransform* ClickRect() const;

    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
    SceneEvent m_onValueChanged;
    struct ValueSlot {
        SceneEvent::ListenerId id;
        ValueListener fn;
    };
    std::vector<ValueSlot> m_valueListeners;
    SceneEvent::ListenerId m_nextValueId = 1;
};

} // namespace engine::ui

template <> struct engine::EnumNames<engine::ui::SliderDirection> {
    static constexpr std::array kNames{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};
