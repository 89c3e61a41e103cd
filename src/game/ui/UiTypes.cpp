/*
 * Ties the interface's component classes to the text names that scene data gives in a component's
 * "type" field. It keeps no state here: one function makes a run of registry calls, and it has to
 * run before a scene using these names is loaded.
 */
#include "game/ui/UiTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/ui/BrightnessScreen.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/ContentWarning.h"
#include "game/ui/ControlHint.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/GoalReminder.h"
#include "game/ui/HomeUI.h"
#include "game/ui/IntroUI.h"
#include "game/ui/LoadSceneUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/ResultScreens.h"
#include "game/ui/SaveRecordingButton.h"
#include "game/ui/SettingsRow.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Tutorial.h"
#include "game/ui/UIManager.h"

namespace game {

// The names are literals, so renaming a class does not change what scenes must write. A component
// with "type": "HomeUI", for example, matches the HomeUI entry below.
void RegisterUiTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<UIControl>("UIControl");
    TypeRegistry::Add<UIManager>("UIManager");
    TypeRegistry::Add<PopupManager>("PopupManager");
    TypeRegistry::Add<LoadSceneUI>("LoadSceneUI");
    TypeRegistry::Add<GamePlayUI>("GamePlayUI");
    TypeRegistry::Add<HomeUI>("HomeUI");
    TypeRegistry::Add<ContentWarning>("ContentWarning");
    TypeRegistry::Add<BrightnessScreen>("BrightnessScreen");
    TypeRegistry::Add<ControlHint>("ControlHint");
    TypeRegistry::Add<SettingsRow>("SettingsRow");
    TypeRegistry::Add<IntroUI>("IntroUI");
    TypeRegistry::Add<ChooseChapter>("ChooseChapter");
    // UIManager's lose, win and chapter complete slots are plain UIControl references, so the
    // scene's type name picks the concrete class.
    TypeRegistry::Add<LoseUI>("LoseUI");
    TypeRegistry::Add<WinUI>("WinUI");
    TypeRegistry::Add<WinFullChapterUI>("WinFullChapterUI");
    TypeRegistry::Add<AnimRewards>("AnimRewards");
    TypeRegistry::Add<PausePopup>("PausePopup");
    TypeRegistry::Add<ItemRewardsPopup>("ItemRewardsPopup");
    TypeRegistry::Add<SettingsPopup>("SettingsPopup");
    TypeRegistry::Add<QuitGamePopup>("QuitGamePopup");
    TypeRegistry::Add<RateUsPopup>("RateUsPopup");
    // The HUD part that the speech volumes and scenes address.
    TypeRegistry::Add<GamePlaySpeech>("GamePlaySpeech");
    // Scene data must repeat this spelling exactly, double t included.
    TypeRegistry::Add<TypewritterEffectNew>("TypewritterEffectNew");
    TypeRegistry::Add<ScrollTexture>("ScrollTexture");
    TypeRegistry::Add<CircularFillBar>("CircularFillBar");
    TypeRegistry::Add<SaveRecordingButton>("SaveRecordingButton");
    // This name and the next differ only by the final s but select different classes.
    TypeRegistry::Add<SoundCaption>("SoundCaption");
    TypeRegistry::Add<SoundCaptions>("SoundCaptions");
    TypeRegistry::Add<GoalReminder>("GoalReminder");
}

} // namespace game
