// The maps' rooms as they sound: each room of the two maps has the reverb its look asks
// for (the maps' "audio" settings), so that walking from one into the next changes it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/Reverb.h"
#include "engine/data/SceneLoader.h"

namespace game::testing {
namespace {

using engine::ReverbPreset;
using engine::Vec3;

// Uses EXPECT and returns empty settings on failure, since ASSERT cannot be used in a function
// that returns a value. The caller then fails because the ear lies in no zone.
engine::ReverbSettings RoomsOf(const std::string& map) {
    std::ifstream in(engine::DefaultAssetsDir() + "/scenes/" + map + ".json");
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments turn exceptions off and let the map contain comments. A missing file
    // gives empty text, which comes back as a discarded value and not as a throw.
    const engine::Json doc = engine::Json::parse(text.str(), nullptr, false, true);
    EXPECT_FALSE(doc.is_discarded()) << map;
    if (doc.is_discarded()) return {};
    // The lookup on a const document adds nothing, so the map has to contain both keys.
    engine::Result<engine::ReverbSettings> rooms =
        engine::ReadReverbSettings(doc["settings"]["audio"]);
    EXPECT_TRUE(rooms.ok()) << map << ": " << (rooms.ok() ? "" : rooms.error());
    return rooms.ok() ? rooms.value() : engine::ReverbSettings{};
}

// Heights are world heights. An ear at 7.6 stands on a floor at 6, the pit case at 3 is below that
// floor, and the lift case at 4 is between the two storeys. A zone therefore has to cover the
// right height as well as the right ground.
TEST(RoomReverb, EachRoomSoundsAsItLooks) {
    // Where a player's head is (1.6 m over the floor) in each room, and what it hears.
    struct Case {
        const char* map;
        const char* room;
        Vec3 ear;
        ReverbPreset preset;
    } cases[] = {
        {"Map1", "start hall, at the spawn", {0, 1.7f, -4}, ReverbPreset::TiledHall},
        {"Map1", "drone corridor", {0, 1.6f, 20}, ReverbPreset::MetalCorridor},
        {"Map1", "elevator, riding up", {0, 4, 31}, ReverbPreset::MetalCorridor},
        {"Map1", "greeting room", {0, 7.6f, 38}, ReverbPreset::ConcreteRoom},
        {"Map1", "first creatures' room", {0, 7.6f, 52}, ReverbPreset::TiledHall},
        {"Map1", "dark room", {0, 7.6f, 73}, ReverbPreset::LargeDarkRoom},
        {"Map1", "dark room, down a pit", {-3, 3, 71}, ReverbPreset::LargeDarkRoom},
        {"Map1", "infants' room", {0, 7.6f, 96}, ReverbPreset::ConcreteRoom},
        {"Map1", "candy machine", {0, 7.6f, 114}, ReverbPreset::ConcreteRoom},
        {"Map1", "end elevator", {0, 7.6f, 124}, ReverbPreset::MetalCorridor},
        {"Map2", "arrival hall, at the spawn", {0, 1.7f, -6}, ReverbPreset::TiledHall},
        {"Map2", "chase corridor", {0, 1.6f, 30}, ReverbPreset::MetalCorridor},
        {"Map2", "door button room", {0, 1.6f, 52}, ReverbPreset::ConcreteRoom},
        {"Map2", "boss behind glass", {0, 1.6f, 66}, ReverbPreset::ConcreteRoom},
        {"Map2", "gallery", {0, 1.6f, 85}, ReverbPreset::ConcreteRoom},
        {"Map2", "loop corridor", {-8, 1.6f, 97.5f}, ReverbPreset::MetalCorridor},
        {"Map2", "boss room", {0, 1.6f, 115}, ReverbPreset::LargeDarkRoom},
        {"Map2", "final set", {0, 1.6f, 145}, ReverbPreset::ConcreteRoom},
    };
    // Each map is read once, before the loop, and shared by its cases.
    const engine::ReverbSettings map1 = RoomsOf("Map1"), map2 = RoomsOf("Map2");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.map) + ": " + k.room);
        // Compared as a string and not as a pointer. Any name other than "Map1" selects the second
        // map.
        const engine::ReverbSettings& rooms = std::string(k.map) == "Map1" ? map1 : map2;
        const int zone = engine::ZoneAt(rooms.zones, k.ear);
        // Must come before the indexing below: a negative index cast to size_t would be far out of
        // range. As an ASSERT it also ends the test, so later cases are not tried.
        ASSERT_GE(zone, 0) << "in no zone";
        EXPECT_EQ(rooms.zones[static_cast<size_t>(zone)].preset, k.preset)
            << rooms.zones[static_cast<size_t>(zone)].name;
    }
    EXPECT_GT(map1.fadeSeconds, 0) << "rooms crossfade rather than cut";
}

} // namespace
} // namespace game::testing
