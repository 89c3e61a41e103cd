#pragma once
// The pause popup's reminder of what to do next: one line for the room under the player's
// feet, the text term "Goal/<map>/<Room>" ("Goal/Map1/StartHall"), rooms as the map scenes
// lay them out (engine::RoomMap, the rooms the profiler counts frames to). Between rooms (a
// pit, a doorway) the room with the nearest floor counts. Filled each time the popup opens;
// empty, with one line, when there is no player or no line for the room.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class RoomMap;
}

namespace game {

class GoalReminder : public engine::Behaviour {
public:
    void OnEnable() override;

    // The room of `feet`: the one whose floor is under them, else the one with the
    // nearest floor (on the ground plane); empty for a map without rooms.
    static std::string RoomAt(const engine::RoomMap& rooms, const engine::Vec3& feet);
    // The line for the player's room now in the interface language; empty when none.
    std::string CurrentLine() const;

    static void Reflect(engine::Reflector<GoalReminder>&) {}
};

} // namespace game
