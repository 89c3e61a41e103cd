#pragma once
// The drone's remote control, found on a table before anything else. Aiming at it hands
// the view to a close-up camera that frames it (the aim ray asks for it when it meets an
// object tagged "ItemsTutorial") and shows the use hint; picking it takes it into the
// player's hand, stores that it was taken, and hands the view back.
//
// The close-up runs once per pick: the ray meets the remote in every step while the
// close-up frames it, and a hand-over restarted every step would never finish. The
// hand-over hides the HUD's game controls; the close-up shows them again at once,
// since its pick button is the only way out of it on foot. Switching to the drone also
// leaves it (the drone takes the view); back on foot, the close-up comes again only once
// the aim has left the remote and met it anew, so the player is free to walk away.
#include <vector>

#include "game/items/Items.h"

namespace game {

class RemoteControl : public Items {
public:
    std::vector<engine::Ref<engine::GameObject>> m_lstBatteriesRemote; // nothing reads it
    engine::Ref<engine::GameObject> m_camLookRemote; // the close-up's virtual camera
    bool m_closeUp = false;                          // runtime: the close-up holds the view

    void OnEnable() override { ShowHighlightEffect(); }
    void Update() override;
    // A remote taken before (a continued map) is hidden.
    void Start() override;
    void ShowHighlightEffect() override { ShowHighlight(); }
    void PickItemNotNumber() override;
    // false: the view blends over 0.3 s to the close-up; true: back to the player.
    void ActiveCamRemoteControl(bool _stageCamPlayer);

    static void Reflect(engine::Reflector<RemoteControl>& r);

private:
    bool m_awaitFreshAim = false; // the drone ended a close-up: wait for a new meeting
    float m_lastAim = -1;         // game time of the last ask while waiting, or -1
};

} // namespace game
