/*
 * Enters the screen classes in the engine's type registry, each under a string equal to its class
 * name, so renaming a class does not change its registered name.
 */
#include "game/ui/ScreenTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/IntroUI.h"
#include "game/ui/ResultScreens.h"

namespace game {

void RegisterScreenTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<HomeUI>("HomeUI");
    TypeRegistry::Add<IntroUI>("IntroUI");
    TypeRegistry::Add<ChooseChapter>("ChooseChapter");
    TypeRegistry::Add<LoseUI>("LoseUI");
    TypeRegistry::Add<WinUI>("WinUI");
    TypeRegistry::Add<WinFullChapterUI>("WinFullChapterUI");
}

} // namespace game
