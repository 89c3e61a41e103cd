/*
 * Forwards a behaviour's requests to its world: enabling to World itself, routines to the world's
 * scheduler, delayed calls to the world's invoke list. The behaviour passes itself as the owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    gameObject().world().SetEnabled(*this, value);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && gameObject().activeInHierarchy();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    // Only the object's active state is tested, so a disabled behaviour on an active object can
    // still start routines.
    if (!gameObject().activeInHierarchy()) {
        Log::Errorf("routine not started: '", gameObject().path(), "' is inactive (", type().name,
                    ")");
        return {};
    }
    return gameObject().world().routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(Coroutine routine) {
    if (routine) gameObject().world().routines().Stop(routine.id);
}

void Behaviour::StopAllCoroutines() {
    gameObject().world().routines().StopOwnedBy(this);
}

void Behaviour::Invoke(const std::string& op, float seconds) {
    gameObject().world().ScheduleInvoke(*this, op, seconds, 0);
}

void Behaviour::InvokeRepeating(const std::string& op, float seconds, float repeatRate) {
    // A zero or negative rate becomes 0, the value Invoke passes for a single call.
    gameObject().world().ScheduleInvoke(*this, op, seconds, repeatRate > 0 ? repeatRate : 0);
}

void Behaviour::CancelInvoke() {
    gameObject().world().CancelInvokes(*this, {});
}
void Behaviour::CancelInvoke(const std::string& op) {
    // CancelInvoke() passes an empty name to this same World call, so an empty op stops here and
    // can't be taken for that request.
    if (!op.empty()) gameObject().world().CancelInvokes(*this, op);
}
bool Behaviour::IsInvoking(const std::string& op) const {
    return gameObject().world().HasInvoke(*this, op);
}

} // namespace engine
