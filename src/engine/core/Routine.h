#pragma once
// Routines: C++20 coroutines started by a behaviour, the game's IE... operations.
//
//   Routine IEWait(float t) { co_await WaitSeconds(t); Done(); }
//   Coroutine c = StartCoroutine(IEWait(0.3f));
//
// Contract (kept by the RoutineScheduler in World):
// - StartCoroutine runs the routine at once, up to its first co_await.
// - Every wait resumes no earlier than the next frame (a wait begun inside a fixed step
//   resumes no earlier than the next fixed step). Frame waits resume in phase 4 of the
//   frame, after Update; WaitForFixedUpdate resumes inside a fixed step, after FixedUpdate.
// - WaitSeconds counts scaled time (frozen at time scale 0); WaitRealtime unscaled time.
// - co_await on a Routine value runs it as a child: the parent resumes the moment the
//   child returns and stopping the parent stops the child. co_await on a Coroutine handle
//   waits for a routine started elsewhere; if that one is stopped, the waiter resumes.
// - The routine belongs to the behaviour that started it: deactivating its object,
//   destroying the behaviour or StopCoroutine ends it. Ending destroys the coroutine
//   frame (its locals' destructors run) and it never resumes. A routine that ends its
//   own owner (deactivates its object, say) runs on to its next co_await, then ends.
//   One started by a behaviour that is being removed (from its OnDisable or OnDestroy)
//   runs to its first co_await and ends when the behaviour is freed, in that removal.
// - Locals must not be raw pointers to scene objects across a co_await: use Ref<T>.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;
class RoutineScheduler;

// Signal: resumed at once by RoutineScheduler::ResumeNow (AtCompletion of a tween), or
// in a resume phase once its predicate holds.
enum class WaitKind : uint8_t {
    None,
    NextFrame,
    FixedStep,
    Scaled,
    Unscaled,
    Until,
    Routine,
    Signal
};

struct RoutinePromise;

// The return type of a routine. It owns the coroutine frame until it is started.
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(m_handle); }
    Handle Release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

    // Run as a child routine: see the contract above.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

// A started routine. Empty when StartCoroutine refused to start it.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;

    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;   // the frame (or fixed step) at which the wait began
    double waitUntil = 0;     // seconds, for Scaled and Unscaled
    uint64_t waitRoutine = 0; // for Routine
    std::function<bool()> predicate;
    uint64_t id = 0;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
};

namespace detail {
// Records the wait on the routine and the frame it began in.
void BeginWait(Routine::Handle h, WaitKind kind, double seconds = 0);
} // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};

// Scaled seconds: stops while the game is frozen (time scale 0).
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Scaled, seconds); }
    void await_resume() const noexcept {}
};

// Unscaled seconds: runs on at time scale 0.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h, WaitKind::Unscaled, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame after this one in which the predicate holds; the predicate
// is asked once a frame, in phase 4.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().predicate = std::move(predicate);
        detail::BeginWait(h, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(std::function<bool()> p) {
    return WaitUntil([p = std::move(p)] { return !p(); });
}

} // namespace engine
