/*
 * Answers configuration fetches from a JSON file and passes attribution records to handlers, each
 * half keeping its state in one static object. A fetch fills the fetched map, activation copies
 * that map over the active one, and the getters look at the active map alone, so a new value shows
 * up after both steps in that order. Answers are posted to the SdkCallbackQueue of the World
 * current at the call. A posted callback looks the state up again when it runs, so it works with
 * whatever sources or handlers are set by then.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/platform/Application.h"
#include "engine/platform/StoredFile.h"
#include "engine/sdk/AppOpenAd.h"

namespace engine {
namespace {

struct RemoteState {
    std::string servicePath;
    std::string overridePath;
    std::map<std::string, int64_t> fetched;
    std::map<std::string, int64_t> active;
    RemoteConfig::FetchStatus status = RemoteConfig::FetchStatus::None;
    double fetchTime = 0;
    double fetchSeconds = 0.3;
    int fetches = 0;
};
// The function-local static is built on first use, so calls made during static initialisation find
// it ready.
RemoteState& R() {
    static RemoteState s;
    return s;
}

struct AttributionState {
    AttributionConfig config;
    bool started = false;
    int tracked = 0;
};
AttributionState& A() {
    static AttributionState s;
    return s;
}

void PostConfig(double seconds, std::function<void()> fn) {
    World::Current().GetSystem<SdkCallbackQueue>().Post(seconds, std::move(fn));
}

// The values of one file, or its one error line.
Result<nlohmann::json> ReadValuesFile(const std::string& path) {
    Result<Json> doc = ReadJsonFile(path, file_limits::kConfig);
    if (!doc) return doc;
    // An array or a bare number is valid JSON too, but it has no keys to read values by.
    if (!doc.value().is_object())
        return Result<Json>::Error(Str(path, ": expected a JSON object of whole numbers"));
    return doc;
}

// The service's values: the data folder's file when it exists, else the shipped one. A
// data-folder file that cannot be read fails the fetch and is kept aside (one line), so
// the next fetch reads the shipped values.
bool ReadValues(std::map<std::string, int64_t>& out, std::string& error) {
    // Both branches below overwrite this starting error.
    Result<Json> doc = Result<Json>::Error("no remote values");
    const std::string& local = R().overridePath;
    if (!local.empty() && !IsMissing(local)) {
        doc = ReadValuesFile(local);
        if (!doc) {
            const Result<std::string> aside = KeepAside(local);
            error =
                Str(doc.error(), "; ", aside ? "kept aside as " + aside.value() : aside.error());
            return false;
        }
    } else {
        doc = ReadValuesFile(R().servicePath);
    }
    if (!doc) {
        error = doc.error();
        return false;
    }
    // The old values are cleared once the read has succeeded, so a failed fetch leaves the
    // previous fetched values in place. Keys gone from the file disappear here.
    out.clear();
    // Entries that are not integers are skipped without an error: {"a": 3, "b": 2.5, "c": "x"}
    // yields just a = 3.
    for (auto it = doc.value().begin(); it != doc.value().end(); ++it)
        if (it->is_number_integer()) out[it.key()] = it->get<int64_t>();
    return true;
}

} // namespace

void RemoteConfig::SetSources(std::string servicePath, std::string overridePath) {
    R().servicePath = std::move(servicePath);
    R().overridePath = std::move(overridePath);
}

void RemoteConfig::FetchAsync(double cacheExpirySeconds,
                              std::function<void(const FetchTask&)> done) {
    ++R().fetches;
    R().status = FetchStatus::Pending;
    Log::Infof("remote config: fetching (cache expiry ", cacheExpirySeconds, " s)");
    // The delay is taken now; a later SetFetchSeconds does not move a fetch already posted.
    PostConfig(R().fetchSeconds, [cb = std::move(done)] {
        FetchTask task;
        task.completed = true;
        // Reachability is tested when the answer is due, not when the fetch was asked for, so a
        // network lost during the wait fails the fetch.
        if (Application::internetReachability() == NetworkReachability::NotReachable) {
            task.faulted = true;
            task.error = "the network is unreachable";
        } else if (!ReadValues(R().fetched, task.error)) {
            task.faulted = true;
        }
        // The status is settled before the handler runs, so a handler that asks for
        // lastFetchStatus sees this result and not Pending.
        if (task.faulted) {
            R().status = FetchStatus::Failure;
        } else {
            R().status = FetchStatus::Success;
            R().fetchTime = World::Current().clock().realtime;
        }
        if (cb) cb(task);
    });
}

RemoteConfig::FetchStatus RemoteConfig::lastFetchStatus() {
    return R().status;
}
double RemoteConfig::lastFetchTime() {
    return R().fetchTime;
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    // The comparison has to come before the copy, after which the maps are equal. With active {a:
    // 1} and fetched {a: 2} the handler gets true; activating again without a new fetch gives
    // false.
    const bool changed = R().active != R().fetched;
    R().active = R().fetched;
    PostConfig(0, [changed, cb = std::move(done)] {
        if (cb) cb(changed);
    });
}

bool RemoteConfig::TryGetLong(const std::string& key, int64_t& value) {
    auto it = R().active.find(key);
    if (it == R().active.end()) return false;
    value = it->second;
    return true;
}

int64_t RemoteConfig::GetLong(const std::string& key) {
    // Looking up with find keeps a missing key out of the map; operator[] would insert it, and the
    // next activation would then report a change.
    auto it = R().active.find(key);
    return it == R().active.end() ? 0 : it->second;
}

double RemoteConfig::fetchSeconds() {
    return R().fetchSeconds;
}
void RemoteConfig::SetFetchSeconds(double seconds) {
    R().fetchSeconds = std::max(0.0, seconds);
}
int RemoteConfig::fetchCount() {
    return R().fetches;
}
void RemoteConfig::Reset() {
    R() = RemoteState{};
}

void Attribution::Start(AttributionConfig config) {
    A().config = std::move(config);
    A().started = true;
    // The token is copied so that the posted callback names the token of this start even if the
    // configuration is replaced before it runs.
    const std::string token = A().config.appToken;
    // The handler is called through a local copy, which stays alive if the handler itself replaces
    // the configuration.
    if (auto log = A().config.logHandler)
        log("attribution: started in " + A().config.environment + " (log level " +
            A().config.logLevel + ")");
    PostConfig(0, [token] {
        if (auto h = A().config.onSessionTracked) h("session tracked for app token " + token);
    });
}
bool Attribution::started() {
    return A().started;
}
void Attribution::TrackAdRevenue(const AdRevenueRecord& r) {
    // Records dropped before the start count as well: one before Start and one after it give a
    // count of 2 but one event.
    ++A().tracked;
    // The text is built now because the callback runs later, when the caller's record may be gone.
    const std::string line = Str("ad revenue ", r.revenue, " ", r.currency, " from ", r.source,
                                 " (", r.adNetwork, ", ", r.adUnit, ", ", r.placement, ")");
    if (!A().started) {
        Log::Infof("attribution: not started; ", line, " dropped");
        return;
    }
    PostConfig(0, [line] {
        if (auto h = A().config.onEventTracked) h(line);
    });
}
int Attribution::trackedRevenueCount() {
    return A().tracked;
}
void Attribution::Reset() {
    A() = AttributionState{};
}

} // namespace engine
