/*
 * Reads models by name into a process-wide cache and poses them for drawing and attach points.
 * Awake takes shared ownership of the models; CrossFade, SetNodeTurn and LateUpdate change the
 * inputs of the pose and only mark it stale. The first nodeMatrices call after that runs
 * WorkOutPose, which starts from the rest pose, samples the clip, blends in the fade and applies
 * the node turns, in that order.
 */
#include "engine/render/ModelRenderer.h"

#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// A name that has been tried sits in exactly one of the two maps, so a failure is cached like a
// success and the file is not read again until Clear.
struct Library {
    ModelRead read = ModelRead::Drawable;
    std::map<std::string, std::shared_ptr<const Model>> models;
    std::map<std::string, std::string> problems;
};
Library& Lib() {
    static Library lib;
    return lib;
}

bool Load(const std::string& name) {
    Library& lib = Lib();
    if (lib.models.count(name) || lib.problems.count(name)) return lib.models.count(name) > 0;
    // The name becomes part of a path, so one with a slash or ".." is refused before any file is
    // opened.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos) {
        lib.problems[name] =
            Str("model '", name, "': not a model name (a file of assets/models without .glb)");
        return false;
    }
    Result<Model> m = LoadModel(DefaultAssetsDir() + "/models/" + name + ".glb", lib.read);
    if (!m) {
        lib.problems[name] = m.error();
        return false;
    }
    lib.models[name] = std::make_shared<const Model>(std::move(m.value()));
    return true;
}
// Whether `far` can be drawn by `near`'s pose: the same nodes, by name and parent.
bool SameSkeleton(const Model& near, const Model& far) {
    // Nodes are compared index by index, because the matrices posed for one model are used by
    // index for the other; the same nodes in another order do not match.
    if (near.nodes.size() != far.nodes.size()) return false;
    for (size_t i = 0; i < near.nodes.size(); ++i)
        if (near.nodes[i].name != far.nodes[i].name || near.nodes[i].parent != far.nodes[i].parent)
            return false;
    return true;
}
} // namespace

std::shared_ptr<const Model> ModelLibrary::TryGet(const std::string& name) {
    Library& lib = Lib();
    // Asked before Load, which records the problem itself; asked afterwards, a new failure would
    // look known and not be logged.
    const bool known = lib.problems.count(name) > 0;
    if (Load(name)) return lib.models[name];
    if (!known) Log::Error(lib.problems[name]);
    return nullptr;
}

std::string ModelLibrary::Problem(const std::string& name) {
    return Load(name) ? "" : Lib().problems[name];
}

// Models cached under the old mode may hold different data, so they are dropped. Renderers that
// already hold one keep it through their shared_ptr.
void ModelLibrary::SetRead(ModelRead read) {
    Lib().read = read;
    Clear();
}

ModelRead ModelLibrary::read() {
    return Lib().read;
}

void ModelLibrary::Clear() {
    Lib().models.clear();
    Lib().problems.clear();
}

void ModelRenderer::Awake() {
    m_model = ModelLibrary::TryGet(model);
    m_far = nullptr;
    if (m_model && !farModel.empty() && ModelLibrary::read() == ModelRead::Drawable) {
        m_far = ModelLibrary::TryGet(farModel);
        if (m_far && !SameSkeleton(*m_model, *m_far)) {
            Log::Errorf("'", gameObject().path(), "': far model '", farModel, "' is not of model '",
                        model, "''s skeleton; drawing '", model, "' at every distance");
            m_far = nullptr;
        }
    }
    // A fade points at a clip inside the previous model, which may just have been released.
    m_fade = {};
    Pose();
}

void ModelRenderer::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void ModelRenderer::OnDisable() {
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status ModelRenderer::Validate() const {
    if (std::string why = ModelLibrary::Problem(model); !why.empty()) return Status::Error(why);
    if (!clip.empty()) {
        // Problem found nothing above, so this comes from the cache and the clip can be looked up.
        std::shared_ptr<const Model> m = ModelLibrary::TryGet(model);
        if (m && !m->FindClip(clip))
            return Status::Error(Str("clip: model '", model, "' has no clip '", clip, "'"));
    }
    if (!std::isfinite(speed) || !std::isfinite(time))
        return Status::Error("speed and time must be finite numbers");
    if (!farModel.empty()) {
        if (std::string why = ModelLibrary::Problem(farModel); !why.empty())
            return Status::Error("farModel: " + why);
        std::shared_ptr<const Model> near = ModelLibrary::TryGet(model),
                                     far = ModelLibrary::TryGet(farModel);
        if (near && far && !SameSkeleton(*near, *far))
            return Status::Error(
                Str("farModel: '", farModel, "' is not of model '", model, "''s skeleton"));
        if (!(farDistance >= 0) || !std::isfinite(farDistance))
            return Status::Error("farDistance: metres, 0 or more");
    }
    return {};
}

const std::shared_ptr<const Model>& ModelRenderer::DrawnFrom(const Vec3& eye) const {
    // At exactly farDistance the near model is still drawn.
    if (m_far && glm::distance(transform().position(), eye) > farDistance) return m_far;
    return m_model;
}

void ModelRenderer::CrossFade(const std::string& name, float fade) {
    if (m_model && !name.empty() && !m_model->FindClip(name)) {
        Log::Errorf("'", gameObject().path(), "': model '", model, "' has no clip '", name, "'");
        return;
    }
    // Taken before `clip` and `time` are overwritten below, since the fade needs the old clip and
    // its moment. Leaving the rest pose, or a fade that is not positive and finite, switches at
    // once.
    const ModelClip* from = m_model && !clip.empty() ? m_model->FindClip(clip) : nullptr;
    if (from && fade > 0 && std::isfinite(fade)) {
        // The old clip is frozen at this time: LateUpdate counts down `left` but does not advance
        // the fade's own time.
        m_fade = {from, time, fade, fade};
    } else {
        m_fade = {};
    }
    clip = name;
    time = 0;
    Pose();
}

// Keeps at most one entry per node and no identity entries. Setting the same turn again returns
// early, so a script may call this every frame without forcing a new pose.
void ModelRenderer::SetNodeTurn(int node, const Quat& worldTurn) {
    if (!m_model || node < 0 || static_cast<size_t>(node) >= m_model->nodes.size()) return;
    const bool none = worldTurn == math::Identity();
    for (size_t i = 0; i < m_turns.size(); ++i) {
        if (m_turns[i].node != node) continue;
        if (none) {
            m_turns.erase(m_turns.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (m_turns[i].turn != worldTurn) {
            m_turns[i].turn = worldTurn;
        } else {
            return;
        }
        Pose();
        return;
    }
    if (none) return;
    m_turns.push_back({node, worldTurn});
    Pose();
}

void ModelRenderer::LateUpdate() {
    if (!m_model) return;
    const ModelClip* c = clip.empty() ? nullptr : m_model->FindClip(clip);
    const float dt = gameObject().world().clock().deltaTime;
    // A prop without a clip (and no fade or turn under way) keeps the pose it was given.
    if (!c && m_atRest && !m_fade.clip) return;
    if (c) {
        time += dt * speed;
        // The second fmod handles negative time from a negative speed: with a duration of 2, -0.25
        // becomes -0.25, then 1.75. A time of 2.1 wraps to 0.1.
        if (loop && c->duration > 0)
            time = std::fmod(std::fmod(time, c->duration) + c->duration, c->duration);
    }
    if (m_fade.clip) {
        // The fade runs on game time, not scaled by `speed`.
        m_fade.left -= dt;
        if (m_fade.left <= 0) m_fade = {};
    }
    Pose();
}

const std::vector<Mat4>& ModelRenderer::nodeMatrices() const {
    if (!m_posed) WorkOutPose();
    return m_nodes;
}

void ModelRenderer::WorkOutPose() const {
    m_posed = true;
    if (!m_model) {
        m_nodes.clear();
        return;
    }
    ModelPose pose = RestPose(*m_model);
    const ModelClip* c = clip.empty() ? nullptr : m_model->FindClip(clip);
    if (c) SampleClip(*c, time, pose);
    // A fade towards the rest pose has no clip but still moves, so it does not count as rest;
    // otherwise LateUpdate could stop before the fade ends.
    m_atRest = c == nullptr && !m_fade.clip;
    if (m_fade.clip && m_fade.length > 0) {
        ModelPose from = RestPose(*m_model);
        SampleClip(*m_fade.clip, m_fade.time, from);
        // The new pose's weight rises from 0 to 1: with a length of 0.4 s and 0.1 s left it is
        // 0.75.
        BlendPose(from, math::Clamp01(1 - m_fade.left / m_fade.length), pose);
    }
    if (!m_turns.empty()) {
        // A turn in world axes is one in the model's axes seen through the object's
        // rotation; a node's local rotation takes it through its parents' rotations.
        const Quat world = transform().rotation();
        // Turns apply in the order they were first set, and each reads parent rotations as earlier
        // turns left them.
        for (const NodeTurn& t : m_turns) {
            const Quat turn = glm::inverse(world) * t.turn * world;
            Quat parents = math::Identity();
            // Walking up to the root, each ancestor is multiplied on the left, giving root x ... x
            // parent.
            for (int p = m_model->nodes[t.node].parent; p >= 0; p = m_model->nodes[p].parent)
                parents = pose.rotation[p] * parents;
            // Chosen so that parents x new local = turn x parents x old local, which is the turn
            // applied in the model's axes. Normalizing removes the rounding drift of the products.
            pose.rotation[t.node] =
                glm::normalize(glm::inverse(parents) * turn * parents * pose.rotation[t.node]);
        }
    }
    m_nodes = NodeMatrices(*m_model, pose);
}

// `world` is written only on success. With no model the node list is empty and the index -1, so
// the result is false.
bool ModelRenderer::TryGetNodeWorld(const std::string& name, Mat4& world) const {
    const int i = m_model ? m_model->FindNode(name) : -1;
    const std::vector<Mat4>& nodes = nodeMatrices();
    if (i < 0 || static_cast<size_t>(i) >= nodes.size()) return false;
    world = transform().localToWorldMatrix() * nodes[i];
    return true;
}

void ModelRenderer::Reflect(Reflector<ModelRenderer>& r) {
    r.Field("model", &ModelRenderer::model);
    r.Field("clip", &ModelRenderer::clip);
    r.Field("time", &ModelRenderer::time);
    r.Field("speed", &ModelRenderer::speed);
    r.Field("loop", &ModelRenderer::loop);
    r.Field("tint", &ModelRenderer::tint);
    r.Field("farModel", &ModelRenderer::farModel);
    r.Field("farDistance", &ModelRenderer::farDistance);
    r.Field("outlineMesh", &ModelRenderer::outlineMesh);
    r.Op("Play", &ModelRenderer::Play);
}

} // namespace engine
