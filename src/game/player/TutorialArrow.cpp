/*
 * Leads one arrow through a list of targets: a step picks the target, shows its object and starts
 * a coroutine that aims and stretches the arrow frame by frame. The map volumes reach the arrow
 * through the player controller, which they get from the stage flow.
 */
#include "game/player/TutorialArrow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerController.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

void Tutorial::SetTransArrowTutorial(Transform* _trans) {
    stepTutorials.clear();
    stepTutorials.emplace_back(_trans);
    EventTutorial(0);
}

void Tutorial::EventTutorial(int _step) {
    // The old routine ends before the new step is checked, so there is one routine at a time and a
    // refused step leaves the arrow still.
    if (m_routineTutorial) StopCoroutine(m_routineTutorial);
    m_routineTutorial = {};
    if (_step < 0 || _step >= static_cast<int>(stepTutorials.size()) || !stepTutorials[_step]) {
        Log::Errorf("tutorial arrow '", gameObject().name, "' has no step ", _step);
        return;
    }
    target = stepTutorials[_step];
    target->gameObject().SetActive(true);
    // An inactive arrow takes the target but starts no routine, and OnEnable does not start one
    // later.
    if (gameObject().activeInHierarchy()) m_routineTutorial = StartCoroutine(RunTutorial());
}

void Tutorial::EventFinishTutorial(int _step) {
    if (target) target->gameObject().SetActive(false);
    // `_step` is the step to go to, not the one just finished: with one target in the list, 1
    // hides that target and then the arrow itself.
    if (_step < static_cast<int>(stepTutorials.size()))
        EventTutorial(_step);
    else
        gameObject().SetActive(false);
}

void Tutorial::StopTutorialsArrow() {
    if (m_routineTutorial) StopCoroutine(m_routineTutorial);
    m_routineTutorial = {};
    stepTutorials.clear();
}

void Tutorial::PointAtTarget() {
    if (!target) return;
    Transform& t = transform();
    const Vec3 to = target->position();
    valueScale = glm::length(to - t.position());
    // At distance 0 there is no direction to look in, so the arrow keeps its last rotation.
    if (valueScale > 0) t.LookAt(to);
    // At distance 6 with offset 2 and rateSacle 0.5, the texture repeats 12 times and the local z
    // scale becomes 3.
    if (meshArrow) meshArrow->material().mainTextureScale = Vec2(valueScale * offset, 1);
    const Vec3 s = t.localScale();
    t.SetLocalScale(Vec3(s.x, s.y, valueScale * rateSacle));
}

Routine Tutorial::RunTutorial() {
    while (true) {
        PointAtTarget();
        co_await NextFrame();
    }
}

void Tutorial::Reflect(Reflector<Tutorial>& r) {
    r.Field("stepTutorials", &Tutorial::stepTutorials);
    r.Field("meshArrow", &Tutorial::meshArrow);
    r.Field("offset", &Tutorial::offset);
    r.Field("valueScale", &Tutorial::valueScale);
    r.Field("target", &Tutorial::target);
    r.Field("rateSacle", &Tutorial::rateSacle);
    r.Op("EventTutorial", &Tutorial::EventTutorial);
    r.Op("EventFinishTutorial", &Tutorial::EventFinishTutorial);
    r.Op("StopTutorialsArrow", &Tutorial::StopTutorialsArrow);
}

void TutorialArrowVolume::OnTriggerEnter(Collider& other) {
    if (m_done || !IsPlayer(other)) return;
    PlayerController* player = stage::TheFlow() ? stage::TheFlow()->Player() : nullptr;
    if (!player) return;
    // Set only once a player is found, so an entry before the stage flow has one does not use up
    // the volume.
    m_done = true;
    if (m_stop)
        player->StopTutorialsArrow();
    else
        player->SetTransArrowTutorials(m_target.Get());
}

void TutorialArrowVolume::Reflect(Reflector<TutorialArrowVolume>& r) {
    r.Field("m_target", &TutorialArrowVolume::m_target);
    r.Field("m_stop", &TutorialArrowVolume::m_stop);
}

} // namespace game
