/*
 * Keeps a mesh component listed with the render system while it is enabled, and gives the material
 * for each mesh part.
 */
#include "engine/render/MeshRenderer.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Material& MeshRenderer::material() {
    if (m_materials.empty()) m_materials.emplace_back();
    return m_materials.front();
}

const Material& MeshRenderer::MaterialForPart(size_t part) const {
    static const Material kDefault;
    if (m_materials.empty()) return kDefault;
    // The empty check above keeps size() - 1 from wrapping. With 2 materials, part 3 gives min(3,
    // 1) = 1, the last one.
    return m_materials[std::min(part, m_materials.size() - 1)];
}

void MeshRenderer::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void MeshRenderer::OnDisable() {
    // Unlike OnEnable, this tolerates a world without a RenderSystem.
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status MeshRenderer::Validate() const {
    if (m_materials.empty()) return Status::Error("materials: expected at least one material");
    return {};
}

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Field("mesh", &MeshRenderer::mesh);
    r.Field("materials", &MeshRenderer::m_materials);
}

} // namespace engine
