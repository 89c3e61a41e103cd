/*
 * Builds the depth-only target that a spot light's shadows are drawn into, and the matrix that
 * projects the scene onto it. The framebuffer id doubles as the "already made" flag, so after
 * Ensure both ids are set or both are 0. Every GL call here, the destructor's included, needs a
 * current context.
 */
#include "engine/render/GlShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"

namespace engine {

GlShadowMap::~GlShadowMap() {
    if (m_fbo) gl::DeleteFramebuffers(1, &m_fbo);
    if (m_map) gl::DeleteTextures(1, &m_map);
}

bool GlShadowMap::Ensure() {
    if (m_fbo) return true;
    // A failed attempt is remembered, so later calls neither rebuild the target nor log again.
    if (m_broken) return false;
    gl::GenTextures(1, &m_map);
    gl::BindTexture(GL_TEXTURE_2D, m_map);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now yields the result of "reference <= stored depth" instead of the depth, so
    // shaders must read this through a shadow sampler.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &m_fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_map, 0);
    const GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("shadows off: the shadow map target is not complete on this GL");
        gl::DeleteFramebuffers(1, &m_fbo);
        gl::DeleteTextures(1, &m_map);
        m_fbo = m_map = 0;
        m_broken = true;
    }
    return ok;
}

Mat4 ShadowMatrix(const FrameLight& l) {
    const Vec3 dir = glm::normalize(l.direction);
    // lookAt needs an up vector that is not parallel to the view direction; a light pointing
    // almost straight up or down takes X instead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // cosOuter is the cosine of half the cone: 0.866 (30 degrees) gives 2 x 0.524 + 0.05 = 1.10
    // radians. The upper limit stays below pi, where a perspective breaks down.
    const float fov =
        std::clamp(2 * std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f)) + 0.05f, 0.1f, 3.0f);
    return glm::perspective(fov, 1.0f, 0.05f, std::max(l.range, 0.1f)) *
           glm::lookAt(l.position, l.position + dir, up);
}

} // namespace engine
