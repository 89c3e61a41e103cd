#include "engine/automation/Monkey.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "engine/automation/Automation.h"
#include "engine/automation/Bot.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Chance that an idle frame starts something new.
constexpr uint32_t kActPerMille = 120;
// How often (frames) the scene and the screen are noted for the summary.
constexpr uint64_t kObserveEvery = 30;
// Walk and aim targets are no further than this from the view.
constexpr float kTargetRange = 40;
// A game that offers nothing to touch for this long is closed and started again, as a
// player would do with a frozen screen.
constexpr uint64_t kStuckFrames = 20 * 60;

// Lines of the trace at most: a soak of hours would otherwise fill the disk. The same seed
// plays the same game, so a late crash is found again by running the seed again.
constexpr uint64_t kMaxTraceLines = 200000;
constexpr uint64_t kFramesPerMinute = 60 * 60;

// The process's resident memory in MB (Linux), or a negative number.
double ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct Weighted {
    const char* what;
    uint32_t weight;
};
// What the monkey does when it acts, by how often.
constexpr Weighted kActions[] = {
    {"click", 34},  {"hold", 4}, {"stick", 18},  {"drag", 12}, {"key", 8},
    {"walkto", 10}, {"aim", 4},  {"network", 3}, {"ads", 3},   {"pause", 2},
};
constexpr const char* kTapKeys[] = {"Space", "Z", "T", "Escape", "Return", "Tab", "P", "E"};
constexpr const char* kHeldKeys[] = {"W", "A", "S", "D", "UpArrow", "LeftArrow", "Space"};

// An object address as a script word: quoted when it holds a space, a quote or a '#'.
std::string Word(const std::string& text) {
    if (text.find_first_of(" \t\"#\\") == std::string::npos && !text.empty()) return text;
    std::string q = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') q += '\\';
        q += ch;
    }
    return q + "\"";
}

std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
    return buffer;
}

// Whether a finger at the widget's centre lands on it: on screen, and not covered by
// something drawn over it (a popup over a screen).
bool Reachable(const GameObject& go) {
    std::optional<ui::UiFrame> f = ui::FrameOf(go);
    if (!f) return false;
    const Vec2 c = ui::Apply(f->toScreen, f->rect.center());
    const Vec2 s = Input::screenSize();
    if (c.x < 0 || c.y < 0 || c.x > s.x || c.y > s.y) return false;
    const ui::UiSystem* ui = go.world().TryGetSystem<ui::UiSystem>();
    if (!ui) return false;
    const GameObject* hit = ui->Raycast(c);
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t == &go.transform()) return true;
    return false;
}

// Whether a finger on this object reaches something of its own (not the stick or the
// look area, which have their commands), and is worth touching now: visible to the
// finger, interactable when it is a button.
bool Touchable(const GameObject& go) {
    bool takes = false;
    for (const auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->enabled()) continue;
        if (dynamic_cast<ui::FloatingJoystick*>(b) || dynamic_cast<ui::TouchLookArea*>(b))
            return false;
        if (auto* s = dynamic_cast<ui::Selectable*>(b)) {
            if (!s->IsInteractable()) return false;
            takes = true;
        } else if (dynamic_cast<ui::IPointerDownHandler*>(b) ||
                   dynamic_cast<ui::IPointerClickHandler*>(b)) {
            takes = true;
        }
    }
    return takes && Reachable(go);
}

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "RequestStop runs in signal handlers");

// The stick and the look area, when a finger can reach them (not under a popup).
ui::FloatingJoystick* ReachableStick(World& world) {
    ui::FloatingJoystick* stick = world.FindObjectOfType<ui::FloatingJoystick>();
    return stick && stick->enabled() && Reachable(stick->gameObject()) ? stick : nullptr;
}
ui::TouchLookArea* ReachableLookArea(World& world) {
    ui::TouchLookArea* area = world.FindObjectOfType<ui::TouchLookArea>();
    return area && area->enabled() && Reachable(area->gameObject()) ? area : nullptr;
}

} // namespace

void Monkey::RequestStop() {
    g_stop.store(true, std::memory_order_relaxed);
}

bool Monkey::stopRequested() {
    return g_stop.load(std::memory_order_relaxed);
}

// The monkey's lines for one play: never ends, one line at most per frame.
class Monkey::Lines final : public LineSource {
public:
    Lines(Monkey& monkey, World& world) : m_monkey(monkey), m_world(world) {}
    Read Next(std::string& line) override {
        if (!m_monkey.m_startLines.empty()) {
            line = m_monkey.m_startLines.front();
            m_monkey.m_startLines.erase(m_monkey.m_startLines.begin());
            m_monkey.Trace(line);
            return Read::Line;
        }
        if (m_lastFrame == m_monkey.m_framesPlayed) return Read::NotYet;
        m_lastFrame = m_monkey.m_framesPlayed;
        return m_monkey.NextLine(m_world, line) ? Read::Line : Read::NotYet;
    }

private:
    Monkey& m_monkey;
    World& m_world;
    uint64_t m_lastFrame = ~0ull;
};

Monkey::Monkey(Options options) : m_options(std::move(options)), m_random(m_options.seed) {
    m_framesWanted = static_cast<uint64_t>(std::max(0.0, m_options.seconds) / kFrame + 0.5);
    if (!m_options.tracePath.empty()) {
        // A new trace each run: the old file goes (a link goes itself, its target stays).
        std::error_code ec;
        std::filesystem::remove(m_options.tracePath, ec);
        if (Status s = m_trace.Open(m_options.tracePath); !s)
            Log::Error(Str("monkey: ", s.error()));
    }
}

Monkey::~Monkey() = default;

uint32_t Monkey::Below(uint32_t n) {
    return n == 0 ? 0 : static_cast<uint32_t>(m_random() % n);
}

float Monkey::Between(float lo, float hi) {
    const double u = static_cast<double>(m_random() >> 11) * (1.0 / 9007199254740992.0);
    return lo + static_cast<float>(u) * (hi - lo);
}

void Monkey::Trace(const std::string& text) {
    if (!m_trace.is_open() || m_traceLines > kMaxTraceLines) return;
    // Each line is written before the frame that plays it: a crash leaves the trace whole.
    if (++m_traceLines > kMaxTraceLines)
        (void)m_trace.Append(Str("the trace ends here (", kMaxTraceLines, " lines)\n"));
    else
        (void)m_trace.Append(Str(m_framesPlayed, ": ", text, "\n"));
}

void Monkey::Play(World& world) {
    ++m_plays;
    m_stuckSince = m_framesPlayed;
    m_startLines.clear();
    if (!m_options.starts.empty())
        m_startLines = m_options.starts[Below(static_cast<uint32_t>(m_options.starts.size()))];
    std::ostream discard(nullptr);
    ScriptRunner runner(world, std::make_unique<Lines>(*this, world),
                        ScriptRunner::Options{"monkey", true}, discard, m_errors);
    while (!done() && !world.quitRequested()) {
        if (runner.Advance() == ScriptRunner::Next::Done) break;
        const std::string refused = m_errors.str();
        if (!refused.empty()) {
            m_refused += static_cast<uint64_t>(std::count(refused.begin(), refused.end(), '\n'));
            Trace(refused.substr(0, refused.size() - 1));
            m_errors.str("");
        }
        const double length = m_suspendSeconds > 0 ? m_suspendSeconds : kFrame;
        m_suspendSeconds = 0;
        world.Frame(length);
        ++m_framesPlayed;
        if (m_framesPlayed % kFramesPerMinute == 0) {
            const double mb = ResidentMegabytes();
            m_memory.push_back(mb);
            Trace(Str("minute ", m_framesPlayed / kFramesPerMinute, ": resident memory ",
                      Num(static_cast<float>(mb)), " MB"));
        }
        if (m_framesPlayed % kObserveEvery == 0) {
            Observe(world);
            if (Playable(world))
                m_stuckSince = m_framesPlayed;
            else if (m_framesPlayed - m_stuckSince >= kStuckFrames) {
                Trace("nothing to touch for 20 s: the game is closed and started again");
                break;
            }
        }
    }
    Observe(world);
    if (stopRequested())
        Trace("stopped");
    else if (world.quitRequested())
        Trace("the game quit");
    m_heldWidget.clear();
    m_heldKey.clear();
}

bool Monkey::Playable(World& world) {
    if (ReachableStick(world) || ReachableLookArea(world)) return true;
    bool any = false;
    world.ForEachLive([&](GameObject& go) {
        any = go.activeInHierarchy() && Touchable(go);
        return !any;
    });
    return any;
}

void Monkey::Observe(World& world) {
    m_scenes.insert(world.activeScene().name);
    for (const char* kind : {"screen", "popup"}) {
        const QueryHandler* query = Automation::FindQuery(kind);
        Result<Json> shown = query ? (*query)(world, {}) : Result<Json>::Error("");
        if (!shown || !shown->is_string()) continue;
        const std::string name = shown->get<std::string>();
        if (kind[0] == 's')
            m_screens.insert(name);
        else if (name != "None")
            m_screens.insert(name + " (popup)");
    }
}

bool Monkey::NextLine(World& world, std::string& line) {
    // What is held comes back up first.
    if (!m_heldWidget.empty() && --m_holdFrames <= 0) {
        // A widget that went away under the finger: the finger slides off onto another
        // one and lifts there; with none left it stays down until the next touch.
        GameObject* held = world.Find(m_heldWidget);
        std::string where = held && held->activeInHierarchy() && Touchable(*held)
                                ? m_heldWidget
                                : PickTouchable(world);
        if (!where.empty()) line = "up " + Word(where);
        m_heldWidget.clear();
    } else if (!m_heldKey.empty() && --m_keyFrames <= 0) {
        line = "key " + m_heldKey + " up";
        m_heldKey.clear();
    } else if (Below(1000) < kActPerMille) {
        uint32_t total = 0;
        for (const Weighted& a : kActions)
            total += a.weight;
        uint32_t pick = Below(total);
        const char* what = kActions[0].what;
        for (const Weighted& a : kActions) {
            if (pick < a.weight) {
                what = a.what;
                break;
            }
            pick -= a.weight;
        }
        const std::string w = what;
        if (w == "click")
            line = ChooseClick(world);
        else if (w == "hold")
            line = ChooseHold(world);
        else if (w == "stick")
            line = ChooseStick(world);
        else if (w == "drag")
            line = ChooseDrag(world);
        else if (w == "key")
            line = ChooseKey();
        else if (w == "walkto" || w == "aim")
            line = ChooseTarget(world, what);
        else if (w == "network") {
            m_networkOff = !m_networkOff && Below(2) == 0;
            line = m_networkOff ? "device network off" : "device network on";
        } else if (w == "ads") {
            line = ChooseAds(world);
        } else if (w == "pause") {
            m_suspendSeconds = Between(1, 20);
            Trace(Str("pause ", Num(static_cast<float>(m_suspendSeconds)), " s"));
            ++m_counts["pause"];
        }
    }
    if (line.empty()) return false;
    ++m_lines;
    ++m_counts[line.substr(0, line.find(' '))];
    Trace(line);
    return true;
}

std::string Monkey::PickTouchable(World& world) {
    std::vector<std::string> paths;
    world.ForEachLive([&](GameObject& go) {
        if (go.activeInHierarchy() && Touchable(go)) paths.push_back(go.path());
        return true;
    });
    return paths.empty() ? std::string() : paths[Below(static_cast<uint32_t>(paths.size()))];
}

std::string Monkey::ChooseClick(World& world) {
    // A click takes the finger that holds a widget down; it comes up first.
    if (!m_heldWidget.empty()) return {};
    const std::string path = PickTouchable(world);
    return path.empty() ? path : "click " + Word(path);
}

std::string Monkey::ChooseHold(World& world) {
    if (!m_heldWidget.empty()) return {};
    m_heldWidget = PickTouchable(world);
    if (m_heldWidget.empty()) return {};
    m_holdFrames = 10 + static_cast<int>(Below(110));
    return "down " + Word(m_heldWidget);
}

std::string Monkey::ChooseStick(World& world) {
    if (!ReachableStick(world)) return {};
    if (Below(10) < 3) return "stick 0 0";
    const float angle = Between(0, 6.2831853f);
    const float strength = Between(0.2f, 1);
    return Str("stick ", Num(std::sin(angle) * strength), " ", Num(std::cos(angle) * strength));
}

std::string Monkey::ChooseDrag(World& world) {
    if (!ReachableLookArea(world)) return {};
    return Str("drag ", Num(Between(-400, 400)), " ", Num(Between(-250, 250)));
}

std::string Monkey::ChooseKey() {
    if (m_heldKey.empty() && Below(10) < 3) {
        m_heldKey = kHeldKeys[Below(std::size(kHeldKeys))];
        m_keyFrames = 10 + static_cast<int>(Below(170));
        return "key " + m_heldKey + " down";
    }
    return Str("key ", kTapKeys[Below(std::size(kTapKeys))]);
}

std::string Monkey::ChooseAds(World& world) {
    if (!Automation::FindCommand("ads")) return {};
    // An advertisement on screen is closed or tapped, as its viewer would.
    if (const QueryHandler* ads = Automation::FindQuery("ads")) {
        Result<Json> showing = (*ads)(world, {ScriptWord{"showing"}});
        if (showing && showing->is_string()) return Below(10) < 7 ? "ads close" : "ads click";
    }
    static constexpr const char* kFormats[] = {"appopen", "interstitial", "rewarded", "banner"};
    static constexpr const char* kFills[] = {"fill", "nofill", "fail"};
    const char* fill = kFills[Below(std::size(kFills))];
    if (Below(2) == 0) return Str("ads ", fill);
    return Str("ads ", kFormats[Below(std::size(kFormats))], " ", fill);
}

std::string Monkey::ChooseTarget(World& world, const char* command) {
    Camera* view = FindBotView(world);
    if (!view) return {};
    const Transform& eye = view->transform();
    const Vec2 screen = Input::screenSize();
    if (std::string(command) == "walkto") {
        if (!FindBotRig(world) || !ReachableStick(world)) return {};
        // Where a player would head for: a piece of floor seen somewhere on the screen.
        const ViewRay ray =
            view->ScreenPointToRay(Vec2(Between(0, screen.x), Between(0, screen.y)));
        RaycastHit hit;
        if (!Physics::Raycast(ray.origin, ray.direction, hit, kTargetRange,
                              Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore) ||
            hit.normal.y < 0.7f)
            return {};
        return Str("walkto ", Num(hit.point.x), " ", Num(hit.point.z));
    }
    if (!ReachableLookArea(world)) return {};
    // Something of the map to look at, wherever it is around the player.
    const int scene = world.activeScene().handle;
    std::vector<std::string> paths;
    world.ForEachLive([&](GameObject& go) {
        if (go.sceneHandle() != scene || !go.activeInHierarchy()) return true;
        MeshRenderer* r = go.GetComponent<MeshRenderer>();
        if (!r || !r->enabled()) return true;
        if (glm::distance(BotTargetPoint(go), eye.position()) <= kTargetRange)
            paths.push_back(go.path());
        return true;
    });
    if (paths.empty()) return {};
    return Str(command, " ", Word(paths[Below(static_cast<uint32_t>(paths.size()))]));
}

std::string Monkey::Summary() const {
    std::string lines;
    for (const auto& [name, n] : m_counts)
        lines += Str(lines.empty() ? "" : ", ", name, " ", n);
    std::string scenes, screens;
    for (const std::string& s : m_scenes)
        scenes += (scenes.empty() ? "" : ", ") + s;
    for (const std::string& s : m_screens)
        screens += (screens.empty() ? "" : ", ") + s;
    std::string memory;
    if (!m_memory.empty()) {
        // After the first minutes (loads, caches warming up), the spread of the samples.
        const size_t settled = std::min<size_t>(m_memory.size() - 1, 3);
        const auto [lo, hi] =
            std::minmax_element(m_memory.begin() + static_cast<long>(settled), m_memory.end());
        memory = Str("; resident memory ", Num(static_cast<float>(m_memory.front())),
                     " MB at minute 1, ", Num(static_cast<float>(m_memory.back())),
                     " MB at minute ", m_memory.size(), ", from minute ", settled + 1, " between ",
                     Num(static_cast<float>(*lo)), " and ", Num(static_cast<float>(*hi)), " MB");
    }
    return Str("monkey: ", stopRequested() ? "stopped early after " : "", m_framesPlayed,
               " frames (", Num(static_cast<float>(m_framesPlayed * kFrame)), " s) in ", m_plays,
               m_plays == 1 ? " start" : " starts", "; ", m_lines, " lines (", lines, "), ",
               m_refused, " refused or failed; scenes: ", scenes,
               "; screens: ", screens.empty() ? "none" : screens, memory);
}

} // namespace engine
