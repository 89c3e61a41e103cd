#pragma once
// A volume of a creatures' room. A display volume reveals a hidden creature (with its
// sound and, if asked, the room's music); an attack volume sends one of the room's
// visible creatures at the player. Either is spent by the player's first entry (its
// collider goes off); when the map comes back after a revive, attack volumes arm again
// and display volumes stay spent.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

class ScrimletOneMovement;

class BoxScrimletOneAttackPlayer : public engine::Behaviour {
public:
    std::vector<engine::Ref<ScrimletOneMovement>> m_lstScrimletOneMovement; // attack: who may go
    engine::Ref<engine::GameObject> m_scrimletOne; // display: the creature it reveals
    bool m_boxActiveScrimletOne = false;           // true: display volume; false: attack volume
    bool m_playBGMScrimletOne = false;             // a display volume also switches the music
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // 0.4 s (scaled), the music if asked, then the creature shows with its sound.
    engine::Routine IEActiveScrimletOne();
    void SetBoxCollider(bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxScrimletOneAttackPlayer>& r);

private:
    void SendOneCreature();
};

} // namespace game
