/*
 * Links the backend's shader programs up front and runs each frame's passes in a fixed order. Draw
 * prepares and uploads the frame, draws the shadow map, then the world, either offscreen or
 * straight to the window. An offscreen world is then carried to the window through the TV-LED
 * filter, the film look or a plain present, and DrawScreen comes last. The passes share their
 * state through Impl, which also counts into the backend's stats.
 */
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GlBackendImpl.h"
#include "engine/render/GlShaderSources.h"

namespace engine {

Result<std::unique_ptr<GlBackend>> GlBackend::Create(bool gles) {
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
             : "#version 330 core\n";
    auto impl = std::make_unique<Impl>();
    impl->header = header;
    // The common variant compiled now, so a GL that cannot build the lit shader fails here.
    if (!impl->LitProgram(kLitDetail | kLitShine | kLitShadow | kLitFogLinear |
                          2u << kLitLightShift | 1u << kLitSpotShift | 40u << kLitShineShift))
        return Status::Error(impl->litError);
    Result<GlProgram> outline =
        LinkProgram(header, shaders::kOutlineVert, shaders::kColorFrag, "outline");
    if (!outline) return outline.status();
    impl->outline = outline.value();
    Result<GlProgram> quad = LinkProgram(header, shaders::kQuadVert, shaders::kQuadFrag, "quad");
    if (!quad) return quad.status();
    impl->quad = quad.value();
    Result<GlProgram> tv = LinkProgram(header, shaders::kPostVert, shaders::kTvLedFrag, "tv-led");
    if (!tv) return tv.status();
    impl->tvLed = tv.value();
    Result<GlProgram> present =
        LinkProgram(header, shaders::kPostVert, shaders::kPresentFrag, "present");
    if (!present) return present.status();
    impl->present = present.value();
    Result<GlProgram> depth =
        LinkProgram(header, shaders::kDepthVert, shaders::kDepthFrag, "depth");
    if (!depth) return depth.status();
    impl->depth = depth.value();
    Result<GlProgram> line = LinkProgram(header, shaders::kLineVert, shaders::kLineFrag, "line");
    if (!line) return line.status();
    impl->line = line.value();
    impl->BuildMeshes();
    impl->shadow.Ensure();
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
    // The passes count through this pointer. Draw resets m_stats in place rather than replacing
    // it, so the pointer stays good from frame to frame.
    m_impl->stats = &m_stats;
}
GlBackend::~GlBackend() = default;

void GlBackend::Draw(const RenderFrame& f) {
    Impl& g = *m_impl;
    m_stats = Stats{};
    ++g.frameNumber;
    const int w = std::max(1, static_cast<int>(f.viewport.x));
    const int h = std::max(1, static_cast<int>(f.viewport.y));
    // The world goes offscreen for the TV-LED filter, the film look, the gamma or to be
    // drawn smaller than the window; if the offscreen target cannot be made, straight to
    // the window.
    const float scale = std::clamp(f.sceneScale, 0.25f, 1.0f);
    // A 1920x1080 window at scale 0.5 draws the world at 960x540. A scale of 0.1 is raised to 0.25
    // and gives 480x270.
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const bool smaller = sw != w || sh != h;
    // The TV-LED filter wins over the film look, so at most one of them runs in a frame.
    const bool film = f.film.active() && !f.tvLed.enabled;
    // EnsureFbo stands last so that the target is made only when something needs it. If it fails,
    // post is false and the world is drawn at the full window size.
    const bool post = f.hasCamera && (f.tvLed.enabled || smaller || f.gamma != 1 || film) &&
                      g.EnsureFbo(sw, sh, film && f.film.hdr);
    const int vw = post ? sw : w, vh = post ? sh : h;
    m_stats.sceneWidth = f.hasCamera ? vw : 0;
    m_stats.sceneHeight = f.hasCamera ? vh : 0;
    gl::BindFramebuffer(GL_FRAMEBUFFER, post ? g.fbo : 0);
    gl::Viewport(0, 0, vw, vh);
    gl::ClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    // glClear leaves depth untouched while the depth mask is off, so the mask has to be on before
    // the clear further down.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);
    // Prepare builds the streams that UploadFrame sends and the passes then draw ranges of, so
    // this order cannot change.
    g.prep.Prepare(f, g.shadow.Ensure());
    g.UploadFrame();
    int shadowLight = -1;
    Mat4 shadowMat(1);
    if (f.hasCamera) shadowLight = g.DrawShadowMap(f, shadowMat);
    // The shadow pass draws into its own map, so the world's target and viewport are set again
    // before the clear.
    gl::BindFramebuffer(GL_FRAMEBUFFER, post ? g.fbo : 0);
    gl::Viewport(0, 0, vw, vh);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasCamera) {
        const Mat4 viewProj = f.projection * f.view;
        g.DrawMeshes(f, viewProj, shadowLight, shadowMat);
        g.DrawModels(f, viewProj, shadowLight, shadowMat);
        g.DrawOutlines(viewProj);
        g.DrawWorldOverlays(viewProj);
        g.DrawLines(viewProj);
    }
    // With an offscreen world exactly one of these three ends up showing it, as a film shader that
    // does not link falls through to PresentScene. Without one, the world is already in the
    // window.
    if (post && f.tvLed.enabled)
        g.DrawTvLed(f, w, h);
    else if (post && !(film && g.DrawFilm(f, w, h)))
        g.PresentScene(f, w, h);
    g.DrawScreen(f);
    gl::BindVertexArray(0);
    // Unused texts and models are looked for once in 60 frames, to keep that walk out of the
    // others.
    if (g.frameNumber % 60 == 0) {
        g.EvictTexts();
        g.EvictModels();
    }
}

} // namespace engine
