/*
 * Checks the difficulty table's factors against the creatures' own constants, then the stored
 * choice that picks a row. The first test reads rows through Of and opens no data folder; the
 * second opens a scratch one before Current, Set and Values touch the preference store.
 */
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/stage/Difficulty.h"
#include "game/support/GameTestSupport.h"

namespace game {
namespace {

TEST(DifficultyTable, NormalKeepsTheBuiltValuesStoryEasesAndHardPresses) {
    const DifficultyValues& normal = DifficultySettings::Of(Difficulty::Normal);
    // Exactly the creatures' values as built: the factors are 1, not merely close to it.
    EXPECT_EQ(ScrimletOneChaseMovement::kAttackDistance * normal.creatureReach, 4.0f);
    EXPECT_EQ(SirGrumboltMovement::kCatchDistance * normal.creatureReach, 12.0f);
    EXPECT_EQ(3.0f * normal.creatureSpeed, 3.0f);
    EXPECT_EQ(SirGrumboltMovement::kWalkSpeed * normal.creatureSpeed, 20.0f);
    EXPECT_EQ(normal.chaseSpawnDelay, 1.0f);

    const DifficultyValues& story = DifficultySettings::Of(Difficulty::Story);
    // Story and Hard are only held to a side of 1, so their factors can be tuned without changing
    // this test.
    EXPECT_LT(story.creatureReach, 1);
    EXPECT_LT(story.creatureSpeed, 1);
    EXPECT_EQ(story.chaseSpawnDelay, 1) << "the chase comes out on its built timings";
    const DifficultyValues& hard = DifficultySettings::Of(Difficulty::Hard);
    EXPECT_GT(hard.creatureReach, 1);
    EXPECT_GT(hard.creatureSpeed, 1);
    EXPECT_LT(hard.chaseSpawnDelay, 1);
}

TEST(DifficultyTable, TheChoiceIsStoredAndAStrayValueReadsAsTheNearest) {
    testing::ScratchDataFolder data{"difficulty"};
    EXPECT_EQ(DifficultySettings::Current(), Difficulty::Normal) << "nothing stored";
    DifficultySettings::Set(Difficulty::Story);
    EXPECT_EQ(DifficultySettings::Current(), Difficulty::Story);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DifficultySettings::kKey), 0);
    // Comparing addresses shows that Values hands out the table's own row for the current choice,
    // not a copy.
    EXPECT_EQ(&DifficultySettings::Values(), &DifficultySettings::Of(Difficulty::Story));
    DifficultySettings::Set(Difficulty::Hard);
    EXPECT_EQ(DifficultySettings::Current(), Difficulty::Hard) << "changed during play";
    // Written past Set, straight into the store: 9 lies above the last choice and reads as Hard,
    // -4 below the first and reads as Story.
    engine::PlayerPrefs::SetInt(DifficultySettings::kKey, 9);
    EXPECT_EQ(DifficultySettings::Current(), Difficulty::Hard);
    engine::PlayerPrefs::SetInt(DifficultySettings::kKey, -4);
    EXPECT_EQ(DifficultySettings::Current(), Difficulty::Story);
}

} // namespace
} // namespace game
