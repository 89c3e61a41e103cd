/*
 * Adds the five localisation behaviours to the type registry; scene files refer to them by these
 * strings, so a string changed here must be changed in the scenes too.
 */
#include "game/localisation/LocalisationTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/localisation/LanguageChoice.h"
#include "game/localisation/Localization.h"
#include "game/localisation/TranslateLanguage.h"

namespace game {

void RegisterLocalisationTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<TranslateLanguage>("TranslateLanguage");
    TypeRegistry::Add<Localize>("Localize");
    TypeRegistry::Add<SetLanguage>("SetLanguage");
    TypeRegistry::Add<LanguagesPopup>("LanguagesPopup");
    TypeRegistry::Add<LanguageKeepAlive>("LanguageKeepAlive");
}

} // namespace game
