/*
 * Puts a text mesh on the render system's list while it is enabled, checks its sizes and exposes
 * its fields by name.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TextMesh::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void TextMesh::OnDisable() {
    // TryGetSystem, unlike GetSystem, does not create a render system just to leave its list.
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status TextMesh::Validate() const {
    if (fontSize <= 0) return Status::Error("fontSize: expected a whole number > 0");
    // Written as a negated comparison so that NaN is refused too.
    if (!(characterSize > 0)) return Status::Error("characterSize: expected a number > 0");
    return {};
}

void TextMesh::Reflect(Reflector<TextMesh>& r) {
    r.Field("text", &TextMesh::text);
    r.Field("fontSize", &TextMesh::fontSize);
    r.Field("characterSize", &TextMesh::characterSize);
    r.Field("anchor", &TextMesh::anchor);
    r.Field("alignment", &TextMesh::alignment);
    r.Field("color", &TextMesh::color);
    r.Op("SetText", &TextMesh::SetText);
}

} // namespace engine
