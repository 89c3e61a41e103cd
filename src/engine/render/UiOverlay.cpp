#include "engine/render/UiOverlay.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Textures.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

void AppendInterface(World& world, RenderFrame& frame) {
    static thread_local ui::UiDrawList list;
    ui::BuildUiDrawList(world, list);
    for (const ui::UiDrawItem& item : list.items) {
        ScreenItem out;
        if (item.kind == ui::UiDrawKind::Image) {
            out.quads.texture = item.sprite;
            out.quads.vertices.reserve(item.vertexCount);
            for (uint32_t i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
                const ui::UiScreenVertex& v = list.vertices[i];
                out.quads.vertices.push_back({Vec3(v.position, 0), v.uv, item.color});
            }
            if (out.quads.vertices.empty()) continue;
        } else {
            if (item.text.empty() || item.pixelSize <= 0) continue;
            out.isText = true;
            FrameText& t = out.text;
            t.pixelSize = item.pixelSize;
            if (ui::HasTextWidthMeasure()) {
                // Broken into lines here, at spaces only, so the rasterizer never breaks
                // a word; it only starts a new line at each newline.
                const ui::TextLayout layout =
                    ui::LayoutText(item.text, item.font, item.pixelSize,
                                   item.wrap ? item.boxSize.x : 0, item.lineSpacing);
                for (size_t i = 0; i < layout.lines.size(); ++i)
                    t.text += (i ? "\n" : "") + layout.lines[i];
                t.wrapWidth = 0;
            } else {
                t.text = item.text;
                t.wrapWidth = item.wrap ? std::max(1, static_cast<int>(item.boxSize.x)) : 0;
            }
            t.alignment = item.alignmentPoint.x < 0.25f ? 0 : item.alignmentPoint.x > 0.75f ? 2 : 1;
            t.color = item.color;
            t.worldPerPixel = 1; // the box is in screen pixels already
            // The text block sits at alignmentPoint inside the box: its own matching point
            // goes on the box's one (an anchor of (0.5, 1) centres it under the top edge).
            t.anchor = item.alignmentPoint;
            t.model = item.boxToScreen *
                      glm::translate(Mat4(1), Vec3(item.alignmentPoint * item.boxSize, 0));
        }
        frame.screen.push_back(std::move(out));
    }
}

} // namespace

void RegisterUiOverlay() {
    static bool done = false;
    if (done) return;
    done = true;
    RenderSystem::AddOverlayBuilder(&AppendInterface);
    // Exists is asked first because Get answers an unknown name with a 1 x 1 picture, which would
    // pass for a real size.
    ui::SetSpriteSizeLookup([](const std::string& name) -> std::optional<Vec2> {
        if (name.empty() || !Textures::Exists(name)) return std::nullopt;
        const auto img = Textures::Get(name);
        return Vec2(img->width, img->height);
    });
}

} // namespace engine
