/*
 * Holds three independent behaviours driven by their own Update: a text revealed bit by bit, a
 * texture that slides and a sprite that grows while a key is held. The typewriter turns elapsed
 * time into whole characters in Advance, the scroller derives its offset from the clock, and the
 * fill bar changes its sprite's size directly. They share no state.
 */
#include "game/ui/Tutorial.h"

#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

namespace {
// Bytes of the UTF-8 character that starts with `lead`.
size_t CharLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 starts with 110 and means 2 bytes, 0xE2
    // starts with 1110 and means 3.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1; // a stray byte goes out on its own
}
} // namespace

void TypewritterEffectNew::Start() {
    m_partialText.clear();
    m_cumulativeDeltaTime = 0;
}

void TypewritterEffectNew::Update() {
    Advance(Time::deltaTime());
}

void TypewritterEffectNew::Advance(float deltaTime) {
    m_cumulativeDeltaTime += deltaTime;
    // The size of m_partialText doubles as the read position in m_text, so it must stay a prefix
    // of it that ends on a character boundary.
    while (m_partialText.size() < m_text.size() &&
           (m_characterInterval <= 0 || m_cumulativeDeltaTime >= m_characterInterval)) {
        const size_t at = m_partialText.size();
        // The clamp keeps a character cut off at the end of m_text from counting bytes past it.
        const size_t n =
            std::min(CharLength(static_cast<unsigned char>(m_text[at])), m_text.size() - at);
        m_partialText.append(m_text, at, n);
        // Subtracting, not zeroing, carries the rest over: 0.12 s at an interval of 0.05 reveals
        // two characters and leaves 0.02 for the next frame.
        if (m_characterInterval > 0) m_cumulativeDeltaTime -= m_characterInterval;
    }
    if (m_label) m_label->SetText(m_partialText);
}

void TypewritterEffectNew::Reflect(Reflector<TypewritterEffectNew>& r) {
    r.Field("m_text", &TypewritterEffectNew::m_text);
    r.Field("m_characterInterval", &TypewritterEffectNew::m_characterInterval);
    r.Field("m_partialText", &TypewritterEffectNew::m_partialText);
    r.Field("m_cumulativeDeltaTime", &TypewritterEffectNew::m_cumulativeDeltaTime);
    r.Field("m_label", &TypewritterEffectNew::m_label);
}

void ScrollTexture::Start() {
    meshRenderer = gameObject().GetComponent<MeshRenderer>();
}

void ScrollTexture::Update() {
    if (!meshRenderer) return;
    const float t = Time::realtimeSinceStartup();
    // Computed from the total time and not added up, so the frame rate does not affect it: a speed
    // of 0.5 at 10 s gives an offset of 5.
    meshRenderer->material().mainTextureOffset = Vec2(scrollSpeedX * t, scrollSpeedY * t);
}

void ScrollTexture::Reflect(Reflector<ScrollTexture>& r) {
    r.Field("scrollSpeedX", &ScrollTexture::scrollSpeedX);
    r.Field("scrollSpeedY", &ScrollTexture::scrollSpeedY);
}

void CircularFillBar::Awake() {
    if (sprRend) sprRend->drawMode = SpriteDrawMode::Sliced;
}

void CircularFillBar::Start() {
    // This is the renderer on the object itself; Update grows the one in `sprRend`, which is set
    // separately and may be another.
    SpriteRenderer* own = gameObject().GetComponent<SpriteRenderer>();
    if (!own || !own->LoadSprite("image256x128"))
        Log::Infof("fill bar '", gameObject().name, "': no sprite image256x128");
}

void CircularFillBar::Update() {
    if (!sprRend || !Input::GetKey(Key::Space)) return;
    sprRend->size += Vec2(0.05f, 0.01f);
    char line[64];
    std::snprintf(line, sizeof line, "(%.2f, %.2f)", sprRend->size.x, sprRend->size.y);
    Log::Info(line);
}

void CircularFillBar::Reflect(Reflector<CircularFillBar>& r) {
    r.Field("rb", &CircularFillBar::rb);
    r.Field("sprRend", &CircularFillBar::sprRend);
}

} // namespace game
