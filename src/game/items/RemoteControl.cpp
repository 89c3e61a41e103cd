/*
 * Takes the remote into the player's hand and moves the view between a close-up camera and the
 * player. Both directions go through ActiveCamRemoteControl, which compares the requested side
 * with m_closeUp, so a pick made without a close-up starts no blend. The pick also writes the
 * saved flag that Start reads to hide the remote.
 */
#include "game/items/RemoteControl.h"

#include "game/items/ItemKindSupport.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerController.h"
#include "game/ui/GamePlaySpeech.h"

namespace game {
using namespace engine;

namespace {
constexpr float kBlendSeconds = 0.3f;
} // namespace

void RemoteControl::Start() {
    if (PrefsSave::SAVE_PICK_REMOTECONTROL != 0) gameObject().SetActive(false);
}

void RemoteControl::PickItemNotNumber() {
    Items::PickItemNotNumber();
    PrefsSave::SAVE_PICK_REMOTECONTROL = 1;
    GameController* flow = item_kinds::Flow();
    if (flow && flow->playerController) flow->playerController->ActiveRemoteControl(true);
    if (GamePlaySpeech* speech = GamePlaySpeech::Of()) speech->ActiveToturialUse(false);
    SetActiveListObj();
    ActiveCamRemoteControl(true);
}

void RemoteControl::ActiveCamRemoteControl(bool _stageCamPlayer) {
    // Only a change of side hands the view over.
    if (m_closeUp == !_stageCamPlayer) return;
    GameController* flow = item_kinds::Flow();
    if (!flow) return;
    // Changed only once a flow exists, so a call made without one can be repeated later.
    m_closeUp = !_stageCamPlayer;
    // Runs on the flow controller, so the blend does not depend on this object staying active.
    flow->StartCoroutine(
        flow->IEChangeCam(m_camLookRemote, _stageCamPlayer, kBlendSeconds, nullptr));
    if (m_closeUp)
        if (GamePlayUI* hud = item_kinds::Hud()) hud->ActiveUIGame(true);
}

void RemoteControl::Reflect(Reflector<RemoteControl>& r) {
    r.Base<Items>();
    r.Field("m_lstBatteriesRemote", &RemoteControl::m_lstBatteriesRemote);
    r.Field("m_camLookRemote", &RemoteControl::m_camLookRemote);
    r.Field("m_closeUp", &RemoteControl::m_closeUp);
    r.Op("ActiveCamRemoteControl", &RemoteControl::ActiveCamRemoteControl);
}

} // namespace game
