/*
 * Filters entries by tag and, with m_once, disarms its collider before the event runs, not after.
 */
#include "game/level/BoxTriggerEvent.h"

#include "engine/physics/Collider.h"

namespace game {

void BoxTriggerEvent::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(m_tag)) return;
    if (m_once)
        if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    onEnter.Invoke();
}

} // namespace game
