/*
 * Turns the live widgets into a flat list of images and texts in screen pixels. BuildUiDrawList
 * walks the interface in the order UiSystem gives, appends an item for each visible graphic, and
 * puts image triangles into one shared vertex array that items refer to by range. The focus frame
 * goes in last, so it covers everything else.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// The 2D translation sits in column 2 of the affine and has to move to column 3 of the 4x4; z
// passes through unchanged.
Mat4 ToMat4(const Affine2& a) {
    Mat4 m(1);
    m[0] = glm::vec4(a[0].x, a[0].y, 0, 0);
    m[1] = glm::vec4(a[1].x, a[1].y, 0, 0);
    m[3] = glm::vec4(a[2].x, a[2].y, 0, 1);
    return m;
}

Color Multiply(Color a, Color b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

// The focus frame: a dark band under a light one round the widget's bounds, so that
// it shows on light and dark panels alike and by its shape, not a colour.
void AddFocusFrame(const GameObject& widget, UiDrawList& out) {
    const std::optional<UiFrame> frame = FrameOf(widget);
    if (!frame) return;
    // The bounds are axis-aligned, so a rotated widget gets an upright frame around its outermost
    // corners.
    const std::array<Vec2, 4> corners = Corners(*frame);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // At least one pixel, so the frame does not thin out on a canvas scaled below 1.
    const float unit = std::max(1.0f, frame->scale);
    auto ring = [&](float gap, float width, Color color) {
        // a and b are the ring's outer corners, c and d the inner ones. The side bars stop at c.y
        // and d.y so that no two bars overlap, which would show as darker corners in the
        // translucent band.
        const Vec2 a = lo - Vec2(gap + width), b = hi + Vec2(gap + width);
        const Vec2 c = lo - Vec2(gap), d = hi + Vec2(gap);
        const std::array<std::pair<Vec2, Vec2>, 4> bars{{{{a.x, a.y}, {b.x, c.y}},
                                                         {{a.x, d.y}, {b.x, b.y}},
                                                         {{a.x, c.y}, {c.x, d.y}},
                                                         {{d.x, c.y}, {b.x, d.y}}}};
        for (const auto& [min, max] : bars) {
            UiDrawItem item;
            item.kind = UiDrawKind::Image;
            item.color = color;
            item.corners = {Vec2(min.x, min.y), Vec2(min.x, max.y), Vec2(max.x, max.y),
                            Vec2(max.x, min.y)};
            item.firstVertex = static_cast<uint32_t>(out.vertices.size());
            item.vertexCount = 6;
            for (int i : {0, 1, 2, 0, 2, 3})
                out.vertices.push_back({item.corners[static_cast<size_t>(i)], Vec2(0)});
            out.items.push_back(std::move(item));
        }
    };
    // At unit 1 the dark band covers 2 to 12 pixels outside the bounds and the light one 5 to 10,
    // leaving a dark edge on both sides of it. The dark ring has to be added first.
    ring(2 * unit, 10 * unit, Color{0.05f, 0.04f, 0.02f, 0.9f});
    ring(5 * unit, 5 * unit, Color{1.0f, 0.86f, 0.35f, 1});
}

} // namespace

void BuildUiDrawList(World& world, UiDrawList& out) {
    out.Clear();
    out.screenSize = Input::screenSize();
    UiSystem* ui = world.TryGetSystem<UiSystem>();
    if (!ui) return;
    std::vector<UiVertex> local;
    ui->Walk([&](const UiNode& node) {
        // An object with several enabled graphics yields an item for each, in component order.
        for (const auto& c : node.object->components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            const Color color = Multiply(g->color(), g->tint(), node.group.alpha);
            // One step of an 8-bit alpha (#00000001, the invisible touch targets over
            // the whole screen) changes no pixel visibly; drawing it costs a full-screen
            // blend.
            if (color.a < kInvisibleAlpha) continue;
            UiDrawItem item;
            item.color = color;
            item.corners = Corners(*node.frame);
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                local.clear();
                image->BuildGeometry(node.frame->rect, local);
                if (local.empty()) continue;
                item.kind = UiDrawKind::Image;
                item.sprite = image->sprite();
                // Read before the vertices are appended, since the array's size is the start of
                // this item's range.
                item.firstVertex = static_cast<uint32_t>(out.vertices.size());
                item.vertexCount = static_cast<uint32_t>(local.size());
                for (const UiVertex& v : local)
                    out.vertices.push_back({Apply(node.frame->toScreen, v.position), v.uv});
            } else if (const auto* text = dynamic_cast<const Text*>(g)) {
                if (text->text().empty()) continue;
                const float scale = node.frame->scale;
                item.kind = UiDrawKind::Text;
                item.text = text->text();
                item.font = text->font();
                item.lineSpacing = text->lineSpacing();
                item.wrap = text->wrap();
                item.alignment = text->alignment();
                item.alignmentPoint = text->alignmentPoint();
                item.boxSize = node.frame->rect.size() * scale;
                item.pixelSize = text->DrawPixelSize(scale, item.boxSize.x, item.boxSize.y);
                // Box pixels -> element units (divide by the canvas scale, from the lower
                // left corner) -> screen.
                Affine2 box(1);
                // At scale 2 with rect.min (-50, -20), box point (100, 40) becomes (50, 20) and
                // then (0, 0) in element units.
                box[0][0] = box[1][1] = 1 / scale;
                box[2] = glm::vec3(node.frame->rect.min, 1);
                item.boxToScreen = ToMat4(node.frame->toScreen * box);
            } else {
                continue;
            }
            out.items.push_back(std::move(item));
        }
    });
    UiFocus& focus = ui->focus();
    // Visibility is tested first because focused() walks the interface again and may move the
    // focus to another widget.
    if (focus.frameVisible())
        if (const Selectable* widget = focus.focused()) AddFocusFrame(widget->gameObject(), out);
}

} // namespace engine::ui
