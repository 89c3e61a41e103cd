#pragma once
// The hub of the game flow: starts, continues and replays games, loads each map, places
// the player and the drone on its spawn points, switches control between them, and
// hands the view between the player's camera and scripted cameras.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/persistence/CheckpointSave.h"
#include "game/stage/Stage.h"

namespace engine {
namespace ui {
class Text;
}
class Path;
class CameraBrain;
class TvLedFilter;
} // namespace engine

namespace game {

class PlayerMovement;
class PlayerController;
class DroneMovement;
class DroneController;
class SetCamDrone;
class SetCamPlayer;
class MapController;

struct NumberKey {
    std::string name;
    int number = 0;
    static void Reflect(engine::Reflector<NumberKey>& r) {
        r.Field("name", &NumberKey::name);
        r.Field("number", &NumberKey::number);
    }
};

class GameController : public engine::Behaviour, public stage::Flow {
public:
    static inline engine::Ref<GameController> ins;

    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<PlayerController> playerController;
    engine::Ref<DroneMovement> droneMovement;
    engine::Ref<DroneController> droneController;
    engine::Ref<SetCamDrone> setCamDrone;
    engine::Ref<SetCamPlayer> setCamPlayer;
    engine::Ref<MapController> mapController; // the loaded map's, found after every load
    float speedPlayer = 5;                    // units per second
    float speedDrone = 5;                     // units per second
    engine::Ref<engine::CameraBrain> m_cameraBrain;
    engine::Ref<engine::TvLedFilter> m_tvLedFilter; // may be absent
    engine::Ref<engine::Transform> m_parentPlayer;
    engine::Coroutine m_routineDistanceLazer;
    bool m_moveDrone = false;
    std::vector<NumberKey> numberKeys; // editor data; nothing reads it
    // A map scene that cannot be loaded (missing, damaged) sends the player back to the
    // home screen with this text saying so; the stored progress stays as it was, so a
    // later continue tries the same map again. Hidden again by the next map that loads.
    engine::Ref<engine::ui::Text> m_txtMapError;
    std::string m_mapLoadError; // the failure shown now, or ""

    void Awake() override;
    void Start() override;

    void PlayGame();
    void LoadGame();
    // CONTINUE with a checkpoint stored for the map it continues: loads that map and
    // brings the player back at the checkpoint (MapController::RestoreCheckpoint), with
    // no intro. False, with nothing started, when there is no such record (a record of
    // another map says so in one line); the caller then continues as before.
    bool ContinueAtCheckpoint();
    void PlayAgain();
    void NextNewMap(std::function<void()> _loadCompleted = nullptr) override;
    void SetEnGame();
    void ActiveMapCurrent(bool _stage) override;
    void SetParentDefaultPlayer() override;
    void ActiveObj(engine::GameObject* _obj, bool _stage);

    void ChangeDrone() override;
    void ChangeCam(engine::GameObject* m_cam, bool _stage, float _timeMoveCam,
                   std::function<void()> _completedCam = nullptr) override;
    engine::Routine IEChangeCam(engine::Ref<engine::GameObject> m_cam, bool _stage,
                                float _timeMoveCam, std::function<void()> _completedCam);
    void SetTimeCam(float timecam);
    void SetRotCamPlayer(engine::Vec2 _vectorCam, engine::Quat _quaterCam);
    void SetTvLedFilter(bool _stage);
    void SetDroneFollowPlayer(bool _canFollow, engine::Vec3 _scaleDrone) override;

    // The slide ride: the player's body along the path, the view tilted by _rotCamx
    // degrees and frozen when _stageCam.
    void MoveSlide(engine::Path* m_pathPlayer, float m_speedLine, float _rotCamx, bool _stageCam,
                   std::function<void()> _completed = nullptr) override;
    void ShakeCamMain(float _timeShake, float _vibration,
                      std::function<void()> _conpleted = nullptr) override;

    void SetSpeedPlayer(float _speed);
    void SetSpeedDrone(float _speed);
    float GetSpeedPlayer() const { return speedPlayer; }
    bool GetMoveDrone() const override { return m_moveDrone; }
    bool GetStageCheckPlayerHoldItem() const;
    bool GetStageCheckPlayerHoldItemCanUse() const;
    bool GetCamPlayerActive() const override;
    bool GetCamDroneActive() const override;
    bool GetCanAttackPlayer() const override;

    // The cast, for the content (stage::Flow).
    PlayerMovement* PlayerBody() const override;
    PlayerController* Player() const override;
    DroneMovement* Drone() const override;
    DroneController* DroneControl() const override;
    SetCamPlayer* PlayerView() const override;
    SetCamDrone* DroneView() const override;
    MapController* Map() const override;

    // Map n, counted from 1, is the scene "Map" followed by n.
    static std::string MapSceneName(int index) { return "Map" + std::to_string(index); }

    static void Reflect(engine::Reflector<GameController>& r);

private:
    void ShowLoading(engine::Coroutine load);
    engine::Routine IELoadScenePlayGame(int index);
    engine::Routine IELoadSceneAgainGame();
    // The selection ray goes to nothing, then 0.05 s of real time later to its new
    // length: 1.5 for the drone (IELazer1), 7 for the player (IELazer2).
    engine::Routine IELazer(float length);
    engine::Routine IELazer1() { return IELazer(1.5f); }
    engine::Routine IELazer2() { return IELazer(7); }
    void OnSpawnPlayer();
    // A revive at a checkpoint index outside the map's checkpoint lists uses the map's
    // start point instead (one line).
    void OnSpawnAgainPlayer(bool mapStart = false);
    void OnMapLoadFailed(const std::string& scene);
    // The steps both share: the player at one point, the drone at the other.
    void Spawn(engine::Transform& playerPoint, engine::Transform& dronePoint, bool mapStart);

    // The record the next map load continues from, set by ContinueAtCheckpoint.
    std::optional<CheckpointRecord> m_continueAt;
};

} // namespace game
