#pragma once
// The engine service that advances tweens in the frame's tween phase, and the pool that
// holds them. Game code uses the façade (Tweens.h) and the handles (Tween.h); this
// header is for the tween module itself and for tools that need the counts.
//
// Storage: every tween of every world lives in one pool of fixed-size slots, allocated
// in blocks that never move, reused through a free list. A handle is a slot index plus
// the generation the slot had when the tween was made; freeing a slot bumps it, so every
// old handle reads empty. Once the pool and the lists have grown to the peak number of
// tweens, creating, running and ending tweens allocates nothing (callbacks small enough
// for std::function's inline buffer included).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {

class Transform;
class TweenSystem;

namespace detail {

enum class TweenKind : uint8_t {
    Property,      // through a getter and a setter
    Position,      // world position (axes masked)
    LocalPosition, // local position (axes masked)
    LocalScale,
    Rotation, // world rotation, per RotateMode
    LocalRotation,
    Jump, // world position with vertical hops
    LocalJump,
    ShakePosition, // local position + a decaying random path
    ShakeRotation, // local rotation * Euler(path)
    ShakeScale,    // local scale + path
    Call,          // nothing to apply: a delayed call or a sequence callback
    Sequence,
};

// A sequence's record of one child. The sequence is the child's only driver, so the
// state it needs to skip a child that does not move is kept here, next to its siblings'.
struct SequenceChild {
    uint32_t index;
    uint32_t generation;
    double start;       // seconds from the start of the sequence
    double total;       // the child's delay and loops, in seconds
    double applied = 0; // the local time last applied
    bool started = false;
    bool fired = false; // its OnComplete ran in the current forward pass
};

struct TweenSlot {
    uint32_t generation = 1;
    bool alive = false;
    bool nested = false; // placed in a sequence, which drives it
    bool paused = false;
    bool started = false; // start values read
    bool unscaled = false;
    bool relative = false;
    bool snapping = false;
    bool fadeOut = true;
    bool clamp01 = false;         // Property floats kept in [0, 1] (fill amounts)
    bool quaternionInput = false; // Rotation: `to` is a quaternion, not Euler degrees
    TweenKind kind = TweenKind::Call;
    ValueKind valueKind = ValueKind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    uint8_t axes = 0b111; // Position / LocalPosition / LocalScale: which components move
    int loops = 1;        // plays; -1 endless
    float duration = 0;
    float delay = 0;
    // Seconds played, delay included (roots; a sequence keeps its children's times).
    double elapsed = 0;
    double inverseDuration = 0; // 1 / duration, set at start-up
    TweenSystem* owner = nullptr;
    Ref<Object> target;
    bool hasTarget = false;
    TweenId id;

    // Values. Start and end as read at start-up; `to` holds the end (or the offset,
    // when relative) until then. Quaternions are (x, y, z, w).
    Vec4 from{0};
    Vec4 to{0};

    // Euler rotations: half-angle sines and cosines of the axes that do not turn.
    Vec3 fixedSin{0}, fixedCos{1};

    // Jump: height of each hop and their count.
    float jumpPower = 0;
    int jumpCount = 1;

    // Shake: the path is a seeded series of points; `to` holds the strength.
    struct Shake {
        int vibrato = 10;      // direction changes per second
        float randomness = 90; // degrees
        int segments = 2;
        uint64_t seed = 0;
        int segment = -1; // the segment [a, b] currently cached
        uint64_t rng = 0;
        Vec3 a{0}, b{0}, direction{0};
    } shake;

    // Sequence; its `duration` is the end of its last child.
    std::vector<SequenceChild> children;
    double lastInsert = 0; // start of the last appended or inserted child, for Join
    int playLoop = 0;      // the loop and position last applied
    double playPosition = 0;

    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
};

class TweenPool {
public:
    static TweenPool& Instance() { return s_pool; }
    TweenSlot* Find(uint32_t index, uint32_t generation) {
        if (index == 0 || index >= m_size) return nullptr;
        TweenSlot& s = At(index);
        return s.alive && s.generation == generation ? &s : nullptr;
    }
    TweenSlot& At(uint32_t index) { return m_blocks[index / kBlock][index % kBlock]; }
    // A reset, alive slot.
    uint32_t Allocate();
    // Ends the slot: its callbacks are released and every handle to it reads empty.
    void Free(uint32_t index);
    size_t liveCount() const { return m_size - 1 - m_free.size(); }
    size_t capacity() const { return m_blocks.size() * kBlock; }

private:
    static TweenPool s_pool; // constant-initialized: usable from any static constructor
    static constexpr uint32_t kBlock = 256;
    std::vector<std::unique_ptr<TweenSlot[]>> m_blocks;
    std::vector<uint32_t> m_free;
    uint32_t m_size = 1; // slot 0 is never used, so a zero handle is empty
};

} // namespace detail

// Advances the tweens of one world in Phase::Tweens (after routines, before LateUpdate).
// Created on first use by the façade. Destroying the world ends its tweens silently.
class TweenSystem final : public System {
public:
    TweenSystem() = default;
    ~TweenSystem() override;

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Tweens; }
    uint32_t phases() const override { return PhaseBit(Phase::Tweens); }

    // A fresh tween of this world, registered to run from the next tween update.
    uint32_t Create(detail::TweenKind kind, float duration);

    // Root tweens whose target is `target` (or whose id is `id`). Return how many.
    int Kill(const Object* target, bool complete);
    int Kill(TweenId id, bool complete);
    int Rewind(const Object* target);
    int Rewind(TweenId id);
    bool IsTweening(const Object* target) const;
    void KillAll();
    // Root tweens and sequences alive in this world (children not counted).
    size_t activeCount() const;

    // The slot operations behind the handles.
    static void Advance(detail::TweenSlot& s, uint32_t index, double delta);
    static void CompleteSlot(uint32_t index);
    static void RewindSlot(uint32_t index);
    static void KillSlot(uint32_t index);

    // A tween of this world ended or went into a sequence: the list needs compacting.
    void NoteListChanged() { m_listChanged = true; }

private:
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };
    template <class Match> int ForEachRoot(Match&& match, bool complete, bool rewind);

    std::vector<Entry> m_active;
    std::vector<Entry> m_pending; // created during the tween phase
    bool m_updating = false;
    bool m_listChanged = false;
};

} // namespace engine
