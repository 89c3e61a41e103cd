#include "engine/core/Log.h"
#include "engine/render/GlBackendImpl.h"
#include "engine/render/GlShaderSources.h"

namespace engine {

bool GlBackend::Impl::DrawFilm(const RenderFrame& f, int w, int h) {
    const FilmLook& look = f.film;
    // Only what the frame uses is compiled in: low quality and reduced flashing leave the
    // tone curve, the grain and the fringe out of the shader, not just at zero.
    const int tone = look.toneMap ? 1 : 0, grain = look.grain > 0 ? 1 : 0,
              fringe = look.fringe > 0 ? 1 : 0, fetch = fboWidth == w && fboHeight == h ? 1 : 0;
    const size_t variant = static_cast<size_t>(tone | grain << 1 | fringe << 2 | fetch << 3);
    GlProgram& p = film[variant];
    if (!filmTried[variant]) {
        filmTried[variant] = true;
        Result<GlProgram> linked =
            LinkProgram(header + Str("#define TONE ", tone, "\n#define GRAIN ", grain,
                                     "\n#define FRINGE ", fringe, "\n#define FETCH ", fetch, "\n"),
                        shaders::kPostVert, shaders::kFilmFrag, "film");
        if (linked)
            p = linked.value();
        else
            Log::Error(linked.error());
    }
    if (!p.id) return false;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(p.id);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fboColor);
    gl::Uniform1i(p.U("uScene"), 0);
    gl::Uniform4f(p.U("uLook"), look.exposure, look.vignette, 1.0f / f.gamma, 0);
    // The fringe's split in uv at the corners, as many pixels at 720 rows as asked; the
    // seed moves the grain's pattern by whole pixels, kept small for the hash's precision.
    gl::Uniform4f(p.U("uFilm"), look.grain, 2 * look.fringe / 720,
                  static_cast<float>(look.seed % 997),
                  static_cast<float>(w) / static_cast<float>(h));
    gl::BindVertexArray(postVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
    return true;
}

} // namespace engine
