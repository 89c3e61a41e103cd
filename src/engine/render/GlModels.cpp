// Models on the GPU: each primitive of a model uploaded once into its own vertex array
// (position, normal, uv, four joints and weights), its images as textures, and every
// frame's posed models drawn through the lit fragment shader with model.vert, so a model
// is lit, fogged and shadowed as the kit's meshes are. A skinned mesh takes its skin's
// joint matrices as uniforms (at most kMaxBones joints a skin).
#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/model/Model.h"
#include "engine/render/GlBackendImpl.h"
#include "engine/render/GlCulling.h"
#include "engine/render/GlShaderSources.h"

namespace engine {
namespace {

constexpr size_t kMaxBones = 48; // model.vert's uBones
// A model may go undrawn for this many frames before EvictModels frees it: ten seconds at 60
// frames a second.
constexpr uint64_t kModelIdleFrames = 600;

// Sixteen floats with no padding, 64 bytes. The attribute offsets and stride in UploadModel are
// taken from this layout, and joint indices are floats because the attributes are all set up as
// GL_FLOAT.
struct GpuVertex {
    float position[3], normal[3], uv[2], joints[4], weights[4];
};

// The caller owns the returned texture; UploadModel stores it in the model's entry and EvictModels
// deletes it. The call leaves it bound on whichever unit is active.
GLuint UploadImage(const ModelImage& img) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glTF's v = 0 is the picture's first row, which is GL's first row too: no flip.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   img.rgba.data());
    gl::GenerateMipmap(GL_TEXTURE_2D);
    // This filter reads mip levels, so the texture would be incomplete without the chain generated
    // above.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

} // namespace

// Finds or links the program for one feature set. A failed link is stored with id 0, so later
// calls return null at once instead of linking and logging again in each frame.
GlProgram* GlBackend::Impl::ModelProgram(uint32_t features, bool skinned) {
    // The top bit tells the skinned variant from the rigid one: features 5 becomes 0x80000005 when
    // skinned. The feature bits must therefore stay below bit 31.
    const uint32_t key = features | (skinned ? 1u << 31 : 0u);
    if (auto it = modelPrograms.find(key); it != modelPrograms.end())
        return it->second.id ? &it->second : nullptr;
    Result<GlProgram> p = LinkProgram(header + LitDefines(features) + (skinned ? "#define SKINNED 1\n" : "#define SKINNED 0\n"),
                                      shaders::kModelVert, shaders::kLitFrag, "model");
    if (!p) {
        Log::Error(p.error());
        modelPrograms[key] = GlProgram{};
        return nullptr;
    }
    return &(modelPrograms[key] = p.value());
}

// Uploads on the first call for a model and afterwards just renews lastUsed. The entry keeps its
// own share of the model, so the address that serves as its key cannot be taken by another model
// while the entry stands.
GlBackend::Impl::GpuModel& GlBackend::Impl::UploadModel(const std::shared_ptr<const Model>& model) {
    GpuModel& g = models[model.get()];
    g.lastUsed = frameNumber;
    if (g.model) return g;
    g.model = model;
    for (size_t m = 0; m < model->meshes.size(); ++m)
        for (size_t p = 0; p < model->meshes[m].primitives.size(); ++p) {
            const ModelPrimitive& prim = model->meshes[m].primitives[p];
            std::vector<GpuVertex> verts(prim.vertices.size());
            for (size_t i = 0; i < verts.size(); ++i) {
                const ModelVertex& v = prim.vertices[i];
                GpuVertex& o = verts[i];
                std::copy_n(glm::value_ptr(v.position), 3, o.position);
                std::copy_n(glm::value_ptr(v.normal), 3, o.normal);
                std::copy_n(glm::value_ptr(v.uv), 2, o.uv);
                for (int k = 0; k < 4; ++k) {
                    // A joint past what the shader holds draws with the first one.
                    o.joints[k] = v.joints[k] < kMaxBones ? static_cast<float>(v.joints[k]) : 0.0f;
                    o.weights[k] = v.weights[k];
                }
            }
            // The mesh and primitive indices are kept because the parts end up in one flat list,
            // where DrawModels picks out those of a node's mesh.
            GpuModelPart part;
            part.mesh = static_cast<int>(m);
            part.primitive = static_cast<int>(p);
            part.count = static_cast<GLsizei>(prim.indices.size());
            gl::GenVertexArrays(1, &part.vao);
            // The vertex array must be bound before the buffers are set up, since it records both
            // the attribute pointers and the element buffer.
            gl::BindVertexArray(part.vao);
            gl::GenBuffers(1, &part.vbo);
            gl::BindBuffer(GL_ARRAY_BUFFER, part.vbo);
            gl::BufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(GpuVertex), verts.data(), GL_STATIC_DRAW);
            auto attr = [](GLuint loc, int n, size_t offset) {
                gl::EnableVertexAttribArray(loc);
                gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                        reinterpret_cast<void*>(offset));
            };
            attr(0, 3, offsetof(GpuVertex, position));
            attr(1, 3, offsetof(GpuVertex, normal));
            attr(2, 2, offsetof(GpuVertex, uv));
            // Locations 13 and 14 lie just past the instance attributes (3 to 12) that
            // BindInstances points for the kit's meshes.
            attr(13, 4, offsetof(GpuVertex, joints));
            attr(14, 4, offsetof(GpuVertex, weights));
            gl::GenBuffers(1, &part.ebo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.ebo);
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, prim.indices.size() * sizeof(uint32_t), prim.indices.data(),
                           GL_STATIC_DRAW);
            g.parts.push_back(part);
        }
    // An image without pixels still takes a slot, as 0, so that a material's texture index matches
    // its place in this list.
    for (const ModelImage& img : model->images) g.textures.push_back(img.rgba.empty() ? 0 : UploadImage(img));
    gl::BindVertexArray(0);
    return g;
}

// Frees the GL objects of models that have gone undrawn too long. One last used in frame 100 is
// kept through frame 700 and freed from 701 on. Erasing the entry also gives up its share of the
// model, and a later draw uploads it afresh.
void GlBackend::Impl::EvictModels() {
    for (auto it = models.begin(); it != models.end();) {
        if (frameNumber - it->second.lastUsed <= kModelIdleFrames) {
            ++it;
            continue;
        }
        for (GpuModelPart& p : it->second.parts) {
            gl::DeleteVertexArrays(1, &p.vao);
            gl::DeleteBuffers(1, &p.vbo);
            gl::DeleteBuffers(1, &p.ebo);
        }
        for (GLuint t : it->second.textures)
            if (t) gl::DeleteTextures(1, &t);
        it = models.erase(it);
    }
}

// Draws each visible part of each posed node with its own light set. It reads the packed lights
// and spot mask in prep, so Prepare must have run for this frame, and it binds base textures
// without naming a unit, so unit 0 must be active, as DrawMeshes leaves it.
void GlBackend::Impl::DrawModels(const RenderFrame& f, const Mat4& viewProj, int shadowIndex,
                                 const Mat4& shadowMat) {
    if (f.models.empty()) return;
    const uint32_t fog = f.fog ? (f.fogExponential ? kLitFogExp : kLitFogLinear) : 0u;
    const size_t cap = std::clamp<size_t>(f.maxObjectLights, 1, kGlMaxLights);
    const std::array<Vec4, 6> planes = FrustumPlanes(viewProj);
    for (const FrameModel& fm : f.models) {
        if (!fm.model || !fm.model->drawable) continue;
        GpuModel& gpu = UploadModel(fm.model);
        const Model& model = *fm.model;
        for (size_t n = 0; n < model.nodes.size() && n < fm.nodes.size(); ++n) {
            const ModelNode& node = model.nodes[n];
            if (node.mesh < 0) continue;
            // A skin with more joints than the shader holds is drawn rigid: 48 joints are skinned,
            // 49 are placed by the node alone.
            const bool skinned = node.skin >= 0 && model.skins[node.skin].joints.size() <= kMaxBones;
            // A skinned mesh is placed by its joints (relative to the model's root), a rigid
            // one by its node.
            const Mat4 place = skinned ? fm.world : fm.world * fm.nodes[n];
            std::vector<Mat4> bones;
            if (skinned) bones = SkinMatrices(model, node.skin, fm.nodes);
            for (const GpuModelPart& part : gpu.parts) {
                if (part.mesh != node.mesh) continue;
                const ModelPrimitive& prim = model.meshes[part.mesh].primitives[part.primitive];
                // Its bounds at rest, grown for a posed skin: enough to cull and pick lights.
                const Vec3 centre = Vec3(place * Vec4((prim.boundsMin + prim.boundsMax) * 0.5f, 1));
                const float scale = std::max({glm::length(Vec3(place[0])), glm::length(Vec3(place[1])),
                                              glm::length(Vec3(place[2]))});
                // A box diagonal of 2 at scale 1 gives radius 1 for a rigid part and 1.5 for a
                // skinned one.
                const float radius = glm::length(prim.boundsMax - prim.boundsMin) * 0.5f * scale * (skinned ? 1.5f : 1.0f);
                if (!SphereInFrustum(planes, centre, radius)) continue;
                // A missing or out-of-range material leaves this null, and the part is then drawn
                // white, untextured and with no emission but the model's glow.
                const ModelMaterial* mat =
                    prim.material >= 0 && static_cast<size_t>(prim.material) < model.materials.size()
                        ? &model.materials[prim.material]
                        : nullptr;
                const int tex = mat ? mat->baseColorTexture : -1;
                const GLuint texture =
                    tex >= 0 && static_cast<size_t>(tex) < gpu.textures.size() ? gpu.textures[tex] : 0;
                const uint8_t lights = LightsReaching(f, centre, radius, cap, shadowIndex);
                GlProgram* prog =
                    ModelProgram(LitFeatures(fog, texture != 0, 0, lights, prep.spotLights, shadowIndex), skinned);
                if (!prog) continue;
                gl::UseProgram(prog->id);
                // This must come before the light uniforms: on a program's first use in a frame it
                // resets the cached light set, which forces the lights to be sent again.
                LitFrameUniforms(*prog, f, viewProj, shadowMat);
                LitLightUniforms(*prog, lights, shadowIndex);
                const Vec4 base = mat ? mat->baseColor : Vec4(1);
                const Vec3 emission =
                    (mat ? mat->emissive : Vec3(0)) + Vec3(fm.glow.r, fm.glow.g, fm.glow.b);
                gl::Uniform4f(prog->U("uColor"), base.r * fm.tint.r, base.g * fm.tint.g, base.b * fm.tint.b,
                              base.a * fm.tint.a);
                gl::Uniform3f(prog->U("uEmission"), emission.r, emission.g, emission.b);
                gl::UniformMatrix4fv(prog->U("uModel"), 1, GL_FALSE, glm::value_ptr(place));
                const Mat4 normal(glm::inverseTranspose(glm::mat3(place)));
                gl::UniformMatrix4fv(prog->U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normal));
                // The joint matrices exist just for a skinned draw; bones is empty otherwise, so
                // its first element must not be touched.
                if (skinned)
                    gl::UniformMatrix4fv(prog->U("uBones"), static_cast<GLsizei>(bones.size()), GL_FALSE,
                                         glm::value_ptr(bones[0]));
                gl::BindTexture(GL_TEXTURE_2D, texture ? texture : Texture(""));
                gl::BindVertexArray(part.vao);
                gl::DrawElementsInstanced(GL_TRIANGLES, part.count, GL_UNSIGNED_INT, nullptr, 1);
                ++stats->meshInstances;
            }
        }
    }
    gl::BindVertexArray(0);
}

} // namespace engine
