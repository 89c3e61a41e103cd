#include "engine/render/RenderSystem.h"

#include <chrono>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TvLedFilter.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// One list for the whole process, shared by all RenderSystem instances, and built on first use so
// that builders can be added during static initialization.
std::vector<RenderSystem::OverlayBuilder>& Overlays() {
    static std::vector<RenderSystem::OverlayBuilder> list;
    return list;
}

// Destroy takes effect at the end of the frame, after drawing; a destroyed object must
// not show in the frame it was destroyed in.
bool Gone(const Component& c) {
    return c.gameObject().isDestroyRequested();
}

// Adds the colour channels but keeps the alpha of `a`, so a glow does not change the material's
// own value.
Color Plus(const Color& a, const Color& b) {
    return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a);
}

} // namespace

RenderSystem::RenderSystem() : m_backend(std::make_unique<NullBackend>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument puts the null backend back, so m_backend is never null and Run can call it
    // unchecked.
    m_backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::AddOverlayBuilder(OverlayBuilder builder) {
    Overlays().push_back(std::move(builder));
}

void RenderSystem::OnSceneLoaded(World&, const Scene&, const Json& settings) {
    // The block was checked when the file was read (RegisterSceneSettings), so a bad
    // block cannot reach here; a scene without one starts from the defaults.
    m_settings = RenderSettings{};
    // A missing block, or one that Read refuses, leaves the defaults assigned above, so nothing
    // carries over from the previous scene.
    if (settings.is_object())
        if (auto it = settings.find("render"); it != settings.end())
            if (Result<RenderSettings> s = RenderSettings::Read(*it)) m_settings = s.value();
}

void RenderSystem::Add(VirtualCamera* v) {
    // Stamps rise with each Add, so among equal priorities the camera added last wins in
    // liveVirtualCamera.
    v->m_stamp = ++m_nextStamp;
    Join(m_virtualCameras, v);
}

// Two passes over the list: a camera tagged MainCamera wins wherever it stands, otherwise the
// first one not being destroyed. Returns null when there is none, which BuildCamera accepts.
Camera* RenderSystem::mainCamera() const {
    for (Camera* c : m_cameras)
        if (!Gone(*c) && c->gameObject().CompareTag("MainCamera")) return c;
    for (Camera* c : m_cameras)
        if (!Gone(*c)) return c;
    return nullptr;
}

// Highest priority wins and the newest stamp breaks ties: priorities 10 (stamp 3), 10 (stamp 7)
// and 5 (stamp 9) give stamp 7. Null when no candidate is left.
VirtualCamera* RenderSystem::liveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : m_virtualCameras)
        if (Gone(*v))
            continue;
        else if (!best || v->priority > best->priority ||
                 (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    return best;
}

void RenderSystem::Run(Phase phase, World& world) {
    if (phase == Phase::LateUpdate) {
        VirtualCamera* live = liveVirtualCamera();
        const Clock& c = world.clock();
        for (CameraBrain* b : std::vector<CameraBrain*>(m_brains))
            b->Advance(live, c.deltaTime, c.unscaledDeltaTime);
        return;
    }
    if (phase == Phase::Render) {
        m_lastSubmit = 0;
        if (!m_backend->wantsFrames()) return;
        const auto start = std::chrono::steady_clock::now();
        m_backend->Draw(BuildFrame(world));
        m_lastSubmit =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

const RenderFrame& RenderSystem::BuildFrame(World& world) {
    RenderFrame& f = m_frame;
    f.viewport = Input::screenSize();
    f.sceneScale = highQuality() ? 1.0f : kLowQualitySceneScale;
    f.gamma = QualitySettings::gamma();
    f.lights.clear();
    f.outlines.clear();
    f.worldQuads.clear();
    f.worldTexts.clear();
    f.particles.clear();
    f.lines.clear();
    f.screen.clear();
    f.models.clear();
    for (auto& b : f.batches)
        b.instances.clear();

    f.ambient = m_settings.ambientColor;
    f.fog = m_settings.fog;
    f.fogColor = m_settings.fogColor;
    f.fogExponential = m_settings.fogMode == FogMode::Exponential;
    f.fogStart = m_settings.fogStart;
    f.fogEnd = m_settings.fogEnd;
    f.fogDensity = m_settings.fogDensity;

    BuildCamera(f, mainCamera());
    if (f.hasCamera) {
        BuildLights(f);
        BuildMeshes(f);
        BuildModels(f);
        BuildSprites(f);
        BuildTexts(f);
        BuildParticles(f);
        BuildShafts(f);
    }
    BuildFilm(f);
    std::erase_if(f.batches, [](const MeshBatch& b) { return b.instances.empty(); });
    for (const auto& overlay : Overlays())
        overlay(world, f);
    return f;
}

void RenderSystem::BuildCamera(RenderFrame& f, Camera* cam) {
    f.hasCamera = cam != nullptr;
    // Reset first, so the filter goes off when the camera, its filter or the filter's enabled
    // state is gone.
    f.tvLed = TvLedSettings{};
    if (!cam) {
        f.clearColor = Color::Black();
        return;
    }
    // A viewport of zero height, which would divide by zero, falls back to 16:9.
    const float aspect = f.viewport.y > 0 ? f.viewport.x / f.viewport.y : 16.0f / 9.0f;
    f.view = cam->ViewMatrix();
    f.projection = cam->ProjectionMatrix(aspect);
    const Transform& t = cam->transform();
    f.cameraPosition = t.position();
    f.cameraRight = t.right();
    f.cameraUp = t.up();
    // With fog on, the background takes the fog colour, so distant objects fade into it instead of
    // standing out against another colour.
    f.clearColor = m_settings.fog ? m_settings.fogColor : cam->backgroundColor;
    if (auto* filter = cam->GetComponent<TvLedFilter>(); filter && filter->enabled()) {
        f.tvLed.enabled = true;
        f.tvLed.scanlineCount = filter->scanlineCount;
        // Reduced flashing keeps the look but softens the rows' contrast and the bleed;
        // the brightness that makes up for the dark rows shrinks with them.
        const float flash = QualitySettings::FlashScale();
        f.tvLed.scanlineStrength = filter->scanlineStrength * flash;
        f.tvLed.bleed = filter->bleed * flash;
        // Only the part above 1 is scaled: 1.15 at flash 0.25 becomes 1 + 0.15 * 0.25 = 1.0375,
        // while a plain multiplication would darken the picture.
        f.tvLed.brightness = 1 + (filter->brightness - 1) * flash;
    }
}

void RenderSystem::BuildLights(RenderFrame& f) {
    // Directional lights first, then by how near the camera their reach begins.
    std::vector<std::pair<std::pair<bool, float>, const Light*>> order;
    for (const Light* l : m_lights) {
        // Dark lights are dropped before sorting so they do not use up one of the kMaxLights
        // places.
        if (l->intensity <= 0 || Gone(*l)) continue;
        const bool point = l->type != LightType::Directional;
        // Distance to the edge of the light's reach, negative when the camera is inside it: a
        // light 4 away with range 10 gives -6 and sorts before one 12 away with range 5, which
        // gives 7.
        const float d =
            point ? glm::distance(l->transform().position(), f.cameraPosition) - l->range : 0;
        order.push_back({{point, d}, l});
    }
    // false sorts before true, which puts directional lights first. The stable sort keeps ties in
    // list order, so equal lights do not swap places at the kMaxLights cut.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    f.maxObjectLights = highQuality() ? kHighQualityObjectLights : kLowQualityObjectLights;
    bool shadowGiven = false;
    for (const auto& [key, l] : order) {
        if (f.lights.size() == kMaxLights) break;
        FrameLight fl;
        fl.type = l->type;
        fl.position = l->transform().position();
        fl.direction = l->transform().forward();
        fl.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        fl.range = l->range;
        // spotAngle is the full cone, and the frame wants cosines of half angles: 60 degrees gives
        // cosOuter = cos(30) and cosInner = cos(16.5).
        const float half = 0.5f * l->spotAngle * math::kDeg2Rad;
        fl.cosOuter = std::cos(half);
        fl.cosInner = std::cos(half * 0.55f); // a wide soft rim
        // The nearest spot (the player's lamp) casts shadows, when they are on.
        fl.castsShadow = highQuality() && !shadowGiven && l->type == LightType::Spot;
        shadowGiven = shadowGiven || fl.castsShadow;
        f.lights.push_back(fl);
    }
}

namespace {

uint64_t BatchHash(PrimitiveType mesh, uint32_t part, std::string_view texture, bool transparent,
                   uint8_t surface) {
    uint64_t h = std::hash<std::string_view>{}(texture);
    for (const uint64_t x :
         {static_cast<uint64_t>(mesh), uint64_t{part}, uint64_t{transparent}, uint64_t{surface}})
        h = (h ^ x) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    return h;
}

bool SameBatch(const MeshBatch& b, PrimitiveType mesh, uint32_t part, std::string_view texture,
               bool transparent, uint8_t surface) {
    return b.mesh == mesh && b.part == part && b.transparent == transparent &&
           b.surface == surface && b.texture == texture;
}

} // namespace

size_t RenderSystem::BatchFor(RenderFrame& f, PrimitiveType mesh, uint32_t part,
                              std::string_view texture, bool transparent, uint8_t surface) {
    const size_t mask = m_batchSlots.size() - 1;
    size_t slot = BatchHash(mesh, part, texture, transparent, surface) & mask;
    for (;; slot = (slot + 1) & mask) {
        const int32_t at = m_batchSlots[slot];
        if (at < 0) break;
        if (SameBatch(f.batches[static_cast<size_t>(at)], mesh, part, texture, transparent,
                      surface))
            return static_cast<size_t>(at);
    }
    MeshBatch b;
    b.mesh = mesh;
    b.part = part;
    b.texture = std::string(texture);
    b.transparent = transparent;
    b.surface = surface;
    f.batches.push_back(std::move(b));
    m_batchSlots[slot] = static_cast<int32_t>(f.batches.size() - 1);
    // Kept at most half full; a new batch is rare (a material first seen).
    if (f.batches.size() * 2 > m_batchSlots.size()) IndexBatches(f);
    return f.batches.size() - 1;
}

void RenderSystem::IndexBatches(const RenderFrame& f) {
    size_t size = 64;
    while (size < f.batches.size() * 4)
        size *= 2;
    m_batchSlots.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const MeshBatch& b = f.batches[i];
        size_t slot = BatchHash(b.mesh, b.part, b.texture, b.transparent, b.surface) & mask;
        while (m_batchSlots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_batchSlots[slot] = static_cast<int32_t>(i);
    }
}

void RenderSystem::BuildMeshes(RenderFrame& f) {
    // Batches persist across frames (keeping their capacity), found through an index of
    // their keys rebuilt once a frame (the last frame sorted them).
    IndexBatches(f);
    const bool high = highQuality();
    for (const MeshRenderer* r : m_renderers) {
        if (Gone(*r)) continue;
        const MeshData& mesh = PrimitiveMesh(r->mesh);
        const Mat4& model = r->transform().localToWorldMatrix();
        const Outline* outline = r->GetComponent<Outline>();
        Color glow(0, 0, 0, 0);
        if (outline && outline->enabled() && outline->highlighted) {
            glow = outline->glowEmission();
            f.outlines.push_back({r->mesh, model, outline->outlineColor, outline->outlineWidth});
        }
        for (uint32_t part = 0; part < mesh.subMeshes.size(); ++part) {
            const Material& m = r->MaterialForPart(part);
            // Low quality draws plain surfaces (no detail texture, no shine).
            const auto surface = high ? static_cast<uint8_t>(m.surface) : uint8_t{0};
            const size_t at =
                BatchFor(f, r->mesh, part, m.mainTexture.name, m.transparent(), surface);
            f.batches[at].instances.push_back({model, m.color, Plus(m.emissionColor, glow),
                                               Vec4(m.mainTextureScale, m.mainTextureOffset)});
        }
    }
    // Blended surfaces are drawn far to near. Opaque ones near to far, so the depth test
    // rejects hidden pixels before they are shaded (software GL pays for every one). Each
    // instance's distance is taken once; equal distances keep the renderers' order.
    const Vec3 eye = f.cameraPosition;
    auto depth = [eye](const MeshInstance& m) {
        const Vec3 d = Vec3(m.model[3]) - eye;
        return glm::dot(d, d);
    };
    for (auto& b : f.batches) {
        if (b.instances.size() < 2) continue;
        m_sortKeys.clear();
        for (uint32_t i = 0; i < b.instances.size(); ++i)
            m_sortKeys.push_back(
                {b.transparent ? -depth(b.instances[i]) : depth(b.instances[i]), i});
        std::sort(m_sortKeys.begin(), m_sortKeys.end(), [](const SortKey& a, const SortKey& c) {
            return a.depth < c.depth || (a.depth == c.depth && a.index < c.index);
        });
        m_sortScratch.clear();
        for (const SortKey& k : m_sortKeys)
            m_sortScratch.push_back(b.instances[k.index]);
        b.instances.swap(m_sortScratch);
    }
    std::erase_if(f.batches, [](const MeshBatch& b) { return b.instances.empty(); });
    // Opaque batches first, nearest first (a far floor then loses its hidden pixels to the
    // depth test); blended ones after them, farthest first.
    std::stable_sort(
        f.batches.begin(), f.batches.end(), [&](const MeshBatch& a, const MeshBatch& b) {
            if (a.transparent != b.transparent) return !a.transparent;
            const float da = depth(a.instances.front()), db = depth(b.instances.front());
            return a.transparent ? da > db : da < db;
        });
}

// Appends two triangles that share the diagonal from lower left to upper right. uvRect is (left,
// bottom, right, top) in texture coordinates, and pivot is the fraction of the size that lies on
// the model's origin.
void AppendQuad(QuadBatch& batch, const Mat4& model, Vec2 size, Vec2 pivot, const Color& color,
                Vec4 uvRect) {
    // Size (2, 1) with pivot (0.5, 0.5) runs from (-1, -0.5) to (1, 0.5).
    const Vec2 lo = -pivot * size, hi = lo + size;
    auto v = [&](float x, float y, float u, float w) {
        batch.vertices.push_back({Vec3(model * Vec4(x, y, 0, 1)), Vec2(u, w), color});
    };
    v(lo.x, lo.y, uvRect.x, uvRect.y);
    v(hi.x, lo.y, uvRect.z, uvRect.y);
    v(hi.x, hi.y, uvRect.z, uvRect.w);
    v(lo.x, lo.y, uvRect.x, uvRect.y);
    v(hi.x, hi.y, uvRect.z, uvRect.w);
    v(lo.x, hi.y, uvRect.x, uvRect.w);
}

// Cuts the rectangle into a 3 x 3 grid so that the corners keep their size while the edges and the
// middle stretch. Borders are (left, bottom, right, top): `border` in the units of `size`,
// `uvBorder` as fractions of the texture.
void AppendSliced(QuadBatch& batch, const Mat4& model, Vec2 size, Vec2 pivot, const Color& color,
                  Vec4 border, Vec4 uvBorder) {
    // Borders shrink together when the rectangle is smaller than both of them.
    const float sx = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1;
    const float sy = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1;
    const Vec2 lo = -pivot * size;
    // Width 10 with borders 8 and 12 gives sx = 0.5, so from lo.x = 0 the cuts fall at 0, 4, 4 and
    // 10.
    const float xs[4] = {lo.x, lo.x + border.x * sx, lo.x + size.x - border.z * sx, lo.x + size.x};
    const float ys[4] = {lo.y, lo.y + border.y * sy, lo.y + size.y - border.w * sy, lo.y + size.y};
    const float us[4] = {0, uvBorder.x, 1 - uvBorder.z, 1};
    const float ws[4] = {0, uvBorder.y, 1 - uvBorder.w, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area, such as the middle column once the borders have shrunk to
            // fill the width.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            // The pivot is already in xs and ys, so each cell is moved to its lower left corner
            // and drawn with pivot 0.
            const Mat4 m = model * glm::translate(Mat4(1), Vec3(xs[i], ys[j], 0));
            AppendQuad(batch, m, Vec2(xs[i + 1] - xs[i], ys[j + 1] - ys[j]), Vec2(0), color,
                       Vec4(us[i], ws[j], us[i + 1], ws[j + 1]));
        }
}

void RenderSystem::BuildModels(RenderFrame& f) {
    for (const ModelRenderer* r : m_models) {
        if (Gone(*r) || !r->loaded() || !r->loaded()->drawable) continue;
        const Mat4& world = r->transform().localToWorldMatrix();
        Color glow(0, 0, 0, 0);
        if (const Outline* o = r->GetComponent<Outline>(); o && o->enabled() && o->highlighted) {
            glow = o->glowEmission();
            f.outlines.push_back({r->outlineMesh, world, o->outlineColor, o->outlineWidth});
        }
        f.models.push_back({r->shared(), world, r->nodeMatrices(), r->tint, glow});
    }
}

void RenderSystem::BuildSprites(RenderFrame& f) {
    for (const SpriteRenderer* s : m_sprites) {
        if (Gone(*s) || s->color.a <= 0) continue;
        QuadBatch* batch = nullptr;
        // Sprites with the same texture share a batch, placed where that texture first came up in
        // the list.
        for (auto& b : f.worldQuads)
            if (b.texture == s->sprite.name) batch = &b;
        if (!batch) {
            f.worldQuads.emplace_back();
            // Taken after emplace_back, which may move the batches and leave an earlier pointer
            // dangling.
            batch = &f.worldQuads.back();
            batch->texture = s->sprite.name;
        }
        const Mat4& model = s->transform().localToWorldMatrix();
        const Vec2 size = s->drawnSize();
        if (s->drawMode == SpriteDrawMode::Sliced && !s->sprite.empty()) {
            const auto img = Textures::Get(s->sprite.name);
            const SpriteInfo info = Textures::Sprite(s->sprite.name);
            // The border is in image pixels and is needed twice: divided by the image size for
            // texture coordinates, and by pixelsPerUnit for size. 16 pixels of a 64-pixel image at
            // 100 per unit give 0.25 and 0.16.
            const Vec4 uv = info.border / Vec4(img->width, img->height, img->width, img->height);
            AppendSliced(*batch, model, size, Vec2(0.5f), s->color,
                         info.border / info.pixelsPerUnit, uv);
        } else {
            AppendQuad(*batch, model, size, Vec2(0.5f), s->color);
        }
    }
}

void RenderSystem::BuildTexts(RenderFrame& f) {
    for (const TextMesh* t : m_texts) {
        if (Gone(*t) || t->text.empty() || t->color.a <= 0) continue;
        FrameText ft;
        ft.text = t->text;
        // Rasterized large enough to stay sharp up close, small enough to stay cheap.
        ft.pixelSize = std::clamp(t->fontSize * 4, 16, 128);
        ft.alignment = static_cast<int>(t->alignment);
        ft.anchor = AnchorPoint(t->anchor);
        // Dividing by pixelSize cancels the raster size, so the clamp changes sharpness but not
        // world size: fontSize 40 and characterSize 1 rasterize at 128 pixels of 0.03125 units, 4
        // units in all.
        ft.worldPerPixel = t->characterSize * t->fontSize / 10.0f / ft.pixelSize;
        ft.model = t->transform().localToWorldMatrix();
        ft.color = t->color;
        f.worldTexts.push_back(std::move(ft));
    }
}

void RenderSystem::BuildFilm(RenderFrame& f) {
    const RenderSettings& s = m_settings;
    FilmLook& film = f.film;
    film = FilmLook{};
    if (!f.hasCamera) return;
    const bool high = highQuality();
    film.toneMap = s.toneMap && high;
    film.hdr = film.toneMap;
    film.exposure = s.exposure;
    film.vignette = s.vignette;
    // Grain and fringe shimmer and split the picture: high quality only, and never while
    // flashing is reduced.
    if (high && !QualitySettings::reduceFlashing()) {
        film.grain = s.grain;
        film.fringe = s.fringe;
    }
    film.seed = ++m_filmFrames;
}

// How far down its length a lamp's shaft is drawn: below, its light has faded out.
constexpr float kShaftFoot = 0.85f;

void RenderSystem::BuildShafts(RenderFrame& f) {
    const RenderSettings& s = m_settings;
    if (!s.fog || s.shafts <= 0 || s.shaftLights.empty()) return;
    QuadBatch* batch = nullptr;
    for (const Light* l : m_lights) {
        if (l->type != LightType::Point || l->intensity <= 0 || Gone(*l) ||
            l->gameObject().name.find(s.shaftLights) == std::string::npos)
            continue;
        // A cone of lit fog hangs from the lamp (a kit lamp's light sits at its fixture),
        // about as long as a room is high, turned about its axis to face the camera; the
        // sprite's picture gives it its soft shape.
        const Vec3 top = l->transform().position();
        const float length = std::min(2.6f, l->range * 0.35f);
        const Vec3 mid = top - Vec3(0, length * 0.5f, 0);
        Vec3 toEye = f.cameraPosition - mid;
        toEye.y = 0;
        const float flat = glm::length(toEye);
        const float dist = glm::distance(f.cameraPosition, mid);
        if (flat < 0.05f) continue; // straight under or over it: nothing to see edge on
        // Fog catches the light near the eye and hides it far off; a shaft the eye stands in
        // fades out rather than fill the view.
        float seen = math::Clamp01((dist - 0.8f) / 1.2f);
        if (s.fogMode == FogMode::Linear)
            seen *= math::Clamp01((s.fogEnd - dist) / std::max(s.fogEnd - s.fogStart, 1e-3f));
        else
            seen *= std::exp(-s.fogDensity * dist);
        const float k = s.shafts * seen * std::min(l->intensity, 2.0f) * 0.7f;
        if (k < 0.004f) continue;
        // The cone's outline itself, not a rectangle round it: software GL pays for every
        // pixel a sprite covers, lit or not. Narrow at the lamp, 0.48 of the length either
        // side at the foot, which stops where the light has faded to nothing; two halves
        // mirrored about the axis (each split from the lamp to its outer foot), so the
        // picture's soft sides bend alike on both.
        const Vec3 side = Vec3(-toEye.z, 0, toEye.x) / flat * length;
        const Vec3 foot = top - Vec3(0, length * kShaftFoot, 0);
        const Color c(l->color.r * k, l->color.g * k, l->color.b * k, 1);
        if (!batch) {
            f.worldQuads.push_back(QuadBatch{"shaft", true, {}});
            batch = &f.worldQuads.back();
        }
        // Textures are sampled with v up: the lamp's row is v = 1, the foot's 1 - kShaftFoot.
        const float footV = 1 - kShaftFoot;
        const QuadVertex tl{top - side * 0.1f, {0, 1}, c}, tm{top, {0.5f, 1}, c},
            tr{top + side * 0.1f, {1, 1}, c}, bl{foot - side * 0.48f, {0, footV}, c},
            bm{foot, {0.5f, footV}, c}, br{foot + side * 0.48f, {1, footV}, c};
        batch->vertices.insert(batch->vertices.end(),
                               {tl, tm, bl, tm, bm, bl, tm, tr, br, tm, br, bm});
    }
}

// Flattens the particles of the emitters into one list. Positions are already in world space, so
// no transform is applied; size is per emitter, and ColorAt supplies the fade for each particle's
// age.
void RenderSystem::BuildParticles(RenderFrame& f) {
    for (const ParticleBurst* p : m_particles)
        if (!Gone(*p))
            for (const auto& particle : p->particles())
                f.particles.push_back({particle.position, p->size, p->ColorAt(particle)});
}

} // namespace engine
