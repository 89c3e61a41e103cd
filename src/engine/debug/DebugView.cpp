/*
 * Collects the scene's debug lines and a history of frame times, and puts both into the frame
 * being rendered. Two paths meet here: Run, at the start of a frame, handles the toggle key and
 * records the frame time; later the overlay hook calls AppendTo, which gathers the lines afresh
 * and adds the panel. They share the ring buffer of times, the on/off state and the timer that
 * paces the text refresh. Run has to come first in a frame for the graph to include that frame's
 * time.
 */
#include "engine/debug/DebugView.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// Navigation polygons sit on the floor they were baked from; lifted a little, their
// edges stay in front of it.
constexpr float kNavLift = 0.05f;

// The overlay, in pixels, in the lower left corner of the screen: the game's own counters
// and buttons keep the upper corners.
constexpr float kMargin = 8, kPad = 8;
constexpr float kBarWidth = 2;
constexpr float kGraphHeight = 66; // pixels for kGraphMilliseconds
constexpr float kGraphMilliseconds = 33.3f;
constexpr int kTextPixels = 18;
constexpr float kRowHeight = 20;
constexpr float kTextRefreshSeconds = 0.25f; // texts that change every frame are unreadable

// Objects awaiting destruction may still be listed by the physics and navigation systems; both
// gatherers skip them with this test.
bool Gone(const Component& c) {
    return c.gameObject().isDestroyRequested();
}

// Appends the outline of a collider's surface: every triangle edge except the ones two
// coplanar triangles share (a box's face diagonals, the seams across a sphere's bands),
// so a box shows its twelve edges and a round shape its rings and meridians.
void AppendWireframe(const Collider& c, std::vector<Vec3>& verts, std::vector<int>& idx,
                     std::vector<std::pair<uint64_t, int>>& edges, std::vector<Vec3>& out) {
    verts.clear();
    idx.clear();
    edges.clear();
    c.AppendTriangles(verts, idx);
    const size_t tris = idx.size() / 3;
    for (size_t t = 0; t < tris; ++t)
        for (size_t e = 0; e < 3; ++e) {
            const auto a = static_cast<uint32_t>(idx[t * 3 + e]);
            const auto b = static_cast<uint32_t>(idx[t * 3 + (e + 1) % 3]);
            // The smaller vertex index goes in the high half, so an edge gets one key whichever
            // way a triangle walks it. Triangles (0,1,2) and (0,2,3) reach their shared edge as
            // 2-0 and 0-2, and both store the pair (0,2).
            const uint64_t key = (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            edges.emplace_back(key, static_cast<int>(t));
        }
    // Sorting puts equal keys side by side, so the loop below can take each edge as one run of
    // entries.
    std::sort(edges.begin(), edges.end());
    auto normal = [&](int t) {
        const Vec3& a = verts[idx[t * 3]];
        const Vec3 n = glm::cross(verts[idx[t * 3 + 1]] - a, verts[idx[t * 3 + 2]] - a);
        const float len = glm::length(n);
        // A triangle without area gets a zero normal: nothing is divided by zero, and the dot
        // product of 0 below keeps its edges drawn.
        return len > 1e-12f ? n / len : Vec3(0);
    };
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].first == edges[i].first)
            ++j;
        // Only an edge with exactly two triangles can be hidden, and 0.999 allows about 2.5
        // degrees between them. Sharing is judged by vertex index, so triangles that repeat a
        // position under different indices keep their common edge.
        const bool inner =
            j - i == 2 && glm::dot(normal(edges[i].second), normal(edges[i + 1].second)) > 0.999f;
        if (!inner) {
            out.push_back(verts[edges[i].first >> 32]);
            out.push_back(verts[edges[i].first & 0xffffffffu]);
        }
        i = j;
    }
}

// (x, y) is the lower left corner, in pixels with y upward.
void AddRect(QuadBatch& batch, float x, float y, float w, float h, const Color& color) {
    AppendQuad(batch, glm::translate(Mat4(1), Vec3(x, y, 0)), Vec2(w, h), Vec2(0), color);
}

ScreenItem Text(const std::string& text, float x, float top, const Color& color) {
    ScreenItem item;
    item.isText = true;
    item.text.text = text;
    item.text.pixelSize = kTextPixels;
    item.text.anchor = Vec2(0, 1);
    item.text.worldPerPixel = 1;
    item.text.model = glm::translate(Mat4(1), Vec3(x, top, 0));
    item.text.color = color;
    return item;
}

std::string Fixed1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

} // namespace

DebugView::DebugView() {
    // One hook for every world; the interface's hook is added earlier (with the render
    // types), so the view draws over the interface.
    static bool hooked = false;
    // The hook captures no view but looks one up in the world being drawn, so it also serves
    // worlds made later and does nothing in a world without a view. Registering it twice would run
    // AppendTo twice a frame.
    if (!hooked) {
        hooked = true;
        RenderSystem::AddOverlayBuilder([](World& world, RenderFrame& frame) {
            if (DebugView* view = world.TryGetSystem<DebugView>()) view->AppendTo(world, frame);
        });
    }
}

void DebugView::Run(Phase phase, World& world) {
    if (phase != Phase::FrameStart) return;
    // The key is read before the early return, or the view could not be switched on. The frame
    // that switches it on already records its time.
    if (Input::GetKeyDown(Key::F3)) SetOn(!m_on);
    if (!m_on) return;
    const float dt = world.clock().unscaledDeltaTime;
    m_times[m_timeNext] = dt;
    m_timeNext = (m_timeNext + 1) % kFrameHistory;
    m_timeCount = std::min(m_timeCount + 1, kFrameHistory);
    m_sinceText += dt;
}

void DebugView::SetOn(bool on) {
    // Setting the state it already has must not wipe the history.
    if (on == m_on) return;
    m_on = on;
    m_lines.Clear();
    m_timeCount = m_timeNext = 0;
    // Far above the refresh interval, so the first overlay after switching on rebuilds its texts
    // instead of showing those of the last time it was on.
    m_sinceText = 1e9f;
}

void DebugView::AddSource(const void* owner, Source source) {
    for (auto& [o, s] : m_sources)
        if (o == owner) {
            // Replaced in place, so the owner keeps its turn in the calling order.
            s = std::move(source);
            return;
        }
    m_sources.emplace_back(owner, std::move(source));
}

void DebugView::RemoveSource(const void* owner) {
    std::erase_if(m_sources, [owner](const auto& entry) { return entry.first == owner; });
}

const DebugLines& DebugView::Gather(World& world) {
    m_lines.Clear();
    AddColliders(world);
    AddNavigation(world);
    // A source may not add or remove sources, but a copy costs little and keeps the loop
    // safe should one do so anyway.
    const auto sources = m_sources;
    // An owner can register an empty function; calling one would throw std::bad_function_call.
    for (const auto& [owner, source] : sources)
        if (source) source(m_lines);
    return m_lines;
}

void DebugView::AddColliders(World& world) {
    const PhysicsSystem* physics = world.TryGetSystem<PhysicsSystem>();
    if (!physics) return;
    // Emptied even when there is no render system, so pointers from an earlier gathering are not
    // compared; no collider is left out then.
    m_viewer.clear();
    if (const RenderSystem* render = world.TryGetSystem<RenderSystem>()) {
        auto addChain = [this](const Component* c) {
            for (const Transform* t = c ? &c->transform() : nullptr; t; t = t->parent())
                m_viewer.push_back(&t->gameObject());
        };
        addChain(render->mainCamera());
        addChain(render->liveVirtualCamera());
    }
    std::vector<Vec3>& solid =
        m_lines.Batch(DebugKind::Collider, DebugLines::KindColor(DebugKind::Collider));
    std::vector<Vec3>& trigger =
        m_lines.Batch(DebugKind::Trigger, DebugLines::KindColor(DebugKind::Trigger));
    physics->ForEachCollider([&](const Collider& c) {
        if (Gone(c)) return;
        // Only the viewer's own objects and their ancestors match: a collider on a child of the
        // camera is still drawn.
        if (std::find(m_viewer.begin(), m_viewer.end(), &c.gameObject()) != m_viewer.end()) return;
        AppendWireframe(c, m_verts, m_indices, m_edges, c.isTrigger() ? trigger : solid);
    });
}

void DebugView::AddNavigation(World& world) {
    const NavigationSystem* nav = world.TryGetSystem<NavigationSystem>();
    if (!nav) return;
    m_verts.clear();
    m_polyCounts.clear();
    nav->AppendPolygons(m_verts, m_polyCounts);
    std::vector<Vec3>& mesh =
        m_lines.Batch(DebugKind::NavMesh, DebugLines::KindColor(DebugKind::NavMesh));
    const Vec3 lift = math::kUp * kNavLift;
    // Where the current polygon starts in the shared vertex list; the modulo below closes its
    // outline. With counts {4, 3} the first polygon ends with the edge 3-0, and the second starts
    // at 4 and ends with 6-4.
    size_t first = 0;
    for (int n : m_polyCounts) {
        for (int k = 0; k < n; ++k) {
            mesh.push_back(m_verts[first + k] + lift);
            mesh.push_back(m_verts[first + (k + 1) % n] + lift);
        }
        first += static_cast<size_t>(n);
    }
    std::vector<Vec3>& paths =
        m_lines.Batch(DebugKind::AgentPath, DebugLines::KindColor(DebugKind::AgentPath));
    for (const NavMeshAgent* agent : nav->agents()) {
        if (Gone(*agent) || !agent->hasPath()) continue;
        const std::vector<Vec3>& corners = agent->pathCorners();
        // Taking off baseOffset lowers the start of the line: an agent at height 1.5 with an
        // offset of 1 starts at 0.5.
        Vec3 from = agent->transform().position() - math::kUp * agent->baseOffset;
        for (size_t i = agent->nextCorner(); i < corners.size(); ++i) {
            paths.push_back(from);
            paths.push_back(corners[i]);
            from = corners[i];
        }
    }
}

std::vector<float> DebugView::frameTimes() const {
    std::vector<float> out;
    out.reserve(m_timeCount);
    // Steps back from the next slot to write to the oldest one kept. Adding kFrameHistory first
    // keeps the unsigned subtraction from going below zero. With 3 times kept and m_timeNext at 3
    // the start is 0; with a full buffer and m_timeNext at 5 it is 5.
    const size_t start = (m_timeNext + kFrameHistory - m_timeCount) % kFrameHistory;
    for (size_t i = 0; i < m_timeCount; ++i)
        out.push_back(m_times[(start + i) % kFrameHistory]);
    return out;
}

float DebugView::fps() const {
    // Order does not matter for a sum, and until the buffer wraps the filled slots are the first
    // m_timeCount. The rate is frames over total time, not a mean of rates: frames of 10 and 30 ms
    // give 2 / 0.04 = 50.
    float sum = 0;
    for (size_t i = 0; i < m_timeCount; ++i)
        sum += m_times[i];
    return sum > 0 ? static_cast<float>(m_timeCount) / sum : 0;
}

void DebugView::AppendTo(World& world, RenderFrame& frame) {
    if (!m_on) return;
    // Runs without a camera too, because the panel's line counts come from these lists.
    Gather(world);
    if (frame.hasCamera)
        for (const DebugLineBatch& b : m_lines.batches())
            if (!b.points.empty()) frame.lines.push_back({b.color, b.points});
    AppendOverlay(frame);
}

void DebugView::AppendOverlay(RenderFrame& frame) {
    const std::vector<float> times = frameTimes();
    // The counts are frozen together with the text, while the bars below still move every frame.
    if (m_sinceText >= kTextRefreshSeconds) {
        m_sinceText = 0;
        const float last = times.empty() ? 0 : times.back() * 1000;
        const float worst =
            times.empty() ? 0 : *std::max_element(times.begin(), times.end()) * 1000;
        m_fpsText = Str(Fixed1(fps()), " fps   ", Fixed1(last), " ms (max ", Fixed1(worst), ")");
        for (size_t k = 0; k < kDebugKindCount; ++k)
            m_shownCounts[k] = m_lines.Count(static_cast<DebugKind>(k));
    }
    const float width = kPad * 2 + kBarWidth * kFrameHistory + 40;
    const float height =
        kPad * 2 + kRowHeight + 4 + kGraphHeight + 6 + kRowHeight * kDebugKindCount;
    // In a viewport too low for the panel its top edge stays visible and the bottom runs off the
    // screen: the height is 212, so at 200 pixels the top is at 192 and the bottom at -20.
    const float top = std::min(kMargin + height, frame.viewport.y - kMargin);
    const float graphTop = top - kPad - kRowHeight - 4;
    const float graphBottom = graphTop - kGraphHeight;

    ScreenItem panel;
    AddRect(panel.quads, kMargin, top - height, width, height, Color(0, 0, 0, 0.6f));
    const float x0 = kMargin + kPad;
    // A bar a frame, oldest on the left; the line marks 60 frames a second.
    const float perMs = kGraphHeight / kGraphMilliseconds;
    for (size_t i = 0; i < times.size(); ++i) {
        // The colour limits sit slightly above 16.67 and 33.3 ms, so small jitter at 60 or 30
        // frames a second does not change the colour. A 20 ms bar is yellow and about 40 pixels
        // high; a 50 ms one is red and cut at 66.
        const float ms = times[i] * 1000;
        const Color c = ms <= 17.5f  ? Color(0.3f, 1, 0.4f, 0.9f)
                        : ms <= 34.f ? Color(1, 0.85f, 0.2f, 0.9f)
                                     : Color(1, 0.3f, 0.25f, 0.9f);
        AddRect(panel.quads, x0 + kBarWidth * static_cast<float>(i), graphBottom, kBarWidth,
                std::min(ms * perMs, kGraphHeight), c);
    }
    AddRect(panel.quads, x0, graphBottom + 16.67f * perMs, kBarWidth * kFrameHistory, 1,
            Color(1, 1, 1, 0.5f));
    // The panel is moved away here, so its bars and marker line have to be added before.
    frame.screen.push_back(std::move(panel));

    frame.screen.push_back(Text(m_fpsText, x0, top - kPad, Color::White()));
    float row = graphBottom - 6;
    for (size_t k = 0; k < kDebugKindCount; ++k) {
        const auto kind = static_cast<DebugKind>(k);
        Color c = DebugLines::KindColor(kind);
        c.a = 1;
        frame.screen.push_back(
            Text(Str(DebugLines::KindName(kind), "  ", m_shownCounts[k]), x0, row, c));
        row -= kRowHeight;
    }
}

} // namespace engine
