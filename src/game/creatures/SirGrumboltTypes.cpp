#include "game/creatures/SirGrumboltTypes.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "game/creatures/BoxDisplaySirGrumbolt.h"
#include "game/creatures/GlimmoxGallery.h"
#include "game/creatures/GlimmoxTalk.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/Statue.h"

namespace game {
using namespace engine;

namespace {
constexpr const char* kChaseType = "ControlScrimletOneChasePlayer";

void CallEach(const std::vector<Ref<GameObject>>& groups, const std::string& op, const OpArg& arg,
              OpInfo::Arg kind) {
    static std::set<std::string> reported;
    for (const auto& g : groups) {
        if (!g) continue;
        bool done = false;
        for (const auto& c : g->components()) {
            if (c->type().name != kChaseType) continue;
            const OpInfo* info = c->type().FindOp(op);
            if (!info || info->arg != kind) break;
            info->invoke(c.get(), arg);
            done = true;
            break;
        }
        if (!done && reported.insert(g->path() + "." + op).second)
            Log::Errorf("chase group ", g->path(), ": no ", kChaseType, ".", op,
                        "; the group is skipped");
    }
}
} // namespace

void CallChaseGroups(const std::vector<Ref<GameObject>>& groups, const std::string& op) {
    CallEach(groups, op, OpArg{}, OpInfo::Arg::None);
}

void CallChaseGroups(const std::vector<Ref<GameObject>>& groups, const std::string& op, bool arg) {
    CallEach(groups, op, OpArg{arg}, OpInfo::Arg::Bool);
}

} // namespace game
