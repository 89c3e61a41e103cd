/*
 * Keeps a value within its bounds, shows it through a fill and a handle, and moves it with the
 * finger. Setters and pointer events meet in Set, which clamps, redraws and then notifies. A
 * pointer position becomes a fraction of the track in FollowPointer and goes the same way through
 * SetNormalizedValue. LateUpdate repeats the clamping and drawing for values written straight to
 * the field, without notifying.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

float Slider::Clamp(float v) const {
    // The bounds are sorted first, since setting one before the other can leave the minimum above
    // the maximum for a while.
    float out = math::Clamp(v, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    if (m_wholeNumbers) out = std::round(out);
    return out;
}

void Slider::Set(float v, bool notify) {
    const float next = Clamp(v);
    // An unchanged value raises no event but is redrawn, because the bounds may have moved: with
    // value 5, raising the maximum from 10 to 20 takes the handle from 0.5 to 0.25.
    if (next == m_value) {
        UpdateVisuals();
        return;
    }
    m_value = next;
    UpdateVisuals();
    if (!notify) return;
    // The value is stored by now, so a handler that reads the slider sees the new one.
    // Whole-number sliders pass an int.
    m_onValueChanged.Invoke(m_wholeNumbers ? OpArg{static_cast<int>(m_value)} : OpArg{m_value});
    // Iterates over a copy, so listeners may add or remove listeners during the call; one removed
    // meanwhile still gets this change.
    const auto listeners = m_valueListeners;
    for (const ValueSlot& l : listeners)
        if (l.fn) l.fn(m_value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero.
    if (m_maxValue == m_minValue) return 0;
    return math::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float t) {
    // The result is still rounded for whole numbers: in a range of 0 to 5, t = 0.5 gives 2.5,
    // stored as 3, so normalizedValue then reads 0.6.
    SetValue(math::LerpUnclamped(m_minValue, m_maxValue, math::Clamp01(t)));
}

void Slider::SetMinValue(float v) {
    m_minValue = v;
    // Puts the old value through the new bound, and notifies if that moves it: value 3 with a new
    // minimum of 5 becomes 5.
    Set(m_value, true);
}
void Slider::SetMaxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
}
void Slider::SetWholeNumbers(bool v) {
    m_wholeNumbers = v;
    Set(m_value, true);
}

SceneEvent::ListenerId Slider::AddValueListener(ValueListener listener) {
    const SceneEvent::ListenerId id = m_nextValueId++;
    m_valueListeners.push_back({id, std::move(listener)});
    return id;
}

void Slider::RemoveValueListener(SceneEvent::ListenerId id) {
    // An unknown id removes nothing.
    std::erase_if(m_valueListeners, [id](const ValueSlot& s) { return s.id == id; });
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::LateUpdate() {
    // Scene data and tweens may write the value without going through SetValue.
    m_value = Clamp(m_value);
    UpdateVisuals();
    // This override replaces the base version, so the state colours need the explicit call.
    Selectable::LateUpdate();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    // Canvas y grows upward, so top to bottom is the reversed vertical direction.
    const bool reversed =
        m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
    const int axis =
        m_direction == SliderDirection::LeftToRight || m_direction == SliderDirection::RightToLeft
            ? 0
            : 1;
    if (RectTransform* fill = m_fillRect.Get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) {
            // A filled image takes just the amount; the side it fills from is its own fillMethod
            // and fillOrigin, not the slider's direction.
            image->SetFillAmount(t);
        } else {
            Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
            // Moves the anchors along the slider's axis and keeps the other axis as laid out. At t
            // = 0.3, right to left spans 0.7 to 1.
            lo[axis] = reversed ? 1 - t : 0;
            hi[axis] = reversed ? 1 : t;
            fill->SetAnchorMin(lo);
            fill->SetAnchorMax(hi);
        }
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Both anchors meet in one point, so along this axis the handle's size is its sizeDelta
        // alone.
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

// Anchors are fractions of the parent, so the pointer is measured in the parent of the handle, or
// else of the fill; the slider's own rectangle is the last resort.
const RectTransform* Slider::ClickRect() const {
    for (const RectTransform* part : {m_handleRect.Get(), m_fillRect.Get()})
        if (part && part->transform().parent())
            if (auto* rt = part->transform().parent()->gameObject().GetComponent<RectTransform>())
                return rt;
    return GetComponent<RectTransform>();
}

void Slider::FollowPointer(const PointerEventData& e) {
    const RectTransform* area = ClickRect();
    if (!area) return;
    std::optional<UiFrame> frame = FrameOf(area->gameObject());
    if (!frame) return;
    std::optional<Vec2> local = ui::ScreenToLocal(*frame, e.position);
    if (!local) return;
    const int axis =
        m_direction == SliderDirection::LeftToRight || m_direction == SliderDirection::RightToLeft
            ? 0
            : 1;
    const float size = frame->rect.size()[axis];
    if (size <= 0) return;
    // Local points are measured from the pivot, hence the subtraction. On a track from -100 to
    // 100, a finger at 50 gives 150 / 200 = 0.75, or 0.25 right to left.
    float t = math::Clamp01(((*local)[axis] - frame->rect.min[axis]) / size);
    if (m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom)
        t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the finger as it lands, before any drag.
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    // Asked on each event, so a slider locked in mid-drag stops following.
    if (IsInteractable()) FollowPointer(e);
}

Status Slider::Validate() const {
    // Equal bounds pass; normalizedValue then reports 0.
    if (m_minValue > m_maxValue) return Status::Error("minValue: expected at most maxValue");
    return {};
}

void Slider::Reflect(Reflector<Slider>& r) {
    r.Base<Selectable>();
    r.Field("fillRect", &Slider::m_fillRect);
    r.Field("handleRect", &Slider::m_handleRect);
    r.Field("direction", &Slider::m_direction);
    r.Field("minValue", &Slider::m_minValue);
    r.Field("maxValue", &Slider::m_maxValue);
    r.Field("wholeNumbers", &Slider::m_wholeNumbers);
    // Registered as a plain field, so loading writes it without clamping or events; the SetValue
    // operation below does both.
    r.Field("value", &Slider::m_value);
    r.Field("onValueChanged", &Slider::m_onValueChanged);
    r.Op("SetValue", &Slider::SetValue);
}

} // namespace engine::ui
