#include "engine/sdk/AdCard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/SceneLoader.h"
#include "engine/sdk/Mediation.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

Ref<GameObject>& Card() {
    static Ref<GameObject> card;
    return card;
}

std::string Caption(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded video";
    case AdFormat::AppOpen:
        return "App-open";
    default:
        return "Banner";
    }
}

void Present(AdFormat format, bool shown) {
    if (GameObject* old = Card().Get()) {
        Destroy(old);
        Card() = {};
    }
    // Any old card has been removed by now, so hiding ends here. Showing also needs a current
    // world to instantiate the prefab in.
    if (!shown || !World::TryCurrent()) return;
    Result<GameObject*> card =
        SceneLoader::InstantiatePrefab(World::Current(), "AdPlaceholderCard");
    if (!card) {
        Log::Infof("ads: no placeholder card (", card.error(), ")");
        return;
    }
    GameObject* go = card.value();
    go->name = "AdPlaceholderCard";
    DontDestroyOnLoad(go);
    Card() = go;
    if (auto* c = go->GetComponent<AdPlaceholderCard>()) {
        if (c->m_format) c->m_format->SetText(Caption(format));
        c->Update(); // the countdown from the first drawn frame on
    }
}

} // namespace

void AdPlaceholderCard::Update() {
    if (!m_countdown) return;
    // Rounded up, so 2.1 seconds left reads 3, and 0 appears only once the time has run out.
    const int seconds = static_cast<int>(std::ceil(Mediation::secondsLeft()));
    m_countdown->SetText(Str("Closes in ", seconds, " s"));
}

void AdPlaceholderCard::Close() {
    Mediation::Close();
}

void AdPlaceholderCard::ClickAd() {
    Mediation::Click();
}

void AdPlaceholderCard::Install() {
    TypeRegistry::Add<AdPlaceholderCard>("AdPlaceholderCard");
    Mediation::SetPresenter(&Present);
}

void AdPlaceholderCard::Reflect(Reflector<AdPlaceholderCard>& r) {
    r.Field("m_format", &AdPlaceholderCard::m_format);
    r.Field("m_countdown", &AdPlaceholderCard::m_countdown);
    r.Op("Close", &AdPlaceholderCard::Close);
    r.Op("ClickAd", &AdPlaceholderCard::ClickAd);
}

} // namespace engine
