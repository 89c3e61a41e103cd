#pragma once
// The catch: how a creature takes the player. Every creature's catch has the same two
// halves, with its own timings and its own moves in between:
//   StartCatch  its attack camera is listed (AttackCameras) and takes the view; when the
//               view is there, the creature strikes (its own moves, which end by asking
//               for the lose).
//   LoseCatch   the lose path: the view goes as the creature says, the lose screen shows
//               (one line when there is none; it switches every camera still listed
//               off), the creature puts itself back, and the map is switched off through
//               the game flow.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace game::stage {

// What the view does when the lose comes.
enum class LoseView {
    Stays,    // the attack camera keeps it to the end, then is switched off and unlisted
    CutsBack, // it is unlisted and the view goes back to the player over `loseBlend` first
    BlendsIn, // the view blends into the attack camera again over `loseBlend` first; the
              // camera stays listed, and the lose screen switches it off with the others
};

struct Catch {
    std::string who;                   // the creature, for the log lines
    engine::GameObject* cam = nullptr; // its attack camera (none: the view stays)
    float cutIn = 0;                   // seconds of the hand-over to the camera
    LoseView loseView = LoseView::Stays;
    float loseBlend = 0;
};

// False, with nothing done, when there is no game flow to hand the view.
bool StartCatch(const Catch& c, std::function<void()> struck);
// `reset` (may be empty) puts the creature back under the lose screen. The views that
// move need the game flow: without it nothing happens.
void LoseCatch(const Catch& c, std::function<void()> reset = nullptr);

} // namespace game::stage
