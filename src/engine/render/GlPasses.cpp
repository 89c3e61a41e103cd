/*
 * Turns the draws prepared in prep into GL calls, from the shadow map through the lit scene,
 * outlines, overlays and lines to the screen items and the copy to the window. Prepare must have
 * run and its streams must be in the current ring buffers, because the commands hold just ranges
 * of them. DrawMeshes runs the depth pass and the shader warm-up itself before it shades. The
 * passes share GL state and hand back the modes they change: depth test and writes on, GL_LESS,
 * back faces culled, blending off. Programs, textures and framebuffers stay as last bound.
 */
#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlBackendImpl.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/Material.h"

namespace engine {

// Finds or links the lit program for a feature set, or gives null when it does not link. The
// failure is cached as an empty program, so it is not tried again. A newly linked program is left
// in use, so a caller has to bind its own program after this call.
GlProgram* GlBackend::Impl::LitProgram(uint32_t features) {
    if (auto it = litPrograms.find(features); it != litPrograms.end())
        return it->second.id ? &it->second : nullptr;
    Result<GlProgram> p =
        LinkProgram(header + LitDefines(features), shaders::kLitVert, shaders::kLitFrag, "lit");
    if (!p) {
        // Variants come from the same sources, so one fault would fail many of them: just the
        // first is logged, while litError keeps the latest.
        if (!litBroken) Log::Error(p.error());
        litBroken = true;
        litError = p.error();
        litPrograms[features] = GlProgram{};
        return nullptr;
    }
    GlProgram& lit = litPrograms[features] = p.value();
    // Its samplers' units, for good: software GL compiles a shader for the textures it
    // reads, so a draw before the frame's uniforms (the warm-up) must read the same ones.
    gl::UseProgram(lit.id);
    gl::Uniform1i(lit.U("uTex"), 0);
    gl::Uniform1i(lit.U("uDetail"), 1);
    gl::Uniform1i(lit.U("uShadow"), 2);
    return &lit;
}

// Points a mesh's instance attributes at a range of this frame's instance buffer (or of
// another buffer of instances).
void GlBackend::Impl::BindInstances(uint32_t first, GLuint buffer) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer ? buffer : instanceRing[ring]);
    // The draw call has no base instance, so the range's start is put into the attribute pointers
    // instead. An instance is 37 floats, 148 bytes, so first 10 starts at byte 1480. The mesh's
    // vertex array must already be bound, as it records these pointers.
    const size_t base = static_cast<size_t>(first) * sizeof(GlInstanceData);
    auto attr = [base](GLuint loc, int n, size_t offset) {
        gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(GlInstanceData),
                                reinterpret_cast<void*>(base + offset));
    };
    // A matrix attribute takes one location a column: the model matrix fills 3 to 6 at steps of 16
    // bytes, and the normal matrix below fills 7 to 9 at steps of 12.
    for (int c = 0; c < 4; ++c)
        attr(3 + c, 4, offsetof(GlInstanceData, model) + c * 4 * sizeof(float));
    for (int c = 0; c < 3; ++c)
        attr(7 + c, 3, offsetof(GlInstanceData, normal) + c * 3 * sizeof(float));
    attr(10, 4, offsetof(GlInstanceData, color));
    attr(11, 4, offsetof(GlInstanceData, emission));
    attr(12, 4, offsetof(GlInstanceData, uvST));
}

// Draws one command's instances with whatever program is in use, which is how the shadow, depth,
// lit and outline passes share it. The vertex array is bound first because BindInstances writes
// into it.
void GlBackend::Impl::DrawMeshCmd(const GlMeshCmd& c) {
    const GpuMesh& m = meshes[static_cast<size_t>(c.mesh)];
    gl::BindVertexArray(m.vao);
    BindInstances(c.first);
    uint32_t firstIndex = 0, indexCount = 0;
    if (c.outline) {
        indexCount = static_cast<uint32_t>(PrimitiveMesh(c.mesh).indices.size());
    } else {
        // A part number past the end falls back to the last part: part 5 of a mesh with 3 uses
        // index 2. The mesh needs at least one part for this.
        const SubMesh& sm = m.parts[std::min<size_t>(c.part, m.parts.size() - 1)];
        firstIndex = sm.firstIndex;
        indexCount = sm.indexCount;
    }
    // With an element buffer bound, the pointer argument is a byte offset: a first index of 36
    // becomes 144.
    gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)),
                              static_cast<GLsizei>(c.count));
    ++stats->drawCalls;
}

// Renders the casters' depth as seen from the shadow light and returns that light's index. With no
// such light it returns -1 and leaves shadowMat as it was. The shadow framebuffer and its viewport
// stay bound, so the caller must set its own target before drawing the scene.
int GlBackend::Impl::DrawShadowMap(const RenderFrame& f, Mat4& shadowMat) {
    const int index = prep.shadowLight;
    if (index < 0) return -1;
    shadowMat = ShadowMatrix(f.lights[static_cast<size_t>(index)]);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer());
    gl::Viewport(0, 0, GlShadowMap::kSize, GlShadowMap::kSize);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that a lit
    // surface does not shadow itself through rounding.
    gl::PolygonOffset(2.0f, 4.0f);
    gl::Disable(GL_CULL_FACE); // thin kit blocks shadow from either side
    gl::UseProgram(depth.id);
    gl::UniformMatrix4fv(depth.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(shadowMat));
    for (const GlMeshCmd& c : prep.shadowCmds)
        DrawMeshCmd(c);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Enable(GL_CULL_FACE);
    return index;
}

// Sends what stays the same for a whole frame, once per program and frame. The program must
// already be in use, since uniform calls act on the current one.
void GlBackend::Impl::LitFrameUniforms(GlProgram& lit, const RenderFrame& f, const Mat4& viewProj,
                                       const Mat4& shadowMat) {
    if (lit.frame == frameNumber) return;
    lit.frame = frameNumber;
    // -1 is no possible mask or surface number, so both are sent again at the next draw. This is
    // needed even for an unchanged mask: bit 0 may stand for a different light in the new frame.
    lit.lightSet = -1;
    lit.surface = -1;
    gl::UniformMatrix4fv(lit.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform1i(lit.U("uTex"), 0);
    gl::Uniform1i(lit.U("uDetail"), 1);
    gl::Uniform1i(lit.U("uShadow"), 2);
    gl::Uniform3f(lit.U("uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
    gl::Uniform3f(lit.U("uEye"), f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    gl::Uniform4f(lit.U("uFog"), 0, f.fogStart, f.fogEnd, f.fogDensity);
    gl::Uniform3f(lit.U("uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b);
    gl::UniformMatrix4fv(lit.U("uShadowMat"), 1, GL_FALSE, glm::value_ptr(shadowMat));
}

// Sends the lights of one mask, unless the program already holds that mask from an earlier draw in
// this frame.
void GlBackend::Impl::LitLightUniforms(GlProgram& lit, uint8_t lights, int shadowIndex) {
    if (lit.lightSet == lights) return;
    lit.lightSet = lights;
    std::array<int, 8> order{};
    const int n = OrderLights(lights, prep.spotLights, shadowIndex, order);
    std::array<Vec4, 8> pos{}, dir{}, col{}, cone{};
    for (int k = 0; k < n; ++k) {
        // Slot k of the shader's arrays gets frame light order[k], so the lights of a sparse mask
        // end up packed from slot 0.
        const PackedLight& p = prep.packed[static_cast<size_t>(order[k])];
        pos[k] = p.pos, dir[k] = p.dir, col[k] = p.color, cone[k] = p.cone;
    }
    // With an empty mask there is nothing to send, but the mask has been noted all the same, so
    // the next unlit draw returns early.
    if (n) {
        gl::Uniform4fv(lit.U("uLightPos"), n, glm::value_ptr(pos[0]));
        gl::Uniform4fv(lit.U("uLightDir"), n, glm::value_ptr(dir[0]));
        gl::Uniform4fv(lit.U("uLightColor"), n, glm::value_ptr(col[0]));
        gl::Uniform4fv(lit.U("uLightCone"), n, glm::value_ptr(cone[0]));
    }
}

void GlBackend::Impl::DrawMeshes(const RenderFrame& f, const Mat4& viewProj, int shadowIndex,
                                 const Mat4& shadowMat) {
    // This fills the depth buffer that the GL_LEQUAL test below compares against; without it,
    // overlapping opaque surfaces would be shaded in draw order with no depth written.
    DrawDepthFirst(viewProj);
    // In the lit pass's own state (software GL compiles again for a draw whose depth
    // buffer stands otherwise), before its first draw.
    WarmUp(f);
    // Bound even when unused: a shadow sampler must always read a depth texture.
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, shadow.texture());
    gl::ActiveTexture(GL_TEXTURE0); // where every later pass binds its textures
    const uint32_t fog = f.fog ? (f.fogExponential ? kLitFogExp : kLitFogLinear) : 0u;
    GlProgram* current = nullptr;
    GLuint detailBound = 0;
    // The opaque surfaces' depth is already in place: each pixel passes for the surface
    // that shows there only, and is shaded once.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    bool blending = false;
    // Once blending starts it lasts to the end of the loop, so the transparent commands must
    // follow all the opaque ones. The commands keep the frame's batch order, which therefore has
    // to put opaque batches first.
    for (const GlMeshCmd& c : prep.meshCmds) {
        if (c.outline) continue;
        if (c.transparent && !blending) {
            // Blended ones after them, tested as before against the opaque depth.
            blending = true;
            gl::DepthFunc(GL_LESS);
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        stats->meshInstances += static_cast<int>(c.count);
        const Vec4 sp = SurfaceParams(c.surface);
        const uint32_t features =
            LitFeatures(fog, c.textured, c.surface, c.lights, prep.spotLights, shadowIndex);
        GlProgram* prog = LitProgram(features);
        if (!prog) continue;
        // The key joins the features with the blend mode, as the two need separate warming:
        // features 6 gives 12 when opaque and 13 when transparent. A key that is new here was not
        // warmed up, so it counts as a cold shader.
        if (drawnShaders.insert(uint64_t{features} << 1 | c.transparent).second)
            ++stats->coldShaders;
        if (prog != current) {
            gl::UseProgram(prog->id);
            current = prog;
        }
        GlProgram& lit = *prog;
        LitFrameUniforms(lit, f, viewProj, shadowMat);
        LitLightUniforms(lit, c.lights, shadowIndex);
        // The surface is remembered per program, not per pass, because uniforms belong to the
        // program and survive a switch to another one and back.
        if (lit.surface != c.surface) {
            lit.surface = c.surface;
            gl::Uniform4f(lit.U("uSurface"), sp.x, sp.y, sp.z, sp.w);
        }
        // A positive first parameter means the surface has a detail texture. It goes to unit 1,
        // and unit 0 is made active again because the base texture below is bound to the active
        // unit.
        if (sp.x > 0) {
            const GLuint detail = Texture(SurfaceTexture(static_cast<Surface>(c.surface)));
            if (detail != detailBound) {
                gl::ActiveTexture(GL_TEXTURE1);
                gl::BindTexture(GL_TEXTURE_2D, detail);
                gl::ActiveTexture(GL_TEXTURE0);
                detailBound = detail;
            }
        }
        gl::BindTexture(GL_TEXTURE_2D, c.texture);
        DrawMeshCmd(c);
    }
    if (blending) gl::Disable(GL_BLEND);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
}

// Draws one triangle with each listed shader variant that has not been drawn yet, so that its
// compilation falls here and not on the first real object that needs it. Variants already in
// drawnShaders cost just a lookup.
void GlBackend::Impl::WarmUp(const RenderFrame& f) {
    if (f.warmUp.empty()) return;
    const uint32_t fog = f.fog ? (f.fogExponential ? kLitFogExp : kLitFogLinear) : 0u;
    const GpuMesh& cube = meshes[static_cast<size_t>(PrimitiveType::Cube)];
    gl::BindVertexArray(cube.vao);
    BindInstances(0, warmInstance);
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, shadow.texture());
    gl::ActiveTexture(GL_TEXTURE0);
    gl::DepthMask(GL_FALSE);
    for (const WarmUpVariant& v : f.warmUp) {
        const GLuint texture = Texture(v.texture);
        const bool textured = !v.texture.empty() && v.texture != "white";
        // Built from counts instead of a light mask, since no real light is involved. The result
        // has to equal what LitFeatures gives for a real draw with those counts, or the warmed key
        // would not match.
        const uint32_t features =
            LitFeatureCounts(fog, textured, v.surface, v.lights, v.spots, v.shadowed);
        if (drawnShaders.contains(uint64_t{features} << 1 | v.transparent)) continue;
        GlProgram* prog = LitProgram(features);
        // A variant that does not link is left out of drawnShaders; it comes round again next
        // frame, but LitProgram answers from its cache.
        if (!prog) continue;
        drawnShaders.insert(uint64_t{features} << 1 | v.transparent);
        gl::UseProgram(prog->id);
        if (SurfaceParams(v.surface).x > 0) {
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D,
                            Texture(SurfaceTexture(static_cast<Surface>(v.surface))));
            gl::ActiveTexture(GL_TEXTURE0);
        }
        gl::BindTexture(GL_TEXTURE_2D, texture);
        // The blend and depth modes copy those DrawMeshes uses for the same kind of draw, as a
        // different state could make the driver compile again.
        if (v.transparent) {
            gl::DepthFunc(GL_LESS);
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            gl::DepthFunc(GL_LEQUAL);
        }
        gl::DrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
        if (v.transparent) gl::Disable(GL_BLEND);
        ++stats->warmedShaders;
    }
    // DrawMeshes sets its own depth test and write mask right after this call, so the defaults can
    // be restored here.
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
}

// Every opaque instance in view into the depth buffer only, with a shader that computes
// nothing but the position (the same way lit.vert does: both are invariant), so that the
// lit pass shades no pixel that a nearer surface hides. The instances wholly in the fog
// stop here: they show as the clear colour, but still hide what lies behind them.
void GlBackend::Impl::DrawDepthFirst(const Mat4& viewProj) {
    gl::UseProgram(depth.id);
    // DrawShadowMap uses this same program with the light's matrix, so the camera's has to be set
    // again.
    gl::UniformMatrix4fv(depth.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Transparent instances stay out, since their depth would hide what should show through them;
    // outline hulls stay out because they would cover the objects they surround.
    for (const GlMeshCmd& c : prep.meshCmds)
        if (!c.outline && !c.transparent) DrawMeshCmd(c);
    for (const GlMeshCmd& c : prep.farCmds)
        DrawMeshCmd(c);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlBackend::Impl::DrawOutlines(const Mat4& viewProj) {
    // Looks for a hull first, so a frame without outlines changes no GL state.
    bool any = false;
    for (const GlMeshCmd& c : prep.meshCmds)
        any = any || c.outline;
    if (!any) return;
    gl::UseProgram(outline.id);
    gl::UniformMatrix4fv(outline.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // Only the hull's far side is drawn, so it shows as a rim around the object.
    gl::CullFace(GL_FRONT);
    for (const GlMeshCmd& c : prep.meshCmds)
        if (c.outline) DrawMeshCmd(c);
    gl::CullFace(GL_BACK);
}

// Draws the commands in list order. The caller must have the quad program in use and blending
// enabled; the blend function is set here for each command, so it is left as the last command had
// it.
void GlBackend::Impl::DrawQuadCmds(const std::vector<GlQuadCmd>& cmds) {
    gl::BindVertexArray(quadVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadRing[ring]);
    // The VAO keeps the buffer its attributes were pointed at: point them at this
    // frame's ring buffer.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    for (const GlQuadCmd& c : cmds) {
        // A clip of zero width means no clipping, which is what the world quads pass. The scissor
        // test is switched off again after its draw so that it does not cut the next one.
        const bool clip = c.clip.z > 0;
        if (clip) {
            gl::Enable(GL_SCISSOR_TEST);
            gl::Scissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                        static_cast<GLsizei>(c.clip.z), static_cast<GLsizei>(c.clip.w));
        }
        gl::BindTexture(GL_TEXTURE_2D, c.texture);
        // Additive quads add their light to what is behind them and never darken it; the others
        // cover it in proportion to their alpha.
        gl::BlendFunc(GL_SRC_ALPHA, c.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++stats->drawCalls;
        if (clip) gl::Disable(GL_SCISSOR_TEST);
    }
}

void GlBackend::Impl::DrawWorldOverlays(const Mat4& viewProj) {
    if (prep.worldCmds.empty()) return;
    gl::UseProgram(quad.id);
    gl::UniformMatrix4fv(quad.U("uMvp"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform1i(quad.U("uTex"), 0);
    // Quads in the world can be seen from behind, so culling is off. Depth is tested but not
    // written: solid objects hide the quads, while one quad's transparent corners cannot cut holes
    // in another.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::DepthMask(GL_FALSE);
    DrawQuadCmds(prep.worldCmds);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
}

// After the scene: tested against its depth, writing none, so lines never hide each
// other; blended, so a translucent colour shows what lies behind.
void GlBackend::Impl::DrawLines(const Mat4& viewProj) {
    if (prep.lineCmds.empty()) return;
    gl::UseProgram(line.id);
    gl::UniformMatrix4fv(line.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::BindVertexArray(lineVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[ring]);
    // The vertex array remembers the buffer it was last pointed at, so it is aimed at this frame's
    // ring buffer.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (const GlLineCmd& c : prep.lineCmds) {
        gl::Uniform4f(line.U("uColor"), c.color.r, c.color.g, c.color.b, c.color.a);
        gl::DrawArrays(GL_LINES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++stats->drawCalls;
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

void GlBackend::Impl::DrawScreen(const RenderFrame& f) {
    if (prep.screenCmds.empty()) return;
    gl::UseProgram(quad.id);
    // Units are viewport pixels with the origin at the bottom left and y upwards, the same corner
    // that GL's scissor rectangle counts from.
    const Mat4 ortho = glm::ortho(0.0f, f.viewport.x, 0.0f, f.viewport.y, -1.0f, 1.0f);
    gl::UniformMatrix4fv(quad.U("uMvp"), 1, GL_FALSE, glm::value_ptr(ortho));
    gl::Uniform1i(quad.U("uTex"), 0);
    // Without a depth test the list order alone decides what lies on top: later items cover
    // earlier ones.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    DrawQuadCmds(prep.screenCmds);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
}

// Scales the offscreen world (fboWidth x fboHeight) up to the window's w x h: a plain copy
// at gamma 1, else through the gamma.
void GlBackend::Impl::PresentScene(const RenderFrame& f, int w, int h) {
    // The copy below cannot change colours, so any other gamma goes through a shader that draws
    // one triangle over the window. It gets the inverse, 0.5 for a gamma of 2, so gamma must not
    // be zero.
    if (f.gamma != 1) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, w, h);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::UseProgram(present.id);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, fboColor);
        gl::Uniform1i(present.U("uScene"), 0);
        gl::Uniform1f(present.U("uInvGamma"), 1.0f / f.gamma);
        gl::BindVertexArray(postVao);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_CULL_FACE);
        return;
    }
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, fboWidth, fboHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binding GL_FRAMEBUFFER resets both the read and the draw target, so later passes draw to the
    // window. The copy itself ignores the viewport, which is set here for them.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
}

// Takes the place of PresentScene when the screen effect is wanted: it reads the same offscreen
// colour and applies the gamma itself, so running both would overwrite one result with the other.
void GlBackend::Impl::DrawTvLed(const RenderFrame& f, int w, int h) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(tvLed.id);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fboColor);
    gl::Uniform1i(tvLed.U("uScene"), 0);
    // The size of one offscreen pixel in uv, from the offscreen size and not the window's: a width
    // of 640 gives 0.0015625.
    gl::Uniform2f(tvLed.U("uTexel"), 1.0f / fboWidth, 1.0f / fboHeight);
    gl::Uniform4f(tvLed.U("uParams"), f.tvLed.scanlineCount, f.tvLed.scanlineStrength,
                  f.tvLed.bleed, f.tvLed.brightness);
    gl::Uniform1f(tvLed.U("uInvGamma"), 1.0f / f.gamma);
    gl::BindVertexArray(postVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
}

} // namespace engine
