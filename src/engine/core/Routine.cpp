/*
 * Connects a co_await on a routine to the scheduler. The wait is written on the waiter's promise,
 * and AddWaiter files the waiter under the awaited id; WakeWaiters needs both, as it ignores a
 * waiter whose promise names another wait. All of this goes through World::Current(), so a current
 * world must exist.
 */
#include "engine/core/Routine.h"

#include <cassert>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far has no other owner, so it is destroyed before its handle is
        // overwritten.
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("a routine ended with an exception: ", e.what());
    } catch (...) {
        Log::Error("a routine ended with an unknown exception");
    }
}

namespace detail {
void BeginWait(Routine::Handle h, WaitKind kind, double seconds) {
    const Clock& clock = World::Current().clock();
    RoutinePromise& p = h.promise();
    p.wait = kind;
    // The count must be the one the resuming pass compares: a FixedStep wait begun at
    // fixedStepCount 7 is ready from 8 on, whatever the frame number.
    p.waitFrame = kind == WaitKind::FixedStep ? clock.fixedStepCount : clock.frameCount;
    if (kind == WaitKind::Scaled) p.waitUntil = clock.time + seconds;
    if (kind == WaitKind::Unscaled) p.waitUntil = clock.unscaledTime + seconds;
}
} // namespace detail

bool Routine::await_suspend(Handle parent) {
    RoutineScheduler& s = World::Current().routines();
    // The child belongs to the parent's owner; it is found through the parent's entry.
    const uint64_t parentId = parent.promise().id;
    // Release leaves this Routine empty, so its destructor cannot destroy the frame the scheduler
    // now holds.
    Coroutine child = s.StartChild(Release(), parentId);
    // Returning false lets the parent go straight on; a child that has already ended can no longer
    // wake a waiter registered afterwards.
    if (!child || !s.IsRunning(child.id)) return false; // finished at once: no suspension
    detail::BeginWait(parent, WaitKind::Routine);
    parent.promise().waitRoutine = child.id;
    s.AddWaiter(parentId, child.id);
    return true;
}

bool Coroutine::await_ready() const noexcept {
    return id == 0 || !World::Current().routines().IsRunning(id);
}

bool Coroutine::await_suspend(Routine::Handle waiter) {
    if (await_ready()) return false;
    detail::BeginWait(waiter, WaitKind::Routine);
    waiter.promise().waitRoutine = id;
    World::Current().routines().AddWaiter(waiter.promise().id, id);
    return true;
}

} // namespace engine
