/*
 * Reads and writes the view settings straight through the preference store, with no copy held
 * here, so a change shows at the next read.
 */
#include "game/persistence/ViewPrefs.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"

namespace game {
using engine::PlayerPrefs;

bool ViewPrefs::invertLook() {
    return PlayerPrefs::GetInt(kInvertLookKey, 0) != 0;
}

void ViewPrefs::SetInvertLook(bool invert) {
    PlayerPrefs::SetInt(kInvertLookKey, invert ? 1 : 0);
}

float ViewPrefs::fieldOfView() {
    return std::clamp(PlayerPrefs::GetFloat(kFieldOfViewKey, kMinFieldOfView), kMinFieldOfView,
                      kMaxFieldOfView);
}

// Clamped on the way in as well: 120 is stored as 100.
void ViewPrefs::SetFieldOfView(float degrees) {
    PlayerPrefs::SetFloat(kFieldOfViewKey, std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView));
}

} // namespace game
