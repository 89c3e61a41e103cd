/*
 * Runs one callback on the chase controller of each group object in a list, passing over empty
 * entries and logging the objects that have none.
 */
#include "game/creatures/SirGrumboltTypes.h"

#include <set>

#include "engine/core/Log.h"
#include "game/creatures/BoxDisplaySirGrumbolt.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/GlimmoxGallery.h"
#include "game/creatures/GlimmoxTalk.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/Statue.h"

namespace game {
using namespace engine;

void EachChaseGroup(const std::vector<Ref<GameObject>>& groups, const char* stepName,
                    const std::function<void(ControlScrimletOneChasePlayer&)>& step) {
    // Static, so the memory lasts between calls and is shared by every caller. The key is path
    // plus step name: one object lacking the controller is logged again under a different step.
    static std::set<std::string> reported;
    for (const auto& g : groups) {
        if (!g) continue;
        if (auto* group = g->GetComponent<ControlScrimletOneChasePlayer>()) {
            step(*group);
            continue;
        }
        if (reported.insert(g->path() + "." + stepName).second)
            Log::Errorf("chase group ", g->path(), ": no ControlScrimletOneChasePlayer.", stepName,
                        "; the group is skipped");
    }
}

} // namespace game
