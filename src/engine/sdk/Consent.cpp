/*
 * Answers consent requests from a process-wide settings struct and keeps an in-memory string store
 * beside it. An info update is answered through SdkCallbackQueue; a form either calls back at
 * once, when none is required, or is dismissed by a posted callback. Posting needs a current
 * world.
 */
#include "engine/sdk/Consent.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/sdk/AppOpenAd.h"

namespace engine {
namespace {

struct ConsentSettings {
    bool updateError = false;
    bool formRequired = false;
    bool formError = false;
    bool canRequestAds = true;
    double formSeconds = 1;
    std::string acceptString = "2~2878~dv.";
    bool formShowing = false;
    int updates = 0;
};
ConsentSettings& ConsentStandIn() {
    static ConsentSettings s;
    return s;
}
std::map<std::string, std::string>& Native() {
    static std::map<std::string, std::string> m;
    return m;
}
SdkCallbackQueue& ConsentQueue() {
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
    ++ConsentStandIn().updates;
    // Read at the call, so a later SetUpdateError does not change the answer to this request.
    const bool error = ConsentStandIn().updateError;
    ConsentQueue().Post(0, [callback = std::move(callback), error] {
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
    if (!ConsentStandIn().formRequired) {
        // Runs inside the call, so the caller's state must be ready for the callback before
        // asking.
        if (callback) callback(nullptr);
        return;
    }
    ConsentStandIn().formShowing = true;
    Log::Info("consent: form shown");
    ConsentQueue().Post(ConsentStandIn().formSeconds, [callback = std::move(callback)] {
        // Cleared first, so the callback already sees the form as gone.
        ConsentStandIn().formShowing = false;
        // Read at dismissal, unlike the update's error: SetFormError still takes effect while the
        // form is up.
        if (ConsentStandIn().formError) {
            const ConsentError e{3, "The consent form could not be shown."};
            if (callback) callback(&e);
            return;
        }
        // Stored before the callback, so the handler can read the new string. A failed form leaves
        // the stored value as it was.
        NativePreferences::SetString(kAddtlConsentKey, ConsentStandIn().acceptString);
        if (callback) callback(nullptr);
    });
}

bool Consent::CanRequestAds() {
    return ConsentStandIn().canRequestAds;
}
bool Consent::formShowing() {
    return ConsentStandIn().formShowing;
}
int Consent::updateCount() {
    return ConsentStandIn().updates;
}
void Consent::SetUpdateError(bool error) {
    ConsentStandIn().updateError = error;
}
void Consent::SetFormRequired(bool required) {
    ConsentStandIn().formRequired = required;
}
void Consent::SetFormError(bool error) {
    ConsentStandIn().formError = error;
}
void Consent::SetCanRequestAds(bool can) {
    ConsentStandIn().canRequestAds = can;
}
void Consent::SetFormSeconds(double seconds) {
    ConsentStandIn().formSeconds = seconds < 0 ? 0 : seconds;
}
void Consent::SetAcceptString(std::string value) {
    ConsentStandIn().acceptString = std::move(value);
}
void Consent::ResetStandIn() {
    ConsentStandIn() = ConsentSettings{};
    NativePreferences::DeleteAll();
}

} // namespace engine
