/*
 * Carries two advertising numbers from the remote configuration into the ad manager: Start waits
 * and fetches, and once the fetch has completed, ShowData copies the values one key at a time.
 * Without a network the offline constants are written and no fetch is started. The attribution
 * service is started here too, with handlers that only write to the log.
 */
#include "game/services/ConfigRemote.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/services/ManagerAds.h"

namespace game {
using namespace engine;

void ConfigRemote::Start() {
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        Log::Error("remote config: no network at start; the offline values hold for this run");
        if (ManagerAds* ads = ManagerAds::ins.Get()) {
            ads->timeShowAds = kOfflineTimeShowAds;
            ads->timeRecallCMP = kOfflineTimeRecallCMP;
        }
        return;
    }
    StartCoroutine(DelayGetData());
}

Routine ConfigRemote::DelayGetData() {
    co_await WaitRealtime(m_delayGetData);
    FetchDataAsync();
}

void ConfigRemote::FetchDataAsync() {
    // The loader may be destroyed while the fetch is under way, so the continuation holds a handle
    // and asks it again before calling ShowData.
    Ref<ConfigRemote> self = this;
    // The continuation (FetchComplete) runs on the main thread, in a later frame.
    RemoteConfig::FetchAsync(0, [self](const RemoteConfig::FetchTask& task) {
        // The status chooses the log line and whether the values are activated; whether ShowData
        // runs depends on the task's own flags below.
        switch (RemoteConfig::lastFetchStatus()) {
        case RemoteConfig::FetchStatus::Success:
            RemoteConfig::ActivateAsync([](bool) {
                Log::Infof("remote config: data ready, fetched at ", RemoteConfig::lastFetchTime(),
                           " s");
            });
            break;
        case RemoteConfig::FetchStatus::Failure:
            Log::Errorf("remote config: fetch failed: ", task.error);
            break;
        default:
            Log::Info("remote config: fetch still pending");
            break;
        }
        if (task.completed && !task.cancelled && !task.faulted)
            if (ConfigRemote* c = self.Get()) c->ShowData();
    });
}

namespace {
// The fetched value of `key` into `field`; a key the values lack (or hold as something
// other than a whole number) leaves the field at what it was, with one line: a missing
// key reading as 0 would switch the countdown it sets off.
void ApplyRemote(const char* key, float& field) {
    int64_t value = 0;
    if (!RemoteConfig::TryGetLong(key, value)) {
        Log::Errorf("remote config: no whole number for ", key, "; it keeps ", field);
        return;
    }
    // Whole numbers up to 16,777,216 convert to float exactly; a fetched 45 becomes 45.0.
    field = static_cast<float>(value);
}
} // namespace

void ConfigRemote::ShowData() {
    ManagerAds* ads = ManagerAds::ins.Get();
    // Without an ad manager the values go nowhere, and this loader does not fetch a second time by
    // itself.
    if (!ads) return;
    // A countdown that is already running keeps the length it started with; the new numbers count
    // from its next start.
    ApplyRemote(kTimeRecallCMP, ads->timeRecallCMP);
    ApplyRemote(kTimeShowAds, ads->timeShowAds);
    Log::Infof("remote config: ", kTimeShowAds, " = ", ads->timeShowAds);
}

void ConfigRemote::Reflect(Reflector<ConfigRemote>& r) {
    r.Field("dependencyStatus", &ConfigRemote::dependencyStatus);
    r.Field("m_delayGetData", &ConfigRemote::m_delayGetData);
}

void AttributionManager::Start() {
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = "production";
    config.logLevel = "verbose";
    // None of the handlers captures anything, so they do not depend on this object still existing
    // when the service calls them.
    config.logHandler = [](const std::string& line) { Log::Info(line); };
    config.onEventTracked = [](const std::string& d) {
        Log::Infof("attribution: event tracked: ", d);
    };
    config.onEventFailed = [](const std::string& d, const std::string& json) {
        Log::Errorf("attribution: event failed: ", d, " ", json);
    };
    config.onSessionTracked = [](const std::string& d) { Log::Infof("attribution: ", d); };
    config.onSessionFailed = [](const std::string& d, const std::string& json) {
        Log::Errorf("attribution: session failed: ", d, " ", json);
    };
    config.onDeferredDeepLink = [](const std::string& d) {
        Log::Infof("attribution: deferred deep link: ", d);
    };
    config.onAttributionChanged = [](const std::string& d) {
        Log::Infof("attribution: attribution changed: ", d);
    };
    // The configuration is moved away here, so every setting and handler has to be in place before
    // this call.
    Attribution::Start(std::move(config));
}

void AttributionManager::Reflect(Reflector<AttributionManager>& r) {
    r.Field("appToken", &AttributionManager::appToken);
}

} // namespace game
