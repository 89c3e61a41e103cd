#include "game/player/Footsteps.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// The ray starts this far above the body's origin (at its feet), so a floor the body
// sinks into by a skin width is still below it.
constexpr float kRayLift = 0.5f;
// The part of a cube or cylinder that faces up (Mesh.h: body, then top face).
constexpr size_t kTopFace = 1;
} // namespace

void StepSound::Reflect(Reflector<StepSound>& r) {
    r.Field("surface", &StepSound::surface);
    r.Field("clip", &StepSound::clip);
}

float Footsteps::StepInterval(float speed) const {
    if (!(speed > 1e-3f)) return 0;
    return std::clamp(m_stepLength / speed, m_minInterval, std::max(m_minInterval, m_maxInterval));
}

void Footsteps::Walk(float speed, float dt) {
    const float interval = StepInterval(speed);
    if (interval <= 0) {
        Halt();
        return;
    }
    m_untilStep -= std::max(dt, 0.0f);
    if (m_untilStep > 0) return;
    PlayStep();
    // A long frame does not make up the steps it skipped.
    m_untilStep = std::max(m_untilStep + interval, 0.0f);
    if (m_untilStep <= 0) m_untilStep = interval;
}

void Footsteps::Halt() {
    m_untilStep = 0;
}

Surface Footsteps::SurfaceUnder() const {
    RaycastHit hit;
    const Vec3 origin = transform().position() + Vec3(0, kRayLift, 0);
    if (!Physics::Raycast(origin, Vec3(0, -1, 0), hit, m_rayLength, m_groundLayer,
                          QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return Surface::None;
    const MeshRenderer* renderer = hit.collider->gameObject().GetComponent<MeshRenderer>();
    if (!renderer || renderer->materials().empty()) return Surface::None;
    const auto& mats = renderer->materials();
    return mats[std::min(kTopFace, mats.size() - 1)].surface;
}

AudioClipPtr Footsteps::ClipFor(Surface surface) const {
    for (const StepSound& s : m_stepSounds)
        if (s.surface == surface && s.clip) return s.clip;
    return m_defaultStep;
}

void Footsteps::PlayStep() {
    m_lastSurface = SurfaceUnder();
    AudioClipPtr clip = ClipFor(m_lastSurface);
    m_lastStep = clip ? clip->name : "";
    ++m_stepsTaken;
    if (stage::Sounds* audio = stage::TheSound()) audio->PlayStep(clip);
}

void Footsteps::Reflect(Reflector<Footsteps>& r) {
    r.Field("m_stepSounds", &Footsteps::m_stepSounds);
    r.Field("m_defaultStep", &Footsteps::m_defaultStep);
    r.Field("m_groundLayer", &Footsteps::m_groundLayer);
    r.Field("m_stepLength", &Footsteps::m_stepLength);
    r.Field("m_minInterval", &Footsteps::m_minInterval);
    r.Field("m_maxInterval", &Footsteps::m_maxInterval);
    r.Field("m_rayLength", &Footsteps::m_rayLength);
    r.ReadOnly("m_lastSurface", &Footsteps::lastSurface);
    r.ReadOnly("m_lastStep", &Footsteps::lastStep);
    r.ReadOnly("m_stepsTaken", &Footsteps::stepsTaken);
}

} // namespace game
