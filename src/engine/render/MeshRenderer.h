#pragma once
// Draws a primitive with one material per part (Mesh.h: cube and cylinder have a body and
// a top face; the rest one part). A renderer with fewer materials than parts paints the
// remaining parts with its last material; extra materials are kept but not drawn.
// Drawn while enabled and its object is active; switching the renderer off hides the
// object without deactivating it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Behaviour {
public:
    PrimitiveType mesh = PrimitiveType::Cube;

    // The renderer's own materials. material() is the first, created if the list is empty.
    std::vector<Material>& materials() { return m_materials; }
    const std::vector<Material>& materials() const { return m_materials; }
    Material& material();
    // The material that paints a part of the mesh (see above).
    const Material& MaterialForPart(size_t part) const;

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<MeshRenderer>& r);

private:
    std::vector<Material> m_materials{Material{}};
};

} // namespace engine
