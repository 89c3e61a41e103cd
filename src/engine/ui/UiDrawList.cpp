#include "engine/ui/UiDrawList.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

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

} // namespace

void BuildUiDrawList(World& world, UiDrawList& out) {
    out.Clear();
    out.screenSize = Input::screenSize();
    UiSystem* ui = world.TryGetSystem<UiSystem>();
    if (!ui) return;
    std::vector<UiVertex> local;
    ui->Walk([&](const UiNode& node) {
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
                box[0][0] = box[1][1] = 1 / scale;
                box[2] = glm::vec3(node.frame->rect.min, 1);
                item.boxToScreen = ToMat4(node.frame->toScreen * box);
            } else {
                continue;
            }
            out.items.push_back(std::move(item));
        }
    });
}

} // namespace engine::ui
