#pragma once
// Captions of the sounds that matter to play, beside the speech subtitles, while the
// stored option is on (ComfortSettings::soundCaptions). Which sounds have one is data:
// a SoundCaption beside an AudioSource placed in the world (a creature's voice, its
// feet), or the `caption` of an entry of the audio manager's catalogue (a door, the
// drone hitting an obstacle, the boss's roar).
//
// A caption shows only while its sound is heard: its source plays, unmuted, at some
// volume, in a group that is not muted, and, for a source placed in the world, within
// the distance at which the listener still hears it. A placed sound says where it
// comes from relative to the view (the listener's facing, on the ground plane); so does a
// catalogue sound that its caller played from a place (stage::PlaySoundAt: a door, an
// obstacle the drone hit, the boss), while one played from nowhere says only what it is.
// The nearest few show, one a line, in the subtitle size.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
}

namespace game {

// The caption of the AudioSource on this object: a text term ("Caption/Growl").
class SoundCaption : public engine::Behaviour {
public:
    std::string caption;
    static void Reflect(engine::Reflector<SoundCaption>& r);
};

// Where a sound comes from for a listener, in eight sectors of 45 degrees; Near when it
// is (almost) where the listener stands, None for a sound that is not placed.
enum class CaptionDirection {
    None,
    Near,
    Ahead,
    AheadRight,
    Right,
    BehindRight,
    Behind,
    BehindLeft,
    Left,
    AheadLeft
};

// The sector of `source` seen from `listener` facing `rotation`, heights ignored.
CaptionDirection DirectionOf(const engine::Vec3& listener, const engine::Quat& rotation,
                             const engine::Vec3& source);
// The text term of a direction ("Caption/BehindLeft"); empty for None.
std::string DirectionTerm(CaptionDirection direction);

// One caption as it shows.
struct ShownCaption {
    std::string term;
    CaptionDirection direction = CaptionDirection::None;
    float distance = 0; // to the listener; 0 for a sound that is not placed
};

// On the HUD's caption Text (found on its own object at start); writes the lines each
// frame while the HUD is shown and clears them when the option is off.
class SoundCaptions : public engine::Behaviour {
public:
    int maxLines = 3;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // The captions heard now, nearest first, one per sound and direction.
    std::vector<ShownCaption> Heard() const;
    // One line in the current language: "Growling (behind you, left)".
    static std::string LineOf(const ShownCaption& caption);

    static void Reflect(engine::Reflector<SoundCaptions>& r);

private:
    engine::Ref<engine::ui::Text> m_text;
    int m_baseFontSize = 0;
};

} // namespace game
