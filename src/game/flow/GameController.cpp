/*
 * Runs a game from map load to spawn, and the switching between player and drone. The load entry
 * points start a coroutine and hand it to the loading screen; when the coroutine finishes its load
 * or revive, it finds the map controller again and ends in Spawn, which resets control, speeds and
 * views. m_moveDrone says who is piloted, and m_mapLoadError tells the loading screen's callback
 * that a load failed. Most references are tested before use, because the cast, the map and the UI
 * can each be absent.
 */
#include "game/flow/GameController.h"

#include <utility>

#include "engine/render/CameraBrain.h"
#include "engine/render/TvLedFilter.h"
#include "engine/ui/Text.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/SetCamDrone.h"
#include "game/flow/GameManager.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamPlayer.h"
#include "game/services/ManagerAds.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/LoadSceneUI.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
// Out of sight below the world while the map is replaced.
constexpr Vec3 kParking{0, -10000, 0};

// Heading in degrees about the vertical axis. Pitch and roll are dropped, so a tilted spawn point
// still gives a level view.
float WorldYaw(const Transform& t) {
    return t.eulerAngles().y;
}

// Null while there is no UI manager or it has no HUD, so each caller tests the result. It is
// looked up afresh on each call and not kept across waits.
GamePlayUI* Hud() {
    return UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
}
} // namespace

// The first instance stays for the whole run. A second one, brought by a scene loaded later,
// destroys itself and returns before it can replace ins.
void GameController::Awake() {
    if (ins && ins.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    ins = this;
    DontDestroyOnLoad(&gameObject());
}

void GameController::Start() {
    if (ManagerAds* ads = ManagerAds::ins.Get(); ads && !ads->checkNotShowAds) {
        ads->ShowBanner();
        ads->CheckShowCMP();
    }
    PrefsSave::FB_SHOW_POPUP = 0;
}

// The coroutine is already started when it arrives here, so the map still loads when there is no
// loading screen; then only the screen and the HUD callback are left out.
void GameController::ShowLoading(Coroutine load) {
    UIManager* ui = UIManager::ins.Get();
    if (!ui || !ui->loadSceneUI) return;
    ui->loadSceneUI->OnShow(
        load,
        [] {
            // A map that failed to load has sent the player home already.
            GameController* gc = ins.Get();
            if (gc && !gc->m_mapLoadError.empty()) return;
            if (GamePlayUI* hud = Hud()) hud->ShowUI();
        },
        nullptr);
}

// Starts over from the first map. The stored checkpoint and progress are wiped before anything
// reads them: SAVE_LEVEL_GAME becomes 0, so the load below asks for index 0 + 1, the scene "Map1".
void GameController::PlayGame() {
    CheckpointSave::Clear();
    PrefsSave::SAVE_DROP_HIDE_TUTORIALS = 0;
    PrefsSave::SAVE_LEVEL_GAME = 0;
    PrefsSave::SAVE_PICK_REMOTECONTROL = 0;
    PrefsSave::SAVE_PICK_BATTERIES = 0;
    // The item slots of the first map: the home screen set them from the level stored
    // before this reset (the last map played).
    if (GamePlayUI* hud = Hud()) hud->UpdateItemFirst();
    ShowLoading(StartCoroutine(IELoadScenePlayGame(PrefsSave::SAVE_LEVEL_GAME + 1)));
}

// Loads the map the stored progress points to. ContinueMapIndex counts from 0 and scene names from
// 1, so index 2 loads "Map3". The player outlives the map change, so its root is parked first and
// cannot touch either map during the swap.
void GameController::LoadGame() {
    if (playerMovement) playerMovement->transform().root().SetPosition(kParking);
    ShowLoading(StartCoroutine(IELoadScenePlayGame(GameManager::ContinueMapIndex() + 1)));
}

// Both map numbers here count from 0; the log adds 1 to match the scene names. A record for
// another map is refused but not deleted here.
bool GameController::ContinueAtCheckpoint() {
    std::optional<CheckpointRecord> record = CheckpointSave::Load();
    if (!record) return false;
    const int map = GameManager::ContinueMapIndex();
    if (record->map != map) {
        Log::Errorf("the stored checkpoint is on map ", record->map + 1,
                    ", the game continues map ", map + 1, ": starting that map from its beginning");
        return false;
    }
    // Must be set before LoadGame, whose coroutine picks the record up once the map is in place.
    m_continueAt = std::move(record);
    LoadGame();
    return true;
}

// Revives on the map that is still in memory: no scene is loaded, so what has changed in the map
// stays changed.
void GameController::PlayAgain() {
    if (playerMovement) playerMovement->transform().root().SetPosition(kParking);
    ShowLoading(StartCoroutine(IELoadSceneAgainGame()));
}

Routine GameController::IELoadScenePlayGame(int index) {
    const std::string scene = MapSceneName(index);
    // Carried out at the end of this frame: the wait ends in the next one, as a wait of one
    // frame would, with the new map in place or the load failed.
    AsyncOperationPtr load = SceneManager::LoadSceneAsync(scene);
    co_await load;
    if (load->failed) {
        OnMapLoadFailed(scene);
        co_return;
    }
    // A good load ends the error state of an earlier failed one. If the text stayed set, the
    // callback in ShowLoading would keep the HUD hidden on this map.
    if (!m_mapLoadError.empty()) {
        m_mapLoadError.clear();
        if (m_txtMapError) m_txtMapError->gameObject().SetActive(false);
    }
    mapController = FindObjectOfType<MapController>();
    // The map's behaviours have started (this runs in the frame after the load, after its
    // Start calls), so the restore finds the rooms as a fresh map has them.
    std::optional<CheckpointRecord> record = std::exchange(m_continueAt, std::nullopt);
    // The restore is tried only with both a record and a map controller. If it returns false, the
    // player begins at the map's normal start point. Passing true makes a continue count as a map
    // start: checkpoint position, but lamp out and strong gravity.
    if (record && mapController && mapController->RestoreCheckpoint(*record))
        OnSpawnAgainPlayer(true);
    else
        OnSpawnPlayer();
}

// m_mapLoadError is set first, since the loading screen's callback reads it to leave the HUD
// hidden. No stored progress is written here, so a later continue asks for the same map.
void GameController::OnMapLoadFailed(const std::string& scene) {
    // The scene reader has logged the reason; the player hears it on the home screen.
    m_mapLoadError = Str("The map could not be loaded (", scene,
                         " is missing or damaged). Your progress is kept.");
    Log::Errorf("map '", scene, "' could not be loaded; back to the home screen, progress kept");
    SetTvLedFilter(false);
    SetEnGame();
    if (m_txtMapError) {
        m_txtMapError->SetText(m_mapLoadError);
        m_txtMapError->gameObject().SetActive(true);
    }
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::HomeUI);
}

Routine GameController::IELoadSceneAgainGame() {
    co_await NextFrame();
    // Losing deactivated the map's root; the revive brings it back without a reload.
    if (mapController) mapController->gameObject().SetActive(true);
    mapController = FindObjectOfType<MapController>();
    OnSpawnAgainPlayer();
}

// Both start points are required. If the controller or either point is missing, one line is logged
// and nothing is moved or reset.
void GameController::OnSpawnPlayer() {
    MapController* map = mapController.Get();
    if (!map || !map->spawnPlayer || !map->spawnDrone) {
        Log::Errorf("map '", SceneManager::GetActiveScene().name,
                    "' has no map controller with spawn points");
        return;
    }
    Spawn(*map->spawnPlayer, *map->spawnDrone, true);
}

void GameController::OnSpawnAgainPlayer(bool mapStart) {
    MapController* map = mapController.Get();
    if (!map) {
        Log::Error("revive: the map has no map controller");
        return;
    }
    // One index serves both lists, so it must be in range and filled in each. With 3 player points
    // and 2 drone points, index 2 passes the first test but fails the second (2 >= 2), and the
    // map's start is used for both.
    const int i = map->m_vtSpawnPlayerAgainAndDrone;
    if (i < 0 || i >= static_cast<int>(map->arrSpawnPlayerAgain.size()) ||
        i >= static_cast<int>(map->arrSpawnDroneAgain.size()) || !map->arrSpawnPlayerAgain[i] ||
        !map->arrSpawnDroneAgain[i]) {
        if (!map->spawnPlayer || !map->spawnDrone) {
            Log::Errorf("revive: checkpoint ", i,
                        " is missing from the map's checkpoint lists, and the map has no start "
                        "point");
            return;
        }
        Log::Errorf("revive: checkpoint ", i,
                    " is missing from the map's checkpoint lists; reviving at the map's start");
        Spawn(*map->spawnPlayer, *map->spawnDrone, false);
        return;
    }
    Spawn(*map->arrSpawnPlayerAgain[i], *map->arrSpawnDroneAgain[i], mapStart);
}

// Shared by map starts and revives; mapStart decides only the lamp and the gravity. Everything
// else is reset the same way, so a player who was piloting the drone comes back on foot.
void GameController::Spawn(Transform& playerPoint, Transform& dronePoint, bool mapStart) {
    // Both yaws are read before anything moves.
    const Vec3 playerPos = playerPoint.position();
    const float playerYaw = WorldYaw(playerPoint);
    const Vec3 dronePos = dronePoint.position();
    const float droneYaw = WorldYaw(dronePoint);
    m_moveDrone = false;
    // Stops the drone from being flown, in step with m_moveDrone above; ChangeDrone sets the same
    // pair together.
    if (droneMovement) droneMovement->canMove = false;
    if (GamePlayUI* hud = Hud()) {
        hud->SetDistanceRaycastPlayer(7);
        // The speeds go back to their base below: a running boost ends with them.
        hud->EndBoost();
    }
    if (playerController) {
        playerController->gameObject().SetActive(true);
        // A map start also puts the lamp out; a revive keeps the lamp as it was.
        if (mapStart)
            playerController->OnStartPlayer(playerPos);
        else
            playerController->OnPlayAgainPlayer(true, playerPos);
    }
    // A map start sets the strong gravity; a revive keeps the current one.
    if (playerMovement) playerMovement->SetStartPlayer(speedPlayer, mapStart);
    if (droneController) droneController->OnStartDrone(false, dronePos);
    if (droneMovement) {
        // Back to the base speed, undoing a factor set by SetSpeedDrone: with a base of 5 and a
        // factor of 2, the drone goes from 10 to 5.
        droneMovement->m_speedDrone = speedDrone;
        droneMovement->RepairDrone();
    }
    // Views start level, with pitch 0 and the spawn point's yaw. The angles and the rotation
    // describe the same direction and must be passed as a matching pair.
    if (setCamPlayer)
        setCamPlayer->SetRotCamFirstGame({0, playerYaw}, math::Euler(0, playerYaw, 0));
    if (setCamDrone) setCamDrone->SetRotCamFirstGame({0, droneYaw}, math::Euler(0, droneYaw, 0));
}

// The caller's callback runs before LoadGame, so it can finish its work while the old map is still
// loaded. Without a game manager nothing happens and the callback is not called.
void GameController::NextNewMap(std::function<void()> _loadCompleted) {
    if (!GameManager::ins) return;
    GameManager::ins->NextMap([this, done = std::move(_loadCompleted)] {
        if (done) done();
        LoadGame();
    });
}

// Switches the player and the map off without destroying them. Spawn switches the player on again,
// and PlayAgain the map.
void GameController::SetEnGame() {
    if (playerController) ActiveObj(&playerController->gameObject(), false);
    if (mapController) ActiveObj(&mapController->gameObject(), false);
}

void GameController::ActiveMapCurrent(bool _stage) {
    if (mapController) mapController->gameObject().SetActive(_stage);
}

void GameController::SetParentDefaultPlayer() {
    if (!playerMovement) return;
    playerMovement->transform().SetParent(m_parentPlayer.Get());
    // With no default parent the player is a root again, and roots belong to a scene:
    // taken off a map's ride it would otherwise go with the map.
    if (!m_parentPlayer) DontDestroyOnLoad(&playerMovement->gameObject());
}

void GameController::ActiveObj(GameObject* _obj, bool _stage) {
    if (_obj) _obj->SetActive(_stage);
}

// The HUD is fetched again after the wait, as it may be gone by then.
Routine GameController::IELazer(float length) {
    if (GamePlayUI* hud = Hud()) hud->SetDistanceRaycastPlayer(0);
    co_await WaitRealtime(0.05);
    if (GamePlayUI* hud = Hud()) hud->SetDistanceRaycastPlayer(length);
}

// Toggles control between player and drone. m_moveDrone is flipped last in each branch, so code
// called on the way that asks GetMoveDrone still gets the old side.
void GameController::ChangeDrone() {
    // A blend time of 0 makes the switch a hard cut instead of a glide between the two cameras.
    SetTimeCam(0);
    // A quick second switch would otherwise leave the first ray routine running, and its length
    // would be set while the ray should still be at 0.
    if (m_routineDistanceLazer) StopCoroutine(m_routineDistanceLazer);
    if (m_moveDrone) {
        SetTvLedFilter(false);
        if (GamePlayUI* hud = Hud()) hud->ChangeDroneOrPlayer(true);
        m_routineDistanceLazer = StartCoroutine(IELazer2());
        if (playerController) playerController->ActiveCamTarget(true);
        if (droneMovement) droneMovement->canMove = false;
        if (droneController) droneController->ChangeIntoPlayer();
        // Back in the hand only if it was picked: the batteries alone bring the drone.
        if (playerController)
            playerController->ActiveRemoteControl(PrefsSave::SAVE_PICK_REMOTECONTROL != 0);
        m_moveDrone = false;
    } else {
        SetTvLedFilter(true);
        if (GamePlayUI* hud = Hud()) hud->ChangeDroneOrPlayer(false);
        m_routineDistanceLazer = StartCoroutine(IELazer1());
        if (droneMovement) droneMovement->canMove = true;
        if (playerController) playerController->ActiveCamTarget(false);
        if (droneController) droneController->ChangeIntoDrone();
        if (playerController) playerController->ActiveRemoteControl(false);
        m_moveDrone = true;
    }
}

// This getter and the six after it give null while their reference is empty, so the content must
// test the result.
PlayerMovement* GameController::PlayerBody() const {
    return playerMovement.Get();
}
PlayerController* GameController::Player() const {
    return playerController.Get();
}
DroneMovement* GameController::Drone() const {
    return droneMovement.Get();
}
DroneController* GameController::DroneControl() const {
    return droneController.Get();
}
SetCamPlayer* GameController::PlayerView() const {
    return setCamPlayer.Get();
}
SetCamDrone* GameController::DroneView() const {
    return setCamDrone.Get();
}
MapController* GameController::Map() const {
    return mapController.Get();
}

void GameController::ChangeCam(GameObject* m_cam, bool _stage, float _timeMoveCam,
                               std::function<void()> _completedCam) {
    StartCoroutine(IEChangeCam(m_cam, _stage, _timeMoveCam, std::move(_completedCam)));
}

// With _stage true the view returns to the player's camera and m_cam goes off; with false m_cam
// takes over. The callback runs after _timeMoveCam seconds, the same time the blend is given, so
// it comes when the move is over.
Routine GameController::IEChangeCam(Ref<GameObject> m_cam, bool _stage, float _timeMoveCam,
                                    std::function<void()> _completedCam) {
    if (PrefsSave::LEVEL_CONTINUE_GAME == 1 && droneController)
        droneController->SetLocalScaleDrone(Vec3(10));
    SetTvLedFilter(false);
    SetTimeCam(_timeMoveCam);
    if (m_cam) m_cam->SetActive(!_stage);
    if (droneController) droneController->ChangeIntoPlayer();
    if (playerController) playerController->SetCamPlayer(_stage);
    co_await WaitSeconds(_timeMoveCam);
    if (_completedCam) _completedCam();
}

// Sets the default for later camera changes too, until the next call: after a scripted move of 2 s
// it stays at 2 until ChangeDrone or another ChangeCam sets it.
void GameController::SetTimeCam(float timecam) {
    if (m_cameraBrain) m_cameraBrain->SetDefaultBlendTime(timecam);
}

void GameController::SetRotCamPlayer(Vec2 _vectorCam, Quat _quaterCam) {
    if (setCamPlayer) setCamPlayer->SetRotCamPlayer(_vectorCam, _quaterCam);
}

void GameController::SetTvLedFilter(bool _stage) {
    if (m_tvLedFilter) m_tvLedFilter->SetEnabled(_stage);
}

// One flag sets both the drone's following and its obstacle collisions, so the two change
// together. The scale is applied whether following is switched on or off.
void GameController::SetDroneFollowPlayer(bool _canFollow, Vec3 _scaleDrone) {
    if (droneController) droneController->m_canColliderObstacle = _canFollow;
    if (droneMovement) droneMovement->m_followPlayer = _canFollow;
    if (droneController) droneController->SetLocalScaleDrone(_scaleDrone);
}

// The callback belongs to the body's ride, not to the camera's tilt; without a player body it is
// dropped and does not run.
void GameController::MoveSlide(Path* m_pathPlayer, float m_speedLine, float _rotCamx,
                               bool _stageCam, std::function<void()> _completed) {
    if (playerMovement) playerMovement->MoveSlide(m_pathPlayer, m_speedLine, std::move(_completed));
    if (setCamPlayer) setCamPlayer->MoveSlideChangeCam(_rotCamx, _stageCam);
}

void GameController::ShakeCamMain(float _timeShake, float _vibration,
                                  std::function<void()> _conpleted) {
    if (playerController)
        playerController->ShakeCamPlayer(_timeShake, _vibration, std::move(_conpleted));
}

// _speed is a factor on the base speed, not on the current one, so calls do not pile up: with a
// base of 5, 1.5 gives 7.5 and a following 1 gives 5 again.
void GameController::SetSpeedPlayer(float _speed) {
    if (playerMovement) playerMovement->m_speed = speedPlayer * _speed;
}

void GameController::SetSpeedDrone(float _speed) {
    if (droneMovement) droneMovement->m_speedDrone = speedDrone * _speed;
}

// With no player controller the answer is false, the same as for empty hands.
bool GameController::GetStageCheckPlayerHoldItem() const {
    return playerController && playerController->CheckHoldItem();
}
bool GameController::GetStageCheckPlayerHoldItemCanUse() const {
    return playerController && playerController->CheckHoldItemCanUse();
}
bool GameController::GetCamPlayerActive() const {
    return setCamPlayer && setCamPlayer->GetCamTarget();
}
bool GameController::GetCamDroneActive() const {
    return setCamDrone && setCamDrone->GetCamTarget();
}
// True when either the player's or the drone's view reports its camera target; false when neither
// does, or when both views are absent.
bool GameController::GetCanAttackPlayer() const {
    return GetCamPlayerActive() ? true : GetCamDroneActive();
}

// The strings are the names that scene data and calls by name use, so renaming a member must leave
// its string alone. m_routineDistanceLazer and m_continueAt are run-time state and are not listed.
void GameController::Reflect(Reflector<GameController>& r) {
    r.Field("playerMovement", &GameController::playerMovement);
    r.Field("playerController", &GameController::playerController);
    r.Field("droneMovement", &GameController::droneMovement);
    r.Field("droneController", &GameController::droneController);
    r.Field("setCamDrone", &GameController::setCamDrone);
    r.Field("setCamPlayer", &GameController::setCamPlayer);
    r.Field("mapController", &GameController::mapController);
    r.Field("speedPlayer", &GameController::speedPlayer);
    r.Field("speedDrone", &GameController::speedDrone);
    r.Field("m_cameraBrain", &GameController::m_cameraBrain);
    r.Field("m_tvLedFilter", &GameController::m_tvLedFilter);
    r.Field("m_parentPlayer", &GameController::m_parentPlayer);
    r.Field("m_moveDrone", &GameController::m_moveDrone);
    r.Field("numberKeys", &GameController::numberKeys);
    r.Field("m_txtMapError", &GameController::m_txtMapError);
    r.Field("m_mapLoadError", &GameController::m_mapLoadError);
    r.Op("PlayGame", &GameController::PlayGame);
    r.Op("LoadGame", &GameController::LoadGame);
    r.Op("PlayAgain", &GameController::PlayAgain);
    // The wrapper passes a null callback, because a default argument is lost when a method is
    // bound by pointer. The plus sign turns the lambda into a plain function pointer.
    r.Op(
        "NextNewMap", +[](GameController* self) { self->NextNewMap(nullptr); });
    r.Op("SetEnGame", &GameController::SetEnGame);
    r.Op("ActiveMapCurrent", &GameController::ActiveMapCurrent);
    r.Op("SetParentDefaultPlayer", &GameController::SetParentDefaultPlayer);
    r.Op("ChangeDrone", &GameController::ChangeDrone);
    r.Op("SetTimeCam", &GameController::SetTimeCam);
    r.Op("SetTvLedFilter", &GameController::SetTvLedFilter);
    r.Op("SetSpeedPlayer", &GameController::SetSpeedPlayer);
    r.Op("SetSpeedDrone", &GameController::SetSpeedDrone);
}

} // namespace game
