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
} // namespace

std::shared_ptr<const Model> ModelLibrary::TryGet(const std::string& name) {
    Library& lib = Lib();
    const bool known = lib.problems.count(name) > 0;
    if (Load(name)) return lib.models[name];
    if (!known) Log::Error(lib.problems[name]);
    return nullptr;
}

std::string ModelLibrary::Problem(const std::string& name) {
    return Load(name) ? "" : Lib().problems[name];
}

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
        std::shared_ptr<const Model> m = ModelLibrary::TryGet(model);
        if (m && !m->FindClip(clip))
            return Status::Error(Str("clip: model '", model, "' has no clip '", clip, "'"));
    }
    if (!std::isfinite(speed) || !std::isfinite(time))
        return Status::Error("speed and time must be finite numbers");
    return {};
}

void ModelRenderer::Play(const std::string& name) {
    if (m_model && !name.empty() && !m_model->FindClip(name)) {
        Log::Errorf("'", gameObject().path(), "': model '", model, "' has no clip '", name, "'");
        return;
    }
    clip = name;
    time = 0;
    Pose();
}

void ModelRenderer::LateUpdate() {
    if (!m_model) return;
    const ModelClip* c = clip.empty() ? nullptr : m_model->FindClip(clip);
    // A prop without a clip keeps the pose it was given.
    if (!c && m_atRest) return;
    if (c) {
        time += gameObject().world().clock().deltaTime * speed;
        if (loop && c->duration > 0)
            time = std::fmod(std::fmod(time, c->duration) + c->duration, c->duration);
    }
    Pose();
}

void ModelRenderer::Pose() {
    if (!m_model) {
        m_nodes.clear();
        return;
    }
    ModelPose pose = RestPose(*m_model);
    const ModelClip* c = clip.empty() ? nullptr : m_model->FindClip(clip);
    if (c) SampleClip(*c, time, pose);
    m_atRest = c == nullptr;
    m_nodes = NodeMatrices(*m_model, pose);
}

bool ModelRenderer::TryGetNodeWorld(const std::string& name, Mat4& world) const {
    const int i = m_model ? m_model->FindNode(name) : -1;
    if (i < 0 || static_cast<size_t>(i) >= m_nodes.size()) return false;
    world = transform().localToWorldMatrix() * m_nodes[i];
    return true;
}

void ModelRenderer::Reflect(Reflector<ModelRenderer>& r) {
    r.Field("model", &ModelRenderer::model);
    r.Field("clip", &ModelRenderer::clip);
    r.Field("time", &ModelRenderer::time);
    r.Field("speed", &ModelRenderer::speed);
    r.Field("loop", &ModelRenderer::loop);
    r.Field("tint", &ModelRenderer::tint);
    r.Field("outlineMesh", &ModelRenderer::outlineMesh);
    r.Op("Play", &ModelRenderer::Play);
}

} // namespace engine
