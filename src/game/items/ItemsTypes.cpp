/*
 * Adds the item base and the ten kinds built on it to the engine's type registry, each under a
 * string equal to its class name. A new kind needs its own line here as well as a Reflect method.
 */
#include "game/items/ItemsTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/items/BatteriesOfRemote.h"
#include "game/items/ButtonDoor.h"
#include "game/items/Candy.h"
#include "game/items/Cassettes.h"
#include "game/items/Door.h"
#include "game/items/Items.h"
#include "game/items/Key.h"
#include "game/items/RemoteControl.h"
#include "game/items/Slide.h"
#include "game/items/SteeringWheel.h"
#include "game/items/StickKangaru.h"

namespace game {

void RegisterItemsTypes() {
    using engine::TypeRegistry;
    // Registered in its own right, so an object can carry the plain base and be driven by flags
    // such as m_carryOnPick.
    TypeRegistry::Add<Items>("Items");
    // The kinds of the doors, buttons and keys.
    TypeRegistry::Add<Key>("Key");
    TypeRegistry::Add<Cassettes>("Cassettes");
    TypeRegistry::Add<Candy>("Candy");
    TypeRegistry::Add<Door>("Door");
    TypeRegistry::Add<ButtonDoor>("ButtonDoor");
    TypeRegistry::Add<RemoteControl>("RemoteControl");
    TypeRegistry::Add<BatteriesOfRemote>("BatteriesOfRemote");
    // The final set's wheel puzzle, slides and stick.
    TypeRegistry::Add<SteeringWheel>("SteeringWheel");
    TypeRegistry::Add<Slide>("Slide");
    TypeRegistry::Add<StickKangaru>("StickKangaru");
}

} // namespace game
