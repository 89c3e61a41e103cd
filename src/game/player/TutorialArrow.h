#pragma once
// The stretched 3D arrow that points from the player toward the next target of a
// tutorial, and the map volumes that aim it.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

// The arrow looks at its target every frame and stretches along its forward axis to
// reach it, its texture tiled `offset` times per unit of length.
class Tutorial : public engine::Behaviour {
public:
    static inline engine::Ref<Tutorial> instance; // the last created arrow

    std::vector<engine::Ref<engine::Transform>> stepTutorials;
    engine::Ref<engine::MeshRenderer> meshArrow;
    float offset = 1;     // texture tiles per unit of length
    float valueScale = 0; // the distance to the target now
    engine::Ref<engine::Transform> target;
    float rateSacle = 1; // arrow length (local z scale) per unit of distance

    void Awake() override { instance = this; }
    // A freshly shown arrow points nowhere until a target is set.
    void OnEnable() override { stepTutorials.clear(); }
    void OnDisable() override { StopTutorialsArrow(); }

    void SetTransArrowTutorial(engine::Transform* _trans);
    // Points at step `_step` and shows its object; a step outside the list is refused
    // with one line and the arrow keeps still.
    void EventTutorial(int _step);
    // Hides the current target; the next step, or the arrow goes when there is none.
    void EventFinishTutorial(int _step);
    void StopTutorialsArrow();
    // One frame of the arrow routine (tests drive it directly).
    void PointAtTarget();
    engine::Routine RunTutorial();

    static void Reflect(engine::Reflector<Tutorial>& r);

private:
    engine::Coroutine m_routineTutorial;
};

// A tutorial volume of a map: when the player walks in, the player's arrow points at
// m_target (the map's objects cannot name the player, who lives in the in-game scene),
// or, with m_stop, the arrow stops and hides. Each volume acts once.
class TutorialArrowVolume : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_target;
    bool m_stop = false;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::Reflector<TutorialArrowVolume>& r);

private:
    bool m_done = false;
};

} // namespace game
