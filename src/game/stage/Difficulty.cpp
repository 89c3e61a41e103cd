/*
 * Reads and writes the difficulty directly in the preference store, keeping no copy of its own.
 */
#include "game/stage/Difficulty.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"

namespace game {

Difficulty DifficultySettings::Current() {
    // The clamp keeps Values() inside the three rows of kTable: a stored 7 reads as Hard.
    return static_cast<Difficulty>(std::clamp(engine::PlayerPrefs::GetInt(kKey, 1), 0, 2));
}

void DifficultySettings::Set(Difficulty difficulty) {
    engine::PlayerPrefs::SetInt(kKey, static_cast<int>(difficulty));
}

} // namespace game
