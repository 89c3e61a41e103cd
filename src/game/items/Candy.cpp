/*
 * Plays both ends of an exchange: a pick adds to a map slot through the base class, and a release
 * takes one off that slot and starts a timed routine that slides a door. The shared idNumber ties
 * the two ends together. The pending flag carries an unfinished wait over a deactivation.
 */
#include "game/items/Candy.h"

#include "game/items/ItemKindSupport.h"
#include "game/player/PlayerController.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;

namespace {
constexpr const char* kPopupNoSpeed = "MAP1_CANDIES_NSPEED";
constexpr const char* kPopupSpeed = "MAP1_CANDIES_SPEED";
// From the candy going in to the door starting its own delay, seconds.
constexpr double kDoorWait = 2;
} // namespace

void Candy::OnEnable() {
    ShowHighlightEffect();
    // The wait starts again from its full length, however much of it had passed.
    if (m_doorPending) StartCoroutine(IEWaitMoveDoor());
}

void Candy::PickItemsNumber() {
    Items::PickItemsNumber();
    item_kinds::LogEvent(PreConstsAnalytics::FB_PICK_UP_CANDY);
    if (MapController* map = item_kinds::Map()) {
        map->SetShowPop(kPopupNoSpeed, false);
        map->SetShowPop(kPopupSpeed, true);
    }
    gameObject().SetActive(false);
}

void Candy::ReleaseItemNumber() {
    MapController* map = item_kinds::Map();
    // A refusal is heard only: the tag, the counter and the popups stay as they are.
    if (!map || map->NumberCurrentItems(idNumber) <= 0) {
        item_kinds::Play(PreConstsAudio::AUDIO_WRONG);
        return;
    }
    Items::ReleaseItemNumber();
    item_kinds::LogEvent(PreConstsAnalytics::FB_RELEASE_CANDY);
    // Untagged now because MoveDoor would do it only after the wait, leaving time to put in a
    // second candy.
    gameObject().tag = "Untagged";
    item_kinds::Play(PreConstsAudio::AUDIO_PICKITEM);
    m_doorPending = true;
    StartCoroutine(IEWaitMoveDoor());
}

Routine Candy::IEWaitMoveDoor() {
    if (MapController* map = item_kinds::Map()) {
        map->SetShowPop(kPopupNoSpeed, false);
        map->SetShowPop(kPopupSpeed, false);
    }
    if (m_candyRelease) m_candyRelease->SetActive(true);
    co_await WaitSeconds(kDoorWait);
    // Cleared just before the slide, so a later OnEnable cannot move the door again. With the
    // default delays, the sound comes 2.5 s after the release and the motion starts at 3 s.
    m_doorPending = false;
    MoveDoor();
    co_await WaitSeconds(delaySoundOpenDoor);
    item_kinds::Play(PreConstsAudio::AUDIO_OPENDOOR);
}

void Candy::RewardsAll() {
    stage::Flow* flow = item_kinds::Flow();
    if (!flow || !flow->Player() || !m_posTelePlayerToLandCandy) {
        Log::Errorf("'", gameObject().name,
                    "': the candy reward needs the player and a landing spot");
        return;
    }
    flow->Player()->SetPosPlayer(m_posTelePlayerToLandCandy->position());
}

void Candy::Reflect(Reflector<Candy>& r) {
    r.Base<Items>();
    r.Field("m_candyRelease", &Candy::m_candyRelease);
    r.Field("m_posTelePlayerToLandCandy", &Candy::m_posTelePlayerToLandCandy);
    r.Op("RewardsAll", &Candy::RewardsAll);
}

} // namespace game
