/*
 * Finds the room at or nearest the player's feet and puts its translated goal line into the Text
 * on the same object. OnEnable asks CurrentLine, which takes the position from the stage flow and
 * the room from RoomAt. A missing player, room or translation is logged and gives an empty line.
 */
#include "game/ui/GoalReminder.h"

#include <algorithm>
#include <limits>

#include "engine/automation/Profiler.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

std::string GoalReminder::RoomAt(const RoomMap& rooms, const Vec3& feet) {
    if (std::string room = rooms.Locate(feet); !room.empty()) return room;
    const RoomFloor* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const RoomFloor& f : rooms.floors()) {
        // Distance to the floor's span on this axis, 0 within it: for a floor from 0 to 10, feet
        // at 13 give max(-13, 0, 3) = 3.
        const float dx = std::max({f.min.x - feet.x, 0.0f, feet.x - f.max.x});
        const float dz = std::max({f.min.z - feet.z, 0.0f, feet.z - f.max.z});
        // Squared distances order the same as real ones, so no root is needed; on a tie the
        // earlier floor stays.
        if (const float d = dx * dx + dz * dz; d < best) {
            best = d;
            nearest = &f;
        }
    }
    return nearest ? nearest->room : std::string();
}

std::string GoalReminder::CurrentLine() const {
    stage::Flow* flow = stage::TheFlow();
    PlayerMovement* body = flow ? flow->PlayerBody() : nullptr;
    if (!body) {
        Log::Infof("goal: no player, no line");
        return "";
    }
    const std::string room =
        RoomAt(RoomMap::FromWorld(gameObject().world()), body->transform().position());
    if (room.empty()) {
        Log::Infof("goal: no room in this map, no line");
        return "";
    }
    std::optional<std::string> line = Localization::TryGetTranslation("Goal/" + room);
    if (!line) {
        Log::Errorf("goal: no line for room '", room, "' (term Goal/", room, ")");
        return "";
    }
    return *line;
}

void GoalReminder::OnEnable() {
    ui::Text* text = gameObject().GetComponent<ui::Text>();
    if (!text) {
        Log::Errorf("goal: no Text on '", gameObject().name, "'");
        return;
    }
    // Set even when empty, so that no line from an earlier opening stays.
    text->SetText(CurrentLine());
}

} // namespace game
