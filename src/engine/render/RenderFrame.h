#pragma once
// What one frame asks a backend to draw, built by RenderSystem from the live components
// in the Render phase. Everything is plain data in world or screen space, so the null
// backend can keep it for tests and the GL backend can batch it without touching a
// scene object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class LightType : uint8_t;

struct FrameLight {
    LightType type;
    Vec3 position{0};
    Vec3 direction{0, 0, 1}; // where the light shines
    Vec3 color{1};           // colour x intensity
    float range = 10;
    float cosOuter = 0; // spot cone, cosines of the half angles
    float cosInner = 0;
    bool castsShadow = false; // a spot light drawn with a shadow map (one a frame at most)
};

// One draw of one part of a primitive. Instances with the same key are drawn together.
struct MeshInstance {
    Mat4 model{1};
    Color color;
    Color emission;
    Vec4 uvScaleOffset{1, 1, 0, 0};
};
struct MeshBatch {
    PrimitiveType mesh = PrimitiveType::Cube;
    uint32_t part = 0;
    std::string texture; // empty = white
    bool transparent = false;
    uint8_t surface = 0; // a Surface: its detail texture and shine
    std::vector<MeshInstance> instances;
};

struct Model;

// A posed model: its meshes drawn with the nodes' matrices (skinned meshes through their
// skins' joints), placed by `world`.
struct FrameModel {
    std::shared_ptr<const Model> model;
    Mat4 world{1};
    std::vector<Mat4> nodes; // relative to `world`, one per model node
    Color tint;
    Color glow{0, 0, 0, 0}; // added to every material's emission (an Outline's highlight)
};

struct FrameOutline {
    PrimitiveType mesh = PrimitiveType::Cube;
    Mat4 model{1};
    Color color;
    float width = 0.03f; // world units
};

// A textured, coloured triangle list with one texture: sprites, 3D text and UI.
struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};
struct QuadBatch {
    std::string texture; // a Textures name; empty = white
    bool additive = false;
    std::vector<QuadVertex> vertices; // triangles, three vertices each
};

// A text whose size is known only once rasterized: the backend places it in the plane
// of `model` (x right, y up), its box anchored at `anchor` ((0,0) lower left, (1,1)
// upper right of the text box) over the origin, one pixel being `worldPerPixel` units.
struct FrameText {
    std::string text;
    int pixelSize = 32;
    int wrapWidth = 0;
    int alignment = 0;
    Vec2 anchor{0.5f};
    float worldPerPixel = 0.01f;
    Mat4 model{1};
    Color color;
};

struct ScreenItem {
    bool isText = false;
    QuadBatch quads; // when !isText
    FrameText text;  // when isText; its model is in screen pixels
    // Scissor rectangle in pixels (x, y, width, height); zero width = none.
    Vec4 clip{0};
};

struct FrameParticle {
    Vec3 position;
    float size;
    Color color;
};

// A list of world-space line segments of one colour (the debug view's): `points` holds
// pairs, each pair one segment. Drawn after the scene, depth-tested against it without
// writing depth, one draw per list.
struct FrameLines {
    Color color;
    std::vector<Vec3> points;
};

struct TvLedSettings {
    bool enabled = false;
    float scanlineCount = 240;
    float scanlineStrength = 0.45f;
    float bleed = 1.5f;
    float brightness = 1.15f;
};

// The film look's pass over the lit world (RenderSettings says what each does). `hdr`: the
// world is lit into a float target so the tone curve has highlights above 1 to roll off.
// Nothing of it reaches the interface.
struct FilmLook {
    bool toneMap = false;
    bool hdr = false;
    float exposure = 1;
    float grain = 0;
    float vignette = 0;
    float fringe = 0;  // pixels at the corners, at 720 rows
    uint32_t seed = 0; // the grain's pattern, new every frame
    bool active() const {
        return toneMap || exposure != 1 || grain > 0 || vignette > 0 || fringe > 0;
    }
};

struct RenderFrame {
    bool hasCamera = false;
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 cameraPosition{0};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};
    Vec2 viewport{1280, 720};
    // The world is drawn at this fraction of the viewport's size and scaled up to it; the
    // interface is always drawn at full size.
    float sceneScale = 1;
    // The gamma the world is shown with (QualitySettings::gamma); 1 draws it as lit.
    float gamma = 1;
    Color clearColor = Color::Black();
    Color ambient;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
    bool fogExponential = false;

    std::vector<FrameLight> lights;
    // At most this many of `lights` shade one object: those that light it most. Lights
    // whose reach does not touch an object never shade it.
    uint8_t maxObjectLights = 8;
    std::vector<MeshBatch> batches;
    std::vector<FrameModel> models;
    std::vector<FrameOutline> outlines;
    std::vector<QuadBatch> worldQuads; // sprites, depth-tested, blended
    std::vector<FrameText> worldTexts;
    std::vector<FrameParticle> particles;
    std::vector<FrameLines> lines; // empty unless the debug view is on
    TvLedSettings tvLed;
    FilmLook film;
    // The interface, in pixels from the lower left, drawn last in list order.
    std::vector<ScreenItem> screen;

    size_t meshInstanceCount() const {
        size_t n = 0;
        for (const auto& b : batches)
            n += b.instances.size();
        return n;
    }
};

} // namespace engine
