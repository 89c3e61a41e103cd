#pragma once
// The remote-configuration loader: once before its first frame it fetches the two
// numbers that tune advertising and writes them to the ad manager ("Time_Show_Ads" to
// timeShowAds, "isTimeRecallCMP" to timeRecallCMP). A launch without network uses the
// offline values (30 s and 120 s) for the whole run, even if the network comes back; a
// fetch that fails leaves the ad manager's own values (10 s and 0).
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};

class ConfigRemote : public engine::Behaviour {
public:
    static constexpr float kOfflineTimeShowAds = 30;
    static constexpr float kOfflineTimeRecallCMP = 120;
    static constexpr const char* kTimeShowAds = "Time_Show_Ads";
    static constexpr const char* kTimeRecallCMP = "isTimeRecallCMP";

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther; // not used
    float m_delayGetData = 2; // real seconds before the fetch

    void Start() override;
    engine::Routine DelayGetData();
    void FetchDataAsync();
    // Reads the active values into the ad manager; the first value goes to the log.
    void ShowData();

    static void Reflect(engine::Reflector<ConfigRemote>& r);
};

// Starts the attribution stand-in with the app's token; its reports go to the debug log.
class AttributionManager : public engine::Behaviour {
public:
    std::string appToken; // the app's token with the attribution service, a setting

    void Start() override;
    static void Reflect(engine::Reflector<AttributionManager>& r);
};

} // namespace game

template <> struct engine::EnumNames<game::DependencyStatus> {
    static constexpr std::array kNames{"Available",
                                       "UnavailableDisabled",
                                       "UnavailableInvalid",
                                       "UnavailableMissing",
                                       "UnavailablePermission",
                                       "UnavailableUpdating",
                                       "UnavailableUpdaterequired",
                                       "UnavailableOther"};
};
