#pragma once
// What the map's trigger volumes share: the player's test, and the volume's own box
// collider, fetched once before the first frame. A volume whose collider is missing
// does nothing when entered, with one log line naming it, rather than failing.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace game {

inline bool IsPlayer(engine::Collider& other) {
    return other.CompareTag("Player");
}

// The box collider of `volume`'s object, cached in `cache`; null (with one line, the
// first time) when there is none.
inline engine::BoxCollider*
OwnBoxCollider(engine::Component& volume, engine::Ref<engine::BoxCollider>& cache, bool& reported) {
    if (!cache) cache = volume.GetComponent<engine::BoxCollider>();
    if (!cache && !reported) {
        reported = true;
        engine::Log::Errorf(volume.type().name, " ", volume.gameObject().path(),
                            ": no box collider; the volume does nothing");
    }
    return cache.Get();
}

inline void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool stage) {
    for (const auto& o : list)
        if (o) o->SetActive(stage);
}

} // namespace game
