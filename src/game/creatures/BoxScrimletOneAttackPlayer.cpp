/*
 * Turns the player's entry into one of two one-shot actions, picked by m_boxActiveScrimletOne: a
 * delayed reveal or an immediate attack order. That a volume is spent is recorded nowhere but in
 * the collider's enabled state, so OnEnable re-arms one just by switching the collider on.
 */
#include "game/creatures/BoxScrimletOneAttackPlayer.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/creatures/ScrimletOneMovement.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr float kRevealDelay = 0.4f; // scaled seconds
}

void BoxScrimletOneAttackPlayer::Start() {
    // Replaces whatever the scene file gave with the box on this very object; SetBoxCollider does
    // nothing while this is null.
    m_boxCollider = gameObject().GetComponent<BoxCollider>();
}

void BoxScrimletOneAttackPlayer::OnEnable() {
    // The first OnEnable comes before Start, when the collider is still on from the file.
    if (!m_boxActiveScrimletOne) SetBoxCollider(true);
}

void BoxScrimletOneAttackPlayer::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    // Comes before either branch, so a second entry during the 0.4 s wait starts no second reveal.
    SetBoxCollider(false);
    if (m_boxActiveScrimletOne)
        StartCoroutine(IEActiveScrimletOne());
    else
        SendOneCreature();
}

Routine BoxScrimletOneAttackPlayer::IEActiveScrimletOne() {
    co_await WaitSeconds(kRevealDelay);
    if (m_playBGMScrimletOne && stage::TheSound()) {
        stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_BGMSCRIMLETONEMAP1);
        stage::TheSound()->StopOther(PreConstsAudio::AUDIO_BGMROOM1ANDROOM3MAP1);
    }
    ActiveObj(m_scrimletOne.Get(), true);
    // A creature under an inactive parent stays hidden even when switched on itself, so the sound
    // depends on activeInHierarchy.
    if (m_scrimletOne && m_scrimletOne->activeInHierarchy() && stage::TheSound())
        stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_SCRIMLETONEDISPLAY);
}

void BoxScrimletOneAttackPlayer::SendOneCreature() {
    // Only creatures switched on themselves count; where they sit in the hierarchy does not.
    std::vector<ScrimletOneMovement*> shown;
    for (const auto& c : m_lstScrimletOneMovement)
        if (c && c->gameObject().activeSelf()) shown.push_back(c.Get());
    // With nobody to send, the volume still stays spent until its next OnEnable.
    if (shown.empty()) return;
    // The upper bound is exclusive, as the index needs: three shown creatures give 0, 1 or 2.
    shown[Random::Range(0, static_cast<int>(shown.size()))]->ScrimletOneAttack();
}

void BoxScrimletOneAttackPlayer::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxScrimletOneAttackPlayer::Reflect(Reflector<BoxScrimletOneAttackPlayer>& r) {
    r.Field("m_lstScrimletOneMovement", &BoxScrimletOneAttackPlayer::m_lstScrimletOneMovement);
    r.Field("m_scrimletOne", &BoxScrimletOneAttackPlayer::m_scrimletOne);
    r.Field("m_boxActiveScrimletOne", &BoxScrimletOneAttackPlayer::m_boxActiveScrimletOne);
    r.Field("m_playBGMScrimletOne", &BoxScrimletOneAttackPlayer::m_playBGMScrimletOne);
    r.Field("m_boxCollider", &BoxScrimletOneAttackPlayer::m_boxCollider);
    r.Op("SetBoxCollider", &BoxScrimletOneAttackPlayer::SetBoxCollider);
}

} // namespace game
