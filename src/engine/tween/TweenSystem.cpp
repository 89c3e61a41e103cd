#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {
namespace detail {

constinit TweenPool TweenPool::s_pool;

uint32_t TweenPool::Allocate() {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        if (m_size >= capacity()) m_blocks.push_back(std::make_unique<TweenSlot[]>(kBlock));
        index = m_size++;
    }
    TweenSlot& s = At(index);
    const uint32_t generation = s.generation;
    std::vector<SequenceChild> children = std::move(s.children);
    children.clear();
    s = TweenSlot{};
    s.generation = generation;
    s.children = std::move(children); // keeps its capacity: reused sequences do not allocate
    s.alive = true;
    return index;
}

void TweenPool::Free(uint32_t index) {
    TweenSlot& s = At(index);
    if (!s.alive) return;
    s.alive = false;
    if (s.owner) s.owner->NoteListChanged();
    if (++s.generation == 0) s.generation = 1;
    // Releasing the callbacks here lets whatever they captured go with the tween.
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.get = nullptr;
    s.set = nullptr;
    s.children.clear();
    s.target.Reset();
    m_free.push_back(index);
}

TweenSlot* FindTweenSlot(uint32_t index, uint32_t generation) {
    return TweenPool::Instance().Find(index, generation);
}

} // namespace detail

using detail::TweenKind;
using detail::TweenPool;
using detail::TweenSlot;
using detail::ValueKind;

namespace {

// Completion compares sums of float frame times with this slack: 60 frames of 1/60 s
// must complete a one-second tween.
constexpr double kTimeSlack = 1e-6;

enum class Step { Ok, TargetGone, Ended };

// --- shake paths ------------------------------------------------------------------------

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float Uniform(uint64_t& state, float lo, float hi) {
    const float u = static_cast<float>(SplitMix(state) >> 40) / 16777215.0f;
    return lo + (hi - lo) * u;
}
Vec3 UnitVector(uint64_t& state) {
    const float z = Uniform(state, -1, 1);
    const float a = Uniform(state, 0, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// The next direction: straight back from the last one, turned by up to `randomness`
// degrees about a random axis across it. With randomness 0 the shake swings on a line.
Vec3 TurnBack(uint64_t& state, const Vec3& last, float randomness) {
    const Vec3 back = -last;
    Vec3 axis = glm::cross(back, UnitVector(state));
    if (glm::dot(axis, axis) < 1e-8f)
        axis = glm::cross(back, std::abs(back.y) < 0.9f ? math::kUp : math::kRight);
    const float angle = Uniform(state, -randomness, randomness);
    return glm::normalize(math::AngleAxis(angle, axis) * back);
}

// Point k of the path (0 and `segments` are the rest point).
Vec3 ShakePoint(const TweenSlot& s, int k, const Vec3& direction) {
    if (k <= 0 || k >= s.shake.segments) return Vec3(0);
    const float decay = s.fadeOut ? 1.0f - static_cast<float>(k) / s.shake.segments : 1.0f;
    return direction * Vec3(s.to) * decay;
}

// The path's offset at progress p in [0, 1]. The segment around p is generated from the
// seed and cached; moving forward extends it, moving back replays it from the seed.
Vec3 ShakeOffset(TweenSlot& s, float p) {
    auto& sh = s.shake;
    const float x = std::clamp(p, 0.0f, 1.0f) * sh.segments;
    const int segment = std::min(static_cast<int>(x), sh.segments - 1);
    if (segment < sh.segment || sh.segment < 0) {
        sh.rng = sh.seed;
        sh.direction = UnitVector(sh.rng);
        sh.a = Vec3(0);
        sh.b = ShakePoint(s, 1, sh.direction);
        sh.segment = 0;
    }
    while (sh.segment < segment) {
        ++sh.segment;
        sh.a = sh.b;
        sh.direction = TurnBack(sh.rng, sh.direction, sh.randomness);
        sh.b = ShakePoint(s, sh.segment + 1, sh.direction);
    }
    return glm::mix(sh.a, sh.b, x - static_cast<float>(segment));
}

// --- values -------------------------------------------------------------------------------

Vec3 V3(const Vec4& v) {
    return {v.x, v.y, v.z};
}
Quat Q(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 Pack(const Vec3& v) {
    return {v.x, v.y, v.z, 0};
}
Vec4 Pack(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 Round(const Vec3& v) {
    return glm::round(v);
}

bool DrivesTransform(TweenKind kind) {
    return kind != TweenKind::Property && kind != TweenKind::Call && kind != TweenKind::Sequence;
}

// The target, resolved once per update: null when there is none or it was destroyed
// (Alive tells the two apart). Transform tweens always target their Transform.
struct Target {
    Object* object = nullptr;
    bool alive = true;
    Transform* transform(const TweenSlot& s) const {
        return DrivesTransform(s.kind) ? static_cast<Transform*>(object) : nullptr;
    }
};
Target Resolve(const TweenSlot& s) {
    if (!s.hasTarget) return {};
    Object* o = s.target.Get();
    return {o, o != nullptr};
}

Vec3 Masked(const Vec3& value, const Vec3& current, uint8_t axes) {
    return {axes & 1 ? value.x : current.x, axes & 2 ? value.y : current.y,
            axes & 4 ? value.z : current.z};
}

// Reads the start values from a live target.
void Startup(TweenSlot& s, const Target& target) {
    s.started = true;
    // The duration is fixed from here on (sequences stop growing once they play).
    s.inverseDuration = s.duration > 0 ? 1.0 / s.duration : 0;
    Transform* t = target.transform(s);
    switch (s.kind) {
    case TweenKind::Property:
        s.from = s.get ? s.get() : Vec4(0);
        if (s.relative) {
            if (s.valueKind == ValueKind::Quat)
                s.to = Pack(Q(s.from) * Q(s.to));
            else
                s.to += s.from;
        } else if (s.valueKind == ValueKind::Quat && glm::dot(s.from, s.to) < 0) {
            s.to = -s.to; // the short way round
        }
        break;
    case TweenKind::Position:
    case TweenKind::Jump:
        s.from = Pack(t->position());
        break;
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
    case TweenKind::ShakePosition:
        s.from = Pack(t->localPosition());
        break;
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale:
        s.from = Pack(t->localScale());
        break;
    case TweenKind::ShakeRotation:
        s.from = Pack(t->localRotation());
        break;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
        const Quat current = s.kind == TweenKind::Rotation ? t->rotation() : t->localRotation();
        if (s.rotateMode == RotateMode::Shortest) {
            // `to` holds Euler degrees, or a quaternion for RotateQuaternion.
            Quat end = s.quaternionInput ? Q(s.to) : math::Euler(V3(s.to));
            if (s.relative) end = current * end;
            if (glm::dot(current, end) < 0) end = -end;
            s.from = Pack(current);
            s.to = Pack(end);
        } else {
            const Vec3 start = math::ToEuler(current);
            Vec3 end = s.relative ? start + V3(s.to) : V3(s.to);
            if (s.rotateMode == RotateMode::Fast)
                for (int i = 0; i < 3; ++i)
                    end[i] = start[i] + math::DeltaAngle(start[i], end[i]);
            s.from = Pack(start);
            s.to = Pack(end);
            for (int i = 0; i < 3; ++i) {
                s.fixedSin[i] = std::sin(start[i] * math::kDeg2Rad / 2);
                s.fixedCos[i] = std::cos(start[i] * math::kDeg2Rad / 2);
            }
        }
        return;
    }
    case TweenKind::Call:
    case TweenKind::Sequence:
        return;
    }
    if (s.relative && s.kind != TweenKind::Property && s.kind != TweenKind::ShakePosition &&
        s.kind != TweenKind::ShakeRotation && s.kind != TweenKind::ShakeScale)
        s.to += s.from;
    if (s.kind == TweenKind::ShakePosition || s.kind == TweenKind::ShakeRotation ||
        s.kind == TweenKind::ShakeScale) {
        // Two draws of 30 bits: engine::Random's seed fixes the whole path.
        s.shake.seed = (static_cast<uint64_t>(Random::Range(0, 1 << 30)) << 32) |
                       static_cast<uint64_t>(Random::Range(0, 1 << 30));
        s.shake.segment = -1;
    }
}

// math::Euler(degrees) in closed form, with the sines and cosines of the axes that do not
// turn read from start-up: most rotations (doors, propellers) turn about one axis.
Quat EulerRotation(const TweenSlot& s, const Vec3& degrees) {
    float sn[3], cs[3];
    for (int i = 0; i < 3; ++i) {
        if (s.from[i] == s.to[i]) {
            sn[i] = s.fixedSin[i];
            cs[i] = s.fixedCos[i];
        } else {
            const float half = degrees[i] * math::kDeg2Rad / 2;
            sn[i] = std::sin(half);
            cs[i] = std::cos(half);
        }
    }
    // Ry * Rx * Rz, multiplied out.
    const float sx = sn[0], sy = sn[1], sz = sn[2], cx = cs[0], cy = cs[1], cz = cs[2];
    return Quat(cy * cx * cz + sx * sy * sz, cy * sx * cz + cx * sy * sz,
                cx * sy * cz - cy * sx * sz, cy * cx * sz - sx * sy * cz);
}

// Applies the value at eased progress e to a live target.
void Apply(TweenSlot& s, float e, const Target& target) {
    if (s.kind == TweenKind::Call || s.kind == TweenKind::Sequence) return;
    Transform* t = target.transform(s);
    const Vec3 from = V3(s.from);
    const Vec3 to = V3(s.to);
    switch (s.kind) {
    case TweenKind::Property: {
        Vec4 v;
        if (s.valueKind == ValueKind::Quat)
            v = Pack(glm::normalize(glm::slerp(Q(s.from), Q(s.to), e)));
        else
            v = s.from + (s.to - s.from) * e;
        if (s.snapping && s.valueKind != ValueKind::Quat) v = glm::round(v);
        if (s.clamp01) v.x = std::clamp(v.x, 0.0f, 1.0f);
        if (s.set) s.set(v);
        return;
    }
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::LocalScale: {
        Vec3 v = from + (to - from) * e;
        if (s.snapping) v = Round(v);
        if (s.kind == TweenKind::Position)
            t->SetPosition(s.axes == 0b111 ? v : Masked(v, t->position(), s.axes));
        else if (s.kind == TweenKind::LocalPosition)
            t->SetLocalPosition(s.axes == 0b111 ? v : Masked(v, t->localPosition(), s.axes));
        else
            t->SetLocalScale(v);
        return;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
        const Quat q = s.rotateMode == RotateMode::Shortest
                           ? glm::normalize(glm::slerp(Q(s.from), Q(s.to), e))
                           : EulerRotation(s, from + (to - from) * e);
        if (s.kind == TweenKind::Rotation)
            t->SetRotation(q);
        else
            t->SetLocalRotation(q);
        return;
    }
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
        Vec3 v = from + (to - from) * e;
        const float hops = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(s.jumpCount);
        const float f = hops - std::floor(hops);
        v.y += s.jumpPower * 4 * f * (1 - f);
        if (s.snapping) v = Round(v);
        if (s.kind == TweenKind::Jump)
            t->SetPosition(v);
        else
            t->SetLocalPosition(v);
        return;
    }
    case TweenKind::ShakePosition: {
        Vec3 v = from + ShakeOffset(s, e);
        if (s.snapping) v = Round(v);
        t->SetLocalPosition(v);
        return;
    }
    case TweenKind::ShakeRotation:
        t->SetLocalRotation(Q(s.from) * math::Euler(ShakeOffset(s, e)));
        return;
    case TweenKind::ShakeScale:
        t->SetLocalScale(from + ShakeOffset(s, e));
        return;
    case TweenKind::Call:
    case TweenKind::Sequence:
        break;
    }
}

int Plays(const TweenSlot& s) {
    return s.loops < 0 ? -1 : std::max(1, s.loops);
}

// Seconds from start to end, delay included; a child of a sequence always has an end.
double TotalTime(const TweenSlot& s) {
    return s.delay + static_cast<double>(s.duration) * std::max(1, Plays(s));
}

Step Goto(TweenSlot& s, uint32_t index, double t);

bool Alive(uint32_t index, uint32_t generation) {
    return TweenPool::Instance().Find(index, generation) != nullptr;
}
// The same for a slot in hand: slots never move, so its memory can always be read.
bool Alive(const TweenSlot& s, uint32_t generation) {
    return s.alive && s.generation == generation;
}

// Moves one child of a sequence to its local time (which may lie outside the child),
// clamped to [0, its total], and runs its OnComplete when a forward pass reaches its end.
// A child whose clamped time has not changed is left alone without being looked at.
Step GotoChild(detail::SequenceChild& c, double local, bool forward) {
    const double t = std::clamp(local, 0.0, c.total);
    const bool atEnd = local + kTimeSlack >= c.total;
    // Going back before its end (or to its start, for a zero-length callback) arms its
    // OnComplete for the next forward pass.
    if (!forward && (!atEnd || local <= 0)) c.fired = false;
    const bool fire = forward && atEnd && !c.fired;
    if (c.started && t == c.applied && !fire) return Step::Ok;
    TweenSlot* child = TweenPool::Instance().Find(c.index, c.generation);
    if (!child) return Step::Ok;
    const Step step = Goto(*child, c.index, t);
    if (step == Step::TargetGone) return step;
    if (!Alive(c.index, c.generation)) return Step::Ended; // a callback ended the whole sequence
    c.started = child->started;
    c.applied = t;
    if (fire) {
        c.fired = true;
        if (child->onComplete) {
            // Moved out while it runs: the callback may end the sequence and free the child.
            std::function<void()> callback = std::move(child->onComplete);
            callback();
            if (Alive(c.index, c.generation) && !child->onComplete)
                child->onComplete = std::move(callback);
        }
    }
    return Step::Ok;
}

// Plays a sequence's timeline to time q (after its own ease and yoyo flip).
Step EvaluateSequence(TweenSlot& s, uint32_t index, double q) {
    const uint32_t generation = s.generation;
    const bool forward = q >= s.playPosition;
    const size_t n = s.children.size();
    for (size_t k = 0; k < n; ++k) {
        detail::SequenceChild& c = s.children[forward ? k : n - 1 - k];
        const double local = q - c.start;
        if (forward ? (local < 0 && !c.started) : !c.started) continue;
        const Step step = GotoChild(c, local, forward);
        if (step == Step::TargetGone) return step;
        if (step == Step::Ended || !Alive(index, generation))
            return Step::Ended; // ended by a callback
    }
    s.playPosition = q;
    return Step::Ok;
}

double SequenceTime(const TweenSlot& s, int64_t loop, double position) {
    const double d = s.duration;
    double q = (s.loopType == LoopType::Yoyo && loop % 2 == 1) ? d - position : position;
    if (d > 0 && s.ease != Ease::Linear) q = d * EvaluateEase(s.ease, static_cast<float>(q / d));
    return q;
}

Step GotoSequence(TweenSlot& s, uint32_t index, int64_t loop, double position) {
    const uint32_t generation = s.generation;
    if (loop < s.playLoop) s.playLoop = static_cast<int>(loop);
    while (s.playLoop < loop) {
        // Finish the current loop, then turn round (yoyo) or go back to the start.
        if (Step st = EvaluateSequence(s, index, SequenceTime(s, s.playLoop, s.duration));
            st != Step::Ok)
            return st;
        ++s.playLoop;
        if (s.loopType == LoopType::Restart) {
            s.playPosition = s.duration;
            if (Step st = EvaluateSequence(s, index, 0); st != Step::Ok) return st;
        }
        if (!Alive(index, generation)) return Step::Ended;
    }
    return EvaluateSequence(s, index, SequenceTime(s, loop, position));
}

// Puts a tween at time t from its start (delay included) and applies its value.
// Ended means it has reached the end of its last loop.
Step Goto(TweenSlot& s, uint32_t index, double t) {
    const Target target = Resolve(s);
    if (!target.alive) return Step::TargetGone;
    if (t < s.delay) {
        if (!s.started) return Step::Ok;
        if (s.kind == TweenKind::Sequence) return GotoSequence(s, index, 0, 0);
        Apply(s, EvaluateEase(s.ease, 0), target);
        return Step::Ok;
    }
    if (!s.started) Startup(s, target);
    const double local = t - s.delay;
    const double d = s.duration;
    const int plays = Plays(s);
    int64_t loop;
    double position;
    bool end = false;
    if (d <= 0) {
        loop = plays < 0 ? 0 : plays - 1;
        position = 0;
        end = true;
    } else if (plays > 0 && local + kTimeSlack >= d * plays) {
        loop = plays - 1;
        position = d;
        end = true;
    } else {
        loop = static_cast<int64_t>(local * s.inverseDuration); // local >= 0: truncation floors
        position = local - static_cast<double>(loop) * d;
        if (position >= d) { // the product rounded up across a loop boundary
            ++loop;
            position -= d;
        }
    }
    Step step;
    if (s.kind == TweenKind::Sequence) {
        step = GotoSequence(s, index, loop, d <= 0 ? 0 : position);
    } else {
        float u = d <= 0 ? 1.0f : static_cast<float>(position * s.inverseDuration);
        if (s.loopType == LoopType::Yoyo && loop % 2 == 1) u = 1 - u;
        Apply(s, EvaluateEase(s.ease, u), target);
        step = Step::Ok;
    }
    if (step == Step::Ok && end) return Step::Ended;
    return step;
}

void FreeTree(uint32_t index) {
    TweenPool& pool = TweenPool::Instance();
    TweenSlot& s = pool.At(index);
    if (!s.alive) return;
    if (s.kind == TweenKind::Sequence) {
        for (const detail::SequenceChild& c : s.children)
            if (pool.Find(c.index, c.generation)) FreeTree(c.index);
    }
    pool.Free(index);
}

// Ends a root tween; with complete, its OnComplete runs after the slot is freed, so the
// handle already reads empty and the callback may start new tweens in its place.
void Finish(uint32_t index, bool complete) {
    TweenSlot& s = TweenPool::Instance().At(index);
    std::function<void()> callback = complete ? std::move(s.onComplete) : nullptr;
    FreeTree(index);
    if (callback) callback();
}

} // namespace

// --- the system ---------------------------------------------------------------------------

TweenSystem::~TweenSystem() {
    KillAll();
}

uint32_t TweenSystem::Create(detail::TweenKind kind, float duration) {
    TweenPool& pool = TweenPool::Instance();
    const uint32_t index = pool.Allocate();
    TweenSlot& s = pool.At(index);
    s.kind = kind;
    s.duration = std::max(0.0f, duration);
    s.owner = this;
    (m_updating ? m_pending : m_active).push_back({index, s.generation});
    return index;
}

void TweenSystem::Advance(TweenSlot& s, uint32_t index, double delta) {
    const uint32_t generation = s.generation;
    s.elapsed += delta;
    const Step step = Goto(s, index, s.elapsed);
    if (step == Step::TargetGone) {
        if (Alive(s, generation)) Finish(index, false);
        return;
    }
    if (!Alive(s, generation)) return; // a setter or a sequence's callback ended it
    if (s.onUpdate) {
        // Moved out while it runs (the callback may kill this tween), then put back.
        std::function<void()> callback = std::move(s.onUpdate);
        callback();
        if (!Alive(s, generation)) return;
        if (!s.onUpdate) s.onUpdate = std::move(callback);
    }
    if (step == Step::Ended) Finish(index, true);
}

void TweenSystem::Run(Phase phase, World& world) {
    if (phase != Phase::Tweens) return;
    TweenPool& pool = TweenPool::Instance();
    const Clock& clock = world.clock();
    m_updating = true;
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = m_active[i];
        TweenSlot* s = pool.Find(e.index, e.generation);
        if (!s || s->nested) continue;
        if (s->paused) {
            // Playing tweens notice a destroyed target as they apply; paused ones here.
            if (s->hasTarget && !s->target.Get()) Finish(e.index, false);
            continue;
        }
        Advance(*s, e.index, s->unscaled ? clock.unscaledDeltaTime : clock.deltaTime);
    }
    m_updating = false;
    // Drop what ended or went into a sequence, then let in what was created meanwhile.
    if (m_listChanged) {
        m_listChanged = false;
        size_t write = 0;
        for (size_t i = 0; i < m_active.size(); ++i) {
            const TweenSlot* s = pool.Find(m_active[i].index, m_active[i].generation);
            if (s && !s->nested) m_active[write++] = m_active[i];
        }
        m_active.resize(write);
    }
    m_active.insert(m_active.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

template <class Match> int TweenSystem::ForEachRoot(Match&& match, bool complete, bool rewind) {
    TweenPool& pool = TweenPool::Instance();
    int count = 0;
    // Only the tweens alive now: those that callbacks start meanwhile are left alone.
    const size_t activeCount = m_active.size();
    const size_t pendingCount = m_pending.size();
    for (size_t list = 0; list < 2; ++list) {
        const size_t n = list == 0 ? activeCount : pendingCount;
        for (size_t i = 0; i < n; ++i) {
            const Entry e = list == 0 ? m_active[i] : m_pending[i];
            TweenSlot* s = pool.Find(e.index, e.generation);
            if (!s || s->nested || !match(*s)) continue;
            ++count;
            if (rewind)
                RewindSlot(e.index);
            else if (complete)
                CompleteSlot(e.index);
            else
                KillSlot(e.index);
        }
    }
    return count;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return ForEachRoot(
        [target](const TweenSlot& s) { return s.hasTarget && s.target.Get() == target; }, complete,
        false);
}

int TweenSystem::Kill(TweenId id, bool complete) {
    if (!id) return 0;
    return ForEachRoot([id](const TweenSlot& s) { return s.id == id; }, complete, false);
}

int TweenSystem::Rewind(const Object* target) {
    if (!target) return 0;
    return ForEachRoot(
        [target](const TweenSlot& s) { return s.hasTarget && s.target.Get() == target; }, false,
        true);
}

int TweenSystem::Rewind(TweenId id) {
    if (!id) return 0;
    return ForEachRoot([id](const TweenSlot& s) { return s.id == id; }, false, true);
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    TweenPool& pool = TweenPool::Instance();
    for (const auto* list : {&m_active, &m_pending})
        for (const Entry& e : *list)
            if (const TweenSlot* s = pool.Find(e.index, e.generation);
                s && !s->nested && s->hasTarget && s->target.Get() == target)
                return true;
    return false;
}

void TweenSystem::KillAll() {
    ForEachRoot([](const TweenSlot&) { return true; }, false, false);
}

size_t TweenSystem::activeCount() const {
    TweenPool& pool = TweenPool::Instance();
    size_t count = 0;
    for (const auto* list : {&m_active, &m_pending})
        for (const Entry& e : *list)
            if (const TweenSlot* s = pool.Find(e.index, e.generation); s && !s->nested) ++count;
    return count;
}

void TweenSystem::CompleteSlot(uint32_t index) {
    TweenSlot& s = TweenPool::Instance().At(index);
    const uint32_t generation = s.generation;
    if (s.hasTarget && !s.target.Get()) {
        Finish(index, false);
        return;
    }
    if (s.loops < 0) {
        // Endless: the end of the loop being played.
        const double local = std::max(0.0, s.elapsed - s.delay);
        const double loop = s.duration > 0 ? std::floor(local / s.duration) : 0;
        s.loops = static_cast<int>(std::min(loop + 1, 1e9));
    }
    const Step step = Goto(s, index, TotalTime(s));
    if (!Alive(index, generation)) return;
    Finish(index, step != Step::TargetGone);
}

void TweenSystem::RewindSlot(uint32_t index) {
    TweenSlot& s = TweenPool::Instance().At(index);
    if (s.started) {
        if (s.kind == TweenKind::Sequence) {
            if (EvaluateSequence(s, index, 0) == Step::TargetGone) {
                Finish(index, false);
                return;
            }
            s.playLoop = 0;
            s.playPosition = 0;
        } else {
            const Target target = Resolve(s);
            if (!target.alive) {
                Finish(index, false);
                return;
            }
            Apply(s, EvaluateEase(s.ease, 0), target);
        }
    }
    s.elapsed = 0;
    s.paused = true;
}

void TweenSystem::KillSlot(uint32_t index) {
    Finish(index, false);
}

} // namespace engine
