#pragma once
// The GL backend's frame preparation: a RenderFrame turned into the frame's instance,
// quad and line streams and the draws that read ranges of them, before any GL call.
// Textures and rasterized texts come through the two lookups the backend sets (they
// upload on first use); everything else is plain data, so a frame's draws, culling and
// light sets are tested without a GL context.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/GlCulling.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// One instance as the lit, depth and outline shaders read it (shaders/instance.glsl).
struct GlInstanceData {
    float model[16];
    float normal[9];
    float color[4];
    float emission[4]; // the outline shader reads its width from emission[0]
    float uvST[4];
};
static_assert(sizeof(GlInstanceData) == 37 * sizeof(float));

// A run of the frame's quad vertices drawn with one texture, blend and clip rectangle
// (clip.z 0: no clip).
struct GlQuadCmd {
    uint32_t texture = 0;
    uint32_t first = 0, count = 0;
    bool additive = false;
    Vec4 clip{0};
};

// Instances [first, first + count) of the frame's instance stream, drawn with one mesh
// part, texture and surface; `lights` are the frame lights (bits) that reach all of them.
struct GlMeshCmd {
    PrimitiveType mesh = PrimitiveType::Cube;
    uint32_t part = 0;
    uint32_t texture = 0;
    uint8_t surface = 0;
    bool transparent = false;
    bool outline = false; // an outline hull: drawn by the outline pass, the whole mesh
    uint32_t first = 0, count = 0;
    uint8_t lights = 0;
    bool textured = false;
};

struct GlLineCmd {
    Color color;
    uint32_t first = 0, count = 0;
};

// A rasterized text as the backend holds it; texture 0 when it cannot be drawn.
struct GlTextTexture {
    uint32_t texture = 0;
    int width = 0, height = 0;
};

class GlFramePrep {
public:
    // Set by the backend before the first Prepare: the texture of a Textures name (the
    // empty name is white), and a text's raster.
    std::function<uint32_t(const std::string&)> texture;
    std::function<GlTextTexture(const FrameText&)> text;

    // Rebuilds everything below from `f`. `shadowsAvailable`: the backend has a shadow
    // map, so the first light that casts shadows gets it.
    void Prepare(const RenderFrame& f, bool shadowsAvailable);

    std::vector<GlInstanceData> instances;
    std::vector<QuadVertex> quadVerts;
    std::vector<Vec3> lineVerts;
    // The lit draws, nearest group first within a batch, then the outline hulls (one
    // draw a mesh), in the frame's batch order.
    std::vector<GlMeshCmd> meshCmds;
    std::vector<GlMeshCmd> shadowCmds; // the casters: opaque instances the shadow light reaches
    std::vector<GlMeshCmd> farCmds;    // opaque instances wholly in the fog: depth only
    std::vector<GlQuadCmd> worldCmds, screenCmds;
    std::vector<GlLineCmd> lineCmds;
    int shadowLight = -1;   // index in the frame's lights, -1 none
    uint8_t spotLights = 0; // which frame lights are spots (bits)
    std::array<PackedLight, kGlMaxLights> packed{};

private:
    void PrepareLights(const RenderFrame& f, bool shadowsAvailable);
    void PrepareBatch(const RenderFrame& f, const MeshBatch& b, const std::array<Vec4, 6>& planes);
    void PushQuads(const std::vector<QuadVertex>& verts, uint32_t texture, bool additive, Vec4 clip,
                   std::vector<GlQuadCmd>& cmds);
    void PushText(const FrameText& t, Vec4 clip, std::vector<GlQuadCmd>& cmds);

    std::vector<GlInstanceData> m_scratch, m_far;
    std::vector<uint8_t> m_scratchLights;
    std::vector<uint8_t> m_sets;
};

} // namespace engine
