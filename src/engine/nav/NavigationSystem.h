#pragma once
// The navigation mesh of one World and the agents on it.
//
// Bake: a scene file's "settings": {"navigation": {...}} block (NavBakeSettings) bakes a
// mesh when the scene goes live, from that scene's static colliders: enabled, solid,
// with no rigid body, not a character controller or agent. Colliders on the project's
// ground layer (ProjectNames, "world" in project.json; none until named) or under a
// NavMeshModifier with walkable true are floors; every other one is
// an obstacle, so box tops and wall tops never become walkable. Areas smaller than
// minRegionArea are dropped, and the mesh keeps agentRadius away from obstacles. A single
// mode load clears the mesh of the scene it replaces; a scene without the block has no
// mesh. Code and tests may Bake() at any time.
//
// Agents move in the Update phase, after the behaviours' Update.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;

struct NavBakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;      // tallest ledge walked up or down
    float maxSlope = 45.0f;     // degrees
    float cellSize = 0.2f;      // horizontal voxel size; smaller is finer and slower
    float cellHeight = 0;       // vertical voxel size; 0 means half the cell size
    float minRegionArea = 2.0f; // square units: smaller islands are dropped

    static void Reflect(Reflector<NavBakeSettings>& r);
    Status Validate() const;
    // Reads a "navigation" settings block: unknown keys and bad values are errors.
    static Result<NavBakeSettings> FromJson(const Json& block);
};

// The largest grid a bake builds: past it the bake is refused with one line (the
// heightfield alone would take seconds and gigabytes). Our largest map uses a fraction.
inline constexpr int kMaxBakeSide = 8192;
inline constexpr long long kMaxBakeCells = 4LL << 20;
// Ok when the floors within `lo`..`hi` grid within those limits, else the line saying why.
Status CheckBakeGrid(const Vec3& lo, const Vec3& hi, const NavBakeSettings& settings);
// The same over staged (not yet live) objects, for the assets' checker.
Status CheckBakeGrid(const std::vector<GameObject*>& roots, const NavBakeSettings& settings);

struct NavMeshBakeStats {
    int walkableTriangles = 0;
    int obstacleTriangles = 0;
    int polygons = 0;
    double milliseconds = 0;
};

class NavigationSystem final : public System {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Navigation; }
    uint32_t phases() const override { return PhaseBit(Phase::Update); }
    void OnSceneLoaded(World& world, const Scene& scene, const Json& settings) override;
    void OnSceneUnloading(World& world, const Scene& scene) override;

    // Bakes from the live objects of one scene (sceneHandle), or of all scenes (0), and
    // puts every agent on the new mesh. No walkable geometry gives an empty mesh.
    Status Bake(World& world, const NavBakeSettings& settings, int sceneHandle = 0);
    void Clear();
    bool hasMesh() const;
    const NavBakeSettings& settings() const { return m_settings; }
    const NavMeshBakeStats& lastBake() const { return m_stats; }

    // From this many agents on, the separation finds its pairs through a grid (the same
    // pushes, to the bit, as trying every pair; tests move the threshold to compare).
    size_t separationGridFrom = 48;

    // Crowds query many paths to one target a step: the target's place on the mesh is
    // found once for them all (the last target's is kept until the mesh changes).
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path,
                       NavPathDetail detail = NavPathDetail::Full) const;
    bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;

    // The baked polygons as Detour holds them: each polygon's corners, in order around
    // it, are appended to `vertices` and their number to `counts` (one entry a polygon).
    // Appends nothing without a mesh.
    void AppendPolygons(std::vector<Vec3>& vertices, std::vector<int>& counts) const;

    // Moves every agent by one frame of `seconds`; Run calls it with deltaTime.
    void MoveAgents(float seconds);
    size_t agentCount() const { return m_agents.size(); }
    // The agents enabled and active now.
    const std::vector<NavMeshAgent*>& agents() const { return m_agents; }

    // --- used by NavMeshAgent -------------------------------------------------------
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    // Puts the agent on the mesh point nearest `position`. With keepOnFailure an agent
    // already on the mesh stays where it was when no point is near enough.
    bool PlaceAgent(NavMeshAgent& agent, const Vec3& position, bool keepOnFailure = false);
    bool PlanAgent(NavMeshAgent& agent, const Vec3& target);

private:
    struct Impl;
    void Step(NavMeshAgent& agent, float dt);
    // Fills every avoiding agent's m_separation for a frame of `dt` seconds.
    void Separate(const std::vector<NavMeshAgent*>& agents, float dt);
    // Scratch of Separate's grid: (cell, agent index) sorted, and one agent's neighbours.
    std::vector<std::pair<std::pair<int64_t, int64_t>, size_t>> m_cells;
    std::vector<size_t> m_nearby;
    std::unique_ptr<Impl> m_impl;
    std::vector<NavMeshAgent*> m_agents; // registered while enabled and active
    NavBakeSettings m_settings;
    NavMeshBakeStats m_stats;
};

} // namespace engine
