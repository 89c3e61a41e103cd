#include "game/GameTypes.h"

#include "game/audio/AudioManager.h"
#include "game/creatures/CreaturesTypes.h"
#include "game/creatures/ScrimletChaseTypes.h"
#include "game/creatures/SirGrumboltTypes.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/DroneTypes.h"
#include "game/drone/SetCamDrone.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/ShellStage.h"
#include "game/items/ItemsTypes.h"
#include "game/level/LevelTypes.h"
#include "game/level/MapController.h"
#include "game/localisation/LocalisationTypes.h"
#include "game/persistence/SavePosItem.h"
#include "game/player/AddParentForPlayer.h"
#include "game/player/BoxRotationCamera.h"
#include "game/player/CameraShake.h"
#include "game/player/DeadZone.h"
#include "game/player/FixedTouchField.h"
#include "game/player/Footsteps.h"
#include "game/player/ItemUseButton.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/RotationCamColliderBox.h"
#include "game/player/SelectionRaycast.h"
#include "game/player/SetCamPlayer.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/LoadSceneUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ScreenTypes.h"
#include "game/ui/UIManager.h"

namespace game {

void RegisterGameTypes() {
    using engine::TypeRegistry;
    InstallShellStage();
    RegisterPersistenceTypes();
    TypeRegistry::Add<GameController>("GameController");
    TypeRegistry::Add<GameManager>("GameManager");
    TypeRegistry::Add<MapController>("MapController");
    TypeRegistry::Add<SpawnAgainPlayer>("SpawnAgainPlayer");
    TypeRegistry::Add<PlayerMovement>("PlayerMovement");
    TypeRegistry::Add<Footsteps>("Footsteps");
    TypeRegistry::Add<PlayerController>("PlayerController");
    TypeRegistry::Add<SetCamPlayer>("SetCamPlayer");
    TypeRegistry::Add<SelectionRaycast>("SelectionRaycast");
    TypeRegistry::Add<FixedTouchField>("FixedTouchField");
    TypeRegistry::Add<AddParentForPlayer>("AddParentForPlayer");
    TypeRegistry::Add<DeadZone>("DeadZone");
    TypeRegistry::Add<CameraShake>("CameraShake");
    TypeRegistry::Add<BoxRotationCamera>("BoxRotationCamera");
    TypeRegistry::Add<RotationCamColliderBox>("RotationCamColliderBox");
    TypeRegistry::Add<ItemUseButton>("ItemUseButton");
    RegisterItemsTypes();
    RegisterCreaturesTypes();
    TypeRegistry::Add<DroneController>("DroneController");
    TypeRegistry::Add<DroneMovement>("DroneMovement");
    TypeRegistry::Add<SetCamDrone>("SetCamDrone");
    RegisterDroneTypes();
    TypeRegistry::Add<UIControl>("UIControl");
    TypeRegistry::Add<UIManager>("UIManager");
    TypeRegistry::Add<PopupManager>("PopupManager");
    TypeRegistry::Add<LoadSceneUI>("LoadSceneUI");
    TypeRegistry::Add<GamePlayUI>("GamePlayUI");
    TypeRegistry::Add<LoadingManager>("LoadingManager");
    TypeRegistry::Add<AudioManager>("AudioManager");
    TypeRegistry::Add<PauseSound>("PauseSound");
    RegisterLevelTypes();
    RegisterSirGrumboltTypes();
    RegisterLocalisationTypes();
    RegisterScrimletChaseTypes();
    RegisterServicesTypes();
    RegisterScreenTypes();
}

} // namespace game
