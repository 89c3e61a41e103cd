#pragma once
// The sound of the rooms: each map names boxes of world space and the reverb each one
// has, in its scene settings (no object of the scene carries them, so they take no part in
// the game's state):
//
//   "settings": {"audio": {"reverbFadeSeconds": 1.5, "reverbZones": [
//       {"name": "Start hall", "preset": "TiledHall", "center": [-3.5, 1.5, 0],
//        "size": [23, 4, 16]}, ...]}}
//
// - A zone is an axis-aligned box in world space. The listener is in the smallest zone
//   that holds it (a corridor that runs into a hall wins inside its own box), else in none,
//   which is dry (no reverb).
// - ReverbBlend crossfades: the reverb of the zone the listener is in rises to full over
//   the fade while the one it left falls to nothing, both at the same rate, so walking
//   through a door slides one room's sound into the next. At most two reverbs sound at
//   once: a third zone entered mid-fade takes the place of the fainter of the two.
// - The blend steps with the audio frame, headless too; only a backend that renders rooms
//   (OpenAlBackend) turns it into sound.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

enum class ReverbPreset : uint8_t { None, TiledHall, MetalCorridor, LargeDarkRoom, ConcreteRoom };
template <> struct EnumNames<ReverbPreset> {
    static constexpr std::array kNames{"None", "TiledHall", "MetalCorridor", "LargeDarkRoom",
                                       "ConcreteRoom"};
};

// A room's reverb in the terms of the EFX reverb (gains linear, times in seconds).
struct ReverbParams {
    float density = 1;
    float diffusion = 1;
    float gain = 0.32f;
    float gainHF = 0.89f;
    float decayTime = 1.5f;
    float decayHFRatio = 0.83f;
    float reflectionsGain = 0.05f;
    float reflectionsDelay = 0.007f;
    float lateReverbGain = 1.26f;
    float lateReverbDelay = 0.011f;
    float airAbsorptionGainHF = 0.994f;
};
// The parameters of each preset: a tiled hall rings bright and long, a metal corridor
// throws close, hard early reflections that keep their highs, a large dark room swallows
// its highs in a long, dull tail.
const ReverbParams& ReverbParamsOf(ReverbPreset preset);

struct ReverbZone {
    std::string name;
    ReverbPreset preset = ReverbPreset::None;
    Vec3 center{0};
    Vec3 size{0};
    bool Contains(const Vec3& p) const;
    static void Reflect(Reflector<ReverbZone>& r);
};

struct ReverbSettings {
    std::vector<ReverbZone> zones;
    float fadeSeconds = 1.5f;
    static void Reflect(Reflector<ReverbSettings>& r);
};
// The scene settings' "audio" block; an unknown key, a bad preset, a size that is not
// positive or a fade outside 0..30 s is an error naming the zone.
Result<ReverbSettings> ReadReverbSettings(const Json& block);

// The index of the zone that holds `p`: the smallest by volume, the first listed on a tie;
// -1 when none does.
int ZoneAt(const std::vector<ReverbZone>& zones, const Vec3& p);

class ReverbBlend {
public:
    struct Layer {
        ReverbPreset preset = ReverbPreset::None;
        float weight = 0;
    };
    // Moves toward `target` by `seconds` of sound; `fadeSeconds` <= 0 changes at once.
    void Step(ReverbPreset target, float seconds, float fadeSeconds);
    // [0] the reverb of the zone the listener is in, rising; [1] the one it left, falling.
    // None layers are silent whatever their weight.
    const std::array<Layer, 2>& layers() const { return m_layers; }
    // The weight of a preset in the blend (0 when it is not sounding).
    float weight(ReverbPreset preset) const;

private:
    std::array<Layer, 2> m_layers{};
};

} // namespace engine
