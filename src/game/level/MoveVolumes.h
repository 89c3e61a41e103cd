#pragma once
// Volumes that move things: the ride that carries the player, the prop mover, the map's
// closing elevator and the jumping cushion. All recognise the player by tag "Player".
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

// Carries the player with a moving object while it stands inside. Leaving puts the
// player back under its default parent, upright (world rotation identity).
class BoxAddParentPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentChair;

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::Reflector<BoxAddParentPlayer>& r);

private:
    bool m_reported = false;
};

enum class NameMovePosition { NONE, CLOSEDOORBUBBLEROOMMAP5 };

// Moves a prop to a marker's local position once (ease Linear), with a sound; with
// CLOSEDOORBUBBLEROOMMAP5 two lists are switched on and off when the move ends.
class BoxMoveObjPosition : public engine::Behaviour {
public:
    NameMovePosition m_nameMovePosition = NameMovePosition::NONE;
    std::vector<engine::Ref<engine::GameObject>> m_lstActiveObjTrue;
    std::vector<engine::Ref<engine::GameObject>> m_lstActiveObjFalse;
    engine::Ref<engine::Transform> m_objMove;
    engine::Ref<engine::Transform> m_targetMove; // its local position is the prop's target
    float m_timeMove = 1;                        // seconds
    std::string m_nameSound;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Reflector<BoxMoveObjPosition>& r);

private:
    void MoveObj(float _timeMove, std::function<void()> _conpleted);
    void CompletedMovePos();
    bool m_reported = false;
};

// The end of a map: the view blends to the elevator's camera in 0.5 s, the cabin rides
// to its target in 4 s, and the map is won, 4.5 s after the player stepped in.
class BoxMoveElevatorEndMap : public engine::Behaviour {
public:
    static constexpr float kBlendSeconds = 0.5f;
    static constexpr float kRideSeconds = 4;

    engine::Ref<engine::GameObject> m_camEnd;
    engine::Ref<engine::Transform> m_elevator;
    engine::Ref<engine::Transform> m_targetMoveElevator;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Reflector<BoxMoveElevatorEndMap>& r);

private:
    void MoveEndMap();
    void Ride();
    bool m_reported = false;
};

// Throws the player up, at most once a second.
class BoxFlyPlayer : public engine::Behaviour {
public:
    float m_jumpHeight = 2; // multiplier of the player's jump height
    bool m_checkActive = false;

    void OnTriggerEnter(engine::Collider& other) override;
    // A bounce cut short by the cushion switching off must not leave it locked.
    void OnDisable() override { m_checkActive = false; }

    static void Reflect(engine::Reflector<BoxFlyPlayer>& r);

private:
    engine::Routine IECheckCollider();
};

} // namespace game

template <> struct engine::EnumNames<game::NameMovePosition> {
    static constexpr std::array kNames{"NONE", "CLOSEDOORBUBBLEROOMMAP5"};
};
