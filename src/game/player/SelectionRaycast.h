#pragma once
// The aim ray from the screen centre: how far it reaches and whether it may cast.
#include "engine/core/World.h"

namespace game {

class SelectionRaycast : public engine::Behaviour {
public:
    float m_distanceRaycast = 7; // units; 0 selects nothing
    bool m_checkCanRay = false;

    void SetDistanceRaycast(float _distance) { m_distanceRaycast = _distance; }

    static void Reflect(engine::Reflector<SelectionRaycast>& r) {
        r.Field("m_distanceRaycast", &SelectionRaycast::m_distanceRaycast);
        r.Field("m_checkCanRay", &SelectionRaycast::m_checkCanRay);
        r.Op("SetDistanceRaycast", &SelectionRaycast::SetDistanceRaycast);
    }
};

} // namespace game
