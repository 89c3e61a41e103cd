#pragma once
// The debug view: F3 (a key like any other, so the window, the script bot's `key F3` and
// a replay all toggle it) switches it on and off; it starts off. While on, every frame:
// - the wireframe of every registered collider (DebugKind::Collider), and of every
//   trigger volume in its own colour (DebugKind::Trigger); the colliders of the viewer
//   (the objects holding the main camera or the live virtual camera, and their
//   ancestors: the player's own capsule) are left out, as they would wrap the view;
// - the edges of the baked navigation polygons (DebugKind::NavMesh), and each agent's
//   way ahead, from where it stands through the corners left to its path's end
//   (DebugKind::AgentPath);
// - whatever the registered sources add (game code: the selection ray);
// - the last frames' real times as a graph, with the frame rate and the line counts,
//   drawn over everything (depth test off).
// The lines go into the frame the RenderSystem builds (RenderFrame::lines), so the null
// backend of a headless run holds them too.
//
// Off, it costs a key check and a system look-up a frame: nothing is gathered, no source
// is called, no frame time is kept (bench/debug measures it).
//
// One per World, created on first use (the app creates it at start; a behaviour that
// registers a source creates it in its OnEnable otherwise).
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/debug/DebugLines.h"

namespace engine {

struct RenderFrame;

class DebugView final : public System {
public:
    static constexpr size_t kFrameHistory = 120;

    DebugView();

    void Run(Phase phase, World& world) override;
    uint32_t phases() const override { return PhaseBit(Phase::FrameStart); }

    bool on() const { return m_on; }
    // Switching off drops the gathered lines and the frame history.
    void SetOn(bool on);

    // Lines that code adds while the view is on. A source is called once a frame, in the
    // Render phase (after every LateUpdate), with the frame's lists; it may only read
    // the scene and add lines (no activation, creation or destruction). A behaviour
    // adds its source in OnEnable and removes it in OnDisable, so no source outlives
    // what it reads. One source per owner: adding again replaces it.
    using Source = std::function<void(DebugLines&)>;
    void AddSource(const void* owner, Source source);
    void RemoveSource(const void* owner);
    size_t sourceCount() const { return m_sources.size(); }

    // Gathers this frame's lines from the world now, whether on or not (the Render phase
    // calls it while on; tests call it directly).
    const DebugLines& Gather(World& world);
    // What the last gathering found; empty while off.
    const DebugLines& lines() const { return m_lines; }

    // Real frame times in seconds, oldest first, kept while on (at most kFrameHistory).
    std::vector<float> frameTimes() const;
    // Frames per second over the kept history; 0 without one.
    float fps() const;

    // Adds the view to a frame being built (the RenderSystem's overlay hook): the lines
    // when the frame has a camera, the graph and texts over the screen. Nothing while off.
    void AppendTo(World& world, RenderFrame& frame);

private:
    void AddColliders(World& world);
    void AddNavigation(World& world);
    void AppendOverlay(RenderFrame& frame);

    bool m_on = false;
    DebugLines m_lines;
    std::vector<std::pair<const void*, Source>> m_sources;
    std::array<float, kFrameHistory> m_times{};
    size_t m_timeCount = 0, m_timeNext = 0;
    float m_sinceText = 1e9f; // real seconds since the overlay's texts were refreshed
    std::string m_fpsText;
    std::array<size_t, kDebugKindCount> m_shownCounts{};
    // Scratch, kept between frames so gathering allocates nothing once warm.
    std::vector<Vec3> m_verts;
    std::vector<int> m_indices;
    std::vector<std::pair<uint64_t, int>> m_edges;
    std::vector<int> m_polyCounts;
    std::vector<const GameObject*> m_viewer;
};

} // namespace engine
