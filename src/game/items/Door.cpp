/*
 * Opens a hinged door behind two gates checked in turn: the first ignores the use in silence, the
 * second answers with a sound. A use that passes both turns the wings through the base class,
 * spends the door by its tag and then tweens the flaps.
 */
#include "game/items/Door.h"

#include "engine/tween/Tweens.h"
#include "game/items/ItemKindSupport.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;

namespace {
// The compartment's flaps: the upper one slides in to this local z, both in this time.
constexpr float kFlapAboveZ = -0.048f;
constexpr float kFlapSeconds = 0.1f;
} // namespace

void Door::Start() {
    // Only ever sets the flag, so a mark made in the scene survives when there is no flap.
    if (m_compartmentDoorAbove) SetPrisionDoor(true);
}

void Door::RotationObj() {
    if (!GetPrisionDoor()) return;
    if (!GetUnlockDoor()) {
        item_kinds::Play(PreConstsAudio::AUDIO_WRONG);
        return;
    }
    Items::RotationObj();
    item_kinds::Play(nameSound);
    // The base turn leaves the tag alone, so the door is spent here.
    gameObject().tag = "Untagged";
    OpenPrisonDoor();
}

void Door::OpenPrisonDoor() {
    Transform* above = m_compartmentDoorAbove.Get();
    Transform* under = m_compartmentDoorUnder.Get();
    // Both flaps or neither: with one missing, the other stays put and keeps its tag.
    if (!above || !under) return;
    above->gameObject().tag = "Untagged";
    Tweens::LocalMoveZ(*above, kFlapAboveZ, kFlapSeconds);
    Tweens::LocalRotate(*under, Vec3(0), kFlapSeconds, RotateMode::Fast);
}

void Door::Reflect(Reflector<Door>& r) {
    r.Base<Items>();
    r.Field("m_compartmentDoorAbove", &Door::m_compartmentDoorAbove);
    r.Field("m_compartmentDoorUnder", &Door::m_compartmentDoorUnder);
    r.Field("nameSound", &Door::nameSound);
    r.Field("m_prisonDoor", &Door::m_prisonDoor);
    r.Field("m_unlockDoor", &Door::m_unlockDoor);
    r.Field("m_doorJail", &Door::m_doorJail);
    r.Op("SetUnlockDoor", &Door::SetUnlockDoor);
    r.Op("OpenPrisonDoor", &Door::OpenPrisonDoor);
}

} // namespace game
