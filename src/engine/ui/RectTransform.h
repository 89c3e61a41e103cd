#pragma once
// The placement of an interface element inside its parent's rectangle, in canvas units
// (1920 x 1080 reference pixels, see Canvas.h).
//
// Layout, per element:
//   anchor box  = the part of the parent's rectangle between anchorMin and anchorMax
//                 (fractions of the parent's size; equal anchors make a point);
//   size        = anchor box size + sizeDelta;
//   pivot point = anchor box min + anchor box size x pivot + anchoredPosition;
//   rectangle   = [-pivot x size, (1 - pivot) x size] around the pivot point.
// The object's Transform supplies local scale and rotation, applied about the pivot, so
// a tween of localScale or localRotation on a widget behaves as on any object.
//
// Position: anchoredPosition and the Transform's localPosition describe the same place
// (localPosition.xy = anchor reference point + anchoredPosition, in the parent's frame
// whose origin is the parent's pivot). Code may move a widget through either: the next
// layout reads whichever was written last. When the parent's size changes (a new screen
// size), anchoredPosition is kept and localPosition follows. At the first layout of an
// element (for a scene file, as it loads) the anchoredPosition wins over the object's
// position.
//
// An object under a canvas that has no RectTransform fills its parent's rectangle, moved,
// turned and scaled by its Transform.
#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Canvas;

// An axis-aligned rectangle.
struct Rect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vec2 v) { m_anchorMin = v; }
    Vec2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vec2 v) { m_anchorMax = v; }
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 v) { m_pivot = v; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 v) { m_sizeDelta = v; }
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // Stretches to the whole parent (anchors 0..1, no size delta, centred).
    void SetStretch();

    // The rectangle in its own frame (canvas units, origin at the pivot). An element not
    // under a canvas measures against a screen-sized parent.
    Rect rect() const;
    // Corners in screen pixels (origin lower left): lower left, upper left, upper right,
    // lower right. Rotation and scale included.
    std::array<Vec2, 4> GetScreenCorners() const;
    // The axis-aligned bounds of the corners, in screen pixels.
    Rect screenRect() const;
    Vec2 screenCenter() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in this element's frame (canvas units from the pivot), or nothing
    // when the element is squashed flat by its scale.
    std::optional<Vec2> ScreenToLocal(Vec2 screenPoint) const;
    // The canvas at the root of this element's hierarchy, or null.
    Canvas* rootCanvas() const;

    // Applies the scene's anchoredPosition to the Transform as the file loads, before any
    // Awake, so code that moves the widget from then on is what counts.
    Status Validate() const override;
    static void Reflect(Reflector<RectTransform>& r);

private:
    friend struct UiLayoutAccess;
    // Reconciles anchoredPosition with the Transform for a parent rectangle (see above).
    void Sync(const Rect& parentRect) const;
    Vec2 AnchorReference(const Rect& parentRect) const;
    void SetAnchoredPositionData(Vec2 v);

    Vec2 m_anchorMin{0.5f};
    Vec2 m_anchorMax{0.5f};
    Vec2 m_pivot{0.5f};
    Vec2 m_sizeDelta{100, 100};
    mutable Vec2 m_anchoredPosition{0};
    mutable Vec2 m_writtenLocal{0}; // the localPosition.xy the last layout wrote
    mutable bool m_synced = false;
};

} // namespace engine::ui
