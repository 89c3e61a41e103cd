#include "game/items/RemoteControl.h"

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

void RemoteControl::ActiveCamRemoteControl(bool _stageCamPlayer) {
    // Only a change of side hands the view over.
    if (m_closeUp == !_stageCamPlayer) return;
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
