#pragma once
// The OpenGL backend: draws RenderFrames with the GLES 3.0 / GL 3.3 core subset.
// Meshes are drawn instanced, one draw call per (primitive, part, texture) batch and set
// of lights that reach its objects, so a scene of hundreds of static objects costs a few
// dozen calls. Objects outside the view are not drawn (those the shadow light reaches
// still go into its shadow map), and each draw's shader has just its features and its
// number of lights compiled in: software GL pays per pixel for every branch. Sprites, 3D text,
// particles and the interface go through one textured triangle stream.
// Create and use it only while its GL context is current; destroy it before the context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Result.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class GlBackend final : public RenderBackend {
public:
    // `gles`: the context is OpenGL ES 3 (shaders use "#version 300 es").
    static Result<std::unique_ptr<GlBackend>> Create(bool gles);
    ~GlBackend() override;

    void Draw(const RenderFrame& frame) override;
    const char* name() const override { return "opengl"; }

    struct Stats {
        int drawCalls = 0;
        int meshInstances = 0;
        int sceneWidth = 0, sceneHeight = 0; // the size the world was drawn at
        int warmedShaders = 0;               // lit shaders prepared by the frame's warm-up
        int coldShaders = 0; // lit shaders first drawn by the frame, not warmed up before
    };
    const Stats& lastStats() const { return m_stats; }

private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    Stats m_stats;
};

} // namespace engine
