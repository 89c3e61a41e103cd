/*
 * Moves, turns, shows or hides the object behind objTransform when asked, using the placement held
 * in the component's fields. Reflect exposes the fields and operations by name, and
 * RegisterPersistenceTypes adds the behaviours to the type registry.
 */
#include "game/persistence/SavePosItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "game/persistence/PreConstsSave.h"

namespace game {

void SavePosItem::Pos() {
    if (objTransform) objTransform->SetLocalPosition(localPos);
}

void SavePosItem::Rot() {
    if (objTransform) objTransform->SetLocalEulerAngles(localRot);
}

// Acts on the object that owns objTransform, which need not be the one holding this component.
void SavePosItem::DisplayAndHide(bool stage) {
    if (objTransform) objTransform->gameObject().SetActive(stage);
}

void SavePosItem::Reflect(engine::Reflector<SavePosItem>& r) {
    r.Field("localPos", &SavePosItem::localPos);
    r.Field("localRot", &SavePosItem::localRot);
    r.Field("posSpawn", &SavePosItem::posSpawn);
    r.Field("objTransform", &SavePosItem::objTransform);
    r.Field("navKangarooMap2", &SavePosItem::navKangarooMap2);
    r.Field("nameItem", &SavePosItem::nameItem);
    r.Field("checkSpawnFirst", &SavePosItem::checkSpawnFirst);
    r.Op("Pos", &SavePosItem::Pos);
    r.Op("Rot", &SavePosItem::Rot);
    r.Op("DisplayAndHide", &SavePosItem::DisplayAndHide);
}

const std::string& PathSave::Settings() {
    // Built once: a first call before SetPersistentDataPath fixes "./Settings.fun" for the rest of
    // the run.
    static const std::string path = PreConstsSave::persistentDataPath() + "/Settings.fun";
    return path;
}

void RegisterPersistenceTypes() {
    engine::TypeRegistry::Add<SavePosItem>("SavePosItem");
    engine::TypeRegistry::Add<SaveSettings>("SaveSettings");
}

} // namespace game
