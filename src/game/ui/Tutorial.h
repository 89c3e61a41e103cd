#pragma once
// Small visual behaviours of the tutorials and texts: the stretched 3D arrow that points
// from the player toward the next target, the typewriter text, the scrolling texture and
// a development aid that grows a sliced sprite while Space is held.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Collider;
class MeshRenderer;
class SpriteRenderer;
namespace ui {
class Text;
}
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

// Reveals m_text one character (a whole UTF-8 character) at a time, m_characterInterval
// seconds of scaled time apart; long frames reveal several at once, and an interval of 0
// or less reveals the whole text in the first frame.
class TypewritterEffectNew : public engine::Behaviour {
public:
    std::string m_text;
    float m_characterInterval = 0.05f; // seconds per character
    std::string m_partialText;
    float m_cumulativeDeltaTime = 0;
    engine::Ref<engine::ui::Text> m_label;

    void Start() override;
    void Update() override;
    // Adds `deltaTime` and reveals what it pays for (Update with the frame's time).
    void Advance(float deltaTime);
    static void Reflect(engine::Reflector<TypewritterEffectNew>& r);
};

// Slides the material's main texture by (scrollSpeedX, scrollSpeedY) per second of real
// time since start, so it keeps moving while the game is frozen.
class ScrollTexture : public engine::Behaviour {
public:
    float scrollSpeedX = 0;
    float scrollSpeedY = 0;
    engine::Ref<engine::MeshRenderer> meshRenderer; // the one on this object

    void Start() override;
    void Update() override;
    static void Reflect(engine::Reflector<ScrollTexture>& r);
};

// Development aid: while Space is held the sliced sprite grows by (0.05, 0.01) a frame
// and its size goes to the debug log. No map places it: a player's Space (the jump) would
// grow a sprite and fill the log, and its unused `rb` and the log lines serve no room.
class CircularFillBar : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> rb; // not used
    engine::Ref<engine::SpriteRenderer> sprRend;

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::Reflector<CircularFillBar>& r);
};

} // namespace game
