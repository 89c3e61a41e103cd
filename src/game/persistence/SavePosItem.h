#pragma once
// The small members of the save family that keep nothing on disk:
// - SavePosItem puts an object back in a placement set in the scene (local position,
//   local rotation) and shows or hides it;
// - SaveSettings is an empty behaviour kept so scenes that hold it load;
// - PathSave names the settings path beside the save files; nothing is read or written
//   there, so no file at that path can harm a start.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

enum class Item { NONE = 0 };

class SavePosItem : public engine::Behaviour {
public:
    engine::Vec3 localPos{0, 0, 0};
    engine::Vec3 localRot{0, 0, 0}; // Euler degrees
    engine::Ref<engine::Transform> posSpawn;
    engine::Ref<engine::Transform> objTransform; // the transform it acts on
    // The object holding the second map's kangaroo agent; scene data, nothing reads it.
    engine::Ref<engine::GameObject> navKangarooMap2;
    Item nameItem = Item::NONE;
    bool checkSpawnFirst = false;

    // Each does nothing when objTransform is not set.
    void Pos();
    void Rot();
    void DisplayAndHide(bool stage);

    static void Reflect(engine::Reflector<SavePosItem>& r);
};

class SaveSettings : public engine::Behaviour {
public:
    void Start() override {}
    void Update() override {}
    static void Reflect(engine::Reflector<SaveSettings>&) {}
};

class PathSave {
public:
    // The persistent data folder + "/Settings.fun", fixed the first time it is asked for.
    static const std::string& Settings();
};

void RegisterPersistenceTypes();

} // namespace game

template <> struct engine::EnumNames<game::Item> { static constexpr std::array kNames{"NONE"}; };
