/*
 * Computes where interface elements sit on screen by composing frames from a root canvas
 * downwards. CanvasFrame makes the first frame from the screen size and scale factor, and
 * ChildFrame turns a parent's frame into its child's. FrameOf gathers an object's ancestors up to
 * the root canvas, then replays ChildFrame along that chain. ScreenToLocal inverts a frame to
 * bring a screen point back into element units, which is how Contains tests a hit.
 */
#include "engine/ui/UiLayout.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// Reaches the private position bookkeeping of RectTransform for the layout walk.
struct UiLayoutAccess {
    static void Sync(const RectTransform& rt, const Rect& parentRect) { rt.Sync(parentRect); }
};

namespace {

Affine2 Translation(Vec2 t) {
    Affine2 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}

// Position, then rotation and scale about it, from a Transform's local values. Rotation
// is the full 3D rotation seen flat from the screen, so a turn about z spins the element
// and a turn about x or y squashes it.
Affine2 LocalMatrix(const Transform& t, Vec2 position) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const Vec3 s = t.localScale();
    Affine2 m(1);
    m[0] = glm::vec3(r[0].x * s.x, r[0].y * s.x, 0);
    m[1] = glm::vec3(r[1].x * s.y, r[1].y * s.y, 0);
    m[2] = glm::vec3(position, 1);
    return m;
}

} // namespace

UiFrame CanvasFrame(const Canvas& canvas) {
    const Vec2 screen = Input::screenSize();
    UiFrame f;
    f.scale = canvas.scaleFactor();
    // Dividing by the scale gives canvas units: a 1920x1080 screen at scale 2 yields a 960x540
    // rectangle running from (-480, -270) to (480, 270).
    const Vec2 size = screen / f.scale;
    f.rect = {-size * 0.5f, size * 0.5f};
    Affine2 s(1);
    s[0][0] = s[1][1] = f.scale;
    f.toScreen = Translation(screen * 0.5f) * s;
    return f;
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
    UiFrame f;
    f.scale = parent.scale;
    const Transform& t = child.transform();
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        // Sync runs before the local position is read below, so the position is taken after the
        // bookkeeping for this parent rectangle.
        UiLayoutAccess::Sync(*rt, parent.rect);
        const Vec2 boxMin = parent.rect.min + rt->anchorMin() * parent.rect.size();
        const Vec2 boxMax = parent.rect.min + rt->anchorMax() * parent.rect.size();
        // sizeDelta adds to the anchor box. With anchors 0 and 1 across a parent 200 wide, a delta
        // of -20 gives 180; with equal anchors the box is empty and the delta is the whole size.
        const Vec2 size = (boxMax - boxMin) + rt->sizeDelta();
        f.rect = {-rt->pivot() * size, (Vec2(1) - rt->pivot()) * size};
        const Vec3 p = t.localPosition();
        f.toScreen = parent.toScreen * LocalMatrix(t, {p.x, p.y});
    } else {
        const Vec3 p = t.localPosition();
        f.rect = parent.rect;
        f.toScreen = parent.toScreen * LocalMatrix(t, {p.x, p.y});
    }
    return f;
}

Canvas* RootCanvasOf(const GameObject& go) {
    Canvas* root = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

std::optional<UiFrame> FrameOf(const GameObject& go) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            if (c->isRootCanvas()) break;
        }
    }
    if (!canvas || !canvas->isRootCanvas()) return std::nullopt;
    UiFrame f = CanvasFrame(*canvas);
    // The last chain entry is the root canvas itself, already covered by CanvasFrame, so the loop
    // starts at the entry before it and ends at go.
    for (size_t i = chain.size() - 1; i-- > 0;)
        f = ChildFrame(f, *chain[i]);
    return f;
}

std::array<Vec2, 4> Corners(const UiFrame& f) {
    return {Apply(f.toScreen, f.rect.min), Apply(f.toScreen, {f.rect.min.x, f.rect.max.y}),
            Apply(f.toScreen, f.rect.max), Apply(f.toScreen, {f.rect.max.x, f.rect.min.y})};
}

std::optional<Vec2> ScreenToLocal(const UiFrame& f, Vec2 screenPoint) {
    const float det = f.toScreen[0][0] * f.toScreen[1][1] - f.toScreen[1][0] * f.toScreen[0][1];
    // An element scaled to zero or turned edge-on has no usable inverse, so it yields no local
    // point and Contains reports false.
    if (std::abs(det) < 1e-12f) return std::nullopt;
    return Apply(glm::inverse(f.toScreen), screenPoint);
}

bool Contains(const UiFrame& f, Vec2 screenPoint) {
    std::optional<Vec2> local = ScreenToLocal(f, screenPoint);
    return local && f.rect.Contains(*local);
}

} // namespace engine::ui
