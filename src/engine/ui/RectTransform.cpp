/*
 * Turns anchors, pivot and size delta into positions and screen measurements, worked out on demand
 * from the parent's rectangle. The position is held twice, as m_anchoredPosition and in the
 * Transform, and Sync settles which one counts by comparing the Transform with m_writtenLocal. The
 * measuring methods instead take a UiFrame from FrameOrScreen and hand it to the layout helpers. A
 * root canvas object skips the reconciling.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

// The frame of an element, measured against a screen-sized root (one pixel per unit)
// when it is under no canvas.
UiFrame FrameOrScreen(const GameObject& go) {
    if (std::optional<UiFrame> f = FrameOf(go)) return *f;
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    const Vec2 screen = Input::screenSize();
    UiFrame f;
    f.rect = {-screen * 0.5f, screen * 0.5f};
    f.toScreen = Affine2(1);
    // Puts the frame's origin at mid-screen: on 1920 x 1080, local (-960, -540) maps to pixel (0,
    // 0).
    f.toScreen[2] = glm::vec3(screen * 0.5f, 1);
    // The chain was gathered from the element upward, so it is walked backwards: each ChildFrame
    // call needs the parent's frame first.
    for (size_t i = chain.size(); i-- > 0;)
        f = ChildFrame(f, *chain[i]);
    return f;
}

// The rectangle of the parent, for the position bookkeeping of anchoredPosition.
Rect ParentRect(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    if (!parent) {
        const Vec2 screen = Input::screenSize();
        return {-screen * 0.5f, screen * 0.5f};
    }
    return FrameOrScreen(parent->gameObject()).rect;
}

bool IsRootCanvasObject(const GameObject& go) {
    const Canvas* c = go.GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

} // namespace

// With equal anchors the box has no size and the pivot drops out; with anchors 0 and 1 and pivot
// 0.5 the result is the parent rectangle's centre.
Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vec2 boxMin = parentRect.min + m_anchorMin * parentRect.size();
    const Vec2 boxMax = parentRect.min + m_anchorMax * parentRect.size();
    return boxMin + (boxMax - boxMin) * m_pivot;
}

void RectTransform::Sync(const Rect& parentRect) const {
    const Vec2 reference = AnchorReference(parentRect);
    const Vec3 local = transform().localPosition();
    const Vec2 current{local.x, local.y};
    // Suppose the reference is 100 and 130 was written last. A Transform since moved to 150 yields
    // anchoredPosition 50; an untouched one, with the reference now 200, is moved to 230.
    if (m_synced && current != m_writtenLocal) {
        // Moved through the Transform since the last layout: that position wins.
        m_anchoredPosition = current - reference;
        m_writtenLocal = current;
        return;
    }
    const Vec2 target = reference + m_anchoredPosition;
    if (target != current) transform().SetLocalPosition({target.x, target.y, local.z});
    m_writtenLocal = target;
    m_synced = true;
}

Vec2 RectTransform::anchoredPosition() const {
    // A read can also write: Sync may move the Transform when the parent's rectangle has changed.
    if (!IsRootCanvasObject(gameObject())) Sync(ParentRect(gameObject()));
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (IsRootCanvasObject(gameObject())) {
        m_anchoredPosition = v;
        return;
    }
    const Rect parent = ParentRect(gameObject());
    Sync(parent);
    m_anchoredPosition = v;
    const Vec2 target = AnchorReference(parent) + v;
    const Vec3 local = transform().localPosition();
    transform().SetLocalPosition({target.x, target.y, local.z});
    // Without this record the next Sync would take the move above for an outside one and let the
    // Transform win.
    m_writtenLocal = target;
    m_synced = true;
}

void RectTransform::SetAnchoredPositionData(Vec2 v) {
    m_anchoredPosition = v;
    // Makes the Transform look untouched, so the next Sync applies the new value; before the first
    // Sync that happens anyway.
    if (m_synced) m_writtenLocal = Vec2(transform().localPosition());
}

void RectTransform::SetStretch() {
    m_anchorMin = Vec2(0);
    m_anchorMax = Vec2(1);
    m_pivot = Vec2(0.5f);
    m_sizeDelta = Vec2(0);
    // Comes last because the reference point depends on the anchors and pivot set above.
    SetAnchoredPosition(Vec2(0));
}

Rect RectTransform::rect() const {
    return FrameOrScreen(gameObject()).rect;
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
    return Corners(FrameOrScreen(gameObject()));
}

Rect RectTransform::screenRect() const {
    const std::array<Vec2, 4> c = GetScreenCorners();
    // Seeded with a corner, since zeros would stretch the bounds to the screen's origin.
    Rect r{c[0], c[0]};
    for (const Vec2& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

Vec2 RectTransform::screenCenter() const {
    const UiFrame f = FrameOrScreen(gameObject());
    return Apply(f.toScreen, f.rect.center());
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    return Contains(FrameOrScreen(gameObject()), screenPoint);
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    // The qualifier is needed because this member hides the free function of the same name.
    return ui::ScreenToLocal(FrameOrScreen(gameObject()), screenPoint);
}

Canvas* RectTransform::rootCanvas() const {
    return RootCanvasOf(gameObject());
}

Status RectTransform::Validate() const {
    if (!IsRootCanvasObject(gameObject())) Sync(ParentRect(gameObject()));
    return {};
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    r.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    r.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    r.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Range(-1e4, 1e5);
    // Written as data: the value is applied at the next layout (the first one for a
    // freshly loaded element), whatever the Transform says.
    r.Property("anchoredPosition", &RectTransform::anchoredPosition,
               &RectTransform::SetAnchoredPositionData);
    r.Op("SetStretch", &RectTransform::SetStretch);
}

} // namespace engine::ui
