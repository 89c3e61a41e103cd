#pragma once
// The local stand-in of the consent SDK and of the phone's native preferences, where
// consent SDKs store their strings. No form is drawn: the stand-in keeps the calls, the
// callbacks and their order, as a real consent SDK raises them:
//
//   Consent::Reset(); Consent::RequestInfoUpdate(params, [](const ConsentError* e) {...});
//   Consent::LoadAndShowFormIfRequired([](const ConsentError* formError) {...});
//
// What it answers is set by the Set... calls below (tests, the automation's `consent`):
// - an info update answers in the next frame, with an error when updateError is set;
// - the form is required when formRequired is set. A required form is "up" for
//   formSeconds of real time, then dismissed: with an error when formError is set,
//   otherwise storing acceptString under "IABTCF_AddtlConsent". A form that is not
//   required is dismissed at once, inside the call, with no error (no form to show).
// - CanRequestAds answers canRequestAds.
// Every callback runs on the main thread; an update never answers inside its call.
#include <functional>
#include <string>

namespace engine {

// The platform's native key-value preferences (Android's shared preferences): the
// consent SDK's own storage, apart from the game's preference store. Process-wide.
class NativePreferences {
public:
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteAll();
};

struct ConsentError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class Consent {
public:
    static constexpr const char* kAddtlConsentKey = "IABTCF_AddtlConsent";

    // Forgets the stored consent (the key above is removed).
    static void Reset();
    static void RequestInfoUpdate(const ConsentRequestParameters& params,
                                  std::function<void(const ConsentError*)> callback);
    static void LoadAndShowFormIfRequired(std::function<void(const ConsentError*)> callback);
    static bool CanRequestAds();
    static bool formShowing();
    static int updateCount(); // info updates requested so far (tests, automation)

    static void SetUpdateError(bool error);
    static void SetFormRequired(bool required);
    static void SetFormError(bool error);
    static void SetCanRequestAds(bool can);
    static void SetFormSeconds(double seconds);
    static void SetAcceptString(std::string value);
    // Back to the defaults: no errors, no form required, ads allowed, 1 s, "2~2878~dv.",
    // nothing stored, counts zero.
    static void ResetStandIn();
};

} // namespace engine
