/*
 * Turns chained calls on tween handles into edits of pooled slots, and lays out the children of
 * sequences. Each call looks its slot up again; when there is none, setters do nothing and the
 * getters here return false or 0. A tween placed in a sequence refuses calls that change its
 * timing or playback, while its ease, id and callbacks can still be set. Placement computes a
 * child's start and length at once, so delay and loops must be set before the tween is placed, and
 * a sequence must be built before it plays.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

using detail::TweenKind;
using detail::TweenPool;
using detail::TweenSlot;

TweenId TweenId::New() {
    // The top bit keeps generated ids apart from named ones.
    static uint64_t next = 0;
    // The first id is 2^63 + 1 and the next 2^63 + 2, while FromName clears the top bit and stays
    // below 2^63.
    return {(1ull << 63) | ++next};
}

TweenId TweenId::FromName(std::string_view name) {
    // This is the 64-bit FNV-1a hash, with multiplication wrapping modulo 2^64. Equal names give
    // equal ids in every run; two different names can in principle share one.
    uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // the id would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h &= ~(1ull << 63);
    // A named id is never 0: a hash of 0 becomes 1.
    return {h == 0 ? 1 : h};
}

namespace {

// Playback and timing of a tween inside a sequence belong to the sequence.
TweenSlot* Unnested(TweenSlot* s, const char* what) {
    // A null slot passes through without a log line, so calls on an ended tween are silent while
    // calls on a nested one are reported.
    if (s && s->nested) {
        Log::Errorf("Tween.", what,
                    ": refused on a tween placed in a sequence; control the sequence");
        return nullptr;
    }
    return s;
}

} // namespace

template <class Self> bool TweenControls<Self>::IsPlaying() const {
    const TweenSlot* s = Slot();
    return s && !s->paused;
}

template <class Self> float TweenControls<Self>::Duration() const {
    const TweenSlot* s = Slot();
    return s ? s->duration : 0.0f;
}

template <class Self> float TweenControls<Self>::Elapsed() const {
    const TweenSlot* s = Slot();
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

template <class Self> Self& TweenControls<Self>::SetEase(Ease ease) {
    if (TweenSlot* s = Slot()) s->ease = ease;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (TweenSlot* s = Unnested(Slot(), "SetLoops")) {
        // Any negative count is stored as -1, the endless form: SetLoops(-5) and SetLoops(-1) are
        // the same.
        s->loops = loops < 0 ? -1 : loops;
        s->loopType = type;
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::SetDelay(float seconds) {
    if (TweenSlot* s = Unnested(Slot(), "SetDelay")) s->delay = std::max(0.0f, seconds);
    return self();
}

template <class Self> Self& TweenControls<Self>::SetUpdate(bool ignoreTimeScale) {
    if (TweenSlot* s = Unnested(Slot(), "SetUpdate")) s->unscaled = ignoreTimeScale;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetRelative(bool relative) {
    if (TweenSlot* s = Slot()) {
        if (s->started)
            Log::Error("Tween.SetRelative: the tween has started; its end value stays as it is");
        else
            s->relative = relative;
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::SetSnapping(bool snapping) {
    if (TweenSlot* s = Slot()) s->snapping = snapping;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetId(TweenId id) {
    if (TweenSlot* s = Slot()) s->id = id;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetTarget(const Object* target) {
    if (TweenSlot* s = Slot()) {
        // Transform tweens keep their Transform: it is what they write to.
        if (s->kind != TweenKind::Property && s->kind != TweenKind::Call &&
            s->kind != TweenKind::Sequence) {
            Log::Error("Tween.SetTarget: a transform tween always targets its Transform");
        } else {
            s->target = Ref<Object>(const_cast<Object*>(target));
            // A null target clears the flag together with the reference.
            s->hasTarget = target != nullptr;
        }
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
    // The new callback replaces the earlier one; a tween holds a single completion callback.
    if (TweenSlot* s = Slot()) s->onComplete = std::move(callback);
    return self();
}

template <class Self> Self& TweenControls<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenSlot* s = Slot()) s->onUpdate = std::move(callback);
    return self();
}

template <class Self> void TweenControls<Self>::Kill(bool complete) {
    // TweenSystem gets the bare index without a generation, so this check must come first: it
    // stops a stale handle from acting on a slot that now belongs to another tween.
    if (!Unnested(Slot(), "Kill")) return;
    if (complete)
        TweenSystem::CompleteSlot(m_index);
    else
        TweenSystem::KillSlot(m_index);
}

template <class Self> void TweenControls<Self>::Complete() {
    if (Unnested(Slot(), "Complete")) TweenSystem::CompleteSlot(m_index);
}

template <class Self> void TweenControls<Self>::Rewind() {
    if (Unnested(Slot(), "Rewind")) TweenSystem::RewindSlot(m_index);
}

template <class Self> void TweenControls<Self>::Restart() {
    if (!Unnested(Slot(), "Restart")) return;
    TweenSystem::RewindSlot(m_index);
    // The slot is looked up again after the rewind instead of keeping a pointer across it.
    if (TweenSlot* s = Slot()) s->paused = false;
}

template <class Self> void TweenControls<Self>::Pause() {
    if (TweenSlot* s = Unnested(Slot(), "Pause")) s->paused = true;
}

template <class Self> void TweenControls<Self>::Play() {
    if (TweenSlot* s = Unnested(Slot(), "Play")) s->paused = false;
}

// The member templates are defined in this source file, so both handle types are instantiated
// here; other files would otherwise fail to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// --- sequences ------------------------------------------------------------------------

namespace {

// The sequence, if children may still be placed in it.
TweenSlot* Buildable(const Sequence& seq, const char* what) {
    TweenSlot* s = detail::FindTweenSlot(seq.handleIndex(), seq.handleGeneration());
    if (!s) return nullptr;
    if (s->kind != TweenKind::Sequence) {
        Log::Errorf("Sequence.", what, ": the handle is not a sequence");
        return nullptr;
    }
    // Children are laid out when they are added, so a sequence that is already running, or whose
    // length its parent has already recorded, must not change.
    if (s->started || s->elapsed > 0 || s->nested) {
        Log::Errorf(
            "Sequence.", what,
            ": the sequence has started playing or sits in another sequence; build it first");
        return nullptr;
    }
    return s;
}

// Puts the tween at `start` seconds on the sequence's timeline. A refused tween leaves the
// sequence as it was.
void Place(TweenSlot& s, Tween tween, double start, const char* what) {
    TweenSlot* c = detail::FindTweenSlot(tween.handleIndex(), tween.handleGeneration());
    if (!c) {
        Log::Errorf("Sequence.", what, ": the tween has already ended");
        return;
    }
    // The first test keeps a sequence from containing itself, and the nested test keeps a tween
    // from having two parents.
    if (c == &s || c->nested || c->started || c->elapsed > 0 || c->owner != s.owner) {
        Log::Errorf(
            "Sequence.", what,
            ": the tween has started, sits in a sequence already or belongs to another world");
        return;
    }
    // An endless child would have no finite length to add to the timeline.
    if (c->loops < 0) {
        Log::Errorf("Sequence.", what,
                    ": endless loops inside a sequence play once; loop the sequence");
        c->loops = 1;
    }
    c->nested = true;
    // Play is refused on a nested tween, so a pause set before placement could not be lifted
    // afterwards.
    c->paused = false;
    s.owner->NoteListChanged();
    // The delay counts once and the duration once per loop: delay 0.5, duration 1 and 3 loops take
    // 3.5 seconds. A loop count of 0 is measured as 1.
    const double total = c->delay + static_cast<double>(c->duration) * std::max(1, c->loops);
    s.children.push_back({tween.handleIndex(), tween.handleGeneration(), start, total});
    // Join starts its tween here. Appending 1 s, appending 2 s and joining 3 s gives starts 0, 1
    // and 1, and a duration of 4.
    s.lastInsert = start;
    // A child that ends before the current end does not shorten the sequence: 2 s inserted at 1
    // into a 4 s sequence leaves it at 4.
    s.duration = static_cast<float>(std::max<double>(s.duration, start + total));
}

Tween CallbackChild(TweenSlot& s, std::function<void()> callback) {
    // A callback is a tween of zero length whose completion runs it, so appending one adds no
    // time. Creating it through the sequence's owner satisfies the same-world test in Place.
    const uint32_t index = s.owner->Create(TweenKind::Call, 0);
    TweenSlot& c = TweenPool::Instance().At(index);
    c.onComplete = std::move(callback);
    return Tween(index, c.generation);
}

} // namespace

Sequence& Sequence::Append(Tween tween) {
    // The start is the end of the whole timeline, not of the child added last, so a longer joined
    // tween is waited for.
    if (TweenSlot* s = Buildable(*this, "Append")) Place(*s, tween, s->duration, "Append");
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenSlot* s = Buildable(*this, "Join")) Place(*s, tween, s->lastInsert, "Join");
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    if (TweenSlot* s = Buildable(*this, "Insert")) Place(*s, tween, std::max(0.0f, time), "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenSlot* s = Buildable(*this, "AppendInterval")) {
        // The gap has no child and leaves lastInsert alone, so a Join right after it still starts
        // with the previous child.
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenSlot* s = Buildable(*this, "PrependInterval")) {
        const double shift = std::max(0.0f, seconds);
        // Starts, lastInsert and duration move by the same amount: starts 0 and 1 with duration 3
        // become 0.5, 1.5 and 3.5 after a shift of 0.5. A later Join would start too early if
        // lastInsert stayed behind.
        for (auto& c : s->children)
            c.start += shift;
        s->lastInsert += shift;
        s->duration += static_cast<float>(shift);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenSlot* s = Buildable(*this, "AppendCallback"))
        Place(*s, CallbackChild(*s, std::move(callback)), s->duration, "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    // A time past the end lengthens the sequence: a callback at 5 in a 3 s sequence makes it last
    // 5.
    if (TweenSlot* s = Buildable(*this, "InsertCallback"))
        Place(*s, CallbackChild(*s, std::move(callback)), std::max(0.0f, time), "InsertCallback");
    return *this;
}

void AtCompletion::await_suspend(Routine::Handle h) {
    World* world = &World::Current();
    const uint64_t id = h.promise().id;
    // Awaiting takes the tween's one completion callback, replacing any set before. The routine is
    // captured by id, together with the world it was suspended in.
    tween.OnComplete([world, id] { world->routines().ResumeNow(id); });
    // The predicate is a second way out, true once the tween is no longer active, so the wait does
    // not hang on the callback alone. It holds its own copy of the handle.
    h.promise().predicate = [t = tween] { return !t.IsActive(); };
    detail::BeginWait(h, WaitKind::Signal);
}

} // namespace engine
