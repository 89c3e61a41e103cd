#pragma once
// What the user is looking at, and what the pick, use and drone actions do. Every fixed
// step one ray leaves the centre of the main camera's view; an interactable it meets is
// remembered for that step and shows the HUD's pick button. Pressing it (or, while the
// drone is piloted, meeting the item at all) applies the item's action by its fields.
// It also shows the HUD's use button while the player holds a usable item and forwards
// that button's press and release to the item.
#include <string>

#include "engine/core/World.h"

namespace engine {
class DebugLines;
}

namespace game {

class Items;

class SelectionRaycast : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_pickAndReleaseBn; // the HUD's pick button
    engine::Ref<engine::GameObject> m_usePlayerBtn;     // the HUD's use button
    std::string m_itemsTag = "Items";
    std::string m_itemsTagTutorial = "ItemsTutorial"; // the drone's remote control
    std::string m_itemsDrone = "ItemsDrone";          // only the piloted drone acts on these
    std::string m_itemsTagDroneAndPlayer = "ItemsDroneAndPlayer";
    // Ray length, units: 10 at start, 7 once a map spawns the player, 1.5 for the drone;
    // 0 selects nothing.
    float m_distanceRaycast = 10;
    engine::Ref<engine::Transform> _selection; // what the ray met in the last step
    bool m_checkCanRay = false;                // the HUD turns the ray on while it is shown
    bool canDrop = false; // true for 0.5 s after an action: further ones are ignored

    // The ray's object survives scene loads from its creation.
    void Awake() override { DontDestroyOnLoad(&gameObject()); }
    void FixedUpdate() override { ShootRaycast(); }
    // Shows the last cast in the debug view (F3) while enabled.
    void OnEnable() override;
    // A deactivation ends the routine that clears canDrop; without this the actions
    // would stay blocked for good.
    void OnDisable() override;

    // The pick button and the drone's automatic action: at most one per 0.5 s.
    void Shooting();
    // The item action of the current selection, by the item's fields (see the table in
    // the .cpp); nothing without a selection or an item on it.
    void Shoot();
    engine::Routine IEShooting();
    // The cast of one fixed step; the selection never outlives the step.
    void ShootRaycast();
    // Shows the use button exactly while a usable item is held, touching it only when
    // that changes.
    void ActiveBtnUse();
    void SetActiveBtnUse(bool _stage) { ActiveObj(m_usePlayerBtn.Get(), _stage); }
    void PointDownItemUse();
    void PointUpItemUse();
    void SetCheckRayCast(bool _stage) { m_checkCanRay = _stage; }
    void SetDistanceRaycast(float _distance) { m_distanceRaycast = _distance; }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<SelectionRaycast>& r);

private:
    // The last step's cast as the debug view draws it; not game state (never reflected).
    struct LastCast {
        bool cast = false; // false: no ray this step (switched off, no camera, no reach)
        engine::Vec3 origin{0};
        engine::Vec3 end{0}; // the hit point, else the end of the reach
        bool hit = false;
        bool selected = false; // the hit is something the player or the drone acts on
    };

    Items* HeldUsable() const;
    bool DroneMode() const;
    void DrawLastCast(engine::DebugLines& out) const;

    LastCast m_lastCast;
};

} // namespace game
