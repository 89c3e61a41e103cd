#pragma once
// The stage: what the content (creatures, items, level, drone, player) asks of the game
// around it, and nothing more. The content plays on the stage; the shell (flow, ui,
// services, localisation, audio) builds it with its managers and installs it before the
// first scene. Each part is looked up when it is used and is null while its manager is
// not there (a test world without a HUD, a scene without a flow), so a caller keeps its
// own "nothing to do" path.
//
// The flow hands out the components of the in-game cast (the player's body, the drone)
// by their content types; the stage only names those types, it never needs them.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Path;
} // namespace engine

namespace game {

class PlayerMovement;
class PlayerController;
class DroneMovement;
class DroneController;
class SetCamPlayer;
class SetCamDrone;
class MapController;

namespace stage {

// The game flow of a loaded game: the cast, the view, the map.
class Flow {
public:
    virtual PlayerMovement* PlayerBody() const = 0;
    virtual PlayerController* Player() const = 0;
    virtual DroneMovement* Drone() const = 0;
    virtual DroneController* DroneControl() const = 0;
    virtual SetCamPlayer* PlayerView() const = 0;
    virtual SetCamDrone* DroneView() const = 0;
    virtual MapController* Map() const = 0; // the loaded map's, or null

    // Hands the view to `cam` over `seconds` (back to the player's or the drone's view
    // when `back`), then `completed`.
    virtual void ChangeCam(engine::GameObject* cam, bool back, float seconds,
                           std::function<void()> completed = nullptr) = 0;
    virtual void NextNewMap(std::function<void()> loaded = nullptr) = 0;
    // Switches the loaded map on or off (off: the lose path, while the lose screen shows).
    virtual void ActiveMapCurrent(bool on) = 0;
    virtual void SetParentDefaultPlayer() = 0;
    virtual void ChangeDrone() = 0;
    virtual void SetDroneFollowPlayer(bool follow, engine::Vec3 droneScale) = 0;
    virtual void MoveSlide(engine::Path* path, float speed, float pitch, bool freezeView,
                           std::function<void()> completed = nullptr) = 0;
    virtual void ShakeCamMain(float seconds, float vibration,
                              std::function<void()> completed = nullptr) = 0;

    virtual bool GetMoveDrone() const = 0; // the drone is driven now
    virtual bool GetCamPlayerActive() const = 0;
    virtual bool GetCamDroneActive() const = 0;
    // Whether the player may be attacked now (not in a ride, a cut scene, the lose path).
    virtual bool GetCanAttackPlayer() const = 0;

protected:
    ~Flow() = default;
};

// The in-game HUD.
class Hud {
public:
    virtual bool Shown() const = 0;
    virtual void ActiveUIGame(bool on) = 0;
    virtual void StopJoyStick() = 0;
    virtual void ControlItemPickUp(const std::string& sprite, int count) = 0;
    virtual void UpdateItem0s(const std::string& sprite, int item) = 0;
    virtual void Active2BtnDrone(bool on) = 0;
    virtual void ActiveBtnDropItem(bool on) = 0;
    virtual void ShowNotifacation() = 0;
    virtual void ActivePanelBlack(bool on) = 0;

protected:
    ~Hud() = default;
};

// The speech lines and hints, by key.
class Speech {
public:
    // Plays line `key`; `completed` when its time is up (at once when it cannot show).
    virtual void UpdateTextSpeech(const std::string& key,
                                  std::function<void()> completed = nullptr) = 0;
    virtual void ActiveToturialUse(bool on) = 0;
    virtual void ActiveTutorialDrone() = 0;

protected:
    ~Speech() = default;
};

// The game's sounds, by their catalogue key.
class Sounds {
public:
    virtual void PlayOther(const std::string& key) = 0;
    virtual void StopOther(const std::string& key) = 0;
    virtual bool CheckIfTheSoundIsOn(const std::string& key) const = 0;
    virtual void PlayStep(const engine::AudioClipPtr& clip) = 0;

protected:
    ~Sounds() = default;
};

// The automatic advertisement countdown and the reward popups it offers.
class Ads {
public:
    virtual void CheckShowAdsAuto() = 0;
    virtual void StopCheckShowAdsAuto() = 0;
    virtual bool AdsOff() const = 0;           // the player bought them off
    virtual bool CountdownRunning() const = 0; // an automatic offer is on its way

protected:
    ~Ads() = default;
};

// What the shell installs; every part may be null.
class Stage {
public:
    virtual ~Stage() = default;
    virtual Flow* TheFlow() const { return nullptr; }
    virtual Hud* TheHud() const { return nullptr; }
    virtual Speech* TheSpeech() const { return nullptr; }
    virtual Sounds* TheSound() const { return nullptr; }
    virtual Ads* TheAds() const { return nullptr; }
    // The lose screen; false when there is none to show.
    virtual bool ShowLoseScreen() { return false; }
    // Prepares the reward popup `key` to be offered; false when there is no such popup.
    virtual bool PrepareRewardPopup(const std::string&) { return false; }
    // An analytics event: LogEvent only through the in-game logger (none: dropped),
    // SendEvent through it or, before it exists, straight to the analytics service.
    virtual void LogEvent(const std::string&) {}
    virtual void SendEvent(const std::string&) {}
};

// The installed stage (one that has nothing until the shell installs its own).
Stage& Current();
// `stage` stays owned by the caller and outlives every scene; null puts the empty one back.
void Install(Stage* stage);

inline Flow* TheFlow() {
    return Current().TheFlow();
}
inline Hud* TheHud() {
    return Current().TheHud();
}
inline Speech* TheSpeech() {
    return Current().TheSpeech();
}
inline Sounds* TheSound() {
    return Current().TheSound();
}
inline Ads* TheAds() {
    return Current().TheAds();
}
// The loaded map's controller, or null.
inline MapController* TheMap() {
    Flow* flow = TheFlow();
    return flow ? flow->Map() : nullptr;
}

// A sound by its key; nothing without an audio manager.
inline void PlaySound(const std::string& key) {
    if (Sounds* sound = TheSound()) sound->PlayOther(key);
}
inline void StopSound(const std::string& key) {
    if (Sounds* sound = TheSound()) sound->StopOther(key);
}

} // namespace stage
} // namespace game
