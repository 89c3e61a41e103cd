#pragma once
// A sound that belongs to a place: its source plays while the scene's AudioListener is
// inside the zone's box and is silent elsewhere, fading in as the listener enters and out
// as it leaves (a room's hum, a hall's wind). Put it next to a looping AudioSource with
// playOnAwake off.
//
//   {"type": "AudioZone", "center": [0, 2, 0], "size": [16, 6, 16], "fadeSeconds": 1.5}
//
// - The box is in the object's own space (its position, rotation and scale apply).
// - Every LateUpdate (after the frame has moved the camera) the zone compares the
//   listener's position with the box. Entering: a stopped source starts at fade 0, then
//   fades to 1; leaving: it fades to 0 and stops there. The fade runs at one full swing
//   per fadeSeconds, so a source still fading out turns back from where it is and takes
//   only the time its level needs.
// - No enabled listener counts as outside.
// - Becoming enabled starts outside and silent; disabling stops the source (an inactive
//   object stops its sources anyway).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource;

class AudioZone final : public Behaviour {
public:
    Ref<AudioSource> source; // default: the AudioSource on the zone's own object
    Vec3 center{0};
    Vec3 size{10, 4, 10};
    float fadeSeconds = 1.5f;

    bool inside() const { return m_inside; }
    // Whether a world point lies in the box.
    bool Contains(const Vec3& world) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<AudioZone>& r);

private:
    bool m_inside = false;
};

} // namespace engine
