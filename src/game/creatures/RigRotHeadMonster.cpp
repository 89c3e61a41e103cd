/*
 * Adds look targets to an aim constraint by copying its source list, extending the copy and
 * handing it back whole, so existing sources keep their weights.
 */
#include "game/creatures/RigRotHeadMonster.h"

#include <algorithm>

#include "engine/anim/MultiAimConstraint.h"
#include "engine/core/Log.h"

namespace game {
using namespace engine;

void RigRotHeadMonster::AddSourceObjectMonster(GameObject* _trans) {
    MultiAimConstraint* aim = m_multiAimConstraint.Get();
    if (!aim || !_trans) {
        // The constraint is tested first, so when both are missing the message names the
        // constraint.
        Log::Errorf("'", gameObject().path(), "': a look target needs ",
                    aim ? "an object" : "an aim constraint", "; nothing changes");
        return;
    }
    std::vector<WeightedTransform> sources = aim->sourceObjects();
    // Sources are compared by transform, so a target already listed at another weight keeps that
    // weight.
    Transform* target = &_trans->transform();
    if (std::any_of(sources.begin(), sources.end(),
                    [&](const WeightedTransform& w) { return w.transform.Get() == target; }))
        return;
    sources.push_back({target, 1});
    aim->SetSourceObjects(std::move(sources));
}

void RigRotHeadMonster::Reflect(Reflector<RigRotHeadMonster>& r) {
    r.Field("m_multiAimConstraint", &RigRotHeadMonster::m_multiAimConstraint);
    r.Op("AddSourceObjectMonster", &RigRotHeadMonster::AddSourceObjectMonster);
}

} // namespace game
