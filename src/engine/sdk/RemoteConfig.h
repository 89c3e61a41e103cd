#pragma once
// The local stand-ins of the remote-configuration service and of the attribution SDK.
//
// Remote configuration: the service's values are a JSON object of whole numbers in a
// file (the game's is assets/config/remote.json), which a file of the same form in the
// data folder replaces when present. A fetch answers in a later frame, after
// fetchSeconds of real time; it fails (faulted) when the device has no network
// (Application::internetReachability) or the file cannot be read. Fetched values become
// active when activation is asked for: the stand-in applies them at once and reports the
// activation in a later frame. A key the active values lack reads as 0. A data-folder file
// that cannot be read fails the fetch and is kept aside (the fetch's error line says
// where), so the next fetch reads the shipped file.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class RemoteConfig {
public:
    enum class FetchStatus { None, Success, Failure, Pending };
    // What the fetch request itself did, as a task reports it.
    struct FetchTask {
        bool completed = false;
        bool cancelled = false;
        bool faulted = false;
        std::string error;
    };

    static void SetSources(std::string servicePath, std::string overridePath);
    static void FetchAsync(double cacheExpirySeconds, std::function<void(const FetchTask&)> done);
    static FetchStatus lastFetchStatus();
    // Real time of the last successful fetch, in seconds since start.
    static double lastFetchTime();
    static void ActivateAsync(std::function<void(bool activated)> done);
    // The active value of `key`, 0 when unset.
    static int64_t GetLong(const std::string& key);
    // The active value of `key`; false (and `value` untouched) when the active values
    // lack it or it was not a whole number.
    static bool TryGetLong(const std::string& key, int64_t& value);
    static double fetchSeconds(); // default 0.3
    static void SetFetchSeconds(double seconds);
    static int fetchCount();
    // No sources, nothing fetched or active (tests).
    static void Reset();
};

// The attribution SDK: started once with a token, it reports sessions and tracked
// records to its handlers in a later frame. Nothing leaves the machine.
struct AdRevenueRecord {
    std::string source; // the revenue source constant of the mediation SDK
    double revenue = 0;
    std::string currency;
    std::string adNetwork, adUnit, placement;
};

struct AttributionConfig {
    std::string appToken;
    std::string environment; // "production" or "sandbox"
    std::string logLevel;    // "verbose", "info", ...
    std::function<void(const std::string&)> logHandler;
    std::function<void(const std::string&)> onEventTracked;
    std::function<void(const std::string&, const std::string& json)> onEventFailed;
    std::function<void(const std::string&)> onSessionTracked;
    std::function<void(const std::string&, const std::string& json)> onSessionFailed;
    std::function<void(const std::string&)> onDeferredDeepLink;
    std::function<void(const std::string&)> onAttributionChanged;
};

class Attribution {
public:
    static constexpr const char* kRevenueSourceMediation = "standin_mediation";
    static void Start(AttributionConfig config);
    static bool started();
    static void TrackAdRevenue(const AdRevenueRecord& record);
    static int trackedRevenueCount();
    static void Reset();
};

} // namespace engine
