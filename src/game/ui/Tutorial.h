#pragma once
// Small visual behaviours of the texts: the typewriter text, the scrolling texture and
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
// Reveals m_text one character (a whole UTF-8 character) at a time, m_characterInterval
// seconds of scaled time apart; long frames reveal several at once, and an interval of 0
// or less reveals the whole text in the first frame.
// No map or screen places it: its text is one fixed string of the scene, and every text a
// player reads is localised into six languages (a Localize names its term). The intro
// types its localised story lines itself (IntroUI); a typewriter over a Localize would
// write the one fixed language over the player's.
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
