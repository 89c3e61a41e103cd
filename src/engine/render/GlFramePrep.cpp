/*
 * Flattens a frame into shared vertex and instance streams and into command lists that name ranges
 * of them by first and count. Prepare empties the streams, then picks the lights before it goes
 * through the batches, because culling and light sets depend on the chosen shadow light. Batches,
 * outlines, lines and world quads need a camera; screen items are taken in either case. World and
 * screen quads, texts and particles pass through PushQuads, so they share one vertex stream and
 * one merging rule.
 */
#include "engine/render/GlFramePrep.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

void Put(float* out, const Color& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

} // namespace

void GlFramePrep::PushQuads(const std::vector<QuadVertex>& verts, uint32_t texture, bool additive,
                            Vec4 clip, std::vector<GlQuadCmd>& cmds) {
    if (verts.empty()) return;
    GlQuadCmd c;
    c.texture = texture;
    c.first = static_cast<uint32_t>(quadVerts.size());
    c.count = static_cast<uint32_t>(verts.size());
    c.additive = additive;
    c.clip = clip;
    quadVerts.insert(quadVerts.end(), verts.begin(), verts.end());
    // Consecutive runs with the same state become one draw.
    if (!cmds.empty()) {
        // Just the newest command is a candidate, so the drawing order is kept. With a last run of
        // first 0 and count 6, six more vertices starting at 6 make its count 12; a gap, left when
        // the other command list appended in between, starts a new command.
        GlQuadCmd& last = cmds.back();
        if (last.texture == c.texture && last.additive == c.additive && last.clip == c.clip &&
            last.first + last.count == c.first) {
            last.count += c.count;
            return;
        }
    }
    cmds.push_back(c);
}

void GlFramePrep::PushText(const FrameText& t, Vec4 clip, std::vector<GlQuadCmd>& cmds) {
    const GlTextTexture e = text(t);
    if (!e.texture) return;
    QuadBatch b;
    AppendQuad(b, t.model, Vec2(e.width, e.height) * t.worldPerPixel, t.anchor, t.color);
    PushQuads(b.vertices, e.texture, false, clip, cmds);
}

// The frame's lights in the shader's form, and which one has the shadow map.
void GlFramePrep::PrepareLights(const RenderFrame& f, bool shadowsAvailable) {
    const size_t n = std::min(f.lights.size(), kGlMaxLights);
    for (size_t i = 0; i < n; ++i) {
        const FrameLight& l = f.lights[i];
        packed[i] = PackLight(l);
        // The first caster in frame order wins, which relies on Prepare having reset shadowLight
        // to -1. A caster past the first kGlMaxLights is not considered, as the light masks have
        // no bit for it.
        if (l.castsShadow && shadowLight < 0) shadowLight = static_cast<int>(i);
        // Light i owns bit i: spots at 1 and 3 give binary 1010.
        if (l.type == LightType::Spot) spotLights = static_cast<uint8_t>(spotLights | 1u << i);
    }
    if (!shadowsAvailable) shadowLight = -1;
}

// One batch into draws: instances out of view are dropped, the rest grouped by the
// lights that reach them (each group one draw, in the order of its nearest instance,
// so near-to-far holds between groups); the shadow light's casters go to shadowCmds.
void GlFramePrep::PrepareBatch(const RenderFrame& f, const MeshBatch& b,
                               const std::array<Vec4, 6>& planes) {
    const MeshData& mesh = PrimitiveMesh(b.mesh);
    const Vec3 centre = 0.5f * (mesh.boundsMin + mesh.boundsMax);
    // Half the box's diagonal is the radius of a sphere round the whole mesh: a box from -1 to 1
    // on each axis gives about 1.73.
    const float half = 0.5f * glm::length(mesh.boundsMax - mesh.boundsMin);
    const size_t cap = std::clamp<size_t>(f.maxObjectLights, 1, kGlMaxLights);
    const float fullFog = FullFogDistance(f);
    GlMeshCmd proto;
    proto.mesh = b.mesh;
    proto.part = b.part;
    proto.texture = texture(b.texture);
    proto.surface = b.surface;
    proto.transparent = b.transparent;
    proto.textured = !b.texture.empty() && b.texture != "white";
    m_scratch.clear();
    m_scratchLights.clear();
    GlMeshCmd shadow = proto;
    // Casters go straight into the stream inside the loop, so their range starts here and stays
    // unbroken only while nothing else is appended; the visible instances wait in m_scratch and
    // m_far until the loop is done.
    shadow.first = static_cast<uint32_t>(instances.size());
    for (const MeshInstance& in : b.instances) {
        const Vec3 c = Vec3(in.model * Vec4(centre, 1));
        // The longest axis keeps the sphere large enough under uneven scaling: scales 1, 2 and 3
        // use 3.
        const float scale =
            std::max({glm::length(Vec3(in.model[0])), glm::length(Vec3(in.model[1])),
                      glm::length(Vec3(in.model[2]))});
        const float r = half * scale;
        const bool seen = SphereInFrustum(planes, c, r);
        // Tested apart from visibility, since an object outside the view can still throw its
        // shadow into it. The check for a negative index must come before the shift.
        const bool caster =
            !b.transparent && shadowLight >= 0 &&
            (LightsReaching(f, c, r, kGlMaxLights, shadowLight) >> shadowLight & 1u);
        if (!seen && !caster) continue;
        GlInstanceData d;
        std::copy_n(glm::value_ptr(in.model), 16, d.model);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(in.model)));
        std::copy_n(glm::value_ptr(nm), 9, d.normal);
        Put(d.color, in.color);
        Put(d.emission, in.emission);
        d.uvST[0] = in.uvScaleOffset.x, d.uvST[1] = in.uvScaleOffset.y;
        d.uvST[2] = in.uvScaleOffset.z, d.uvST[3] = in.uvScaleOffset.w;
        if (caster) {
            instances.push_back(d);
            ++shadow.count;
        }
        if (!seen) continue;
        // Wholly beyond the fog it shows as the fog colour, which is the clear colour:
        // only its depth matters (it still hides sprites behind it).
        const float away = glm::length(c - f.cameraPosition);
        // The sphere decides first, and the box distance is worked out just for a sphere that
        // straddles the limit. With fullFog 100 and r 5, a centre at 106 is out by the sphere
        // alone (101), one at 103 needs the box, and one at 94 is shaded. Without fog the limit is
        // infinite and neither test holds.
        if (away - r >= fullFog ||
            (away + r > fullFog &&
             BoxDistance(in.model, mesh.boundsMin, mesh.boundsMax, f.cameraPosition) >= fullFog)) {
            if (!b.transparent) m_far.push_back(d);
            continue;
        }
        m_scratch.push_back(d);
        m_scratchLights.push_back(LightsReaching(f, c, r, cap, shadowLight));
    }
    if (shadow.count) shadowCmds.push_back(shadow);
    if (!m_far.empty()) {
        GlMeshCmd far = proto;
        far.first = static_cast<uint32_t>(instances.size());
        far.count = static_cast<uint32_t>(m_far.size());
        instances.insert(instances.end(), m_far.begin(), m_far.end());
        farCmds.push_back(far);
        m_far.clear();
    }
    // Groups by light set, each in the order of its first (nearest) instance.
    m_sets.clear();
    // Masks 3, 1, 3, 5 give the sets 3, 1, 5, and the first group then holds instances 0 and 2.
    for (uint8_t m : m_scratchLights)
        if (std::find(m_sets.begin(), m_sets.end(), m) == m_sets.end()) m_sets.push_back(m);
    for (uint8_t m : m_sets) {
        GlMeshCmd c = proto;
        c.lights = m;
        c.first = static_cast<uint32_t>(instances.size());
        for (size_t i = 0; i < m_scratch.size(); ++i)
            if (m_scratchLights[i] == m) {
                instances.push_back(m_scratch[i]);
                ++c.count;
            }
        meshCmds.push_back(c);
    }
}

void GlFramePrep::Prepare(const RenderFrame& f, bool shadowsAvailable) {
    instances.clear();
    quadVerts.clear();
    meshCmds.clear();
    shadowCmds.clear();
    farCmds.clear();
    shadowLight = -1;
    spotLights = 0;
    worldCmds.clear();
    screenCmds.clear();
    lineVerts.clear();
    lineCmds.clear();
    if (f.hasCamera) {
        for (const FrameLines& l : f.lines) {
            if (l.points.size() < 2) continue;
            // Clears the lowest bit, as the points are drawn in pairs: of 5 points 4 are kept and
            // the last is dropped.
            const auto count = static_cast<uint32_t>(l.points.size() & ~size_t{1});
            lineCmds.push_back({l.color, static_cast<uint32_t>(lineVerts.size()), count});
            lineVerts.insert(lineVerts.end(), l.points.begin(), l.points.begin() + count);
        }
        PrepareLights(f, shadowsAvailable);
        const auto planes = FrustumPlanes(f.projection * f.view);
        for (const MeshBatch& b : f.batches)
            PrepareBatch(f, b, planes);
        for (int mesh = 0; mesh < kPrimitiveCount; ++mesh) {
            GlMeshCmd c;
            c.mesh = static_cast<PrimitiveType>(mesh);
            c.outline = true;
            c.first = static_cast<uint32_t>(instances.size());
            for (const FrameOutline& o : f.outlines) {
                if (static_cast<int>(o.mesh) != mesh) continue;
                GlInstanceData& d = instances.emplace_back();
                d = GlInstanceData{};
                std::copy_n(glm::value_ptr(o.model), 16, d.model);
                Put(d.color, o.color);
                d.emission[0] = o.width;
                ++c.count;
            }
            if (c.count) meshCmds.push_back(c);
        }
        for (const QuadBatch& b : f.worldQuads)
            PushQuads(b.vertices, texture(b.texture), b.additive, Vec4(0), worldCmds);
        for (const FrameText& t : f.worldTexts)
            PushText(t, Vec4(0), worldCmds);
        if (!f.particles.empty()) {
            QuadBatch b;
            b.vertices.reserve(f.particles.size() * 6);
            // The camera's own axes as the rotation make the quads face the viewer; just the
            // translation column changes from particle to particle.
            Mat4 m(1);
            m[0] = Vec4(f.cameraRight, 0);
            m[1] = Vec4(f.cameraUp, 0);
            m[2] = Vec4(glm::cross(f.cameraRight, f.cameraUp), 0);
            for (const FrameParticle& p : f.particles) {
                m[3] = Vec4(p.position, 1);
                AppendQuad(b, m, Vec2(p.size), Vec2(0.5f), p.color);
            }
            PushQuads(b.vertices, texture("circle"), false, Vec4(0), worldCmds);
        }
    }
    for (const ScreenItem& item : f.screen) {
        if (item.isText)
            PushText(item.text, item.clip, screenCmds);
        else
            PushQuads(item.quads.vertices, texture(item.quads.texture), item.quads.additive,
                      item.clip, screenCmds);
    }
}

} // namespace engine
