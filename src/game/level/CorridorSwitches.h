#pragma once
// The looping corridor: two switch volumes that hand over to each other. Walking into
// the armed one moves the corridor piece ahead of the player (the player riding along
// with it), arms the other switch and switches itself off, so the same stretch of
// corridor seems to go on and on. The entering object is the player when its name is
// m_namePlayer. The corridor's two poses are the map's layout values (fields).
#include <string>

#include "engine/core/World.h"

namespace engine {
class CharacterController;
}

namespace game {

class SwitchMoveCorridorBase : public engine::Behaviour {
public:
    bool isTriggered = false; // fired, waiting for the other switch
    engine::Ref<engine::GameObject> corridor;
    engine::Ref<engine::GameObject> player; // none in a map scene: the game's player then
    std::string m_namePlayer = "player";
    engine::Vec3 m_corridorPosition{0}; // the corridor's local position after this switch
    engine::Vec3 m_corridorEuler{0};    // its local Euler angles, degrees

    void Awake() override { Cache(); }
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::Reflector<SwitchMoveCorridorBase>& r);

protected:
    engine::Ref<engine::Transform> corridorTr, playerTr;
    engine::Ref<engine::CharacterController> charCtrl;

    void Cache();
    virtual SwitchMoveCorridorBase* Partner() = 0;
    virtual void MoveCorridor() = 0;
    void PlaceCorridor();
};

class SwitchMoveCorridor2;

class SwitchMoveCorridor1 : public SwitchMoveCorridorBase {
public:
    engine::Ref<engine::GameObject> switch2;
    SwitchMoveCorridor1() {
        m_corridorPosition = {12.4f, 111.6f, -77.9f};
        m_corridorEuler = {0, 0, 0};
    }
    static void Reflect(engine::Reflector<SwitchMoveCorridor1>& r);

protected:
    SwitchMoveCorridorBase* Partner() override;
    // The corridor moves; the player becomes its child, keeping its world position.
    void MoveCorridor() override;

private:
    engine::Ref<SwitchMoveCorridor2> switch2Ref;
};

class SwitchMoveCorridor2 : public SwitchMoveCorridorBase {
public:
    engine::Ref<engine::GameObject> switch1;
    SwitchMoveCorridor2() {
        m_corridorPosition = {78.086f, 204.56f, -50.707f};
        m_corridorEuler = {0, -90, 0};
    }
    static void Reflect(engine::Reflector<SwitchMoveCorridor2>& r);

protected:
    SwitchMoveCorridorBase* Partner() override;
    // The corridor moves with the player inside it (its controller off meanwhile); the
    // player then goes back under its default parent, keeping its world position.
    void MoveCorridor() override;

private:
    engine::Ref<SwitchMoveCorridor1> switch1Ref;
};

} // namespace game
