#pragma once
// Inside the GL backend, shared by its parts: GlBackend.cpp (creation and the frame's
// order of passes), GlResources.cpp (meshes, textures, texts, the offscreen target and
// the frame's upload) and GlPasses.cpp (the draws). What a frame draws is decided before
// any of this, by GlFramePrep.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlBackend.h"
#include "engine/render/GlFramePrep.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShadowMap.h"
#include "engine/render/Mesh.h"

namespace engine {

struct Model;

struct GlBackend::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        std::vector<SubMesh> parts;
    };
    struct TextEntry {
        GLuint texture = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    // A model's primitive on the GPU; a model's textures, one per image.
    struct GpuModelPart {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        int mesh = 0, primitive = 0;
    };
    struct GpuModel {
        std::shared_ptr<const Model> model; // held while its buffers are
        std::vector<GpuModelPart> parts;
        std::vector<GLuint> textures;
        uint64_t lastUsed = 0;
    };

    std::string header; // the #version line every shader starts with
    std::unordered_map<uint32_t, GlProgram> litPrograms;
    std::unordered_map<uint32_t, GlProgram> modelPrograms; // lit.frag over model.vert
    std::unordered_map<const Model*, GpuModel> models;
    bool litBroken = false;
    std::string litError;
    GlProgram outline, quad, tvLed, present, depth, line;
    // The film look's variants by FilmVariant's bits, linked on first use (id 0 and
    // filmTried set: it did not link, logged once).
    std::array<GlProgram, 16> film{};
    std::array<bool, 16> filmTried{};
    GlShadowMap shadow;
    std::array<GpuMesh, kPrimitiveCount> meshes;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint postVao = 0;
    GLuint lineVao = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    bool fboHdr = false;     // the target holds half floats
    bool hdrRefused = false; // this GL cannot draw into half floats (logged once)
    std::unordered_map<std::string, GLuint> textures;
    uint64_t texturesVersion = 0;
    std::unordered_map<std::string, TextEntry> texts;
    uint64_t frameNumber = 0;
    bool textErrorLogged = false;
    Stats* stats = nullptr;
    GlFramePrep prep;

    // Every instance and every quad vertex of the frame goes up in one buffer each, from
    // a ring of three, and draws read ranges of it. Re-filling one buffer between draws
    // makes software GL finish the earlier draws first, which serialises the frame.
    GLuint instanceRing[3] = {};
    GLuint quadRing[3] = {};
    GLuint lineRing[3] = {};
    int ring = 0;

    Impl();
    ~Impl();

    // --- resources (GlResources.cpp) -------------------------------------------------
    void BuildMeshes();
    GLuint Texture(const std::string& name);
    const TextEntry* Text(const FrameText& t);
    void EvictTexts();
    // The offscreen world target at w x h, of half floats when `hdr` and the GL can draw
    // into them (else bytes).
    bool EnsureFbo(int w, int h, bool hdr);
    void DropFbo();
    // The prepared frame's streams into the next buffers of the rings.
    void UploadFrame();

    // --- passes (GlPasses.cpp) -------------------------------------------------------
    // The lit shader with these features, compiled on first use. Null when it does not
    // compile (logged once; the meshes then go undrawn rather than crash).
    GlProgram* LitProgram(uint32_t features);
    GlProgram* ModelProgram(uint32_t features, bool skinned);
    // The frame's uniforms of a lit program (once a frame), and a light set's.
    void LitFrameUniforms(GlProgram& lit, const RenderFrame& f, const Mat4& viewProj,
                          const Mat4& shadowMat);
    void LitLightUniforms(GlProgram& lit, uint8_t lights, int shadowIndex);
    // The light's view of the casters into the shadow map. Returns the index of the
    // shadowed light in the frame's list, or -1.
    int DrawShadowMap(const RenderFrame& f, Mat4& shadowMat);
    void DrawMeshes(const RenderFrame& f, const Mat4& viewProj, int shadowIndex,
                    const Mat4& shadowMat);
    void DrawFogged(const Mat4& viewProj);
    // The frame's models, lit as the meshes are (GlModels.cpp).
    void DrawModels(const RenderFrame& f, const Mat4& viewProj, int shadowIndex,
                    const Mat4& shadowMat);
    GpuModel& UploadModel(const std::shared_ptr<const Model>& model);
    void EvictModels();
    void DrawOutlines(const Mat4& viewProj);
    void DrawWorldOverlays(const Mat4& viewProj);
    void DrawLines(const Mat4& viewProj);
    void DrawScreen(const RenderFrame& f);
    void PresentScene(const RenderFrame& f, int w, int h);
    void DrawTvLed(const RenderFrame& f, int w, int h);
    // The offscreen world onto the window through the film look (GlFilm.cpp); false
    // when its shader does not link (the caller presents the world plainly).
    bool DrawFilm(const RenderFrame& f, int w, int h);

private:
    void BindInstances(uint32_t first);
    void DrawMeshCmd(const GlMeshCmd& c);
    void DrawQuadCmds(const std::vector<GlQuadCmd>& cmds);
};

} // namespace engine
