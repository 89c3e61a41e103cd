/*
 * Brings a group of creatures out in a wave, creature 0 first and the rest in random order without
 * repeats, and handles their return, reset and retreat. A creature is known by its list index,
 * which also picks its tube and landing points from the parallel lists. m_queueRdScrimletOne holds
 * the ids already drawn, and its length is what ends the wave. m_canAutoSpawn, set when a wave
 * starts, lets ResetScrimletOne start another.
 */
#include "game/creatures/ControlScrimletOneChasePlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/stage/Difficulty.h"

namespace game {
using namespace engine;

void ControlScrimletOneChasePlayer::Start() {
    // The id is the list index, the same number that SpawnAgianScrimletOne and the point lists
    // use.
    for (int i = 0; i < Count(); ++i)
        if (ScrimletOneChaseMovement* c = m_lstScrimletOneChaseMovement[i].Get())
            c->SetIdNumberScrimletOne(i);
}

void ControlScrimletOneChasePlayer::OnDisable() {
    for (auto& c : m_lstScrimletOneChaseMovement)
        if (c) c->SetAIScrimletOne(false);
}

void ControlScrimletOneChasePlayer::SpawnScrimletOneInTube() {
    // One wave at a time: a second start while one runs (its volume crossed again, a shot
    // that starts the group too) would pull creature 0 back into its jump and, with two
    // routines drawing from one queue, bring creatures out without end.
    if (m_corSpawnScrimletOne && gameObject().world().routines().IsRunning(m_corSpawnScrimletOne.id))
        return;
    m_corSpawnScrimletOne = StartCoroutine(IESpawnScrimletOneInTube());
}

Routine ControlScrimletOneChasePlayer::IESpawnScrimletOneInTube() {
    // Set before the first wait, so a group that goes inactive during it can still be started
    // again by ResetScrimletOne.
    m_canAutoSpawn = true;
    co_await WaitSeconds(kFirstSpawnDelay * DifficultySettings::Values().chaseSpawnDelay);
    BringOut(0);
    // Counted as drawn, so the random picks leave creature 0 out: a group of 4 makes three more
    // picks and stops at queue length 4. The difficulty factor scales the two opening waits but
    // not m_timeSpawn.
    m_queueRdScrimletOne.push_back(0);
    co_await WaitSeconds(kAfterFirstSpawn * DifficultySettings::Values().chaseSpawnDelay);
    // An empty group ends here too: its queue (creature 0 counted) is never short of it.
    while (static_cast<int>(m_queueRdScrimletOne.size()) < Count()) {
        RandomScrimletOneNotAlike();
        co_await WaitSeconds(m_timeSpawn);
    }
}

void ControlScrimletOneChasePlayer::RandomScrimletOneNotAlike() {
    const int count = Count();
    if (count == 0) return;
    // A full queue would leave no free id and the redraw below would never end, so a new round
    // begins. With 4 creatures and ids 0 and 2 taken, the redraw goes on until it gives 1 or 3.
    if (static_cast<int>(m_queueRdScrimletOne.size()) >= count) m_queueRdScrimletOne.clear();
    const auto taken = [this](int id) {
        return std::find(m_queueRdScrimletOne.begin(), m_queueRdScrimletOne.end(), id) !=
               m_queueRdScrimletOne.end();
    };
    int id = Random::Range(0, count);
    while (taken(id))
        id = Random::Range(0, count);
    // Recorded even if BringOut finds no creature, so an empty slot cannot keep the wave running.
    m_queueRdScrimletOne.push_back(id);
    BringOut(id);
}

// Expects an id of 0 or more, as both callers give. The creature starts from where it stands, with
// no move to its tube point, and gets a null landing point when the list has none for it.
void ControlScrimletOneChasePlayer::BringOut(int id) {
    ScrimletOneChaseMovement* c =
        id < Count() ? m_lstScrimletOneChaseMovement[id].Get() : nullptr;
    if (!c) {
        Log::Errorf("'", gameObject().path(), "' has no creature ", id, " to bring out");
        return;
    }
    c->gameObject().SetActive(true);
    Transform* fall = id < static_cast<int>(m_lstPosFallScrimletOne.size())
                          ? m_lstPosFallScrimletOne[id].Get()
                          : nullptr;
    c->ScrimletOneFirstActive(fall);
}

// The queue is untouched, so a return does not count toward a wave. The index is tested when the
// delay ends because the lists are read at that time.
void ControlScrimletOneChasePlayer::SpawnAgianScrimletOne(int _idScrimletOne) {
    Ref<ControlScrimletOneChasePlayer> self = this;
    DelayTime(m_timeSpawnAgain, [self, _idScrimletOne] {
        ControlScrimletOneChasePlayer* g = self.Get();
        if (!g || _idScrimletOne < 0 || _idScrimletOne >= g->Count()) return;
        ScrimletOneChaseMovement* c = g->m_lstScrimletOneChaseMovement[_idScrimletOne].Get();
        if (!c) return;
        c->gameObject().SetActive(true);
        if (_idScrimletOne < static_cast<int>(g->m_lstPosSpawnScrimletOne.size()))
            if (Transform* tube = g->m_lstPosSpawnScrimletOne[_idScrimletOne].Get()) {
                // Placed before ScrimletOneFirstActive, so the creature begins from its tube and
                // not from where it last stood.
                c->transform().SetPosition(tube->position());
                c->transform().SetRotation(tube->rotation());
            }
        Transform* fall = _idScrimletOne < static_cast<int>(g->m_lstPosFallScrimletOne.size())
                              ? g->m_lstPosFallScrimletOne[_idScrimletOne].Get()
                              : nullptr;
        c->ScrimletOneFirstActive(fall);
    });
}

void ControlScrimletOneChasePlayer::ResetScrimletOne() {
    // Old ids would otherwise count toward the next wave's length and end it early.
    m_queueRdScrimletOne.clear();
    for (int i = 0; i < Count(); ++i) {
        ScrimletOneChaseMovement* c = m_lstScrimletOneChaseMovement[i].Get();
        if (!c) continue;
        if (i < static_cast<int>(m_lstPosSpawnScrimletOne.size()))
            if (Transform* tube = m_lstPosSpawnScrimletOne[i].Get()) {
                c->transform().SetPosition(tube->position());
                c->transform().SetRotation(tube->rotation());
            }
        c->gameObject().SetActive(false);
    }
    if (m_canAutoSpawn) SpawnScrimletOneInTube();
}

void ControlScrimletOneChasePlayer::HideScrimletOne() {
    for (auto& c : m_lstScrimletOneChaseMovement) {
        if (!c) continue;
        c->SetAIScrimletOne(false);
        c->m_stopAIScrimletOne = true;
        c->OnChangedAnimScrimletOne(StageAnimScrimletOne::Die, "Die");
    }
    // Otherwise the wave could bring out another creature while the others are dying.
    // m_canAutoSpawn keeps its value, so a later reset can still start a wave.
    if (m_corSpawnScrimletOne) StopCoroutine(m_corSpawnScrimletOne);
    Ref<ControlScrimletOneChasePlayer> self = this;
    // The one-second delay leaves the Die animation time to show before the objects are switched
    // off.
    DelayTime(1, [self] {
        if (!self) return;
        for (auto& c : self->m_lstScrimletOneChaseMovement)
            if (c) c->gameObject().SetActive(false);
    });
}

void ControlScrimletOneChasePlayer::SetListAIScrimletOne(bool _canStop) {
    for (auto& c : m_lstScrimletOneChaseMovement) {
        if (!c) continue;
        if (_canStop) {
            c->SetAIScrimletOne(false);
            c->m_stopAIScrimletOne = true;
        } else {
            // Hidden creatures get the stop flag cleared too, but the AI is switched on just for
            // those whose object is active.
            c->m_stopAIScrimletOne = false;
            if (c->gameObject().activeSelf()) c->SetAIScrimletOne(true);
        }
    }
}

void ControlScrimletOneChasePlayer::SetDroneCantAttackScrimletOne() {
    for (auto& c : m_lstScrimletOneChaseMovement)
        if (c) c->m_droneCantAttackScrimletOne = true;
}

// The delay belongs to the tween system, not to a coroutine of this object, so StopCoroutine does
// not cancel it; the callers here capture a Ref and test it when the call fires.
void ControlScrimletOneChasePlayer::DelayTime(float _time, std::function<void()> _completed) {
    Tweens::DelayedCall(_time, [done = std::move(_completed)] {
        if (done) done();
    });
}

Status ControlScrimletOneChasePlayer::Validate() const {
    const size_t n = m_lstScrimletOneChaseMovement.size();
    if (m_lstPosSpawnScrimletOne.size() < n || m_lstPosFallScrimletOne.size() < n)
        return Status::Error(Str("a group of ", n, " creatures needs ", n,
                                 " tube points and landing points, found ",
                                 m_lstPosSpawnScrimletOne.size(), " and ",
                                 m_lstPosFallScrimletOne.size()));
    // Written as a negated >= so that NaN, for which the comparison is false, is refused along
    // with negative times. Zero is allowed.
    if (!(m_timeSpawn >= 0) || !(m_timeSpawnAgain >= 0))
        return Status::Error("m_timeSpawn and m_timeSpawnAgain must not be negative");
    return {};
}

void ControlScrimletOneChasePlayer::Reflect(Reflector<ControlScrimletOneChasePlayer>& r) {
    r.Field("m_lstScrimletOneChaseMovement",
            &ControlScrimletOneChasePlayer::m_lstScrimletOneChaseMovement);
    r.Field("m_lstPosSpawnScrimletOne", &ControlScrimletOneChasePlayer::m_lstPosSpawnScrimletOne);
    r.Field("m_lstPosFallScrimletOne", &ControlScrimletOneChasePlayer::m_lstPosFallScrimletOne);
    r.Field("m_timeSpawn", &ControlScrimletOneChasePlayer::m_timeSpawn);
    r.Field("m_timeSpawnAgain", &ControlScrimletOneChasePlayer::m_timeSpawnAgain);
    r.Field("m_canAutoSpawn", &ControlScrimletOneChasePlayer::m_canAutoSpawn);
    r.Op("SpawnScrimletOneInTube", &ControlScrimletOneChasePlayer::SpawnScrimletOneInTube);
    r.Op("ResetScrimletOne", &ControlScrimletOneChasePlayer::ResetScrimletOne);
    r.Op("HideScrimletOne", &ControlScrimletOneChasePlayer::HideScrimletOne);
    r.Op("SetListAIScrimletOne", &ControlScrimletOneChasePlayer::SetListAIScrimletOne);
    r.Op("SetDroneCantAttackScrimletOne",
         &ControlScrimletOneChasePlayer::SetDroneCantAttackScrimletOne);
    r.Op("SetAutoSpawnScrimletOne", &ControlScrimletOneChasePlayer::SetAutoSpawnScrimletOne);
}

} // namespace game
