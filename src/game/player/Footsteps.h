#pragma once
// The player's footsteps: one step sound at a time, at an interval that follows the
// walking speed, picked by what the floor under the body is made of. PlayerMovement
// calls Walk every frame the body walks on the ground and Halt when it stands or is in
// the air; the steps play through the audio manager's "Step" source (stage::Sounds), so whatever
// stops "Step" (the stick let go, a loss, play starting) silences them as before.
//
// - The first step of a walk sounds at once; then one every StepInterval(speed) seconds
//   of walking, counted in scaled time (steps stop while the game is frozen).
// - The floor is the first non-trigger collider of `m_groundLayer` hit by a ray straight
//   down from just above the body's origin; its object's MeshRenderer gives the surface
//   of its top face (Material::surface). No hit, no renderer, or a surface missing from
//   `m_stepSounds`: `m_defaultStep`.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"

namespace game {

// One row of the floor table: the step sound of a surface.
struct StepSound {
    engine::Surface surface = engine::Surface::None;
    engine::AudioClipPtr clip;

    static void Reflect(engine::Reflector<StepSound>& r);
};

class Footsteps : public engine::Behaviour {
public:
    std::vector<StepSound> m_stepSounds;
    engine::AudioClipPtr m_defaultStep; // floors of no listed surface
    engine::LayerMask m_groundLayer{engine::LayerMask::AllExcept({"Player", "Ignore Raycast"})};
    float m_stepLength = 0.8f;   // metres a step covers
    float m_minInterval = 0.25f; // seconds between steps at a run
    float m_maxInterval = 0.7f;  // seconds between steps at a creep
    float m_rayLength = 1.2f;    // metres, from 0.5 above the body's origin

    // Seconds between two steps at `speed` (units a second): the step length over the
    // speed, kept within [m_minInterval, m_maxInterval]; 0 for no speed (no steps).
    float StepInterval(float speed) const;
    // One frame of walking on the ground at `speed` for `dt` seconds.
    void Walk(float speed, float dt);
    // Standing or airborne: no steps, and the next walk starts with one.
    void Halt();

    engine::Surface SurfaceUnder() const;
    // The step sound of a surface, with the default for any other.
    engine::AudioClipPtr ClipFor(engine::Surface surface) const;

    engine::Surface lastSurface() const { return m_lastSurface; }
    std::string lastStep() const { return m_lastStep; }
    int stepsTaken() const { return m_stepsTaken; }

    static void Reflect(engine::Reflector<Footsteps>& r);

private:
    void PlayStep();

    float m_untilStep = 0; // seconds of walking to the next step; <= 0: due now
    engine::Surface m_lastSurface = engine::Surface::None;
    std::string m_lastStep; // the clip name of the last step played
    int m_stepsTaken = 0;
};

} // namespace game
