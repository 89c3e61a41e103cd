/*
 * Turns the sounds that are playing into short translated lines that say what they are and where
 * they come from. While the option is on, LateUpdate asks Heard for the captions, which come from
 * tagged AudioSources and from the AudioManager's catalogue, with repeats merged and the nearest
 * first. LineOf then turns a caption into text through DirectionTerm and the localisation lookup.
 * Start has to find the Text first, because LateUpdate does nothing without it. Between frames
 * only that Text and its original font size are kept.
 */
#include "game/ui/SoundCaptions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/Localization.h"
#include "game/ui/ComfortSettings.h"

namespace game {
using namespace engine;

namespace {
// Below this level a placed sound is too faint to count as heard.
constexpr float kAudible = 0.02f;
// Closer than this on the ground plane a sound comes from where the listener stands.
constexpr float kNearMetres = 0.75f;

std::string Translated(const std::string& term) {
    // A term without a translation is shown as it is, so a gap in the tables gives a readable key
    // and not an empty line.
    std::optional<std::string> text = Localization::TryGetTranslation(term);
    return text ? *text : term;
}
} // namespace

void SoundCaption::Reflect(Reflector<SoundCaption>& r) {
    r.Field("caption", &SoundCaption::caption);
}

CaptionDirection DirectionOf(const Vec3& listener, const Quat& rotation, const Vec3& source) {
    // Into the listener's frame: +x its right, +z its forward.
    const Vec3 local = glm::inverse(rotation) * (source - listener);
    // The listener's local y is left out: for a level listener, a sound 0.5 m to the side and 2 m
    // above has a flat distance of 0.5 and counts as Near.
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    if (flat < kNearMetres) return CaptionDirection::Near;
    // 0 ahead, growing clockwise seen from above (to the right), in [0, 360).
    float degrees = std::atan2(local.x, local.z) * 180.0f / 3.14159265f;
    if (degrees < 0) degrees += 360;
    // The order must follow the clockwise angle in steps of 45 degrees, because the sector number
    // indexes this table directly.
    static constexpr CaptionDirection kSectors[] = {
        CaptionDirection::Ahead,       CaptionDirection::AheadRight, CaptionDirection::Right,
        CaptionDirection::BehindRight, CaptionDirection::Behind,     CaptionDirection::BehindLeft,
        CaptionDirection::Left,        CaptionDirection::AheadLeft};
    // Adding half a sector centres each one on its direction, and the modulo joins the two halves
    // of Ahead. 100 degrees gives 122.5 / 45, sector 2, Right; 350 gives 372.5 / 45, sector 8,
    // which wraps to 0, Ahead.
    const int sector = static_cast<int>(std::floor((degrees + 22.5f) / 45.0f)) % 8;
    return kSectors[sector];
}

std::string DirectionTerm(CaptionDirection direction) {
    switch (direction) {
    case CaptionDirection::None:
        return "";
    case CaptionDirection::Near:
        return "Caption/Near";
    case CaptionDirection::Ahead:
        return "Caption/Ahead";
    case CaptionDirection::AheadRight:
        return "Caption/AheadRight";
    case CaptionDirection::Right:
        return "Caption/Right";
    case CaptionDirection::BehindRight:
        return "Caption/BehindRight";
    case CaptionDirection::Behind:
        return "Caption/Behind";
    case CaptionDirection::BehindLeft:
        return "Caption/BehindLeft";
    case CaptionDirection::Left:
        return "Caption/Left";
    case CaptionDirection::AheadLeft:
        return "Caption/AheadLeft";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a new
    // direction needs its own case here.
    return "";
}

void SoundCaptions::Start() {
    m_text = gameObject().GetComponent<ui::Text>();
    if (!m_text) {
        Log::Errorf("sound captions: no Text on '", gameObject().name, "', nothing will show");
        return;
    }
    // Kept as the base for scaling, so that LateUpdate never scales a size it has already scaled.
    m_baseFontSize = m_text->fontSize();
    m_text->SetText("");
}

std::vector<ShownCaption> SoundCaptions::Heard() const {
    std::vector<ShownCaption> heard;
    // Merges captions with the same term and direction into one that keeps the smaller distance:
    // two growls behind at 8 m and 5 m become one at 5 m. The same growl from another direction
    // stays a line of its own.
    auto add = [&](ShownCaption c) {
        for (ShownCaption& h : heard)
            if (h.term == c.term && h.direction == c.direction) {
                h.distance = std::min(h.distance, c.distance);
                return;
            }
        heard.push_back(std::move(c));
    };

    // The player's sound switch and the pause mute whole groups and sources; a caption
    // stands for the game's sound, so it shows whether or not the player lets it through.
    const auto* audio = gameObject().world().TryGetSystem<AudioSystem>();
    const AudioListener* ear = audio ? audio->listener() : nullptr;
    // A disabled listener counts as none, and sounds are then captioned without a direction.
    if (ear && !ear->isActiveAndEnabled()) ear = nullptr;
    if (audio) {
        const bool placed = ear != nullptr;
        for (AudioSource* source : audio->sources()) {
            if (!source->isPlaying() || source->volume() * source->fade() <= 0) continue;
            const auto* tag = source->gameObject().GetComponent<SoundCaption>();
            if (!tag || !tag->isActiveAndEnabled() || tag->caption.empty()) continue;
            const float blend = std::clamp(source->spatialBlend, 0.0f, 1.0f);
            // Without a listener, or with a blend of 0, the position has no part in what is heard,
            // so the sound gets no direction and distance 0.
            if (!placed || blend <= 0) {
                add({tag->caption, CaptionDirection::None, 0});
                continue;
            }
            const Vec3 at = source->transform().position();
            const Vec3 from = ear->transform().position();
            const SpatialMix mix = Spatialize(from, ear->transform().right(), at,
                                              source->minDistance, source->maxDistance);
            // The blend mixes full level with the distance gain. At gain 0, a blend of 0.5 still
            // leaves 0.5 and is captioned, while a blend of 1 leaves 0 and is dropped.
            if (1 + (mix.gain - 1) * blend < kAudible) continue;
            add({tag->caption, DirectionOf(from, ear->transform().rotation(), at),
                 glm::length(at - from)});
        }
    }
    // Catalogue sounds are not tested against kAudible; being on, as the manager reports it, is
    // enough.
    if (AudioManager* manager = AudioManager::ins.Get())
        for (const Sound& sound : manager->sounds) {
            if (sound.caption.empty() || !manager->CheckIfTheSoundIsOn(sound.name)) continue;
            const std::optional<Vec3> at = manager->PlacedAt(sound);
            if (!ear || !at) {
                add({sound.caption, CaptionDirection::None, 0});
                continue;
            }
            const Vec3 from = ear->transform().position();
            add({sound.caption, DirectionOf(from, ear->transform().rotation(), *at),
                 glm::length(*at - from)});
        }

    // Sounds that are not placed have distance 0 and so come before the placed ones. The stable
    // sort keeps equal distances in the order they were gathered, so lines do not swap places
    // through the sort itself.
    std::stable_sort(heard.begin(), heard.end(), [](const ShownCaption& a, const ShownCaption& b) {
        return a.distance < b.distance;
    });
    return heard;
}

std::string SoundCaptions::LineOf(const ShownCaption& caption) {
    std::string line = Translated(caption.term);
    if (caption.direction != CaptionDirection::None)
        line += " (" + Translated(DirectionTerm(caption.direction)) + ")";
    return line;
}

void SoundCaptions::LateUpdate() {
    ui::Text* text = m_text.Get();
    if (!text) return;
    std::string lines;
    if (ComfortSettings::soundCaptions()) {
        int count = 0;
        for (const ShownCaption& c : Heard()) {
            // The count is tested before it grows: with maxLines at 3 the fourth caption ends the
            // loop, and 0 shows none.
            if (count++ == maxLines) break;
            if (!lines.empty()) lines += '\n';
            lines += LineOf(c);
        }
        // Worked out from the base size each frame, so a changed option applies at once. A base of
        // 30 at a scale of 1.25 gives 37.5, rounded to 38; the size never falls below 1.
        text->SetFontSize(std::max(
            1, static_cast<int>(std::lround(m_baseFontSize * ComfortSettings::SubtitleScale()))));
    }
    // With the option off `lines` is still empty here, which clears the old captions. The
    // comparison avoids setting a text that has not changed.
    if (text->text() != lines) text->SetText(std::move(lines));
}

void SoundCaptions::OnDisable() {
    if (ui::Text* text = m_text.Get()) text->SetText("");
}

void SoundCaptions::Reflect(Reflector<SoundCaptions>& r) {
    r.Field("maxLines", &SoundCaptions::maxLines);
}

} // namespace game
