#include "game/services/ServicesSetup.h"

#include <ostream>

#include "engine/automation/Automation.h"
#include "engine/core/TypeInfo.h"
#include "engine/sdk/AdCard.h"
#include "engine/sdk/AppState.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ConfigRemote.h"
#include "game/services/ManagerAds.h"
#include "game/services/PopupInternetConnect.h"

namespace game {
using namespace engine;

void RegisterServicesTypes() {
    TypeRegistry::Add<AnalyticsLog>("AnalyticsLog");
    TypeRegistry::Add<ManagerAds>("ManagerAds");
    TypeRegistry::Add<ConfigRemote>("ConfigRemote");
    TypeRegistry::Add<AttributionManager>("AttributionManager");
    TypeRegistry::Add<PopupInternetConnect>("PopupInternetConnect");
    AdPlaceholderCard::Install();
}

void SetUpServices(const std::string& assetsDir, const std::string& dataFolder) {
    RemoteConfig::SetSources(assetsDir + "/config/remote.json", dataFolder + "/remote.json");

    // What the advertisement stand-ins answer from now on: `ads fill|nofill|fail` for
    // every format, `ads <format> fill|nofill|fail` for one (appopen, interstitial,
    // rewarded, banner); `ads close` / `ads click` are the viewer's close button and tap
    // on the advertisement on screen; `ads off`: no advertising from here on. `print ads` tells each format's mode.
    Automation::RegisterCommand("ads", [](CommandContext& c) -> Status {
        const auto& a = c.args();
        if (a.empty()) {
            c.out() << "ads = " << AdStandIns::Describe() << std::endl;
            return {};
        }
        constexpr const char* kUsage =
            "usage: ads fill|nofill|fail|off, ads <appopen|interstitial|rewarded|banner> "
            "fill|nofill|fail, ads close, ads click";
        if (a.size() == 1 && a[0].text == "close") {
            Mediation::Close();
            return {};
        }
        if (a.size() == 1 && a[0].text == "click") {
            Mediation::Click();
            return {};
        }
        // A run without advertising from here on (a recording of one starts so): the ad
        // manager in its advertisement-free mode.
        if (a.size() == 1 && a[0].text == "off") {
            AdStandIns::SetOn(false);
            if (ManagerAds* m = ManagerAds::ins.Get()) m->checkNotShowAds = true;
            return {};
        }
        if (a.size() == 1) {
            std::optional<AdFill> fill = AppOpenAdSdk::ParseFill(a[0].text);
            if (!fill) return Status::Error(kUsage);
            AdStandIns::SetFillAll(*fill);
            return {};
        }
        std::optional<AdFormat> format =
            a.size() == 2 ? AdStandIns::ParseFormat(a[0].text) : std::nullopt;
        std::optional<AdFill> fill =
            a.size() == 2 ? AppOpenAdSdk::ParseFill(a[1].text) : std::nullopt;
        if (!format || !fill) return Status::Error(kUsage);
        AdStandIns::SetFill(*format, *fill);
        return {};
    });
    // `app background|foreground`: the app leaves the screen and comes back, as the
    // window's focus does in windowed runs.
    Automation::RegisterCommand("app", [](CommandContext& c) -> Status {
        const auto& a = c.args();
        if (a.size() == 1 && (a[0].text == "background" || a[0].text == "foreground")) {
            AppStateEventNotifier::Notify(a[0].text == "foreground" ? AppState::Foreground
                                                                    : AppState::Background);
            return {};
        }
        return Status::Error("usage: app background|foreground");
    });
    // `consent form|noform|error|formerror|ok`: what the consent stand-in answers next
    // (a required form, none, a failed update, a failed form, no failures).
    Automation::RegisterCommand("consent", [](CommandContext& c) -> Status {
        const auto& a = c.args();
        const std::string w = a.size() == 1 ? a[0].text : "";
        if (w == "form")
            Consent::SetFormRequired(true);
        else if (w == "noform")
            Consent::SetFormRequired(false);
        else if (w == "error")
            Consent::SetUpdateError(true);
        else if (w == "formerror")
            Consent::SetFormError(true);
        else if (w == "ok") {
            Consent::SetUpdateError(false);
            Consent::SetFormError(false);
        } else
            return Status::Error("usage: consent form|noform|error|formerror|ok");
        return {};
    });
    // `ads` alone is the app-open mode (the boot's scripts read it); `ads <format>` the
    // format's; `ads showing` the format on screen, or none; `ads opened <format>` how many opened.
    Automation::RegisterQuery("ads", [](World&, const auto& args) -> Result<Json> {
        if (args.empty()) return Json(std::string(AppOpenAdSdk::FillName(AppOpenAdSdk::fill())));
        if (args[0].text == "showing") {
            std::optional<AdFormat> f = Mediation::showing();
            return f ? Json(std::string(AdStandIns::FormatName(*f))) : Json(nullptr);
        }
        if (args[0].text == "opened" && args.size() == 2)
            if (std::optional<AdFormat> f = AdStandIns::ParseFormat(args[1].text))
                return Json(Mediation::openedCount(*f));
        std::optional<AdFormat> f = AdStandIns::ParseFormat(args[0].text);
        if (!f)
            return Result<Json>::Error(
                "ads: say a format (appopen, interstitial, rewarded, banner), showing or "
                "opened <format>");
        return Json(std::string(AppOpenAdSdk::FillName(AdStandIns::fill(*f))));
    });
}

} // namespace game
