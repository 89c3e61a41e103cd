/*
 * Drives the room from two coroutines: one waits for the map and picks the music, the other, once
 * StartMoveContainer has registered it, loops over ticks. On a tick MoveOne flips one container
 * between its two positions and HopNext turns an infant, whose hop follows from the turn's
 * completion callback. The lists are parallel, indexed by container number or by infant. The
 * moved-out flags outlive a run of the schedule, so a fresh start carries on from where the
 * containers were last sent.
 */
#include "game/creatures/BrumselInfantsControlContainer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/level/MapController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// A wait can be shorter than kMoveTime, so one container may still be sliding when the next sets
// off.
constexpr float kMinWait = 2, kMaxWait = 5; // scaled seconds between ticks
constexpr float kMoveTime = 3;              // seconds a container takes
constexpr float kTurnTime = 0.2f;
constexpr float kHopPower = 4, kHopTime = 0.5f;
constexpr int kCheckpointOfCreatures = 1;

// Takes a signed index so that negative numbers are refused too. True means the entry exists, not
// that its reference is set.
template <class T> bool Has(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size());
}
} // namespace

void BrumselInfantsControlContainer::OnEnable() {
    StartCoroutine(IEPlayBGMMap1());
    if (!m_acMoveContainer.empty()) m_acMoveContainer.Invoke();
}

void BrumselInfantsControlContainer::Update() {
    const bool paused = Time::timeScale() == 0;
    for (const auto& ref : m_lstAudioContainer) {
        AudioSource* s = ref.Get();
        if (!s) continue;
        // The mute flag marks the sources halted here: a playing one is muted and paused, and a
        // muted one is resumed later, so a container that was silent before the pause stays
        // silent.
        if (paused && s->isPlaying()) {
            s->SetMute(true);
            s->Pause();
        } else if (!paused && s->mute()) {
            s->SetMute(false);
            if (s->isPaused()) s->UnPause();
        }
    }
}

// Adding the callback starts nothing by itself; the schedule begins when the action is next
// invoked, as OnEnable does.
void BrumselInfantsControlContainer::StartMoveContainer() {
    if (m_starterAdded) return;
    m_starterAdded = true;
    Ref<BrumselInfantsControlContainer> self = this;
    m_acMoveContainer.Add([self] {
        if (self) self->RandomBrumselInfantsControl();
    });
}

// Meant to run once per activation: two schedules would share the halves and the flags and
// reshuffle them under each other.
void BrumselInfantsControlContainer::RandomBrumselInfantsControl() {
    StartCoroutine(IERandomBrumselInfantsControl());
}

// Works by swaps alone, so the result is a permutation: no number is lost or repeated. An empty
// list is left as it is.
void BrumselInfantsControlContainer::RandomListNumber(std::vector<int>& _lstNumber) {
    const int n = static_cast<int>(_lstNumber.size());
    for (int i = 0; i < n; ++i)
        std::swap(_lstNumber[i], _lstNumber[Random::Range(0, n)]);
}

Routine BrumselInfantsControlContainer::IERandomBrumselInfantsControl() {
    const int n = static_cast<int>(m_lstNumberContainer.size());
    if (n == 0) {
        Log::Errorf("'", gameObject().name, "': no containers take part in the schedule");
        co_return;
    }
    RandomListNumber(m_lstNumberContainer);
    // Integer division gives an odd count's extra container to the second half: 5 numbers split
    // into 2 and 3. A single number leaves the first half empty; tick <= firstHalf is then never
    // true, so the modulo by firstHalf is not reached with zero.
    m_lstContainerJustMoved1.assign(m_lstNumberContainer.begin(),
                                    m_lstNumberContainer.begin() + n / 2);
    m_lstContainerJustMoved2.assign(m_lstNumberContainer.begin() + n / 2,
                                    m_lstNumberContainer.end());
    const int firstHalf = static_cast<int>(m_lstContainerJustMoved1.size());
    int tick = 0, cursor1 = 0, cursor2 = 0;
    co_await WaitSeconds(Random::Range(kMinWait, kMaxWait));
    for (;;) {
        // Both cursors have wrapped to 0 by now: with n = 6, ticks 1 to 3 walk the first half and
        // 4 to 6 the second. Shuffling in mid-cycle could move one container twice and skip
        // another.
        if (tick >= n) {
            tick = 0;
            RandomListNumber(m_lstContainerJustMoved1);
            RandomListNumber(m_lstContainerJustMoved2);
        }
        ++tick;
        // The first half's containers take the first ticks of a cycle, the second's the rest.
        if (tick <= firstHalf) {
            MoveOne(m_lstContainerJustMoved1[cursor1]);
            cursor1 = (cursor1 + 1) % firstHalf;
        } else {
            MoveOne(m_lstContainerJustMoved2[cursor2]);
            cursor2 = (cursor2 + 1) % static_cast<int>(m_lstContainerJustMoved2.size());
        }
        HopNext();
        co_await WaitSeconds(Random::Range(kMinWait, kMaxWait));
    }
}

void BrumselInfantsControlContainer::MoveOne(int c) {
    // Validate checked the numbers against the lists; a list edited since is skipped.
    if (!Has(m_lstCheckContainerMove, c) || !Has(m_lstContainer, c) || !m_lstContainer[c]) return;
    // A false flag sends the container to its moved-out position and becomes true; the next call
    // brings it back. The flag turns before the target is checked, so a missing target costs that
    // one move and the next call goes the other way.
    const bool wasOut = m_lstCheckContainerMove[c];
    m_lstCheckContainerMove[c] = !wasOut;
    const auto& targets = wasOut ? m_lstPosMoveBack : m_lstPosMoveTo;
    if (!Has(targets, c) || !targets[c]) return;
    MoveContainer(*m_lstContainer[c], *targets[c],
                  Has(m_lstAudioContainer, c) ? m_lstAudioContainer[c].Get() : nullptr);
}

void BrumselInfantsControlContainer::HopNext() {
    // Alternates between 0 and 1; from the initial 0, the first hop is infant 1's. The turn is
    // used up even when no hop follows.
    m_roundBrumselInfants = m_roundBrumselInfants < 1 ? 1 : 0;
    const int spots = static_cast<int>(m_lstPosJumpBrumselInfantsLeft.size());
    if (spots == 0) return;
    // Drawn from the left list's size for both sides: with 3 left and 5 right spots, the last two
    // on the right are never used.
    const int p = Random::Range(0, spots);
    const int i = m_roundBrumselInfants;
    const auto& side = i == 1 ? m_lstPosJumpBrumselInfantsLeft : m_lstPosJumpBrumselInfantsRight;
    Transform* infant = Infant(i);
    if (!infant || !Has(side, p) || !side[p]) return;
    Ref<BrumselInfantsControlContainer> self = this;
    Ref<Transform> target = side[p];
    RotDir(*infant, *target, [self, target] {
        BrumselInfantsControlContainer* s = self.Get();
        if (!s || !target) return;
        // Reads the round again after the turn. The turn takes 0.2 s and the waits between ticks
        // are at least 2 s, so it still names the infant that turned.
        s->BrumselInfantsJump(s->m_roundBrumselInfants, *target);
    });
}

Transform* BrumselInfantsControlContainer::Infant(int i) const {
    if (!Has(m_lstAnimBrumselInfants, i) || !m_lstAnimBrumselInfants[i]) return nullptr;
    return &m_lstAnimBrumselInfants[i]->transform();
}

void BrumselInfantsControlContainer::MoveContainer(Transform& _trans, const Transform& _target,
                                                   AudioSource* _audioContainer) {
    if (_audioContainer) _audioContainer->Play();
    Tweens::Move(_trans, _target.position(), kMoveTime).SetEase(Ease::Linear);
}

void BrumselInfantsControlContainer::BrumselInfantsJump(int _randMonster,
                                                        const Transform& _targetJump) {
    // Infant also checks the index, so the list can be read directly below.
    Transform* infant = Infant(_randMonster);
    if (!infant) return;
    Animator* anim = m_lstAnimBrumselInfants[_randMonster].Get();
    OnChangedAnimBrumselInfants(anim, "Jump");
    Ref<Animator> a = anim;
    Tweens::Jump(*infant, _targetJump.position(), kHopPower, 1, kHopTime).OnComplete([this, a] {
        OnChangedAnimBrumselInfants(a.Get(), "Idle");
    });
}

void BrumselInfantsControlContainer::RotDir(Transform& _trans, const Transform& _target,
                                            std::function<void()> _completedRot) {
    const Vec3 from = _trans.position(), to = _target.position();
    // Height is dropped so that the infant turns about the vertical alone and stays upright: from
    // (1, 0, 1) to (4, 5, 1) gives (3, 0, 0).
    const Vec3 dir{to.x - from.x, 0, to.z - from.z};
    if (dir.x == 0 && dir.z == 0) {
        // Already there: nothing to face, the hop goes on at once.
        if (_completedRot) _completedRot();
        return;
    }
    Tweens::RotateQuaternion(_trans, math::LookRotation(dir), kTurnTime)
        .SetEase(Ease::Linear)
        .OnComplete([done = std::move(_completedRot)] {
            if (done) done();
        });
}

void BrumselInfantsControlContainer::OnChangedAnimBrumselInfants(Animator* _anim,
                                                                 const std::string& _nameAnim) {
    if (_anim) _anim->SetTrigger(_nameAnim);
}

Routine BrumselInfantsControlContainer::IEPlayBGMMap1() {
    // Right after a load the flow controller still holds the last map's controller for a
    // frame; only this room's own map counts.
    const int scene = gameObject().sceneHandle();
    co_await WaitUntil([scene] {
        stage::Flow* gc = stage::TheFlow();
        return gc && gc->Map() && gc->Map()->gameObject().sceneHandle() == scene;
    });
    if (!stage::TheSound()) co_return;
    // Flow and map are used without a null test because the wait ends only once both exist.
    const bool atCreatures =
        stage::TheFlow()->Map()->m_vtSpawnPlayerAgainAndDrone == kCheckpointOfCreatures;
    stage::TheSound()->PlayOther(atCreatures ? PreConstsAudio::AUDIO_BGMSCRIMLETONEMAP1
                                             : PreConstsAudio::AUDIO_BGMROOM1ANDROOM3MAP1);
}

Status BrumselInfantsControlContainer::Validate() const {
    for (int c : m_lstNumberContainer) {
        if (!Has(m_lstContainer, c) || !Has(m_lstPosMoveBack, c) || !Has(m_lstPosMoveTo, c) ||
            !Has(m_lstCheckContainerMove, c) || !Has(m_lstAudioContainer, c))
            return Status::Error(
                "m_lstNumberContainer: container " + std::to_string(c) +
                " needs an entry in m_lstContainer, m_lstPosMoveBack, m_lstPosMoveTo, "
                "m_lstCheckContainerMove and m_lstAudioContainer");
    }
    // HopNext uses one index for either side: with 3 left and 2 right spots, index 2 would find no
    // right spot and infant 0 would miss its hop.
    if (m_lstPosJumpBrumselInfantsRight.size() < m_lstPosJumpBrumselInfantsLeft.size())
        return Status::Error(
            "m_lstPosJumpBrumselInfantsRight: needs at least as many spots as the left list");
    return {};
}

// The halves are registered, but the schedule rebuilds them whenever it starts. m_starterAdded is
// not registered.
void BrumselInfantsControlContainer::Reflect(Reflector<BrumselInfantsControlContainer>& r) {
    r.Field("m_lstAnimBrumselInfants", &BrumselInfantsControlContainer::m_lstAnimBrumselInfants);
    r.Field("m_lstAudioContainer", &BrumselInfantsControlContainer::m_lstAudioContainer);
    r.Field("m_lstPosJumpBrumselInfantsLeft",
            &BrumselInfantsControlContainer::m_lstPosJumpBrumselInfantsLeft);
    r.Field("m_lstPosJumpBrumselInfantsRight",
            &BrumselInfantsControlContainer::m_lstPosJumpBrumselInfantsRight);
    r.Field("m_lstContainer", &BrumselInfantsControlContainer::m_lstContainer);
    r.Field("m_lstPosMoveBack", &BrumselInfantsControlContainer::m_lstPosMoveBack);
    r.Field("m_lstPosMoveTo", &BrumselInfantsControlContainer::m_lstPosMoveTo);
    r.Field("m_lstNumberContainer", &BrumselInfantsControlContainer::m_lstNumberContainer);
    r.Field("m_lstContainerJustMoved1", &BrumselInfantsControlContainer::m_lstContainerJustMoved1);
    r.Field("m_lstContainerJustMoved2", &BrumselInfantsControlContainer::m_lstContainerJustMoved2);
    r.Field("m_lstCheckContainerMove", &BrumselInfantsControlContainer::m_lstCheckContainerMove);
    r.Field("m_roundBrumselInfants", &BrumselInfantsControlContainer::m_roundBrumselInfants);
    r.Op("StartMoveContainer", &BrumselInfantsControlContainer::StartMoveContainer);
    r.Op("RandomBrumselInfantsControl",
         &BrumselInfantsControlContainer::RandomBrumselInfantsControl);
}

} // namespace game
