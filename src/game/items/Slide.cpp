#include "game/items/Slide.h"

#include "engine/anim/Path.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/creatures/BoxCollierPlayerKangaroo.h"
#include "game/items/ItemKindSupport.h"
#include "game/player/SetCamPlayer.h"

namespace game {
using namespace engine;

void Slide::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) MoveSlide();
}

void Slide::MoveSlide() {
    BoxCollierPlayerKangaroo* catcher = m_boxCollierPlayerKangaroo.Get();
    if (catcher && catcher->GetActiveCamAttack()) return;
    // One ride at a time: the player's colliders are off on the way, but a press of the
    // pick button may still arrive.
    if (m_riding) return;
    if (stage::Hud* hud = item_kinds::Hud()) {
        hud->ActiveUIGame(false);
        hud->StopJoyStick();
    }
    if (catcher) catcher->SetCanAttackPlayer(true);
    gameObject().tag = "Untagged";
    stage::Flow* flow = item_kinds::Flow();
    if (!flow || !m_pathPlayer) {
        // No ride can start; the last slide still ends the map rather than leaving the
        // player stranded with no controls.
        Log::Errorf("'", gameObject().name, "': the slide has ",
                    m_pathPlayer ? "no game flow" : "no path", "; no ride");
        if (m_slideEndGame) EndMap();
        return;
    }
    m_riding = true;
    Ref<Slide> self = this;
    flow->MoveSlide(m_pathPlayer.Get(), m_speedLine, m_rotationPlayer, true, [self] {
        if (self) self->OnRideEnded();
    });
}

void Slide::OnRideEnded() {
    m_riding = false;
    if (m_slideEndGame) {
        EndMap();
        return;
    }
    // The ride froze the look, pitched down; a slide that leaves the player in play gives
    // the look back level.
    stage::Flow* flow = item_kinds::Flow();
    if (flow && flow->PlayerView()) flow->PlayerView()->MoveSlideChangeCam(0, false);
}

void Slide::EndMap() {
    if (stage::Hud* hud = item_kinds::Hud()) hud->ActivePanelBlack(true);
    if (stage::Flow* flow = item_kinds::Flow()) flow->NextNewMap(nullptr);
}

Status Slide::Validate() const {
    if (!m_boxCollierPlayerKangaroo)
        return Status::Error(
            "m_boxCollierPlayerKangaroo: a slide names the kangaroo's catch volume");
    return {};
}

void Slide::Reflect(Reflector<Slide>& r) {
    r.Base<Items>();
    r.Field("m_pathPlayer", &Slide::m_pathPlayer);
    r.Field("m_boxCollierPlayerKangaroo", &Slide::m_boxCollierPlayerKangaroo);
    r.Field("m_speedLine", &Slide::m_speedLine);
    r.Field("m_rotationPlayer", &Slide::m_rotationPlayer);
    r.Field("m_slideEndGame", &Slide::m_slideEndGame);
    r.Field("m_riding", &Slide::m_riding);
    r.Op("MoveSlide", &Slide::MoveSlide);
}

} // namespace game
