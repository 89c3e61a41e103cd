/*
 * Builds a walkable mesh from the colliders of live objects with Recast, answers path and position
 * queries on it through Detour, and moves the registered agents over it. Bake fills Impl with a
 * mesh, a query object and island numbers, then puts the agents back on the new surface. On each
 * Update MoveAgents first works out the pushes between agents and then steps them one by one. An
 * agent's m_version holds the transform version of the system's last write, and a different value
 * means that something else moved the object. Queries are const but write to shared scratch
 * buffers and a target cache in Impl, so two must not run at the same time.
 */
#include "engine/nav/NavigationSystem.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectNames.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Sizes both scratch buffers in Impl. A route through more polygons than this is cut short and
// then reported as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxQueryNodes = 4096;
// Bake puts this flag on the polygons and the query filter demands it, so the two uses have to
// agree or queries find nothing.
constexpr unsigned short kWalkFlag = 1;

// Owns one Recast object and releases it with the matching free function, so that the many early
// returns in Bake leak nothing. Copying is deleted because two owners would free the same object
// twice.
template <class T> struct Freed {
    T* p = nullptr;
    void (*free)(T*) = nullptr;
    Freed(T* ptr, void (*f)(T*)) : p(ptr), free(f) {}
    ~Freed() {
        if (p) free(p);
    }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Recast's messages go to our log; its timers are not used.
class BuildContext final : public rcContext {
public:
    // The base class starts with logging and timers both off, and then only logging is switched
    // on.
    BuildContext() : rcContext(false) { enableLog(true); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Log::Errorf("navigation bake: ", msg);
    }
};

// The bake input: triangles that may be walked on, and triangles that only block.
struct Geometry {
    // Vertices are flat x, y, z triples and triangles are index triples. Each index list refers
    // only to the vertex list of its own kind.
    std::vector<float> walkVerts, blockVerts;
    std::vector<int> walkTris, blockTris;
    // The box starts inside out so that the first point sets both ends. Only walkable points widen
    // it, so a far-off obstacle does not enlarge the grid. Without any floor it stays inside out,
    // which is why callers test walkTris before using it.
    Vec3 lo{1e30f}, hi{-1e30f};

    void Add(const Collider& c, bool walkable) {
        std::vector<Vec3> v;
        std::vector<int> idx;
        c.AppendTriangles(v, idx);
        auto& verts = walkable ? walkVerts : blockVerts;
        auto& tris = walkable ? walkTris : blockTris;
        // Taken before the new vertices go in, since a collider's indices count from 0. If 8
        // vertices (24 floats) are already stored, base is 8 and the collider's index 2 becomes
        // 10.
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vec3& p : v) {
            verts.insert(verts.end(), {p.x, p.y, p.z});
            if (walkable) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        for (int i : idx)
            tris.push_back(base + i);
    }
};

// Starts at the object itself and climbs to the root, so the first modifier met is the nearest.
// Returns null when there is none, and the object's layer then decides.
const NavMeshModifier* ModifierOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const auto* m = t->gameObject().GetComponent<NavMeshModifier>()) return m;
    return nullptr;
}

// Colliders that move, or that belong to what walks, are not level geometry.
bool IsLevelGeometry(const Collider& c) {
    if (!c.isActiveAndEnabled() || c.isTrigger() || c.attachedRigidbody()) return false;
    const GameObject& go = c.gameObject();
    return !go.GetComponentInParent<CharacterController>() &&
           !go.GetComponentInParent<NavMeshAgent>();
}

// The floors' box as the bake grids it: raised by the agent height so ceilings and
// overhangs count, a cell beyond the floors on each side.
void BakeBounds(const Geometry& geo, const NavBakeSettings& settings, Vec3& lo, Vec3& hi) {
    // A cellHeight of 0 stands for half the cell size, and Bake must use the same fallback. With
    // cellSize 0.3, cellHeight 0 and agentHeight 2, the box grows by 0.3 on each side, 0.15 below
    // and 2.15 above.
    const float cs = settings.cellSize;
    const float ch = settings.cellHeight > 0 ? settings.cellHeight : cs * 0.5f;
    lo = geo.lo - Vec3(cs, ch, cs);
    hi = geo.hi + Vec3(cs, settings.agentHeight + ch, cs);
}

// Leaves out height, because a position on the surface and a path corner may differ in y even when
// one is right above the other.
float HorizontalDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

} // namespace

// --- settings -----------------------------------------------------------------------------

void NavBakeSettings::Reflect(Reflector<NavBakeSettings>& r) {
    r.Field("agentRadius", &NavBakeSettings::agentRadius);
    r.Field("agentHeight", &NavBakeSettings::agentHeight);
    r.Field("maxClimb", &NavBakeSettings::maxClimb);
    r.Field("maxSlope", &NavBakeSettings::maxSlope);
    r.Field("cellSize", &NavBakeSettings::cellSize);
    r.Field("cellHeight", &NavBakeSettings::cellHeight);
    r.Field("minRegionArea", &NavBakeSettings::minRegionArea);
}

Status NavBakeSettings::Validate() const {
    // The negated comparison also turns down NaN, and the checks below follow the same pattern.
    auto positive = [](const char* name, float v) -> Status {
        if (!(v > 0)) return Status::Error(Str(name, " must be greater than 0, found ", v));
        return {};
    };
    for (auto [name, v] : {std::pair{"agentRadius", agentRadius},
                           std::pair{"agentHeight", agentHeight}, std::pair{"cellSize", cellSize}})
        if (Status s = positive(name, v); !s) return s;
    if (!(maxClimb >= 0))
        return Status::Error(Str("maxClimb must not be negative, found ", maxClimb));
    if (!(maxSlope > 0 && maxSlope < 90))
        return Status::Error(Str("maxSlope must be between 0 and 90 degrees, found ", maxSlope));
    if (!(cellHeight >= 0))
        return Status::Error(Str("cellHeight must not be negative, found ", cellHeight));
    if (!(minRegionArea >= 0))
        return Status::Error(Str("minRegionArea must not be negative, found ", minRegionArea));
    // Bake rounds the radius up to whole cells, so this limit keeps the margin at walls below
    // twice the radius. The two values are known to be positive numbers by now, so a plain
    // comparison is enough.
    if (cellSize > agentRadius)
        return Status::Error(
            Str("cellSize (", cellSize, ") must not exceed agentRadius (", agentRadius, ")"));
    return {};
}

Result<NavBakeSettings> NavBakeSettings::FromJson(const Json& block) {
    NavBakeSettings s;
    if (!block.is_object())
        return Result<NavBakeSettings>::Error("expected an object with the bake settings");
    if (Status st = ReadFields(RecordFields<NavBakeSettings>(), &s, block, LiveRefs()); !st)
        return st;
    // Runs after all fields are read, since the limit between cellSize and agentRadius needs the
    // final value of both.
    if (Status st = s.Validate(); !st) return st;
    return s;
}

// --- the mesh -----------------------------------------------------------------------------

struct NavigationSystem::Impl {
    // The two pointers are either both set or both null: Bake stores them together once everything
    // has succeeded, and Clear resets them together.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Half sizes of the box that Nearest searches around a point. Bake replaces them with values
    // derived from the agent size.
    float extents[3] = {1, 2, 1};
    // Scratch for path queries, kept between calls so a query allocates nothing.
    mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> straight = std::vector<float>(kMaxPathPolys * 3);

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Impl() { Clear(); }
    void Clear() {
        // The query object refers to the mesh, so it is freed first. Nulling the pointers makes a
        // second call harmless, which matters because the destructor calls this as well.
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        islands.clear();
        // The cached target holds a reference into the mesh just freed, so it must be forgotten
        // with it.
        targetKnown = false;
    }

    // The connected parts of the mesh: an island number for each polygon of the (single)
    // tile, walking the links the filter lets through. Two polygons of different islands
    // have no path between them.
    std::vector<int> islands;
    // Flood-fills from each polygon that has no number yet, and gives everything reachable from it
    // the same number. If polygons 0, 1 and 2 are linked and 3 and 4 are linked, the result is {0,
    // 0, 0, 1, 1}. Without a mesh the list stays empty.
    void FindIslands() {
        islands.clear();
        // Detour exposes getTile publicly only on a const mesh, hence the pointer to const.
        const dtNavMesh* m = mesh;
        const dtMeshTile* tile = m ? m->getTile(0) : nullptr;
        if (!tile || !tile->header) return;
        const int count = tile->header->polyCount;
        // A value of -1 marks a polygon that has not been reached yet.
        islands.assign(count, -1);
        std::vector<int> open;
        int next = 0;
        for (int first = 0; first < count; ++first) {
            if (islands[first] >= 0) continue;
            islands[first] = next;
            open.assign(1, first);
            while (!open.empty()) {
                const int at = open.back();
                open.pop_back();
                const dtPoly& poly = tile->polys[at];
                // The links of a polygon form a chain of indices into the tile's link array, ended
                // by DT_NULL_LINK.
                for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    const dtMeshTile* other = nullptr;
                    const dtPoly* to = nullptr;
                    const dtPolyRef ref = tile->links[k].ref;
                    if (!ref || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &other, &to)) ||
                        other != tile || !(to->flags & filter.getIncludeFlags()) ||
                        (to->flags & filter.getExcludeFlags()))
                        continue;
                    // Polygons lie in one array per tile, so the pointer difference is the
                    // polygon's index. It is valid only because links to other tiles were skipped
                    // above.
                    const int index = static_cast<int>(to - tile->polys);
                    if (islands[index] < 0) {
                        // Numbered when pushed rather than when popped, so a polygon with several
                        // numbered neighbours enters the stack only once.
                        islands[index] = next;
                        open.push_back(index);
                    }
                }
            }
            ++next;
        }
    }
    // Returns -1 when the island is unknown. A caller must not take that for an island of its own,
    // and CalculatePath falls back to a full search in that case.
    int IslandOf(dtPolyRef ref) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (islands.empty() || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
            tile != static_cast<const dtNavMesh*>(mesh)->getTile(0))
            return -1;
        return islands[static_cast<size_t>(poly - tile->polys)];
    }

    // The last target's place on the mesh (Nearest is a pure function of the point).
    mutable bool targetKnown = false;
    mutable Vec3 target{0}, targetOnMesh{0};
    mutable dtPolyRef targetRef = 0;
    dtPolyRef NearestTarget(const Vec3& p, Vec3& onMesh) const {
        // Compares bytes, so a NaN target matches itself and is not looked up again and again. Two
        // equal points with different bytes, 0 and -0, merely cost another lookup.
        if (!targetKnown || std::memcmp(&p, &target, sizeof p) != 0) {
            targetRef = Nearest(p, targetOnMesh);
            target = p;
            targetKnown = true;
        }
        // After a failed lookup this point is left over from an earlier one, so callers have to
        // check the returned reference before they use it.
        onMesh = targetOnMesh;
        return targetRef;
    }

    // Snaps a point to the closest polygon within extents. Returns 0 and leaves onMesh untouched
    // when there is no mesh or nothing is in reach.
    dtPolyRef Nearest(const Vec3& p, Vec3& onMesh) const {
        if (!query) return 0;
        dtPolyRef ref = 0;
        float nearest[3];
        // Detour reports success with a zero reference when the box holds no polygon, so the
        // status alone does not tell whether one was found.
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, nearest)) || !ref)
            return 0;
        onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
        return ref;
    }
};

NavigationSystem::NavigationSystem() : m_impl(std::make_unique<Impl>()) {}

// Agents leave (OnDisable) before the world frees its systems, so none is left here.
NavigationSystem::~NavigationSystem() = default;

static_assert(
    sizeof(dtPolyRef) == sizeof(unsigned int),
    "Debian's Detour uses 32-bit polygon references; NavMeshAgent keeps one as unsigned int");

bool NavigationSystem::hasMesh() const {
    return m_impl->mesh != nullptr;
}

// The agents' polygon references point into the freed mesh, so they are zeroed here. Their corner
// lists are kept, and they go on along them if a later bake puts them back on a mesh.
void NavigationSystem::Clear() {
    m_impl->Clear();
    for (NavMeshAgent* a : m_agents)
        a->m_polyRef = 0;
}

void NavigationSystem::OnSceneLoaded(World& world, const Scene& scene, const Json& settings) {
    auto it = settings.find("navigation");
    // A scene without the block leaves the present mesh as it is.
    if (it == settings.end()) return;
    Result<NavBakeSettings> parsed = NavBakeSettings::FromJson(*it);
    if (!parsed) {
        // The loader checks the block before the scene goes live; this is a scene staged
        // some other way.
        Log::Errorf("scene '", scene.name, "': navigation: ", parsed.error());
        return;
    }
    // The scene's handle limits the bake to that scene's own objects.
    if (Status s = Bake(world, parsed.value(), scene.handle); !s)
        Log::Errorf("scene '", scene.name, "': ", s.error());
}

void NavigationSystem::OnSceneUnloading(World&, const Scene&) {
    Clear();
}

Status CheckBakeGrid(const Vec3& lo, const Vec3& hi, const NavBakeSettings& settings) {
    // Works in doubles so that neither the cell counts nor their product can overflow an int. A
    // box of 100.6 by 50.6 units with cells of 0.3 gives 336 by 169, or 56784 cells.
    const double cs = settings.cellSize;
    const double w = std::ceil((static_cast<double>(hi.x) - lo.x) / cs);
    const double h = std::ceil((static_cast<double>(hi.z) - lo.z) / cs);
    // An infinite or NaN span fails this test and ends up in the error below.
    if (std::isfinite(w) && std::isfinite(h) && w <= kMaxBakeSide && h <= kMaxBakeSide &&
        w * h <= static_cast<double>(kMaxBakeCells))
        return {};
    return Status::Error(Str("the walkable floors span ", hi.x - lo.x, " x ", hi.z - lo.z,
                             " units, a grid of ", w, " x ", h, " cells of ", cs,
                             "; a bake takes at most ", kMaxBakeSide, " cells a side and ",
                             kMaxBakeCells, " in all (a floor scaled too far?)"));
}

// Tells before a scene goes live whether its floors would fit the grid, using the same bounds and
// limits as Bake. It walks the object trees itself with a stack instead of asking the world for
// its objects.
Status CheckBakeGrid(const std::vector<GameObject*>& roots, const NavBakeSettings& settings) {
    // Staged objects are not live: their colliders are not enabled yet, so the filter is
    // the bake's without the run-time state.
    Geometry geo;
    const int ground = Layers::NameToLayer("Ground");
    std::vector<const Transform*> open;
    for (GameObject* root : roots)
        if (root) open.push_back(&root->transform());
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        const GameObject& go = t->gameObject();
        // Skipping here, before the children are pushed, drops the whole subtree, since nothing
        // under an inactive object is active.
        if (!go.activeSelf()) continue;
        for (const Transform* child : t->children())
            open.push_back(child);
        if (go.GetComponentInParent<CharacterController>() ||
            go.GetComponentInParent<NavMeshAgent>() || go.GetComponentInParent<Rigidbody>())
            continue;
        for (Collider* c : go.GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger()) continue;
            const NavMeshModifier* mod = ModifierOf(go);
            if (mod && mod->ignoreFromBuild) continue;
            const bool walkable = mod ? mod->walkable : go.layer == ground;
            // Obstacles are left out because BakeBounds looks only at the floors.
            if (walkable) geo.Add(*c, true);
        }
    }
    // With no floor there is no grid to measure, and the box would still be inside out.
    if (geo.walkTris.empty()) return {};
    Vec3 lo, hi;
    BakeBounds(geo, settings, lo, hi);
    return CheckBakeGrid(lo, hi, settings);
}

// Collects the triangles, lets Recast turn them into polygons, packs these for Detour and stores
// the result. The status is also good when nothing is walkable, so a caller that needs a mesh must
// ask hasMesh as well.
Status NavigationSystem::Bake(World& world, const NavBakeSettings& settings, int sceneHandle) {
    // Comes before Clear, so invalid settings leave the old mesh in use. A failure further down
    // leaves the system without a mesh.
    if (Status s = settings.Validate(); !s)
        return Status::Error(Str("navigation bake: ", s.error()));
    const auto started = std::chrono::steady_clock::now();
    Clear();
    m_settings = settings;
    m_stats = {};
    const float cs = settings.cellSize;
    const float ch = settings.cellHeight > 0 ? settings.cellHeight : cs * 0.5f;
    // The horizontal reach for snapping points is twice the agent radius, but at least 1 unit: a
    // radius of 0.3 gives 1 and a radius of 0.8 gives 1.6. Vertically it is the agent height, both
    // up and down.
    const float r = std::max(settings.agentRadius * 2, 1.0f);
    m_impl->extents[0] = m_impl->extents[2] = r;
    m_impl->extents[1] = settings.agentHeight;

    Geometry geo;
    const std::string& groundName = ProjectNamed().groundLayer;
    const int ground = groundName.empty() ? -1 : Layers::NameToLayer(groundName);
    world.ForEachLive([&](GameObject& go) {
        // A sceneHandle of 0 takes in the objects of all scenes.
        if (!go.activeInHierarchy() || (sceneHandle != 0 && go.sceneHandle() != sceneHandle))
            return true;
        for (Collider* c : go.GetComponents<Collider>()) {
            if (!IsLevelGeometry(*c)) continue;
            const NavMeshModifier* mod = ModifierOf(go);
            if (mod && mod->ignoreFromBuild) continue;
            // A modifier overrides the layer both ways: it can make any object a floor, and it can
            // turn an object on the ground layer into an obstacle.
            geo.Add(*c, mod ? mod->walkable : go.layer == ground);
        }
        return true;
    });
    m_stats.walkableTriangles = static_cast<int>(geo.walkTris.size() / 3);
    m_stats.obstacleTriangles = static_cast<int>(geo.blockTris.size() / 3);
    // Clear has already reset the agents' references, so returning early leaves them consistently
    // off the mesh.
    if (geo.walkTris.empty()) {
        Log::Info("navigation bake: no walkable geometry; the mesh is empty");
        return {};
    }

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Recast wants these three in cells, and each is rounded to the strict side: height and radius
    // up, climb down. With ch 0.15 and cs 0.3, a height of 2 becomes 14, a climb of 0.4 becomes 2
    // and a radius of 0.5 becomes 2, so the mesh does not promise room that the agent lacks.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    // The limit is 12 world units converted to cells, for example 48 at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Converts square units to a number of cells: an area of 2 at cell size 0.25 is 2 / 0.0625 =
    // 32 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    // Unlike the line above this is a plain cell count, so the area it covers changes with the
    // cell size. At 0.25 it is 25 square units.
    cfg.mergeRegionArea = 400;
    // Detour polygons hold at most 6 vertices, and dtCreateNavMeshData refuses a mesh that allows
    // more.
    cfg.maxVertsPerPoly = 6;
    // The two detail values are in world units, not cells: one height sample every six cells, and
    // an allowed error of one cell height.
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;
    Vec3 lo, hi;
    BakeBounds(geo, settings, lo, hi);
    // Sized in doubles before Recast sees it: a floor scaled past reason would take
    // seconds and gigabytes, or overflow the grid's int sizes.
    if (Status s = CheckBakeGrid(lo, hi, settings); !s)
        return Status::Error(Str("navigation bake: ", s.error()));
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    // Recast rounds to the nearest cell here, whereas CheckBakeGrid rounds up.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext ctx;
    Freed<rcHeightfield> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return Status::Error(Str("navigation bake: the area (", cfg.width, " x ", cfg.height,
                                 " cells) is too large"));
    // Floors first, then obstacles: where the two meet in one column, the obstacle's top
    // must be the one that counts, and Recast keeps the later span's area.
    std::vector<unsigned char> areas(geo.walkTris.size() / 3, RC_NULL_AREA);
    // Marks only the triangles that face up within the slope limit. Steeper ones and those facing
    // down keep the null area set above, but they are still rasterized and so block the way.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.walkVerts.data(),
                            static_cast<int>(geo.walkVerts.size() / 3), geo.walkTris.data(),
                            static_cast<int>(areas.size()), areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.walkVerts.data(),
                              static_cast<int>(geo.walkVerts.size() / 3), geo.walkTris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb))
        return Status::Error("navigation bake: could not rasterize the floors");
    if (!geo.blockTris.empty()) {
        // Every obstacle triangle carries the null area, so its top does not count as floor on its
        // own account.
        std::vector<unsigned char> none(geo.blockTris.size() / 3, RC_NULL_AREA);
        if (!rcRasterizeTriangles(&ctx, geo.blockVerts.data(),
                                  static_cast<int>(geo.blockVerts.size() / 3), geo.blockTris.data(),
                                  none.data(), static_cast<int>(none.size()), *solid,
                                  cfg.walkableClimb))
            return Status::Error("navigation bake: could not rasterize the obstacles");
    }
    // Makes a blocked span walkable when its top is within the climb of a walkable span right
    // below it, so kerbs and low steps do not cut the mesh. It runs first so that the next two
    // filters can still reject what it lets in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Drops spans beside a fall greater than the climb.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    // Drops spans with less free space above them than the agent's height.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Freed<rcCompactHeightfield> chf(rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
    // The order of these calls matters. Erosion pulls the walkable area back from walls and edges
    // by the agent radius, so a point on the mesh leaves room for the body. The distance field
    // must then be measured on the eroded area, and the regions are grown from that field.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Status::Error("navigation bake: could not build the walkable regions");
    Freed<rcContourSet> cset(rcAllocContourSet(), rcFreeContourSet);
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Status::Error("navigation bake: could not trace the region outlines");
    Freed<rcPolyMesh> pmesh(rcAllocPolyMesh(), rcFreePolyMesh);
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Status::Error(
            "navigation bake: could not build the polygons (the map may need a larger cellSize)");
    Freed<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail(), rcFreePolyMeshDetail);
    // Needs the compact heightfield as well as the polygons, because the flat polygons no longer
    // know the heights between their vertices.
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh))
        return Status::Error("navigation bake: could not build the height detail");
    m_stats.polygons = pmesh->npolys;
    // A narrow floor can vanish completely in the erosion. This counts as a successful bake
    // without a mesh, just like having no floor.
    if (pmesh->npolys == 0) {
        Log::Info("navigation bake: nothing walkable is left after the agent's radius and height");
        return {};
    }
    // Recast leaves the polygon flags at 0, and the query filter would then turn every polygon
    // away. The areas are renumbered so that walkable ground is Detour area 0.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // The polygon vertices are stored in whole cells counted from bmin, and Detour needs both cell
    // sizes to turn them back into world positions.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Status::Error(
            "navigation bake: could not pack the mesh (too many vertices for one tile?)");
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over the data buffer once init succeeds and frees it
    // along with itself. After a failed init the buffer is still owned here and has to be freed
    // separately.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return Status::Error("navigation bake: Detour refused the mesh");
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
        // The data buffer belongs to the mesh by now, so freeing the mesh releases it too.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return Status::Error("navigation bake: could not set up path queries");
    }
    m_impl->mesh = mesh;
    m_impl->query = query;
    m_impl->targetKnown = false;
    // Reads the mesh through m_impl, so it has to come after the assignment above.
    m_impl->FindIslands();
    m_stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // Agents that were enabled before the mesh existed, or that stood on the old one, get a valid
    // polygon here. The transform includes baseOffset, so that is taken off to get the point at
    // their feet.
    for (NavMeshAgent* a : m_agents)
        PlaceAgent(*a, a->transform().position() - math::kUp * a->baseOffset);
    return {};
}

// Appends to both lists without clearing them. Each entry in counts says how many of the following
// vertices form one polygon: a triangle and then a quad add 7 vertices and the counts 3 and 4.
void NavigationSystem::AppendPolygons(std::vector<Vec3>& vertices, std::vector<int>& counts) const {
    const dtNavMesh* mesh = m_impl->mesh;
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int v = 0; v < poly.vertCount; ++v) {
                // A polygon stores vertex indices, and each vertex takes up three floats in the
                // tile's array.
                const float* xyz = &tile->verts[poly.verts[v] * 3];
                vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
            }
            counts.push_back(poly.vertCount);
        }
    }
}

// --- queries ------------------------------------------------------------------------------

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask,
                                     NavMeshPath& path, NavPathDetail detail) const {
    // Reset up front, so that each failing return below leaves an empty, invalid path instead of
    // an earlier result.
    path.m_corners.clear();
    path.m_status = NavMeshPathStatus::PathInvalid;
    const Impl& m = *m_impl;
    if (!m.query || areaMask == 0) return false;
    Vec3 start, end;
    const dtPolyRef startRef = m.Nearest(from, start);
    // Goes through the one-entry cache, so many agents planning to the same target look it up only
    // once.
    const dtPolyRef endRef = m.NearestTarget(to, end);
    if (!startRef || !endRef) return false;
    // Two different islands cannot be joined, so the answer is partial without a search, and the
    // path then has no corners. If either island is unknown or both are the same, the normal
    // search runs.
    if (detail == NavPathDetail::StatusOnly) {
        const int island = m.IslandOf(startRef);
        if (island >= 0 && m.IslandOf(endRef) >= 0 && island != m.IslandOf(endRef)) {
            path.m_status = NavMeshPathStatus::PathPartial;
            return true;
        }
    }
    int count = 0;
    auto& polys = m.polys;
    const dtStatus st = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter,
                                          polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    // The route falls short if Detour says so or if the last polygon is not the target's. The
    // second test also catches a route cut off by the size of the buffer.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    Vec3 target = end;
    // A partial route ends at the point of its last polygon that is closest to the wanted end,
    // because the end itself lies outside the corridor.
    if (partial) m.query->closestPointOnPoly(polys[count - 1], &end.x, &target.x, nullptr);
    auto& straight = m.straight;
    int corners = 0;
    // Pulls the polygon corridor tight, so what comes out is the start, the turning points and the
    // end. The buffer has room for kMaxPathPolys points of three floats each.
    m.query->findStraightPath(&start.x, &target.x, polys.data(), count, straight.data(), nullptr,
                              nullptr, &corners, kMaxPathPolys, 0);
    path.m_corners.reserve(corners);
    for (int i = 0; i < corners; ++i)
        path.m_corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.m_status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    // True covers partial paths as well, so callers that need to arrive must check the status.
    return true;
}

bool NavigationSystem::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance,
                                      int areaMask) const {
    hit = NavMeshHit{};
    const Impl& m = *m_impl;
    // Written so that a NaN distance is refused along with zero and negative ones.
    if (!m.query || areaMask == 0 || !(maxDistance > 0)) return false;
    const float box[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(&source.x, box, &m.filter, &ref, nearest)) || !ref)
        return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    const float d = glm::length(p - source);
    // The search box reaches further at its corners than the allowed distance. With maxDistance 1,
    // a nearest point offset by (0.9, 0, 0.9) is about 1.27 away and does not count.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// --- agents -------------------------------------------------------------------------------

void NavigationSystem::Register(NavMeshAgent& agent) {
    // Keeps an agent from entering the list twice, which would step it twice per frame.
    if (agent.m_registered) return;
    agent.m_registered = true;
    // The list holds plain pointers and does not own the agents, so an agent must unregister
    // before it is destroyed.
    m_agents.push_back(&agent);
    PlaceAgent(agent, agent.transform().position() - math::kUp * agent.baseOffset);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
    if (!agent.m_registered) return;
    agent.m_registered = false;
    // Removing this way keeps the order of the others, and Separate adds up its pushes in list
    // order.
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
}

// Snaps the agent to the mesh near a point given at mesh height, without baseOffset, and moves its
// object there. On success the reference, position, transform and recorded version all change
// together.
bool NavigationSystem::PlaceAgent(NavMeshAgent& agent, const Vec3& position, bool keepOnFailure) {
    Vec3 onMesh;
    const dtPolyRef ref = m_impl->Nearest(position, onMesh);
    // Used by Warp: if the new spot is off the mesh, an agent that stands on it stays where it is.
    // Without keepOnFailure the agent loses its polygon and counts as off the mesh.
    if (!ref && keepOnFailure && agent.m_polyRef) return false;
    agent.m_polyRef = ref;
    if (!ref) {
        // Logged once until the agent is placed again, since Step retries every frame. Without a
        // mesh there is nothing to be far from, so nothing is logged.
        if (hasMesh() && !agent.m_warnedOffMesh) {
            Log::Errorf("NavMeshAgent on '", agent.gameObject().path(),
                        "' is not close enough to the navigation mesh");
            agent.m_warnedOffMesh = true;
        }
        return false;
    }
    agent.m_warnedOffMesh = false;
    agent.m_position = onMesh;
    Transform& t = agent.transform();
    t.SetPosition(onMesh + math::kUp * agent.baseOffset);
    // Must be read after SetPosition. Otherwise Step would take the system's own write for a move
    // from outside and place the agent anew.
    agent.m_version = t.worldVersion();
    return true;
}

bool NavigationSystem::PlanAgent(NavMeshAgent& agent, const Vec3& target) {
    // Moved from outside since it last moved: plan from where it is now.
    if (agent.transform().worldVersion() != agent.m_version)
        PlaceAgent(agent, agent.transform().position() - math::kUp * agent.baseOffset);
    NavMeshPath path;
    // On failure the old path is dropped too, so the agent does not keep walking to an earlier
    // target.
    if (!agent.m_polyRef || !CalculatePath(agent.m_position, target, NavMesh::kAllAreas, path)) {
        agent.ResetPath();
        return false;
    }
    agent.m_corners = path.m_corners;
    // Corner 0 is the point the agent already stands on, so it heads for corner 1. A path with a
    // single corner has only index 0.
    agent.m_corner = agent.m_corners.size() > 1 ? 1 : 0;
    agent.m_pathStatus = path.m_status;
    // Stores the point that was asked for, which can lie off the mesh or beyond the end of a
    // partial path. SetPath stores the last corner instead.
    agent.m_destination = target;
    return true;
}

void NavigationSystem::Run(Phase phase, World& world) {
    if (phase == Phase::Update) MoveAgents(world.clock().deltaTime);
}

void NavigationSystem::MoveAgents(float seconds) {
    // A zero time step must not get through, because Step divides by it to work out the velocity.
    if (!hasMesh() || seconds <= 0) return;
    // Index loop over a copy: moving never calls game code, but stay safe if it ever does.
    const std::vector<NavMeshAgent*> agents = m_agents;
    Separate(agents, seconds);
    // The copied list may hold agents that were unregistered in the meantime, so the flag is
    // checked right before each step.
    for (NavMeshAgent* a : agents)
        if (a->m_registered) Step(*a, seconds);
}

void NavigationSystem::Separate(const std::vector<NavMeshAgent*>& agents, float dt) {
    // The pushes are worked out from where everyone stands before anyone moves, so the
    // result does not depend on the order of the list. Pairs are taken in the order of the
    // list, (i, j) with i < j, and each agent's pushes are summed in that order; a crowd
    // finds its pairs through a grid of cells as wide as the widest pair's reach, taking
    // them in the same order, so the sums are the same to the bit.
    for (NavMeshAgent* a : agents)
        a->m_separation = Vec3(0);
    // Adds half the overlap to each of the two agents in opposite directions, ignoring height. It
    // changes only m_separation and leaves positions alone.
    const auto pushApart = [&](size_t i, size_t j) {
        NavMeshAgent& a = *agents[i];
        NavMeshAgent& b = *agents[j];
        Vec3 d = a.m_position - b.m_position;
        d.y = 0;
        const float room = a.radius + b.radius;
        const float dist2 = glm::dot(d, d);
        // Compares squares, so pairs too far apart are dismissed without a square root.
        if (dist2 >= room * room) return;
        const float dist = std::sqrt(dist2);
        // Two on the same spot part along a fixed direction picked by their order.
        const Vec3 away =
            dist > 1e-4f ? d / dist : Vec3(std::cos(float(i + j)), 0, std::sin(float(i + j)));
        // Two agents of radius 0.5 standing 0.6 apart overlap by 0.4, so each is pushed 0.2 and
        // they would end up exactly 1 apart.
        const float push = 0.5f * (room - dist);
        a.m_separation += away * push;
        b.m_separation -= away * push;
    };
    const auto pushes = [](const NavMeshAgent& a) { return a.avoidOthers && a.m_polyRef; };
    float reach = 0;
    bool finite = true;
    for (const NavMeshAgent* a : agents)
        if (pushes(*a)) {
            // Twice the largest radius is at least the sum of any two radii. Two agents that touch
            // are therefore less than one cell width apart on each axis, and looking at the
            // neighbouring cells is enough.
            reach = std::max(reach, 2 * a->radius);
            // Converting a NaN or infinite coordinate to an integer cell is undefined, so one such
            // value sends the whole frame to the plain pair loop.
            finite = finite && std::isfinite(a->m_position.x) && std::isfinite(a->m_position.z) &&
                     std::isfinite(a->radius);
        }
    // A few dozen agents: every pair is as quick as a grid.
    if (agents.size() < separationGridFrom || !finite || !(reach > 0)) {
        for (size_t i = 0; i < agents.size(); ++i) {
            if (!pushes(*agents[i])) continue;
            for (size_t j = i + 1; j < agents.size(); ++j)
                if (pushes(*agents[j])) pushApart(i, j);
        }
    } else {
        const auto cellOf = [reach](const Vec3& p) {
            // Rounds down instead of toward zero, which keeps all cells equally wide. With a reach
            // of 1, x = -0.5 falls into cell -1 and x = 0.5 into cell 0.
            return std::pair<int64_t, int64_t>(static_cast<int64_t>(std::floor(p.x / reach)),
                                               static_cast<int64_t>(std::floor(p.z / reach)));
        };
        m_cells.clear();
        for (size_t i = 0; i < agents.size(); ++i)
            if (pushes(*agents[i])) m_cells.push_back({cellOf(agents[i]->m_position), i});
        std::sort(m_cells.begin(), m_cells.end()); // by cell, then by index
        std::vector<size_t>& near = m_nearby;
        for (size_t i = 0; i < agents.size(); ++i) {
            if (!pushes(*agents[i])) continue;
            const auto [cx, cz] = cellOf(agents[i]->m_position);
            near.clear();
            // Covers the agent's own cell and the eight around it.
            for (int64_t x = cx - 1; x <= cx + 1; ++x) {
                for (int64_t z = cz - 1; z <= cz + 1; ++z) {
                    const std::pair<int64_t, int64_t> cell(x, z);
                    // The entries are sorted by cell and then index, so starting at i + 1 skips
                    // the agent itself and the ones before it. Each pair is thus handled once,
                    // from its lower index.
                    auto it = std::lower_bound(m_cells.begin(), m_cells.end(),
                                               std::pair(cell, i + 1));
                    for (; it != m_cells.end() && it->first == cell; ++it)
                        near.push_back(it->second);
                }
            }
            // The cells were visited by place, not by index. Sorting puts the partners back in
            // list order, and this matters because float sums depend on the order of the
            // additions.
            std::sort(near.begin(), near.end());
            for (size_t j : near)
                pushApart(i, j);
        }
    }
    for (NavMeshAgent* a : agents) {
        if (!a->avoidOthers) continue;
        // Caps the push per frame. At speed 3.5 and a step of 0.02 seconds it is 3.5 × 1.5 × 0.02
        // = 0.105 units. The floor of 0.5 lets an agent with speed 0 still be pushed aside.
        const float most = std::max(a->speed, 0.5f) * 1.5f * dt;
        const float len = glm::length(a->m_separation);
        // Shortens the push and keeps its direction. The length is above a positive limit here, so
        // the division is well defined.
        if (len > most) a->m_separation *= most / len;
    }
}

// Moves one agent for one frame: picks a direction and speed, walks a target point along the
// corners, adds the push from Separate, lets Detour keep the move on the mesh, and writes the
// result to the transform. The path is followed in the horizontal plane, and height comes from the
// mesh at the end.
void NavigationSystem::Step(NavMeshAgent& a, float dt) {
    Transform& t = a.transform();
    if (t.worldVersion() != a.m_version || !a.m_polyRef) {
        // Moved by someone else (or not yet on the mesh): start from where it is now.
        if (!PlaceAgent(a, t.position() - math::kUp * a.baseOffset)) return;
    }
    const Impl& m = *m_impl;
    Vec3 pos = a.m_position;

    // Where it heads and how fast it wants to go.
    float wanted = 0;
    // Starts from the last heading, so an agent whose path was cleared slows down in the direction
    // it was going.
    Vec3 dir = a.m_heading;
    if (!a.m_corners.empty()) {
        const size_t last = a.m_corners.size() - 1;
        // Passes over corners the agent practically stands on, as they give no usable direction.
        // It stops at the last one, so m_corner stays a valid index.
        while (a.m_corner < last && HorizontalDistance(pos, a.m_corners[a.m_corner]) < 1e-3f)
            ++a.m_corner;
        const float remaining = a.remainingDistance();
        const Vec3 to = a.m_corners[a.m_corner] - pos;
        const Vec3 flat(to.x, 0, to.z);
        // Normalizing a vector of almost no length would give garbage or NaN, so the previous
        // direction is kept instead.
        if (glm::length(flat) > 1e-5f) dir = glm::normalize(flat);
        // A stopped agent or one that is near enough to the end keeps wanted at 0 and brakes, but
        // its path stays.
        if (!a.m_isStopped && remaining > std::max(a.stoppingDistance, 1e-3f)) {
            wanted = std::max(a.speed, 0.0f);
            // Uses the highest speed from which the agent can still stop in the distance left, v =
            // sqrt(2 × a × s). With acceleration 8 and 0.25 units to go that is 2. With 1 unit to
            // go it is 4, so a speed of 3.5 is not yet reduced.
            if (a.autoBraking)
                wanted =
                    std::min(wanted, std::sqrt(2 * a.acceleration *
                                               std::max(0.0f, remaining - a.stoppingDistance)));
        }
    }
    // The velocity is what the agent really covered last frame, so running against a wall costs
    // speed and it has to accelerate again.
    const float current = glm::length(a.m_velocity);
    const float speed = math::MoveTowards(current, wanted, a.acceleration * dt);
    float travel = speed * dt;

    // Along the corners without overshooting one; the mesh keeps it on its surface.
    Vec3 target = pos;
    // Rounds at most four corners in one frame, and any travel left after that is dropped.
    for (int i = 0; i < 4 && travel > 1e-6f; ++i) {
        if (a.m_corners.empty()) {
            target += dir * travel;
            break;
        }
        const Vec3 corner = a.m_corners[a.m_corner];
        const float d = HorizontalDistance(target, corner);
        // The corner is within reach, so the point goes exactly there and the rest of the travel
        // is spent toward the next one. With 0.5 to travel and the corner 0.2 away, 0.3 remains.
        if (d <= travel) {
            target = Vec3(corner.x, target.y, corner.z);
            travel -= d;
            // At the end of the path the index stays on the last corner, because remainingDistance
            // and the next step still read it.
            if (a.m_corner + 1 >= a.m_corners.size()) break;
            ++a.m_corner;
            const Vec3 next = a.m_corners[a.m_corner] - target;
            if (glm::length(Vec3(next.x, 0, next.z)) > 1e-5f)
                dir = glm::normalize(Vec3(next.x, 0, next.z));
        } else {
            target += dir * travel;
            travel = 0;
        }
    }

    // Added after the path has been followed, so a push does not use up travel. It is zero for
    // agents that do not avoid others.
    target += a.m_separation;
    Vec3 moved = pos;
    if (glm::length(target - pos) > 1e-6f) {
        dtPolyRef visited[16];
        int nvisited = 0;
        float result[3];
        // Walks from the current polygon toward the target and slides along the mesh border, so
        // neither the path step nor a push can leave the mesh. If the call fails, moved stays at
        // the old position and the velocity becomes zero.
        if (dtStatusSucceed(m.query->moveAlongSurface(a.m_polyRef, &pos.x, &target.x, &m.filter,
                                                      result, visited, &nvisited, 16)) &&
            nvisited > 0) {
            // The last polygon visited is the one under the result, and the next frame starts its
            // walk from it.
            a.m_polyRef = visited[nvisited - 1];
            moved = Vec3(result[0], result[1], result[2]);
            float h = moved.y;
            // moveAlongSurface does not fit the height to the surface, so it is looked up here. If
            // that fails, the height from the move is kept.
            if (dtStatusSucceed(m.query->getPolyHeight(a.m_polyRef, result, &h))) moved.y = h;
        }
    }
    a.m_velocity = (moved - pos) / dt;
    a.m_heading = dir;
    a.m_position = moved;
    t.SetPosition(moved + math::kUp * a.baseOffset);
    // The direction is either a unit vector or zero, the latter for an agent that has not headed
    // anywhere yet, so 0.5 tells the two apart. An agent at rest that does not want to move keeps
    // its rotation.
    if (a.updateRotation && glm::length(dir) > 0.5f && (speed > 1e-3f || wanted > 0))
        t.SetRotation(
            math::RotateTowards(t.rotation(), math::LookRotation(dir), a.angularSpeed * dt));
    // Taken after both the position and the rotation are written, so the next frame does not
    // mistake either for a move from outside.
    a.m_version = t.worldVersion();
}

} // namespace engine
