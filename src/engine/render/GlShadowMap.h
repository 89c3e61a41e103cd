#pragma once
// The one shadow map of a frame: a depth texture seen from the first spot light that
// casts shadows (GlFramePrep picks it and its casters). The target is made once, when
// the backend is created; a GL that cannot complete it draws without shadows.
#include "engine/core/Math.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class GlShadowMap {
public:
    static constexpr int kSize = 512;
    GlShadowMap() = default;
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;
    ~GlShadowMap();

    // Makes the target on the first call; false (logged once) when this GL cannot.
    bool Ensure();
    GLuint framebuffer() const { return m_fbo; }
    GLuint texture() const { return m_map; } // 0 without shadows

private:
    GLuint m_fbo = 0, m_map = 0;
    bool m_broken = false;
};

// The light's view-projection for its shadow map: a perspective as wide as its cone
// (a little wider, so the cone's rim is inside), out to its range.
Mat4 ShadowMatrix(const FrameLight& light);

} // namespace engine
