#include "engine/render/GlBackendImpl.h"

namespace engine {

void GlBackend::Impl::DrawFilm(const RenderFrame& f, int w, int h) {
    const FilmLook& look = f.film;
    // Grain and fringe cost two more reads and the noise on every pixel; without them the
    // plain variant runs.
    GlProgram& p = (look.grain > 0 || look.fringe > 0) ? filmFull : film;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(p.id);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fboColor);
    gl::Uniform1i(p.U("uScene"), 0);
    gl::Uniform4f(p.U("uLook"), look.exposure, look.vignette, 1.0f / f.gamma,
                  look.toneMap ? 1.0f : 0.0f);
    // The fringe's split in uv at the corners, as many pixels at 720 rows as asked; the
    // seed kept small so the noise's sine keeps its precision.
    gl::Uniform4f(p.U("uFilm"), look.grain, 2 * look.fringe / 720,
                  static_cast<float>(look.seed % 251),
                  static_cast<float>(w) / static_cast<float>(h));
    gl::BindVertexArray(postVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
}

} // namespace engine
