/*
 * Resolves sprite names, works out the world size of the quad and keeps the component in
 * RenderSystem's sprite list while it is enabled.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool SpriteRenderer::LoadSprite(const std::string& name) {
    if (!Textures::Exists(name)) {
        Log::Errorf("'", gameObject().path(), "': no sprite named '", name, "'");
        return false;
    }
    sprite = TextureRef(name);
    return true;
}

// In Simple mode the size is pixels over pixelsPerUnit: the generated 256 x 128 panel at 100 gives
// 2.56 x 1.28 units. With no sprite set it is 1 x 1.
Vec2 SpriteRenderer::drawnSize() const {
    if (drawMode == SpriteDrawMode::Sliced) return size;
    if (sprite.empty()) return Vec2(1);
    const auto img = Textures::Get(sprite.name);
    const SpriteInfo info = Textures::Sprite(sprite.name);
    return Vec2(img->width, img->height) / info.pixelsPerUnit;
}

void SpriteRenderer::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void SpriteRenderer::OnDisable() {
    // A null result means there is no list to leave.
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
    r.Field("sprite", &SpriteRenderer::sprite);
    r.Field("color", &SpriteRenderer::color);
    r.Field("drawMode", &SpriteRenderer::drawMode);
    r.Field("size", &SpriteRenderer::size);
}

} // namespace engine
