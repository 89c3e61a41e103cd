#include "game/items/ItemsTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/items/Items.h"

namespace game {

void RegisterItemsTypes() {
    engine::TypeRegistry::Add<Items>("Items");
}

} // namespace game
