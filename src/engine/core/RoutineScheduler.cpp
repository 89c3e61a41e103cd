#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Waits compare clock sums with this slack: 30 frames of 1/60 s must count as 0.5 s.
constexpr double kTimeSlack = 1e-6;
} // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : m_entries)
        if (!e->finished && e->handle) e->handle.destroy();
}

Coroutine RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    if (!routine.valid()) return {};
    return Launch(routine.Release(), owner, 0);
}

Coroutine RoutineScheduler::StartChild(Routine::Handle handle, uint64_t parent) {
    Entry* p = Find(parent);
    if (!handle) return {};
    return Launch(handle, p ? p->owner : nullptr, parent);
}

Coroutine RoutineScheduler::Launch(Routine::Handle handle, Behaviour* owner, uint64_t parent) {
    auto entry = std::make_unique<Entry>();
    entry->handle = handle;
    entry->owner = owner;
    entry->id = m_nextId++;
    entry->parent = parent;
    handle.promise().id = entry->id;
    Entry& e = *entry;
    m_byId[e.id] = &e;
    m_entries.push_back(std::move(entry));
    if (owner) ++owner->m_routineCount;
    const uint64_t id = e.id;
    Resume(e);
    return Coroutine{id};
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    return Find(id) != nullptr;
}

uint64_t RoutineScheduler::currentId() const {
    return m_current ? m_current->id : 0;
}

void RoutineScheduler::Resume(Entry& e) {
    ++m_depth;
    Entry* previous = m_current;
    m_current = &e;
    e.running = true;
    e.handle.resume();
    e.running = false;
    m_current = previous;
    if (e.handle.done())
        Finish(e);
    else if (e.stopRequested)
        Kill(e);
    --m_depth;
    if (m_depth == 0 && m_needsCompact) Compact();
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    e.handle.destroy();
    e.handle = nullptr;
    m_byId.erase(e.id);
    if (e.owner) --e.owner->m_routineCount;
    m_needsCompact = true;
    // A parent awaiting this routine goes on at once, as if the child's body were its own.
    WakeWaiters(e.id, true);
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.finished) return;
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    e.finished = true;
    const uint64_t id = e.id;
    Routine::Handle h = e.handle;
    e.handle = nullptr;
    m_byId.erase(id);
    if (e.owner) --e.owner->m_routineCount;
    m_needsCompact = true;
    // Destroying the frame runs its locals' destructors; they must not start routines.
    h.destroy();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry* c = m_entries[i].get();
        if (!c->finished && c->parent == id) Kill(*c);
    }
    WakeWaiters(id, false);
}

void RoutineScheduler::WakeWaiters(uint64_t id, bool immediately) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry* w = m_entries[i].get();
        if (w->finished || w->running || w->stopRequested) continue;
        RoutinePromise& p = w->handle.promise();
        if (p.wait != WaitKind::Routine || p.waitRoutine != id) continue;
        if (immediately) {
            p.wait = WaitKind::None;
            Resume(*w);
        } else {
            // Resumes at the next resume phase rather than inside whatever stopped `id`.
            p.wait = WaitKind::NextFrame;
            p.waitFrame = m_clock.frameCount > 0 ? m_clock.frameCount - 1 : 0;
        }
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    if (Entry* e = Find(id)) {
        ++m_depth;
        Kill(*e);
        --m_depth;
        if (m_depth == 0 && m_needsCompact) Compact();
    }
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
    if (!owner || owner->m_routineCount == 0) return;
    ++m_depth;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry* e = m_entries[i].get();
        if (!e->finished && e->owner == owner) Kill(*e);
    }
    --m_depth;
    if (m_depth == 0 && m_needsCompact) Compact();
}

bool RoutineScheduler::Ready(const RoutinePromise& p) const {
    switch (p.wait) {
    case WaitKind::NextFrame:
        return m_clock.frameCount > p.waitFrame;
    case WaitKind::Scaled:
        return m_clock.frameCount > p.waitFrame && m_clock.time + kTimeSlack >= p.waitUntil;
    case WaitKind::Unscaled:
        return m_clock.frameCount > p.waitFrame && m_clock.unscaledTime + kTimeSlack >= p.waitUntil;
    case WaitKind::Until:
        return m_clock.frameCount > p.waitFrame && p.predicate && p.predicate();
    case WaitKind::Routine:
        return !IsRunning(p.waitRoutine);
    case WaitKind::FixedStep:
    case WaitKind::None:
        return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrame() {
    ResumeReady(false);
}

void RoutineScheduler::ResumeFixed() {
    ResumeReady(true);
}

void RoutineScheduler::ResumeReady(bool fixedStep) {
    ++m_depth;
    // Routines started during the pass wait for the next one.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = m_entries[i].get();
        if (e->finished || e->running || e->stopRequested) continue;
        RoutinePromise& p = e->handle.promise();
        const bool ready =
            fixedStep ? p.wait == WaitKind::FixedStep && m_clock.fixedStepCount > p.waitFrame
                      : Ready(p);
        if (!ready) continue;
        p.wait = WaitKind::None;
        p.predicate = nullptr;
        Resume(*e);
    }
    --m_depth;
    if (m_depth == 0 && m_needsCompact) Compact();
}

void RoutineScheduler::Compact() {
    m_needsCompact = false;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const std::unique_ptr<Entry>& e) { return e->finished; }),
                    m_entries.end());
}

} // namespace engine
