/*
 * Gives the view to a creature's attack camera and later runs the lose, whose three views share
 * the same ending: Lose, then MapOff. With Stays both run before LoseCatch returns; the other two
 * leave them to the callback given to ChangeCam.
 */
#include "game/stage/Catch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Stage.h"

namespace game::stage {

namespace {

// The lose screen, the creature back in place, the map dark.
void Lose(const std::string& who, const std::function<void()>& reset) {
    if (!Current().ShowLoseScreen())
        engine::Log::Errorf(who, ": no lose screen to show; the map is switched off all the same");
    if (reset) reset();
}

void MapOff() {
    if (Flow* flow = TheFlow()) flow->ActiveMapCurrent(false);
}

} // namespace

bool StartCatch(const Catch& c, std::function<void()> struck) {
    Flow* flow = TheFlow();
    if (!flow) return false;
    AttackCameras::On(c.cam);
    flow->ChangeCam(c.cam, false, c.cutIn, std::move(struck));
    return true;
}

void LoseCatch(const Catch& c, std::function<void()> reset) {
    switch (c.loseView) {
    case LoseView::Stays:
        Lose(c.who, reset);
        AttackCameras::Off(c.cam);
        if (c.cam) c.cam->SetActive(false);
        MapOff();
        return;
    case LoseView::CutsBack:
    case LoseView::BlendsIn: {
        Flow* flow = TheFlow();
        if (!flow) return;
        const bool back = c.loseView == LoseView::CutsBack;
        if (back) AttackCameras::Off(c.cam);
        // The callback keeps its own copy of the name and takes over reset, because c is only a
        // reference and the caller's Catch may be gone by the time it runs.
        flow->ChangeCam(c.cam, back, c.loseBlend, [who = c.who, reset = std::move(reset)] {
            Lose(who, reset);
            MapOff();
        });
        return;
    }
    }
}

} // namespace game::stage
