#pragma once
// The difficulty the player chose (Story, Normal, Hard), kept in the preference store and
// read where it is used, so a change during play counts from the next moment on. It
// changes how hard the creatures press, never what is saved for progress.
//
// Each difficulty is a row of factors over the values the creatures and rooms are built
// with; Normal's are all exactly 1, so Normal plays exactly as the game is built.
//   creatureReach   the straight-line reach of an attack (the chase creatures', the boss's)
//   creatureSpeed   how fast the creatures move (the chase creatures' agents, the boss)
//   chaseSpawnDelay the waits before each group of chase creatures comes out (Story keeps
//                   the built ones: a later wave leaves the drone no creature to take
//                   where the chase's first checkpoint expects one)
// The chase and the gallery are hunted by the same chase creatures, so both get their
// slack (or lose it) through the first two.
#include <array>

namespace game {

enum class Difficulty { Story = 0, Normal = 1, Hard = 2 };

struct DifficultyValues {
    float creatureReach = 1;
    float creatureSpeed = 1;
    float chaseSpawnDelay = 1;
};

class DifficultySettings {
public:
    static constexpr const char* kKey = "Save_Difficulty"; // 0 Story, 1 Normal, 2 Hard

    // One row per difficulty, in the order of the enum.
    static constexpr std::array<DifficultyValues, 3> kTable{{
        {0.7f, 0.75f, 1.0f}, // Story: shorter reach, slower; the chase comes out as built
        {1.0f, 1.0f, 1.0f},  // Normal: as built
        {1.25f, 1.2f, 0.7f}, // Hard
    }};

    // The stored choice; Normal when none is stored, a value out of range the nearest.
    static Difficulty Current();
    static void Set(Difficulty difficulty);
    static const DifficultyValues& Values() { return Of(Current()); }
    static const DifficultyValues& Of(Difficulty difficulty) {
        return kTable[static_cast<size_t>(difficulty)];
    }
};

} // namespace game
