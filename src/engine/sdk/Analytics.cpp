/*
 * Keeps the names of logged events in a process-wide list and, once a path is set, appends each
 * event to that file as a JSON line.
 */
#include "engine/sdk/Analytics.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct State {
    std::string path;
    std::vector<std::string> sent;
};
State& S() {
    static State s;
    return s;
}
} // namespace

void Analytics::SetOutput(const std::string& path) {
    S().path = path;
}
const std::string& Analytics::output() {
    return S().path;
}

void Analytics::LogEvent(const std::string& name, const nlohmann::json& params) {
    // Recorded before the file is tried, so Sent() lists the event even with no path or a failed
    // open.
    S().sent.push_back(name);
    if (S().path.empty()) return;
    nlohmann::json line = {{"event", name}, {"params", params}};
    if (World* w = World::TryCurrent()) line["time"] = w->clock().realtime;
    // Opened and closed per event, so a changed path applies from the next one.
    std::ofstream out(S().path, std::ios::app);
    if (!out) {
        Log::Errorf("analytics: cannot append to ", S().path);
        return;
    }
    out << line.dump() << '\n';
}

const std::vector<std::string>& Analytics::Sent() {
    return S().sent;
}
void Analytics::ClearSent() {
    S().sent.clear();
}

} // namespace engine
