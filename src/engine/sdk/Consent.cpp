#include "engine/sdk/Consent.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/sdk/AppOpenAd.h"

namespace engine {
namespace {

struct Settings {
    bool updateError = false;
    bool formRequired = false;
    bool formError = false;
    bool canRequestAds = true;
    double formSeconds = 1;
    std::string acceptString = "2~2878~dv.";
    bool formShowing = false;
    int updates = 0;
};
Settings& S() {
    static Settings s;
    return s;
}
std::map<std::string, std::string>& Native() {
    static std::map<std::string, std::string> m;
    return m;
}
SdkCallbackQueue& Queue() {
    return World::Current().GetSystem<SdkCallbackQueue>();
}

} // namespace

std::string NativePreferences::GetString(const std::string& key, const std::string& fallback) {
    auto it = Native().find(key);
    return it == Native().end() ? fallback : it->second;
}
void NativePreferences::SetString(const std::string& key, const std::string& value) {
    Native()[key] = value;
}
void NativePreferences::DeleteAll() {
    Native().clear();
}

void Consent::Reset() {
    Native().erase(kAddtlConsentKey);
}

void Consent::RequestInfoUpdate(const ConsentRequestParameters&,
                                std::function<void(const ConsentError*)> callback) {
    ++S().updates;
    const bool error = S().updateError;
    Queue().Post(0, [callback = std::move(callback), error] {
        if (!callback) return;
        if (error) {
            const ConsentError e{2, "Consent information could not be updated."};
            callback(&e);
        } else {
            callback(nullptr);
        }
    });
}

void Consent::LoadAndShowFormIfRequired(std::function<void(const ConsentError*)> callback) {
    if (!S().formRequired) {
        if (callback) callback(nullptr);
        return;
    }
    S().formShowing = true;
    Log::Info("consent: form shown");
    Queue().Post(S().formSeconds, [callback = std::move(callback)] {
        S().formShowing = false;
        if (S().formError) {
            const ConsentError e{3, "The consent form could not be shown."};
            if (callback) callback(&e);
            return;
        }
        NativePreferences::SetString(kAddtlConsentKey, S().acceptString);
        if (callback) callback(nullptr);
    });
}

bool Consent::CanRequestAds() {
    return S().canRequestAds;
}
bool Consent::formShowing() {
    return S().formShowing;
}
int Consent::updateCount() {
    return S().updates;
}
void Consent::SetUpdateError(bool error) {
    S().updateError = error;
}
void Consent::SetFormRequired(bool required) {
    S().formRequired = required;
}
void Consent::SetFormError(bool error) {
    S().formError = error;
}
void Consent::SetCanRequestAds(bool can) {
    S().canRequestAds = can;
}
void Consent::SetFormSeconds(double seconds) {
    S().formSeconds = seconds < 0 ? 0 : seconds;
}
void Consent::SetAcceptString(std::string value) {
    S().acceptString = std::move(value);
}
void Consent::ResetStandIn() {
    S() = Settings{};
    NativePreferences::DeleteAll();
}

} // namespace engine
