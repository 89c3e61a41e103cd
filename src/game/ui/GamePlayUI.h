#pragma once
// The in-game HUD: the game controls shown and hidden together, the item slots of the
// map with the icon that flies into them, the drone buttons, the full-screen colour
// covers and the mini-game panels. One instance, reached as UIManager::ins->gamePlay.
// Every show and hide goes through ActiveObj, so a missing object is skipped. The speed
// boost, the rate-us countdown and the notification live in GamePlayOffers.cpp.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/stage/Stage.h"
#include "game/ui/UIControl.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Image;
class Text;
class CanvasGroup;
class FloatingJoystick;
} // namespace engine::ui

namespace game {

class SelectionRaycast;
class FixedTouchField;

// The item slots one level starts with.
struct ItemStartInMap {
    std::string nameMap;
    int countItem = 0;
    std::vector<int> lstNumberStart;
    std::vector<std::string> lstSpriteItem;
    static void Reflect(engine::Reflector<ItemStartInMap>& r) {
        r.Field("nameMap", &ItemStartInMap::nameMap);
        r.Field("countItem", &ItemStartInMap::countItem);
        r.Field("lstNumberStart", &ItemStartInMap::lstNumberStart);
        r.Field("lstSpriteItem", &ItemStartInMap::lstSpriteItem);
    }
};

struct MiniGameUI {
    std::string nameGame;
    engine::Ref<engine::GameObject> ui;
    static void Reflect(engine::Reflector<MiniGameUI>& r) {
        r.Field("nameGame", &MiniGameUI::nameGame);
        r.Field("ui", &MiniGameUI::ui);
    }
};

class GamePlayUI : public UIControl, public stage::Hud {
public:
    std::vector<MiniGameUI> m_lstMiniGameUi;
    std::vector<ItemStartInMap> m_lstItemStartInMap; // one entry per level index
    std::vector<engine::Ref<engine::GameObject>> m_lstObjItems;
    std::vector<engine::Ref<engine::ui::Image>> m_lstImgItemsPick;
    std::vector<engine::Ref<engine::ui::Text>> m_lstTxtItemsPick;
    // Where the flying icon lands for each slot: siblings of m_itemFly, so their local
    // positions are in its frame.
    std::vector<engine::Ref<engine::Transform>> m_lstTargetFlyItemsPick;
    std::vector<engine::Ref<engine::GameObject>> m_uIGame;
    std::vector<engine::Ref<engine::GameObject>> m_lstUiChangeDrone;
    engine::Ref<SelectionRaycast> m_selection;
    engine::Ref<engine::ui::FloatingJoystick> m_floatingJoystick;
    engine::Ref<FixedTouchField> m_fixedTouchField; // the look area; no operation here uses it
    engine::Ref<engine::ui::CanvasGroup> m_canvasGrJump;
    engine::Ref<engine::GameObject> m_btnChangeCamDrone;
    engine::Ref<engine::GameObject> m_btnTeleportDrone;
    engine::Ref<engine::GameObject> m_panelTextSpeech;
    engine::Ref<engine::GameObject> m_MiddleRaycast; // the aim dot in the screen centre
    // Shown while the player carries a plain item; it puts the item down.
    engine::Ref<engine::GameObject> m_btnDropItem;
    engine::Ref<engine::GameObject> m_panelSpeed;
    engine::Ref<engine::GameObject> m_panelBlack;
    engine::Ref<engine::GameObject> m_panelWhite;
    engine::Ref<engine::ui::Image> m_panelBlackToWhite;
    engine::Ref<engine::ui::Image> m_panelWhiteToFaint;
    engine::Ref<engine::ui::Image> m_itemFly; // flies from the centre into a slot on a pick
    float m_timeSpeed = 0;                    // seconds of speed boost left
    // The speed boost, the rate-us countdown and the phone notification. Both routines
    // count whole seconds of scaled time, so time spent frozen does not count, and stop
    // when the HUD goes.
    engine::Ref<engine::GameObject> m_btnRewardSpeed; // the boost button
    engine::Coroutine m_routineSpeedX2;
    float m_timeShowPopRateUs = 0; // seconds left before the rate-us prompt
    engine::Coroutine m_routineRateUs;
    engine::Ref<engine::Animator> m_animNotifacation; // shown only during the notification
    engine::Ref<engine::GameObject> m_panelNotClick;  // full-screen touch blocker
    bool m_checkbtnBattat = false;                    // the main panel is hidden by ButotnBatTat
    engine::Sequence m_sequenceJump;                  // the pulsing jump hint while it exists
    engine::TweenId m_uid;                            // the jump hint's id, to kill it
    // The on-screen touch controls as one group: shown while touches drive the game,
    // faded out (still there for the first touch) while a keyboard, mouse or gamepad do.
    engine::Ref<engine::ui::CanvasGroup> m_touchControls;
    engine::Ref<engine::GameObject> m_btnPause;
    bool m_keyUsing = false; // the use button is held down by a key or a pad button
    bool m_wasAway = false;  // the app was in the background last frame

    void OnEnable() override {
        UpdateOnShowGame();
        RateUs();
    }
    void OnDisable() override;
    // The desktop controls (Controls.h), each the operation of the HUD button it stands
    // for and only while that button shows: Jump, Use (or a left click while the cursor is
    // locked; it also holds the use button), Drone, Call, Drop, Speed, and Pause (and
    // again to resume). The cursor is locked while the game is played (controls shown, no
    // popup, time running) by anything but touches, and the touch controls fade with the
    // device.
    void Update() override;
    // The pause button, while play runs and it shows.
    bool Back() override;
    // The HUD plays by the player's keys and pad, not the focus.
    bool TakesFocus() const override { return false; }

    void UpdateOnShowGame();
    void UpdateOnHideGame();
    bool Shown() const override;
    void ActiveUIGame(bool _stage) override;
    // The slots of the stored level: its count of slots shown with their pictures and
    // start counts, the others hidden. A level with no entry is a scene fault: one error
    // line, and no slot shows.
    void UpdateItemFirst();
    // The picture flies from the centre into slot `_numItem`, then the slot shows the
    // map's count. A second pick during a flight finishes the first at once.
    void ControlItemPickUp(const std::string& _spriteItem, int _numItem) override;
    // Slot `_vtItem` takes the picture, shakes, and shows the map's count of that kind.
    void UpdateItem(const std::string& _spriteItem, int _vtItem);
    void UpdateItem0s(const std::string& _spriteItem, int _vtItem) override {
        UpdateItem(_spriteItem, _vtItem);
    }
    void ChangeDroneOrPlayer(bool _stage);
    void Active2BtnDrone(bool _stage) override;
    void EnableJoyStick();
    // Stick input to zero (its ring hides) and the footsteps stop.
    void StopJoyStick() override;
    // The jump button; it also ends the jump hint.
    void Jump();
    // Starts (or resumes) the jump button's pulse: 1.25 times over 1 s, back and forth.
    void TutorialsJump();
    void StopScalingJump();
    void SetBlockRayJump(bool _stage);
    // The pick button: the aim ray's action on what it selects.
    void BtnUsePlayer();
    // The drop button: the carried plain item goes back into the world.
    void BtnDropItem();
    void ActiveBtnDropItem(bool _stage) override { ActiveObj(m_btnDropItem.Get(), _stage); }
    void PauseGame();
    // The drone button: the view and the controls go over to the drone or back.
    void BtnChangeDrone();
    // The recall button: on the second map (continue level 1) the drone comes to 5 m above
    // the player; otherwise to the map's current teleport point.
    void BtnTeleportDrone();
    void SetDistanceRaycastPlayer(float _distance);
    // The boost button: a rewarded video (none in advertisement-free mode), then 15 s at
    // 1.5 times the player's and the drone's speed. No reward, no boost.
    void RewardsBoost();
    // (Re)starts the boost: a second boost restarts the 15 s, it never stacks.
    void RewardsSpeedPop();
    // A boost cut short (a catch, a revive, a new map, the HUD shown again) ends whole:
    // both speeds back to their base, the indicator hidden, the boost button back.
    void EndBoost();
    // (Re)starts the rate-us countdown from the stored seconds (0: 300; negative: never).
    void RateUs();
    // With a popup of the map still to offer: the offer is chosen, the game freezes and
    // the phone rings for 1.25 s of real time, then the item-rewards popup opens. With
    // none, the ad manager's automatic timer stops. Nothing while the HUD is hidden.
    void ShowNotifacation() override;
    void SetActiveShowNotifacation(bool _stage);
    engine::Routine IeRewardSpeed();
    engine::Routine IeRateUs();
    void SetActiveMiddleRaycast(bool _stage) { ActiveObj(m_MiddleRaycast.Get(), _stage); }
    // Shows or hides the main panel, every other call.
    void ButotnBatTat();
    void ActivePanelBlack(bool _stage) override { ActiveObj(m_panelBlack.Get(), _stage); }
    void ActivePanelWhite(bool _stage) { ActiveObj(m_panelWhite.Get(), _stage); }
    void ActivePanelBlackToWhite(float _timePanel);
    void ActivePanelWhiteToFaint(float _timePanel);
    void SetActivePanelStartGame();
    void HideUIMiniGame();
    void ActiveMiniGame(bool _stageActive, const std::string& _nameMiniGame,
                        bool _activeFullMiniGame);
    void Hide() { gameObject().SetActive(false); }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<GamePlayUI>& r);

private:
    void EndJumpHint();
    void DesktopActions();
    void FadeCover(engine::ui::Image* cover, engine::Color from, float time);
};

} // namespace game
