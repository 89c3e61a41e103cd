/*
 * Binds each creature component class to a string key in the type registry, then sets up the scene
 * check for one volume type. A component is known to scene files by that key, so a new creature
 * class needs its header included and its own entry here.
 */
#include "game/creatures/CreaturesTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/creatures/BoxCollierPlayerKangaroo.h"
#include "game/creatures/BoxDisplaySirGrumbolt.h"
#include "game/creatures/BoxScrimletOneAttackPlayer.h"
#include "game/creatures/BrumselInfantsControlContainer.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/GlimmoxGallery.h"
#include "game/creatures/GlimmoxTalk.h"
#include "game/creatures/KangarooMovement.h"
#include "game/creatures/RigRotHeadMonster.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/creatures/ScrimletOneMovement.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/SirGrumboltTypes.h"
#include "game/creatures/Statue.h"
#include "game/stage/SceneCheckKit.h"

namespace game {

void RegisterCreaturesTypes() {
    using engine::TypeRegistry;
    // The string is what a scene file stores. If a class is renamed, its string has to stay as it
    // is, or existing scenes no longer find the type.
    TypeRegistry::Add<ScrimletOneMovement>("ScrimletOneMovement");
    TypeRegistry::Add<BoxScrimletOneAttackPlayer>("BoxScrimletOneAttackPlayer");
    TypeRegistry::Add<BrumselInfantsControlContainer>("BrumselInfantsControlContainer");
    // The second map's chase: the groups and their creatures.
    TypeRegistry::Add<ControlScrimletOneChasePlayer>("ControlScrimletOneChasePlayer");
    TypeRegistry::Add<ScrimletOneChaseMovement>("ScrimletOneChaseMovement");
    // The boss room, its statues and the gallery.
    TypeRegistry::Add<SirGrumboltMovement>("SirGrumboltMovement");
    TypeRegistry::Add<BoxCheckStageAttackSirGrumbolt>("BoxCheckStageAttackSirGrumbolt");
    TypeRegistry::Add<BoxDisplaySirGrumbolt>("BoxDisplaySirGrumbolt");
    TypeRegistry::Add<Statue>("Statue");
    TypeRegistry::Add<BoxLookGlimmoxTalk>("BoxLookGlimmoxTalk");
    // This class, the shooter and the bullet share one header but are separate components, so each
    // needs its own entry.
    TypeRegistry::Add<BoxCheckGameShootScrimletOne>("BoxCheckGameShootScrimletOne");
    TypeRegistry::Add<GlimmoxShootGun>("GlimmoxShootGun");
    TypeRegistry::Add<BulletGlimmox>("BulletGlimmox");
    TypeRegistry::Add<RigRotHeadMonster>("RigRotHeadMonster");
    // The kangaroo chase.
    TypeRegistry::Add<KangarooMovement>("KangarooMovement");
    TypeRegistry::Add<BoxCollierPlayerKangaroo>("BoxCollierPlayerKangaroo");

    // The volume check is set up for this type alone; the other box types registered above are not
    // passed to it.
    stage::CheckAsVolume<BoxScrimletOneAttackPlayer>();
}

} // namespace game
