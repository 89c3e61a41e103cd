#pragma once
// Handles to running tweens and sequences, and the awaitable that lets a routine wait
// for one. Tweens are created through the façade in Tweens.h; this header holds what a
// caller keeps and controls afterwards.
//
// Lifetime contract, kept by the TweenSystem of the world the tween was created in:
// - A tween is not owned by whoever started it: it runs until it completes, is killed,
//   or its target (the Transform, component or object it drives) is destroyed. Disabling
//   or deactivating the behaviour that started it changes nothing.
// - A tween created before the frame's tween phase (in Update, a routine, a trigger
//   callback...) advances by that frame's delta in the same frame; one created inside
//   the tween phase (from a completion callback) or after it first advances in the next
//   frame. A zero-length tween therefore completes at the next tween update.
// - Scaled tweens advance by Time.deltaTime and stop at time scale 0; SetUpdate(true)
//   tweens advance by the unscaled delta and run on while the game is frozen.
// - A tween reads its start value when it starts playing (after its delay, at its first
//   update), not when it is created, so tweens chained one after the other in a
//   sequence or from completion callbacks each start where the previous one ended.
// - When a tween ends its handle reads empty, in every copy of it. OnComplete runs when
//   it completes by itself or through Complete(); never when it is killed or its target
//   is destroyed. The handle is already empty while the callback runs.
// - Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : uint8_t {
    Restart, // each loop jumps back to the start value and plays forward again
    Yoyo,    // odd loops play backward, so two loops go there and back
};
template <> struct EnumNames<LoopType> { static constexpr std::array kNames{"Restart", "Yoyo"}; };

// How a rotation tween given in Euler degrees reaches its end.
enum class RotateMode : uint8_t {
    // Each Euler axis turns the short way round (never more than 180 degrees): what a
    // designer means by "turn the door to 90".
    Fast,
    // The Euler angles are interpolated as written, so (0, 0, -360) spins a full turn.
    FastBeyond360,
    // Along the shortest arc between the two orientations (a quaternion slerp); the
    // path does not depend on how the Euler angles are written.
    Shortest,
};
template <> struct EnumNames<RotateMode> {
    static constexpr std::array kNames{"Fast", "FastBeyond360", "Shortest"};
};

// An identity shared by tweens that are killed or rewound together (Tweens::Kill(id)).
// Zero is "no id".
struct TweenId {
    uint64_t value = 0;
    // A value never returned before in this run.
    static TweenId New();
    // The same name gives the same id; names hash to 64 bits (FNV-1a).
    static TweenId FromName(std::string_view name);
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

class Sequence;

namespace detail {
struct TweenSlot;
TweenSlot* FindTweenSlot(uint32_t index, uint32_t generation);
} // namespace detail

// The controls shared by tweens and sequences. Setters return the handle so they chain:
//   Tweens::Scale(panel, 1, 0.3f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(fn);
// Every call on an empty handle (finished, killed, never started) does nothing. Setters
// are meant for the moment of creation: changing delay, loops or ease of a tween that is
// already playing takes effect from its next update, measured from its original start.
// A tween placed inside a sequence is driven by the sequence: what was set before placing
// it (ease, loops, delay, relative) applies inside the sequence; once placed, SetLoops,
// SetDelay, SetUpdate and the playback controls below are refused (with an error line).
template <class Self> class TweenControls {
public:
    // Alive: not yet completed, killed or ended by its target's destruction. A paused or
    // rewound tween is alive.
    bool IsActive() const { return Slot() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    // Alive and not paused.
    bool IsPlaying() const;
    // Seconds of one loop, without the delay.
    float Duration() const;
    // Seconds played since the start, delay included (0 after Rewind; 0 for a tween
    // placed in a sequence, whose time is the sequence's).
    float Elapsed() const;

    Self& SetEase(Ease ease);
    // loops: the number of plays, -1 for endless; 0 and 1 both mean once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the first loop starts; a rewind waits for it again.
    Self& SetDelay(float seconds);
    // true: unscaled time (runs at time scale 0); false (the default): scaled time.
    Self& SetUpdate(bool ignoreTimeScale);
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true);
    // Applied values are rounded to whole units (positions, scales and plain values).
    Self& SetSnapping(bool snapping = true);
    Self& SetId(TweenId id);
    // Links the tween's life to an object: it ends silently once the object is destroyed,
    // and Tweens::Kill / Complete / Rewind(target) find it. Transform tweens already
    // target their Transform.
    Self& SetTarget(const Object* target);
    // Runs once, when the tween completes (after its last loop, or on Complete()).
    Self& OnComplete(std::function<void()> callback);
    // Runs after every update that moved the tween, once its value is applied.
    Self& OnUpdate(std::function<void()> callback);

    // Ends the tween where it is; with complete, as Complete() instead.
    void Kill(bool complete = false);
    // Jumps to the end of the last loop (the end of the current loop for endless loops),
    // applies that value, runs OnComplete and ends the tween.
    void Complete();
    // Back to the start value, delay included, and paused. It stays alive until it is
    // played, restarted or killed.
    void Rewind();
    // Rewind, then play.
    void Restart();
    void Pause();
    void Play();

    bool operator==(const TweenControls& o) const {
        return m_index == o.m_index && m_generation == o.m_generation;
    }

    uint32_t handleIndex() const { return m_index; }
    uint32_t handleGeneration() const { return m_generation; }

protected:
    TweenControls() = default;
    TweenControls(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}
    detail::TweenSlot* Slot() const { return detail::FindTweenSlot(m_index, m_generation); }
    Self& self() { return static_cast<Self&>(*this); }

    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// A tween of one value (a position, a rotation, a colour, a delayed call...).
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    Tween(uint32_t index, uint32_t generation) : TweenControls(index, generation) {}
};

// A timeline of tweens and callbacks, played as one tween. Its children are placed at
// fixed times; the sequence's length is the end of its last child. Children must be
// fresh: created in the same frame and not yet updated, and not in another sequence.
// The sequence's own ease is Linear unless set; each child keeps its own ease.
// A child's handle reads alive until the whole sequence ends. A sequence ends silently,
// with all its children, when the target of any child that it is playing has been
// destroyed.
// Callbacks placed in a sequence, and children's OnComplete, run when the sequence
// passes their time while playing forward: once per loop for Restart loops, on the
// forward passes only for Yoyo loops.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    Sequence(uint32_t index, uint32_t generation) : TweenControls(index, generation) {}
    operator Tween() const { return Tween(m_index, m_generation); }

    // At the current end of the sequence.
    Sequence& Append(Tween tween);
    Sequence& Append(const Sequence& sequence) { return Append(Tween(sequence)); }
    // Starting together with the last appended (or inserted) child.
    Sequence& Join(Tween tween);
    Sequence& Join(const Sequence& sequence) { return Join(Tween(sequence)); }
    // At `time` seconds from the start; the sequence grows if the child ends later.
    Sequence& Insert(float time, Tween tween);
    // A gap at the end.
    Sequence& AppendInterval(float seconds);
    // Shifts everything placed so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
};

// co_await WaitForCompletion(tween): resumes in the routine phase of the first frame in
// which the tween is no longer alive (completed, killed, or ended by its target's
// destruction). A tween that has already ended does not suspend the routine at all.
struct WaitForCompletion {
    Tween tween;
    explicit WaitForCompletion(Tween t) : tween(t) {}
    explicit WaitForCompletion(const Sequence& s) : tween(s) {}
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().predicate = [t = tween] { return !t.IsActive(); };
        detail::BeginWait(h, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

// co_await AtCompletion(tween): resumes the routine inside the tween update, the moment
// the tween completes, where an OnComplete callback would run: the steps after it happen
// in the same frame and in the same order among the frame's tweens as that callback's.
// It sets the tween's OnComplete (give the tween none of its own). A tween that ends
// without completing (killed, or its target destroyed) resumes the routine in the next
// routine phase, as WaitForCompletion does; one that has already ended, or an empty
// handle, does not suspend it. A routine stopped meanwhile is not resumed.
struct AtCompletion {
    Tween tween;
    explicit AtCompletion(Tween t) : tween(t) {}
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

} // namespace engine
