// A model file's bytes (glTF binary when they start as one, else glTF text) through the
// loader, both ways it reads, then the pose maths over what it accepted. What the loader
// promises of an accepted model must hold: parents before children, every index inside
// its list, key times ascending; a broken promise aborts.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/model/ModelLoader.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

void Check(const engine::Model& m) {
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const engine::ModelNode& n = m.nodes[i];
        if (n.parent >= static_cast<int>(i)) std::abort();
        if (m.drawable && n.mesh >= static_cast<int>(m.meshes.size())) std::abort();
        if (n.skin >= static_cast<int>(m.skins.size())) std::abort();
    }
    for (const engine::ModelSkin& s : m.skins) {
        if (s.joints.size() != s.inverseBind.size()) std::abort();
        for (int j : s.joints)
            if (j < 0 || j >= static_cast<int>(m.nodes.size())) std::abort();
    }
    for (const engine::ModelMesh& mesh : m.meshes)
        for (const engine::ModelPrimitive& p : mesh.primitives)
            for (uint32_t i : p.indices)
                if (i >= p.vertices.size()) std::abort();
    for (const engine::ModelClip& c : m.clips)
        for (const engine::ClipChannel& ch : c.channels) {
            if (ch.node < 0 || ch.node >= static_cast<int>(m.nodes.size())) std::abort();
            if (ch.times.size() != ch.values.size() || ch.times.empty()) std::abort();
            for (size_t k = 1; k < ch.times.size(); ++k)
                if (ch.times[k] < ch.times[k - 1]) std::abort();
        }
    engine::ModelPose pose = engine::RestPose(m);
    for (const engine::ModelClip& c : m.clips)
        for (float t : {0.0f, c.duration * 0.5f, c.duration, c.duration + 1})
            engine::SampleClip(c, t, pose);
    const std::vector<engine::Mat4> nodes = engine::NodeMatrices(m, pose);
    for (size_t s = 0; s < m.skins.size(); ++s)
        if (engine::SkinMatrices(m, static_cast<int>(s), nodes).size() != m.skins[s].joints.size()) std::abort();
}

} // namespace

int Model(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = bytes.rfind("glTF", 0) == 0 ? "fuzz.glb" : "fuzz.gltf";
    engine::ModelLimits limits;
    limits.maxVertices = 1u << 16;
    limits.maxImagePixels = 512u * 512u;
    for (engine::ModelRead read : {engine::ModelRead::Drawable, engine::ModelRead::Logic}) {
        engine::Result<engine::Model> m = engine::LoadModelFromMemory(bytes, name, read, limits);
        if (m) Check(m.value());
    }
    return 0;
}

} // namespace fuzz
