#pragma once
// Where a frame's time goes, for profiling runs (game --profile). A World with a
// FrameObserver times each part of its frame with a steady clock and hands the figures to
// the observer after the frame; without one the frame reads no clock at all.
//
// The parts: the behaviours' callbacks (Start, FixedUpdate, Update, LateUpdate, delayed
// calls), the routines resuming, each system under its own cost() (physics with the
// trigger and collision callbacks it delivers, navigation agents, animators, tweens, the
// interface's pointer routing, drawing, audio mixing, files written, the automation's
// own work), and the scene work at the frame's
// edges (removing destroyed objects, carrying out a requested load). Time inside a part
// goes to that part, whatever it calls: a raycast from an Update counts as behaviours.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

class World;

enum class FrameCost : uint8_t {
    Behaviours,
    Routines,
    Physics,
    Navigation,
    Animation,
    Tweens,
    Ui,
    Render,
    Audio,
    Scene,
    Storage,    // preferences and save files written out
    Automation, // the script's simulated fingers, the recorder
    Other,
};
constexpr size_t kFrameCostCount = static_cast<size_t>(FrameCost::Other) + 1;
// Short lower-case names ("behaviours", "physics", ...), used as report column keys.
const char* FrameCostName(FrameCost cost);

struct FrameCosts {
    double total = 0; // seconds, the whole of World::Frame
    std::array<double, kFrameCostCount> seconds{};
    bool loadedScene = false; // a scene load was carried out inside this frame
    double& operator[](FrameCost c) { return seconds[static_cast<size_t>(c)]; }
    double operator[](FrameCost c) const { return seconds[static_cast<size_t>(c)]; }
};

// One scene load carried out, from reading its file to its systems' OnSceneLoaded (the
// navigation bake among them). An asynchronous load held back for activation counts its
// staging and its activation, not the wait between.
struct SceneLoadTiming {
    std::string scene;
    double stageSeconds = 0;   // the file read, the objects built (not yet live)
    double commitSeconds = 0;  // the old scene removed, Awake and OnEnable of the new one
    double systemsSeconds = 0; // the systems' OnSceneLoaded (navigation bake, ...)
    double total() const { return stageSeconds + commitSeconds + systemsSeconds; }
};

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // After each World::Frame, outside the timed part.
    virtual void OnFrame(World& world, const FrameCosts& costs) = 0;
    // After each scene load, in a frame or not (World::LoadSceneNow).
    virtual void OnSceneLoad(World& world, const SceneLoadTiming& timing) = 0;
};

// Adds the time from its construction to its end to one part of `costs`; does nothing
// when `costs` is null.
class CostScope {
public:
    CostScope(FrameCosts* costs, FrameCost part) : m_costs(costs), m_part(part) {
        if (m_costs) m_start = std::chrono::steady_clock::now();
    }
    ~CostScope() {
        if (m_costs)
            (*m_costs)[m_part] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    CostScope(const CostScope&) = delete;
    CostScope& operator=(const CostScope&) = delete;

private:
    FrameCosts* m_costs;
    FrameCost m_part;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace engine
