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
    // A model of the same skeleton (its nodes, names and parents the same) drawn instead
    // when the camera is farther than farDistance metres from this object: fewer faces for
    // a crowd seen across a room. "" for none. Only the drawing changes: the pose, the
    // clips and the attach points stay `model`'s.
    std::string farModel;
    float farDistance = 10;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    Status Validate() const override;

    // Plays `name` from its start (a clip the model lacks: one error line, the pose kept).
    void Play(const std::string& name) { CrossFade(name, 0); }
    // Play, with the pose blending from the one shown now into the new clip over `fade`
    // seconds of game time, so a change of clip does not jump.
    void CrossFade(const std::string& name, float fade);

    // Turns node `node` by `worldTurn` (a rotation in world axes about the node's own
    // pivot) on top of the clip's pose, from the next pose on, until turned again;
    // identity takes the turn away. How a figure's head rig turns the model's head. An
    // unknown node is ignored.
    void SetNodeTurn(int node, const Quat& worldTurn);

    const Model* loaded() const { return m_model.get(); }
    const std::shared_ptr<const Model>& shared() const { return m_model; }
    // The model drawn for a camera at `eye`: the far model past farDistance, else `model`.
    const std::shared_ptr<const Model>& DrawnFrom(const Vec3& eye) const;
    // The nodes' transforms relative to the renderer's object, for the pose of now. The
    // pose is worked out here, on the first ask after a change, so a run that draws
    // nothing and reads no attach point poses nothing.
    const std::vector<Mat4>& nodeMatrices() const;
    // World placement of node `name` (an attach point); false when there is none.
    bool TryGetNodeWorld(const std::string& name, Mat4& world) const;

    static void Reflect(Reflector<ModelRenderer>& r);

private:
    void Pose() { m_posed = false; }
    void WorkOutPose() const;

    struct NodeTurn {
        int node;
        Quat turn;
    };
    // The clip faded out of (Play with a fade): sampled at its own time, blended in less
    // and less until m_fadeLeft reaches 0.
    struct FadeFrom {
        const ModelClip* clip = nullptr;
        float time = 0, left = 0, length = 0;
    };

    std::shared_ptr<const Model> m_model;
    std::shared_ptr<const Model> m_far; // read when drawing (not headless)
    mutable std::vector<Mat4> m_nodes;
    mutable bool m_posed = false;
    std::vector<NodeTurn> m_turns;
    FadeFrom m_fade;
    // posed without a clip or a fade: nothing moves until one is played (worked out with
    // the pose)
    mutable bool m_atRest = false;
};

} // namespace engine
