#pragma once
// The world's rendering service. Created on first use by any render component
// (world.GetSystem<RenderSystem>()), it runs in two phases of the frame:
// - LateUpdate, after every behaviour's LateUpdate: each CameraBrain follows the live
//   virtual camera (so cameras moved in LateUpdate are seen the same frame);
// - Render: it builds a RenderFrame from the live components and hands it to the
//   backend (null until a window installs the OpenGL one); a backend that draws nothing
//   (the null one, unless a test keeps its frames) gets no frame built.
// Both phases behave the same with either backend.
//
// Components join its lists in OnEnable and leave them in OnDisable, which the core runs
// before an object is deactivated, destroyed or unloaded; the lists therefore only ever
// hold live components and their raw pointers never outlive their targets.
#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class CameraBrain;
class Light;
class MeshRenderer;
class ModelRenderer;
class ParticleBurst;
class SpriteRenderer;
class TextMesh;
class VirtualCamera;

class RenderSystem final : public System {
public:
    static constexpr size_t kMaxLights = 8;
    // Each object is shaded with at most this many of them, those that light it most.
    // Under software GL a pixel's cost grows with its lights, and the kit's floor, walls
    // and ceiling span a room and are reached by all its lamps; past the strongest five
    // the rest add little in this fog.
    static constexpr uint8_t kHighQualityObjectLights = 5;
    static constexpr uint8_t kLowQualityObjectLights = 3;
    // On low quality the world is drawn at three quarters of the screen's size (a little
    // over half its pixels) and scaled up; the interface stays sharp.
    static constexpr float kLowQualitySceneScale = 0.75f;

    RenderSystem();
    ~RenderSystem() override;

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Render; }
    uint32_t phases() const override {
        return PhaseBit(Phase::LateUpdate) | PhaseBit(Phase::Render);
    }
    int order() const override { return 100; }
    void OnSceneLoaded(World& world, const Scene& scene, const Json& settings) override;

    // The backend frames go to. The null backend is installed at creation.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *m_backend; }
    // The null backend, when it is the one installed; else null.
    NullBackend* nullBackend() { return dynamic_cast<NullBackend*>(m_backend.get()); }

    RenderSettings& settings() { return m_settings; }
    const RenderSettings& settings() const { return m_settings; }

    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    Camera* mainCamera() const;
    // Highest priority, then most recently activated; null when none is active.
    VirtualCamera* liveVirtualCamera() const;

    // Builds this frame's description as the Render phase would (used by the Render
    // phase itself and by benchmarks).
    const RenderFrame& BuildFrame(World& world);
    // CPU seconds the last Render phase spent building and submitting its frame.
    double lastSubmitSeconds() const { return m_lastSubmit; }

    // Extra screen-space content (the interface) appended after the 3D frame is built.
    using OverlayBuilder = std::function<void(World&, RenderFrame&)>;
    static void AddOverlayBuilder(OverlayBuilder builder);
    // The graphics quality (QualitySettings, the one stored setting): high draws the
    // player's lamp with a shadow map and surfaces with their detail and shine; low draws
    // plain surfaces without shadows.
    static void SetHighQuality(bool high) {
        QualitySettings::SetQuality(high ? GraphicsQuality::High : GraphicsQuality::Low);
    }
    static bool highQuality() { return QualitySettings::quality() == GraphicsQuality::High; }

    // Membership, kept by the components' OnEnable / OnDisable.
    void Add(Camera* c) { Join(m_cameras, c); }
    void Remove(Camera* c) { Leave(m_cameras, c); }
    void Add(VirtualCamera* v);
    void Remove(VirtualCamera* v) { Leave(m_virtualCameras, v); }
    void Add(CameraBrain* b) { Join(m_brains, b); }
    void Remove(CameraBrain* b) { Leave(m_brains, b); }
    void Add(Light* l) { Join(m_lights, l); }
    void Remove(Light* l) { Leave(m_lights, l); }
    void Add(MeshRenderer* r) { Join(m_renderers, r); }
    void Remove(MeshRenderer* r) { Leave(m_renderers, r); }
    void Add(ModelRenderer* r) { Join(m_models, r); }
    void Remove(ModelRenderer* r) { Leave(m_models, r); }
    void Add(SpriteRenderer* s) { Join(m_sprites, s); }
    void Remove(SpriteRenderer* s) { Leave(m_sprites, s); }
    void Add(TextMesh* t) { Join(m_texts, t); }
    void Remove(TextMesh* t) { Leave(m_texts, t); }
    void Add(ParticleBurst* p) { Join(m_particles, p); }
    void Remove(ParticleBurst* p) { Leave(m_particles, p); }

    const std::vector<Light*>& lights() const { return m_lights; }
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }

private:
    template <class T> static void Join(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T> static void Leave(std::vector<T*>& list, T* item) { std::erase(list, item); }

    void BuildCamera(RenderFrame& f, Camera* cam);
    void BuildLights(RenderFrame& f);
    void BuildMeshes(RenderFrame& f);
    // The batch of that key in f.batches (a new one at the end when there is none), and
    // the index of the keys it looks them up in.
    size_t BatchFor(RenderFrame& f, PrimitiveType mesh, uint32_t part, std::string_view texture,
                    bool transparent, uint8_t surface);
    void IndexBatches(const RenderFrame& f);
    void BuildModels(RenderFrame& f);
    void BuildSprites(RenderFrame& f);
    void BuildTexts(RenderFrame& f);
    void BuildParticles(RenderFrame& f);
    // The film look from the scene's settings and the quality and comfort switches, and
    // the light shafts under the lamps (RenderSettings).
    void BuildFilm(RenderFrame& f);
    void BuildShafts(RenderFrame& f);

    std::unique_ptr<RenderBackend> m_backend;
    RenderSettings m_settings;
    RenderFrame m_frame;
    uint32_t m_filmFrames = 0;
    std::vector<Camera*> m_cameras;
    std::vector<VirtualCamera*> m_virtualCameras;
    std::vector<CameraBrain*> m_brains;
    std::vector<Light*> m_lights;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<ModelRenderer*> m_models;
    std::vector<SpriteRenderer*> m_sprites;
    std::vector<TextMesh*> m_texts;
    std::vector<ParticleBurst*> m_particles;
    std::vector<int32_t> m_batchSlots; // open addressing: a batch index or -1
    struct SortKey {
        float depth;
        uint32_t index;
    };
    std::vector<SortKey> m_sortKeys;
    std::vector<MeshInstance> m_sortScratch;
    uint64_t m_nextStamp = 0;
    double m_lastSubmit = 0;
};

// Appends a rectangle of `size` (x right, y up) centred on `model`'s origin to `batch`,
// as two triangles; with `border` (left, bottom, right, top, in the rectangle's units)
// and `uvBorder` (the same borders as fractions of the texture) it is nine-sliced.
void AppendQuad(QuadBatch& batch, const Mat4& model, Vec2 size, Vec2 pivot, const Color& color,
                Vec4 uvRect = Vec4(0, 0, 1, 1));
void AppendSliced(QuadBatch& batch, const Mat4& model, Vec2 size, Vec2 pivot, const Color& color,
                  Vec4 border, Vec4 uvBorder);

} // namespace engine
