/*
 * Runs the in-game HUD: it sets the controls up for play, turns keys, mouse and pad into the same
 * actions as the on-screen buttons, and shows picked items, screen covers and mini-game panels.
 * UpdateOnShowGame prepares a round and OnDisable undoes it. In between, Update decides each frame
 * whether the game is being played, from the first object of m_uIGame, the shown popup and the
 * time scale; cursor lock, pausing on lost focus and DesktopActions all hang on that answer. Keys
 * act only while their button is active, so code that hides a button also switches off its key.
 */
#include "game/ui/GamePlayUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AppState.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/drone/DroneMovement.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/FixedTouchField.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SelectionRaycast.h"
#include "game/stage/Controls.h"
#include "game/stage/PreConstsAudio.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;
using namespace engine::ui;

// Puts back whatever the last round may have left behind. EndBoost comes first because a boost cut
// short by hiding the HUD never reached its own ending, so speeds and panel could still be
// boosted. Mini-game panels go before the main controls return.
void GamePlayUI::UpdateOnShowGame() {
    if (AudioManager::ins) AudioManager::ins->StartGame();
    EndBoost();
    if (m_canvasGrJump) m_canvasGrJump->SetBlocksRaycasts(true);
    if (m_selection) m_selection->m_checkCanRay = true;
    EnableJoyStick();
    if (m_floatingJoystick) m_floatingJoystick->ResetInput();
    SetActivePanelStartGame();
    ActiveObj(m_panelTextSpeech.Get(), false);
    ActivePanelWhite(false);
    ActivePanelBlack(false);
    if (m_floatingJoystick && m_floatingJoystick->background())
        ActiveObj(&m_floatingJoystick->background()->gameObject(), false);
    HideUIMiniGame();
    ActiveUIGame(true);
    // A plain item carried over a revive is still in hand.
    GameController* flow = GameController::ins.Get();
    // Evaluates to false when the controller or the player is missing, which hides the drop
    // button.
    ActiveBtnDropItem(flow && flow->playerController && flow->playerController->CheckHoldItem());
}

namespace {
// Asks for active in the hierarchy, so a button under a hidden parent counts as hidden. An empty
// reference counts as hidden too.
bool Shows(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}
} // namespace

// Update no longer runs on a hidden HUD, so the cursor would stay locked and the release of a held
// use key would go unseen. Both are settled here.
void GamePlayUI::OnDisable() {
    Input::SetCursorLocked(false);
    if (m_keyUsing && m_selection) m_selection->PointUpItemUse();
    m_keyUsing = false;
    UpdateOnHideGame();
}

void GamePlayUI::Update() {
    const PopupUI popup = PopupManager::ins ? PopupManager::ins->shown() : PopupUI::None;
    // The first entry of m_uIGame stands for the whole group, because ActiveUIGame switches the
    // entries together. An empty list means the HUD never counts as playing.
    const bool controls = !m_uIGame.empty() && Shows(m_uIGame.front());
    const bool playing = controls && popup == PopupUI::None && Time::timeScale() != 0;
    const InputDevice device = Input::lastDevice();
    Input::SetCursorLocked(playing && device != InputDevice::Touch);
    // Faded rather than deactivated: the buttons stay active in the hierarchy, which Shows needs
    // to let the keys work while a keyboard or pad is in use.
    if (m_touchControls) m_touchControls->SetAlpha(device == InputDevice::Touch ? 1.0f : 0.0f);

    // Leaving the window (its focus lost) pauses as Esc does; coming back leaves the
    // pause popup up for the player to resume.
    const bool away = AppStateEventNotifier::state() == AppState::Background;
    // Pauses once, on the frame the focus goes. The condition on m_wasAway keeps later frames in
    // the background from pausing again.
    if (playing && away && !m_wasAway && Shows(m_btnPause)) {
        // Stored here as well because the return skips the assignment below.
        m_wasAway = away;
        PauseGame();
        return;
    }
    m_wasAway = away;
    // Esc, the pause key and Start pause through the back routing (UIManager, Back()).
    if (playing && !PausePressedThisFrame()) DesktopActions();
}

// Returns true when the press was used to pause. With a popup up, the time stopped, the controls
// hidden or no pause button showing it returns false and leaves the press to the caller.
bool GamePlayUI::Back() {
    const PopupUI popup = PopupManager::ins ? PopupManager::ins->shown() : PopupUI::None;
    const bool controls = !m_uIGame.empty() && Shows(m_uIGame.front());
    if (!controls || popup != PopupUI::None || Time::timeScale() == 0 || !Shows(m_btnPause))
        return false;
    PauseGame();
    return true;
}

// Called by Update only while playing. Each press goes to the method the on-screen button uses, so
// clicks, hints and hidden buttons follow from the same code.
void GamePlayUI::DesktopActions() {
    // The body jumps on its own (PlayerMovement); the HUD's part of the jump button is
    // the hint it ends.
    if (Controls::Down(Action::Jump) && m_canvasGrJump &&
        m_canvasGrJump->gameObject().activeInHierarchy())
        EndJumpHint();
    // From here on the first action that matches ends the frame's handling. With the drone and
    // drop keys pressed together only the drone switches. Jump, above, does not return, so it can
    // go together with another action.
    if (Controls::Down(Action::Drone) && Shows(m_btnChangeCamDrone)) {
        BtnChangeDrone();
        return;
    }
    if (Controls::Down(Action::Call) && Shows(m_btnTeleportDrone)) {
        BtnTeleportDrone();
        return;
    }
    if (Controls::Down(Action::Drop) && Shows(m_btnDropItem)) {
        BtnDropItem();
        return;
    }
    if (Controls::Down(Action::Speed) && Shows(m_btnRewardSpeed)) {
        RewardsBoost();
        return;
    }
    SelectionRaycast* selection = m_selection.Get();
    if (!selection) return;
    // The left mouse button means use only while the cursor is locked; with a free cursor a click
    // may be meant for something on the screen.
    const bool useDown =
        Controls::Down(Action::Use) || (Input::cursorLocked() && Input::GetMouseButtonDown(0));
    // The release is accepted without the lock, so a hold begun with the locked mouse still ends
    // if the cursor has been freed since.
    const bool useUp = Controls::Up(Action::Use) || Input::GetMouseButtonUp(0);
    // Only a hold begun below is released, and without asking whether the use button still shows,
    // so a button hidden during the hold does not leave it pressed. It comes before the press, so
    // the end of one hold and the start of the next can share a frame.
    if (m_keyUsing && useUp) {
        m_keyUsing = false;
        selection->PointUpItemUse();
    }
    if (!useDown) return;
    // Picking up and releasing is a single action on the press. The use button is a hold:
    // m_keyUsing remembers the press so that exactly one PointUpItemUse follows it.
    if (Shows(selection->m_pickAndReleaseBn)) {
        BtnUsePlayer();
    } else if (Shows(selection->m_usePlayerBtn) && !m_keyUsing) {
        m_keyUsing = true;
        selection->PointDownItemUse();
    }
}

// Counterpart of UpdateOnShowGame, which turns m_checkCanRay on again.
void GamePlayUI::UpdateOnHideGame() {
    if (m_selection) m_selection->m_checkCanRay = false;
    if (GameController::ins) {
        GameController::ins->SetTvLedFilter(false);
        GameController::ins->SetEnGame();
    }
}

bool GamePlayUI::Shown() const {
    return gameObject().activeInHierarchy();
}

// Turning the controls on also decides the drone buttons afresh: they show from 2 picked batteries
// on. This comes after the loop and so overrides whatever the loop or an earlier Active2BtnDrone
// set.
void GamePlayUI::ActiveUIGame(bool _stage) {
    for (auto& o : m_uIGame)
        ActiveObj(o.Get(), _stage);
    if (_stage) Active2BtnDrone(PrefsSave::SAVE_PICK_BATTERIES > 1);
}

// Fills the slots for the stored level's entry. All slots are hidden first, so a level with fewer
// items shows none left over from the last one, and a level index outside the list leaves them all
// hidden.
void GamePlayUI::UpdateItemFirst() {
    for (auto& o : m_lstObjItems)
        ActiveObj(o.Get(), false);
    const int level = PrefsSave::SAVE_LEVEL_GAME;
    if (level < 0 || level >= static_cast<int>(m_lstItemStartInMap.size())) {
        Log::Errorf("the HUD has no item slots for level index ", level);
        return;
    }
    const ItemStartInMap& entry = m_lstItemStartInMap[level];
    for (int i = 0; i < entry.countItem; ++i) {
        // Each list is checked on its own because they may differ in length. With countItem 3 and
        // two sprites, the third slot still shows but keeps the sprite it had.
        if (i < static_cast<int>(m_lstObjItems.size())) ActiveObj(m_lstObjItems[i].Get(), true);
        if (i < static_cast<int>(m_lstImgItemsPick.size()) && m_lstImgItemsPick[i] &&
            i < static_cast<int>(entry.lstSpriteItem.size())) {
            m_lstImgItemsPick[i]->SetSprite(entry.lstSpriteItem[i]);
            // Must follow SetSprite, since the native size is that of the sprite now set.
            m_lstImgItemsPick[i]->SetNativeSize();
        }
        if (i < static_cast<int>(m_lstTxtItemsPick.size()) && m_lstTxtItemsPick[i] &&
            i < static_cast<int>(entry.lstNumberStart.size()))
            m_lstTxtItemsPick[i]->SetText(std::to_string(entry.lstNumberStart[i]));
    }
}

// Flies the picked item's icon to its slot. It grows from nothing to scale 3 in 0.5 seconds, holds
// until 0.6, then moves and shrinks to 1 for 0.3 more, landing after 0.9 seconds. Only then does
// the slot change. Without an icon the slot is updated straight away.
void GamePlayUI::ControlItemPickUp(const std::string& _spriteItem, int _numItem) {
    Image* fly = m_itemFly.Get();
    if (!fly) {
        UpdateItem(_spriteItem, _numItem);
        return;
    }
    Transform& t = fly->transform();
    // A flight still under way lands at once, so its slot shows its count.
    Tweens::Kill(&t, true);
    fly->SetSprite(_spriteItem);
    ActiveObj(&fly->gameObject(), true);
    fly->SetNativeSize();
    t.SetLocalScale(Vec3(0));
    t.SetLocalPosition(Vec3(0));
    Tweens::Scale(t, 3, 0.5f);
    // The target's local position is given to the icon as its own, so both must be laid out in the
    // same parent space. Without a target the icon grows and shrinks in place and the callback
    // still runs.
    const bool hasTarget = _numItem >= 0 &&
                           _numItem < static_cast<int>(m_lstTargetFlyItemsPick.size()) &&
                           m_lstTargetFlyItemsPick[_numItem];
    if (hasTarget)
        Tweens::LocalMove(t, m_lstTargetFlyItemsPick[_numItem]->localPosition(), 0.3f)
            .SetDelay(0.6f)
            .SetEase(Ease::Linear);
    else
        Log::Errorf("the HUD has no landing point for item slot ", _numItem);
    Ref<GamePlayUI> self = this;
    Ref<Image> icon = fly;
    // The slot update hangs on this tween and not on the move, because the move may be missing.
    // Name and slot are copied in, as the callback outlives this call.
    Tweens::Scale(t, 1, 0.3f).SetDelay(0.6f).OnComplete([self, icon, _spriteItem, _numItem] {
        if (!self) return;
        self->UpdateItem(_spriteItem, _numItem);
        if (icon) self->ActiveObj(&icon->gameObject(), false);
    });
}

// Shows the sprite and the map's present count for a slot. The count is read when the icon lands,
// so after two quick pickups the first landing may already show both. Without a map it shows 0.
void GamePlayUI::UpdateItem(const std::string& _spriteItem, int _vtItem) {
    const bool known = _vtItem >= 0 && _vtItem < static_cast<int>(m_lstImgItemsPick.size()) &&
                       _vtItem < static_cast<int>(m_lstTxtItemsPick.size());
    if (!known) {
        Log::Errorf("the HUD has no item slot ", _vtItem);
        return;
    }
    if (Image* img = m_lstImgItemsPick[_vtItem].Get()) {
        img->SetSprite(_spriteItem);
        // Brings a shake that is still running back to its start, so the new one does not begin
        // from a distorted scale and leave the icon at the wrong size.
        Tweens::Rewind(&img->transform());
        Tweens::ShakeScale(img->transform(), 0.5f, 0.5f, 10, 90, true);
        img->SetNativeSize();
    }
    const int count = GameController::ins && GameController::ins->mapController
                          ? GameController::ins->mapController->NumberCurrentItems(_vtItem)
                          : 0;
    if (Text* txt = m_lstTxtItemsPick[_vtItem].Get()) txt->SetText(std::to_string(count));
}

void GamePlayUI::ChangeDroneOrPlayer(bool _stage) {
    for (auto& o : m_lstUiChangeDrone)
        ActiveObj(o.Get(), _stage);
}

void GamePlayUI::Active2BtnDrone(bool _stage) {
    ActiveObj(m_btnChangeCamDrone.Get(), _stage);
    ActiveObj(m_btnTeleportDrone.Get(), _stage);
}

void GamePlayUI::EnableJoyStick() {
    if (m_floatingJoystick) m_floatingJoystick->SetEnabled(true);
}

// Clears the stick's input but leaves the component enabled, so the player can use it again at
// once. The step sound is stopped here too, so footsteps do not go on after the input is cleared.
void GamePlayUI::StopJoyStick() {
    if (m_floatingJoystick) {
        m_floatingJoystick->ResetInput();
        if (m_floatingJoystick->background())
            ActiveObj(&m_floatingJoystick->background()->gameObject(), false);
    }
    if (AudioManager::ins) AudioManager::ins->StopOther(PreConstsAudio::AUDIO_STEP);
}

// The on-screen button has to move the body itself; the jump key needs only EndJumpHint, since
// PlayerMovement reads that key.
void GamePlayUI::Jump() {
    if (GameController::ins && GameController::ins->playerMovement)
        GameController::ins->playerMovement->Jump();
    EndJumpHint();
}

void GamePlayUI::EndJumpHint() {
    if (m_sequenceJump) {
        StopScalingJump();
        // The killed loop leaves the button anywhere between 1 and 1.25, so it is eased back to 1.
        // The loop has to be stopped first, or both tweens would write the same scale.
        if (m_canvasGrJump) Tweens::Scale(m_canvasGrJump->transform(), 1, 1);
    }
}

// Builds the endless pulse between 1 and 1.25 once; further calls while it exists only play it
// again, so pulses do not pile up on the button.
void GamePlayUI::TutorialsJump() {
    if (!m_canvasGrJump) return;
    if (!m_sequenceJump) {
        m_sequenceJump = Tweens::Sequence();
        m_sequenceJump.Append(Tweens::Scale(m_canvasGrJump->transform(), 1.25f, 1));
        m_sequenceJump.SetLoops(-1, LoopType::Yoyo);
        // A new id for every sequence, so that StopScalingJump kills this pulse and no other tween
        // on the button.
        m_uid = TweenId::New();
        m_sequenceJump.SetId(m_uid);
    }
    m_sequenceJump.Play();
}

void GamePlayUI::StopScalingJump() {
    Tweens::Kill(m_uid);
    // The emptied handle is what tells EndJumpHint that no hint runs and TutorialsJump that it
    // must build a new one.
    m_sequenceJump = {};
}

void GamePlayUI::SetBlockRayJump(bool _stage) {
    if (m_canvasGrJump) m_canvasGrJump->SetBlocksRaycasts(_stage);
}

void GamePlayUI::BtnUsePlayer() {
    if (m_selection) m_selection->Shooting();
}

// The button goes away even when there is no player to drop anything.
void GamePlayUI::BtnDropItem() {
    if (AudioManager::ins) AudioManager::ins->Click();
    GameController* flow = GameController::ins.Get();
    if (flow && flow->playerController) flow->playerController->DropItemHold();
    ActiveBtnDropItem(false);
}

void GamePlayUI::PauseGame() {
    if (AudioManager::ins) AudioManager::ins->Click();
    if (PopupManager::ins && PopupManager::ins->pausePopup)
        PopupManager::ins->pausePopup->ShowPopup();
}

void GamePlayUI::BtnChangeDrone() {
    if (AudioManager::ins) AudioManager::ins->Click();
    if (GameController::ins) GameController::ins->ChangeDrone();
    if (m_selection) m_selection->SetActiveBtnUse(false);
    if (GamePlaySpeech* speech = GamePlaySpeech::Of()) speech->HideTutorialDrone();
}

// The hint is put away before the controller is looked up, so the press ends it even when the
// drone cannot be moved.
void GamePlayUI::BtnTeleportDrone() {
    if (AudioManager::ins) AudioManager::ins->Click();
    if (GamePlaySpeech* speech = GamePlaySpeech::Of()) speech->HideTutorialDrone();
    GameController* flow = GameController::ins.Get();
    if (!flow) return;
    if (PrefsSave::LEVEL_CONTINUE_GAME == 1) {
        // In this mode the drone is placed 5 units above the player: from (2, 0, 3) it goes to (2,
        // 5, 3). In the other mode the map chooses the place; neither falls back to the other.
        if (flow->droneMovement && flow->playerController)
            flow->droneMovement->SetPosDrone(flow->playerController->GetPosCurrentPlayer() +
                                             Vec3(0, 5, 0));
    } else if (flow->mapController) {
        flow->mapController->TeleportDrone();
    }
}

// The flag is true while objectMain is hidden. It flips on every press, even with no object to
// switch.
void GamePlayUI::ButotnBatTat() {
    m_checkbtnBattat = !m_checkbtnBattat;
    if (objectMain) ActiveObj(&objectMain->gameObject(), !m_checkbtnBattat);
}

void GamePlayUI::SetDistanceRaycastPlayer(float _distance) {
    if (m_selection) m_selection->m_distanceRaycast = _distance;
}

// Shows `cover` in the colour `from` and fades it to clear over `time` seconds, then deactivates
// it so that nothing invisible is left lying over the HUD.
void GamePlayUI::FadeCover(Image* cover, Color from, float time) {
    if (!cover) return;
    ActiveObj(&cover->gameObject(), true);
    cover->SetColor(from);
    Ref<Image> ref = cover;
    Color to = from;
    // Only alpha differs from the start, so the cover keeps its tint all the way.
    to.a = 0;
    // The tween reads and writes the colour through these two functions on each step. They go
    // through a Ref, so a cover destroyed during the fade is simply skipped.
    Tweens::Color(
        cover, [ref] { return ref ? ref->color() : Color::Clear(); },
        [ref](Color c) {
            if (ref) ref->SetColor(c);
        },
        to, time)
        .OnComplete([ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

// Despite the name, the cover stays black and turns transparent; no white is involved.
void GamePlayUI::ActivePanelBlackToWhite(float _timePanel) {
    FadeCover(m_panelBlackToWhite.Get(), Color(0, 0, 0, 1), _timePanel);
}
void GamePlayUI::ActivePanelWhiteToFaint(float _timePanel) {
    FadeCover(m_panelWhiteToFaint.Get(), Color(1, 1, 1, 1), _timePanel);
}

// Level index 3 opens from white, every other level from black, both over 2 seconds.
void GamePlayUI::SetActivePanelStartGame() {
    if (PrefsSave::SAVE_LEVEL_GAME == 3)
        ActivePanelWhiteToFaint(2);
    else
        ActivePanelBlackToWhite(2);
}

void GamePlayUI::HideUIMiniGame() {
    for (auto& m : m_lstMiniGameUi)
        ActiveObj(m.ui.Get(), false);
}

// Shows or hides the panels of one mini game, with the main controls in the opposite state. While
// the controls are off, Update no longer counts the game as playing, so the cursor is freed and
// the desktop keys stop.
void GamePlayUI::ActiveMiniGame(bool _stageActive, const std::string& _nameMiniGame,
                                bool _activeFullMiniGame) {
    HideUIMiniGame();
    for (auto& m : m_lstMiniGameUi) {
        const bool match = m.nameGame == _nameMiniGame;
        if (match) ActiveObj(m.ui.Get(), _stageActive);
        // Inside the loop, so the controls switch even when no entry has the name, and stay as
        // they are when the list is empty.
        ActiveUIGame(!_stageActive);
        // By default the first match is enough. With `_activeFullMiniGame` the loop goes on, so
        // every entry sharing the name is switched.
        if (!_activeFullMiniGame && match) break;
    }
}

// Running state such as the routine handles, the jump sequence, m_keyUsing and m_wasAway is not
// registered. Nor are methods with several arguments, such as ControlItemPickUp and
// ActiveMiniGame, which are called from code.
void GamePlayUI::Reflect(Reflector<GamePlayUI>& r) {
    r.Base<UIControl>();
    r.Field("m_lstMiniGameUi", &GamePlayUI::m_lstMiniGameUi);
    r.Field("m_touchControls", &GamePlayUI::m_touchControls);
    r.Field("m_btnPause", &GamePlayUI::m_btnPause);
    r.Field("m_lstItemStartInMap", &GamePlayUI::m_lstItemStartInMap);
    r.Field("m_lstObjItems", &GamePlayUI::m_lstObjItems);
    r.Field("m_lstImgItemsPick", &GamePlayUI::m_lstImgItemsPick);
    r.Field("m_lstTxtItemsPick", &GamePlayUI::m_lstTxtItemsPick);
    r.Field("m_lstTargetFlyItemsPick", &GamePlayUI::m_lstTargetFlyItemsPick);
    r.Field("m_uIGame", &GamePlayUI::m_uIGame);
    r.Field("m_lstUiChangeDrone", &GamePlayUI::m_lstUiChangeDrone);
    r.Field("m_selection", &GamePlayUI::m_selection);
    r.Field("m_floatingJoystick", &GamePlayUI::m_floatingJoystick);
    r.Field("m_fixedTouchField", &GamePlayUI::m_fixedTouchField);
    r.Field("m_canvasGrJump", &GamePlayUI::m_canvasGrJump);
    r.Field("m_btnChangeCamDrone", &GamePlayUI::m_btnChangeCamDrone);
    r.Field("m_btnTeleportDrone", &GamePlayUI::m_btnTeleportDrone);
    r.Field("m_panelTextSpeech", &GamePlayUI::m_panelTextSpeech);
    r.Field("m_MiddleRaycast", &GamePlayUI::m_MiddleRaycast);
    r.Field("m_btnDropItem", &GamePlayUI::m_btnDropItem);
    r.Field("m_panelSpeed", &GamePlayUI::m_panelSpeed);
    r.Field("m_panelBlack", &GamePlayUI::m_panelBlack);
    r.Field("m_panelWhite", &GamePlayUI::m_panelWhite);
    r.Field("m_panelBlackToWhite", &GamePlayUI::m_panelBlackToWhite);
    r.Field("m_panelWhiteToFaint", &GamePlayUI::m_panelWhiteToFaint);
    r.Field("m_itemFly", &GamePlayUI::m_itemFly);
    r.Field("m_timeSpeed", &GamePlayUI::m_timeSpeed);
    r.Field("m_checkbtnBattat", &GamePlayUI::m_checkbtnBattat);
    r.Field("m_btnRewardSpeed", &GamePlayUI::m_btnRewardSpeed);
    r.Field("m_timeShowPopRateUs", &GamePlayUI::m_timeShowPopRateUs);
    r.Field("m_animNotifacation", &GamePlayUI::m_animNotifacation);
    r.Field("m_panelNotClick", &GamePlayUI::m_panelNotClick);
    r.Op("RewardsBoost", &GamePlayUI::RewardsBoost);
    r.Op("RewardsSpeedPop", &GamePlayUI::RewardsSpeedPop);
    r.Op("RateUs", &GamePlayUI::RateUs);
    r.Op("ShowNotifacation", &GamePlayUI::ShowNotifacation);
    r.Op("SetActiveShowNotifacation", &GamePlayUI::SetActiveShowNotifacation);
    r.Op("ActiveUIGame", &GamePlayUI::ActiveUIGame);
    r.Op("UpdateItemFirst", &GamePlayUI::UpdateItemFirst);
    r.Op("ChangeDroneOrPlayer", &GamePlayUI::ChangeDroneOrPlayer);
    r.Op("Active2BtnDrone", &GamePlayUI::Active2BtnDrone);
    r.Op("EnableJoyStick", &GamePlayUI::EnableJoyStick);
    r.Op("StopJoyStick", &GamePlayUI::StopJoyStick);
    r.Op("Jump", &GamePlayUI::Jump);
    r.Op("BtnUsePlayer", &GamePlayUI::BtnUsePlayer);
    r.Op("BtnDropItem", &GamePlayUI::BtnDropItem);
    r.Op("PauseGame", &GamePlayUI::PauseGame);
    r.Op("BtnChangeDrone", &GamePlayUI::BtnChangeDrone);
    r.Op("BtnTeleportDrone", &GamePlayUI::BtnTeleportDrone);
    r.Op("TutorialsJump", &GamePlayUI::TutorialsJump);
    r.Op("SetBlockRayJump", &GamePlayUI::SetBlockRayJump);
    r.Op("SetDistanceRaycastPlayer", &GamePlayUI::SetDistanceRaycastPlayer);
    r.Op("SetActiveMiddleRaycast", &GamePlayUI::SetActiveMiddleRaycast);
    r.Op("ActivePanelBlackToWhite", &GamePlayUI::ActivePanelBlackToWhite);
    r.Op("ActivePanelWhiteToFaint", &GamePlayUI::ActivePanelWhiteToFaint);
    r.Op("ButotnBatTat", &GamePlayUI::ButotnBatTat);
    r.Op("ActivePanelBlack", &GamePlayUI::ActivePanelBlack);
    r.Op("ActivePanelWhite", &GamePlayUI::ActivePanelWhite);
    r.Op("SetActivePanelStartGame", &GamePlayUI::SetActivePanelStartGame);
    r.Op("HideUIMiniGame", &GamePlayUI::HideUIMiniGame);
    r.Op("Hide", &GamePlayUI::Hide);
}

} // namespace game
