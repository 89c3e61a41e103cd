#include "game/ui/GamePlayUI.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/PreConstsAudio.h"
#include "game/flow/GameController.h"
#include "game/persistence/PrefsSave.h"
#include "game/drone/DroneMovement.h"
#include "game/flow/MapController.h"
#include "game/player/FixedTouchField.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SelectionRaycast.h"
#include "game/player/SetCamPlayer.h"

namespace game {
using namespace engine;
using namespace engine::ui;

namespace {
constexpr const char* kTutorialUse = "TutorialUse";
constexpr const char* kTutorialDrone = "TutorialDrone";
} // namespace

void GamePlayUI::UpdateOnShowGame() {
    if (AudioManager::ins) AudioManager::ins->StartGame();
    m_timeSpeed = 0;
    if (m_canvasGrJump) m_canvasGrJump->SetBlocksRaycasts(true);
    if (m_selection) m_selection->m_checkCanRay = true;
    EnableJoyStick();
    if (m_floatingJoystick) m_floatingJoystick->ResetInput();
    SetActivePanelStartGame();
    ActiveObj(m_panelTextSpeech.Get(), false);
    ActivePanelWhite(false);
    ActivePanelBlack(false);
    ActiveObj(m_panelSpeed.Get(), false);
    HideUIMiniGame();
    ActiveUIGame(true);
}

void GamePlayUI::UpdateOnHideGame() {
    if (m_selection) m_selection->m_checkCanRay = false;
    if (GameController::ins) {
        GameController::ins->SetTvLedFilter(false);
        GameController::ins->SetEnGame();
    }
}

void GamePlayUI::ActiveUIGame(bool _stage) {
    for (auto& o : m_uIGame) ActiveObj(o.Get(), _stage);
    if (_stage) Active2BtnDrone(PrefsSave::SAVE_PICK_BATTERIES > 1);
}

void GamePlayUI::UpdateItemFirst() {
    for (auto& o : m_lstObjItems) ActiveObj(o.Get(), false);
    const int level = PrefsSave::SAVE_LEVEL_GAME;
    if (level < 0 || level >= static_cast<int>(m_lstItemStartInMap.size())) {
        Log::Errorf("the HUD has no item slots for level index ", level);
        return;
    }
    const ItemStartInMap& entry = m_lstItemStartInMap[level];
    for (int i = 0; i < entry.countItem; ++i) {
        if (i < static_cast<int>(m_lstObjItems.size())) ActiveObj(m_lstObjItems[i].Get(), true);
        if (i < static_cast<int>(m_lstImgItemsPick.size()) && m_lstImgItemsPick[i] &&
            i < static_cast<int>(entry.lstSpriteItem.size())) {
            m_lstImgItemsPick[i]->SetSprite(entry.lstSpriteItem[i]);
            m_lstImgItemsPick[i]->SetNativeSize();
        }
        if (i < static_cast<int>(m_lstTxtItemsPick.size()) && m_lstTxtItemsPick[i] &&
            i < static_cast<int>(entry.lstNumberStart.size()))
            m_lstTxtItemsPick[i]->SetText(std::to_string(entry.lstNumberStart[i]));
    }
}

void GamePlayUI::ChangeDroneOrPlayer(bool _stage) {
    for (auto& o : m_lstUiChangeDrone) ActiveObj(o.Get(), _stage);
}

void GamePlayUI::Update() {
    if (Input::GetKeyDown(Key::B) && m_btnChangeCamDrone &&
        m_btnChangeCamDrone->activeInHierarchy())
        BtnChangeDrone();
}

void GamePlayUI::BtnChangeDrone() {
    if (AudioManager::ins) AudioManager::ins->Click();
    if (GameController::ins) GameController::ins->ChangeDrone();
    if (m_selection) m_selection->SetActiveBtnUse(false);
    ActiveTutorials(kTutorialDrone, false);
}

void GamePlayUI::BtnTeleportDrone() {
    if (AudioManager::ins) AudioManager::ins->Click();
    GameController* flow = GameController::ins.Get();
    if (!flow) return;
    if (PrefsSave::LEVEL_CONTINUE_GAME == 1) {
        if (flow->droneMovement && flow->playerMovement)
            flow->droneMovement->SetPosDrone(flow->playerMovement->transform().position() +
                                             Vec3(0, 5, 0));
    } else if (flow->mapController) {
        flow->mapController->TeleportDrone();
    }
    ActiveTutorials(kTutorialDrone, false);
}

void GamePlayUI::ActiveTutorials(const std::string& _nameTutorial, bool _stageActiveObj) {
    for (auto& t : m_lstTutorialsUI)
        if (t.nameTutorial == _nameTutorial) ActiveObj(t.objTutorials.Get(), _stageActiveObj);
}

void GamePlayUI::ActiveToturialUse(bool _stage) {
    StopJoyStick();
    ActiveTutorials(kTutorialUse, _stage);
    if (GameController::ins && GameController::ins->setCamPlayer)
        GameController::ins->setCamPlayer->m_stopRotCam = _stage;
}

void GamePlayUI::ActiveTutorialDrone() {
    ActiveTutorials(kTutorialDrone, true);
    Active2BtnDrone(true);
}

void GamePlayUI::Active2BtnDrone(bool _stage) {
    ActiveObj(m_btnChangeCamDrone.Get(), _stage);
    ActiveObj(m_btnTeleportDrone.Get(), _stage);
}

void GamePlayUI::EnableJoyStick() {
    if (m_floatingJoystick) m_floatingJoystick->SetEnabled(true);
}

void GamePlayUI::StopJoyStick() {
    if (m_floatingJoystick) m_floatingJoystick->ResetInput();
    if (AudioManager::ins) AudioManager::ins->StopOther(PreConstsAudio::AUDIO_STEP);
}

void GamePlayUI::Jump() {
    if (GameController::ins && GameController::ins->playerMovement)
        GameController::ins->playerMovement->Jump();
}

void GamePlayUI::BtnUsePlayer() {
    if (m_selection) m_selection->Shooting();
}

void GamePlayUI::SetDistanceRaycastPlayer(float _distance) {
    if (m_selection) m_selection->m_distanceRaycast = _distance;
}

void GamePlayUI::FadeCover(Image* cover, Color from, float time) {
    if (!cover) return;
    ActiveObj(&cover->gameObject(), true);
    cover->SetColor(from);
    Ref<Image> ref = cover;
    Color to = from;
    to.a = 0;
    Tweens::Color(cover, [ref] { return ref ? ref->color() : Color::Clear(); },
                  [ref](Color c) {
                      if (ref) ref->SetColor(c);
                  },
                  to, time)
        .OnComplete([ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

void GamePlayUI::ActivePanelBlackToWhite(float _timePanel) { FadeCover(m_panelBlackToWhite.Get(), Color(0, 0, 0, 1), _timePanel); }
void GamePlayUI::ActivePanelWhiteToFaint(float _timePanel) { FadeCover(m_panelWhiteToFaint.Get(), Color(1, 1, 1, 1), _timePanel); }

void GamePlayUI::SetActivePanelStartGame() {
    if (PrefsSave::SAVE_LEVEL_GAME == 3) ActivePanelWhiteToFaint(2);
    else ActivePanelBlackToWhite(2);
}

void GamePlayUI::HideUIMiniGame() {
    for (auto& m : m_lstMiniGameUi) ActiveObj(m.ui.Get(), false);
}

void GamePlayUI::ActiveMiniGame(bool _stageActive, const std::string& _nameMiniGame, bool _activeFullMiniGame) {
    HideUIMiniGame();
    for (auto& m : m_lstMiniGameUi) {
        const bool match = m.nameGame == _nameMiniGame;
        if (match) ActiveObj(m.ui.Get(), _stageActive);
        ActiveUIGame(!_stageActive);
        if (!_activeFullMiniGame && match) break;
    }
}

void GamePlayUI::Reflect(Reflector<GamePlayUI>& r) {
    r.Base<UIControl>();
    r.Field("m_lstMiniGameUi", &GamePlayUI::m_lstMiniGameUi);
    r.Field("m_lstTutorialsUI", &GamePlayUI::m_lstTutorialsUI);
    r.Field("m_lstItemStartInMap", &GamePlayUI::m_lstItemStartInMap);
    r.Field("m_lstObjItems", &GamePlayUI::m_lstObjItems);
    r.Field("m_lstImgItemsPick", &GamePlayUI::m_lstImgItemsPick);
    r.Field("m_lstTxtItemsPick", &GamePlayUI::m_lstTxtItemsPick);
    r.Field("m_uIGame", &GamePlayUI::m_uIGame);
    r.Field("m_lstUiChangeDrone", &GamePlayUI::m_lstUiChangeDrone);
    r.Field("m_selection", &GamePlayUI::m_selection);
    r.Field("m_floatingJoystick", &GamePlayUI::m_floatingJoystick);
    r.Field("m_fixedTouchField", &GamePlayUI::m_fixedTouchField);
    r.Field("m_canvasGrJump", &GamePlayUI::m_canvasGrJump);
    r.Field("m_btnChangeCamDrone", &GamePlayUI::m_btnChangeCamDrone);
    r.Field("m_btnTeleportDrone", &GamePlayUI::m_btnTeleportDrone);
    r.Field("m_panelTextSpeech", &GamePlayUI::m_panelTextSpeech);
    r.Field("m_panelSpeed", &GamePlayUI::m_panelSpeed);
    r.Field("m_panelBlack", &GamePlayUI::m_panelBlack);
    r.Field("m_panelWhite", &GamePlayUI::m_panelWhite);
    r.Field("m_panelBlackToWhite", &GamePlayUI::m_panelBlackToWhite);
    r.Field("m_panelWhiteToFaint", &GamePlayUI::m_panelWhiteToFaint);
    r.Field("m_timeSpeed", &GamePlayUI::m_timeSpeed);
    r.Op("ActiveUIGame", &GamePlayUI::ActiveUIGame);
    r.Op("UpdateItemFirst", &GamePlayUI::UpdateItemFirst);
    r.Op("ChangeDroneOrPlayer", &GamePlayUI::ChangeDroneOrPlayer);
    r.Op("Active2BtnDrone", &GamePlayUI::Active2BtnDrone);
    r.Op("BtnChangeDrone", &GamePlayUI::BtnChangeDrone);
    r.Op("ActiveToturialUse", &GamePlayUI::ActiveToturialUse);
    r.Op("ActiveTutorialDrone", &GamePlayUI::ActiveTutorialDrone);
    r.Op("BtnTeleportDrone", &GamePlayUI::BtnTeleportDrone);
    r.Op("EnableJoyStick", &GamePlayUI::EnableJoyStick);
    r.Op("StopJoyStick", &GamePlayUI::StopJoyStick);
    r.Op("Jump", &GamePlayUI::Jump);
    r.Op("BtnUsePlayer", &GamePlayUI::BtnUsePlayer);
    r.Op("ActivePanelBlack", &GamePlayUI::ActivePanelBlack);
    r.Op("ActivePanelWhite", &GamePlayUI::ActivePanelWhite);
    r.Op("SetActivePanelStartGame", &GamePlayUI::SetActivePanelStartGame);
    r.Op("HideUIMiniGame", &GamePlayUI::HideUIMiniGame);
    r.Op("Hide", &GamePlayUI::Hide);
}

} // namespace game
