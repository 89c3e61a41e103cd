/*
 * Enters the player's behaviours in the engine's type registry, tying each class to a text name.
 * Each Add is a template instantiated on the class itself, which is why the header of every
 * registered type is included here.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/TypeInfo.h"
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
#include "game/player/TutorialArrow.h"

namespace game {

void RegisterPlayerTypes() {
    using engine::TypeRegistry;
    // The text, not the C++ name, is what scene files refer to: renaming a class alone leaves them
    // working, while changing its text breaks scenes that use it. A new behaviour needs its own
    // line here before a scene can name it.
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
    TypeRegistry::Add<Tutorial>("Tutorial");
    TypeRegistry::Add<TutorialArrowVolume>("TutorialArrowVolume");
}

} // namespace game
