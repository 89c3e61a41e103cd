#pragma once
// Draws a model (engine/model) named as a scene names a primitive: `"model": "Scrimlet"`
// reads assets/models/Scrimlet.glb, once for every renderer that names it. The renderer
// plays one of the model's clips on its own clock (LateUpdate: `clip` at `time`, which
// advances by `speed` a second and wraps when `loop`), so its skinned meshes follow the
// bones; nodes of the model (a head, a hand) are attach points whose world placement
// scripts read.
//
// A headless run reads the model's nodes and clips only (ModelLibrary::SetRead): the
// pose and the attach points are the same with or without a window.
//
// An Outline on the same object highlights the model as it does a primitive: its glow is
// added to every material's emission and the rim is drawn around `outlineMesh` (the
// primitive the object's collider and scale describe), so an item keeps the rim it had.
// The bot aims at a model as at that primitive too.
//
// A model that cannot be read fails the scene's check and the load with the loader's line
// (file and node); a clip the model lacks is a load error too.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoader.h"
#include "engine/render/Mesh.h"

namespace engine {

// The models read so far, by name: assets/models/<name>.glb under the assets folder.
class ModelLibrary {
public:
    // The model, read on first use; null (the loader's line logged once) when it cannot be.
    static std::shared_ptr<const Model> TryGet(const std::string& name);
    // The loader's line for a model that cannot be read, or "" (reads it if need be).
    static std::string Problem(const std::string& name);
    // How models are read from now on; a headless run reads ModelRead::Logic. Forgets
    // what was read before.
    static void SetRead(ModelRead read);
    static ModelRead read();
    static void Clear();
};

class ModelRenderer final : public Behaviour {
public:
    std::string model;           // a file of assets/models without its ".glb"
    std::string clip;            // the clip played; "" holds the rest pose
    float time = 0;              // seconds into the clip
    float speed = 1;             // clip seconds a second of game time
    bool loop = true;            // wraps at the clip's end, else holds its last pose
    Color tint = Color::White(); // multiplies every material's colour
    PrimitiveType outlineMesh = PrimitiveType::Cube; // the rim's hull while highlighted

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    Status Validate() const override;

    // Plays `name` from its start (a clip the model lacks: one error line, the pose kept).
    void Play(const std::string& name);

    const Model* loaded() const { return m_model.get(); }
    const std::shared_ptr<const Model>& shared() const { return m_model; }
    // The nodes' transforms relative to the renderer's object, for the pose of now.
    const std::vector<Mat4>& nodeMatrices() const { return m_nodes; }
    // World placement of node `name` (an attach point); false when there is none.
    bool TryGetNodeWorld(const std::string& name, Mat4& world) const;

    static void Reflect(Reflector<ModelRenderer>& r);

private:
    void Pose();

    std::shared_ptr<const Model> m_model;
    std::vector<Mat4> m_nodes;
    bool m_atRest = false; // posed without a clip: nothing moves until one is played
};

} // namespace engine
