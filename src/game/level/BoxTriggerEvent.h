#pragma once
// A designer's volume: when a collider with the given tag enters, its scene event runs
// (a list of object + component + operation calls wired in the scene file). With
// m_once the volume switches its own collider off after the first entry.
#include <string>

#include "engine/core/World.h"
#include "engine/core/SceneEvent.h"

namespace game {

class BoxTriggerEvent : public engine::Behaviour {
public:
    std::string m_tag = "Player";
    bool m_once = true;
    engine::SceneEvent onEnter;

    void OnTriggerEnter(engine::Collider& other) override;
    engine::Status Validate() const override { return onEnter.CheckStaticArguments(); }

    static void Reflect(engine::Reflector<BoxTriggerEvent>& r) {
        r.Field("m_tag", &BoxTriggerEvent::m_tag);
        r.Field("m_once", &BoxTriggerEvent::m_once);
        r.Field("onEnter", &BoxTriggerEvent::onEnter);
    }
};

} // namespace game
