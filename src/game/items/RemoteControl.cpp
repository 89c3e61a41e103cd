#include "game/items/RemoteControl.h"

#include "engine/core/Time.h"
#include "game/items/ItemKindSupport.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerController.h"
#include "game/stage/Stage.h"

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
    stage::Flow* flow = item_kinds::Flow();
    if (flow && flow->Player()) flow->Player()->ActiveRemoteControl(true);
    if (stage::Speech* speech = stage::TheSpeech()) speech->ActiveToturialUse(false);
    SetActiveListObj();
    ActiveCamRemoteControl(true);
}

void RemoteControl::Update() {
    if (!m_closeUp) return;
    stage::Flow* flow = item_kinds::Flow();
    if (!flow || !flow->GetCamDroneActive()) return;
    // The drone has the view: the close-up is over without a pick.
    m_closeUp = false;
    if (m_camLookRemote) m_camLookRemote->SetActive(false);
    if (stage::Speech* speech = stage::TheSpeech()) speech->ActiveToturialUse(false);
    m_awaitFreshAim = true;
    m_lastAim = -1;
}

void RemoteControl::ActiveCamRemoteControl(bool _stageCamPlayer) {
    // Only a change of side hands the view over.
    if (m_closeUp == !_stageCamPlayer) return;
    if (!_stageCamPlayer && m_awaitFreshAim) {
        // The ray asks every physics step while it meets the remote: a pause longer than
        // a step or two means the aim left it in between.
        const float now = Time::time();
        const bool fresh = m_lastAim >= 0 && now - m_lastAim > 3 * Time::fixedDeltaTime();
        m_lastAim = now;
        if (!fresh) return;
        m_awaitFreshAim = false;
    }
    stage::Flow* flow = item_kinds::Flow();
    if (!flow) return;
    m_closeUp = !_stageCamPlayer;
    flow->ChangeCam(m_camLookRemote.Get(), _stageCamPlayer, kBlendSeconds, nullptr);
    if (m_closeUp)
        if (stage::Hud* hud = item_kinds::Hud()) hud->ActiveUIGame(true);
}

void RemoteControl::Reflect(Reflector<RemoteControl>& r) {
    r.Base<Items>();
    r.Field("m_lstBatteriesRemote", &RemoteControl::m_lstBatteriesRemote);
    r.Field("m_camLookRemote", &RemoteControl::m_camLookRemote);
    r.Field("m_closeUp", &RemoteControl::m_closeUp);
    r.Op("ActiveCamRemoteControl", &RemoteControl::ActiveCamRemoteControl);
}

} // namespace game
