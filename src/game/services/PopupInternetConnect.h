#pragma once
// The connectivity watch: the device's reachability is checked every 5 s of real time;
// when the network is gone the connection-lost popup comes up and freezes the game until
// the reconnect button is pressed with the network back. A drop and return between two
// checks goes unnoticed. The reachability at start is reported once per launch.
//
// The popup holds a freeze of its own (GameFreeze): a game already frozen when it came
// up (the pause popup, an offer, an advertisement) stays frozen after the reconnect
// while that holds, and whatever lets go under the popup does not unfreeze it. In a
// scene named "Init" the popup pauses, resumes and plays no sounds.
#include "engine/core/World.h"

namespace game {

class PopupInternetConnect : public engine::Behaviour {
public:
    static inline engine::Ref<PopupInternetConnect> ins; // declared, never assigned
    // The connection-lost popup while it is up, for the keyboard and pad focus.
    static inline engine::Ref<engine::GameObject> shownNow;

    engine::Ref<engine::GameObject> m_popInternetConnect; // the connection-lost popup
    engine::Ref<engine::GameObject> checkMang;            // not used
    bool m_checkAudio = false; // the game was frozen before the popup came up

    // The watch outlives scene loads.
    void Awake() override;
    // The start report and the first check.
    void Start() override;

    void BtnReconnect();
    void CheckInternet(float _timeCheckInternet);
    void ActivePopupInternetConnect(bool _stage);
    // Whether a check is pending (watching) rather than the popup being up (lost).
    bool watching() const { return static_cast<bool>(m_routineCheck); }

    engine::Routine IECheckLogInternet();
    engine::Routine IECheckInternet(float t);
    engine::Routine IEShowPopLost();

    static void Reflect(engine::Reflector<PopupInternetConnect>& r);

private:
    engine::Coroutine m_routineCheck;
};

} // namespace game
