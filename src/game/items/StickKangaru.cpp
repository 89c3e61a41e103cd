/*
 * Handles the stick's pickup: it plays the sounds, hides the mesh and slides the door panels
 * apart.
 */
#include "game/items/StickKangaru.h"

#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/items/ItemKindSupport.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;

void StickKangaru::OnEnable() {
    Items::OnEnable();
    item_kinds::Play(PreConstsAudio::AUDIO_BGMWUGGLE4);
}

void StickKangaru::PickItemsNumber() {
    Items::PickItemsNumber();
    item_kinds::Play(PreConstsAudio::AUDIO_PICKITEM);
    gameObject().tag = "Untagged";
    // Only the renderer goes off, so the object stays active.
    if (MeshRenderer* renderer = meshRender ? meshRender.Get() : GetComponent<MeshRenderer>())
        renderer->SetEnabled(false);
    item_kinds::Play(PreConstsAudio::AUDIO_OPENDOOR);
    for (size_t i = 0; i < m_lstDoorSlide.size(); ++i) {
        Transform* panel = m_lstDoorSlide[i].Get();
        // An empty entry is skipped but keeps its index, so the panels after it keep their
        // directions.
        if (!panel) continue;
        // With distanceMove 2 and both panels at z 1, panel 0 goes to 3 and panel 1 to -1.
        const float z = panel->localPosition().z + (i % 2 == 0 ? distanceMove : -distanceMove);
        Tweens::LocalMoveZ(*panel, z, timeMove).SetEase(Ease::Linear);
    }
}

void StickKangaru::Reflect(Reflector<StickKangaru>& r) {
    r.Base<Items>();
    r.Field("m_lstDoorSlide", &StickKangaru::m_lstDoorSlide);
}

} // namespace game
