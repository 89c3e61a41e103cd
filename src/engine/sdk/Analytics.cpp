#include "engine/sdk/Analytics.h"

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/StoredFile.h"

namespace engine {
namespace {
struct State {
    std::string path;
    std::vector<std::string> sent;
    FailureReport report;
};
State& S() {
    static State s;
    return s;
}
} // namespace

void Analytics::SetOutput(const std::string& path) {
    S().path = path;
    S().report = FailureReport{};
}
const std::string& Analytics::output() {
    return S().path;
}

void Analytics::LogEvent(const std::string& name, const nlohmann::json& params) {
    S().sent.push_back(name);
    if (S().path.empty()) return;
    nlohmann::json line = {{"event", name}, {"params", params}};
    if (World* w = World::TryCurrent()) line["time"] = w->clock().realtime;
    // A link or a FIFO at the name is refused; a failing file (a full disk, a folder in
    // the way) is one line while it goes on failing, and one more when it works again.
    AppendFile out;
    Status s = out.Open(S().path);
    if (s)
        s = out.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!s) s = Status::Error(Str("analytics: ", s.error(), "; events are dropped until it works"));
    (void)S().report.Note(s, "analytics");
}

const std::vector<std::string>& Analytics::Sent() {
    return S().sent;
}
void Analytics::ClearSent() {
    S().sent.clear();
}

} // namespace engine
