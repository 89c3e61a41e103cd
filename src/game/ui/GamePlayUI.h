#pragma once
// The in-game HUD: the game controls shown and hidden together, the item slots of the
// map, the drone-only controls and the full-screen colour covers.
#include <string>
#include <vector>

#include "game/ui/UIControl.h"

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

// A hint panel by key; several records may share one key.
struct TutorialsUI {
    std::string nameTutorial;
    engine::Ref<engine::GameObject> objTutorials;
    static void Reflect(engine::Reflector<TutorialsUI>& r) {
        r.Field("nameTutorial", &TutorialsUI::nameTutorial);
        r.Field("objTutorials", &TutorialsUI::objTutorials);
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

class GamePlayUI : public UIControl {
public:
    std::vector<MiniGameUI> m_lstMiniGameUi;
    std::vector<TutorialsUI> m_lstTutorialsUI;
    std::vector<ItemStartInMap> m_lstItemStartInMap; // one entry per level index
    std::vector<engine::Ref<engine::GameObject>> m_lstObjItems;
    std::vector<engine::Ref<engine::ui::Image>> m_lstImgItemsPick;
    std::vector<engine::Ref<engine::ui::Text>> m_lstTxtItemsPick;
    std::vector<engine::Ref<engine::GameObject>> m_uIGame;
    std::vector<engine::Ref<engine::GameObject>> m_lstUiChangeDrone;
    engine::Ref<SelectionRaycast> m_selection;
    engine::Ref<engine::ui::FloatingJoystick> m_floatingJoystick;
    engine::Ref<FixedTouchField> m_fixedTouchField; // the look area; no operation here uses it
    engine::Ref<engine::ui::CanvasGroup> m_canvasGrJump;
    engine::Ref<engine::GameObject> m_btnChangeCamDrone;
    engine::Ref<engine::GameObject> m_btnTeleportDrone;
    engine::Ref<engine::GameObject> m_panelTextSpeech;
    engine::Ref<engine::GameObject> m_panelSpeed;
    engine::Ref<engine::GameObject> m_panelBlack;
    engine::Ref<engine::GameObject> m_panelWhite;
    engine::Ref<engine::ui::Image> m_panelBlackToWhite;
    engine::Ref<engine::ui::Image> m_panelWhiteToFaint;
    float m_timeSpeed = 0; // seconds of speed boost left

    void OnEnable() override { UpdateOnShowGame(); }
    void OnDisable() override { UpdateOnHideGame(); }
    // Key B stands in for the drone switch button on a keyboard, while that button shows.
    void Update() override;

    void UpdateOnShowGame();
    void UpdateOnHideGame();
    void ActiveUIGame(bool _stage);
    void UpdateItemFirst();
    void ChangeDroneOrPlayer(bool _stage);
    // The drone switch button (and key B on a keyboard): to the drone or back, with the
    // use button hidden.
    void BtnChangeDrone();
    // The drone recall button: on the second map 5 above the player, elsewhere at the
    // map's current teleport point.
    void BtnTeleportDrone();
    void Active2BtnDrone(bool _stage);
    // Every hint panel of the key shown or hidden.
    void ActiveTutorials(const std::string& _nameTutorial, bool _stageActiveObj);
    // The use hint over the remote control: the stick stops and the look freezes while
    // it shows.
    void ActiveToturialUse(bool _stage);
    // The drone hint and both drone buttons.
    void ActiveTutorialDrone();
    void EnableJoyStick();
    // Stick input to zero (its ring hides) and the footsteps stop.
    void StopJoyStick();
    // The jump button.
    void Jump();
    // The pick button: the aim ray's action on what it selects.
    void BtnUsePlayer();
    void SetDistanceRaycastPlayer(float _distance);
    void ActivePanelBlack(bool _stage) { ActiveObj(m_panelBlack.Get(), _stage); }
    void ActivePanelWhite(bool _stage) { ActiveObj(m_panelWhite.Get(), _stage); }
    void ActivePanelBlackToWhite(float _timePanel);
    void ActivePanelWhiteToFaint(float _timePanel);
    void SetActivePanelStartGame();
    void HideUIMiniGame();
    void ActiveMiniGame(bool _stageActive, const std::string& _nameMiniGame, bool _activeFullMiniGame);
    void Hide() { gameObject().SetActive(false); }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<GamePlayUI>& r);

private:
    void FadeCover(engine::ui::Image* cover, engine::Color from, float time);
};

} // namespace game
