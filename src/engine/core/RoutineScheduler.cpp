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
    if (owner) {
        ++owner->m_routineCount;
        std::vector<uint64_t>& ids = m_byOwner[owner];
        // Ids of ended routines go once they outnumber the running ones.
        if (ids.size() >= 8 && ids.size() > 2u * owner->m_routineCount)
            ids.erase(std::remove_if(ids.begin(), ids.end(),
                                     [this](uint64_t i) { return !IsRunning(i); }),
                      ids.end());
        ids.push_back(e.id);
    }
    if (parent)
        if (Entry* p = Find(parent)) p->children.push_back(e.id);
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
    MaybeCompact();
}

// The bookkeeping of a routine that has just ended, whichever way.
void RoutineScheduler::Ended(Entry& e) {
    e.finished = true;
    ++m_finishedCount;
    m_byId.erase(e.id);
    if (e.owner && --e.owner->m_routineCount == 0) m_byOwner.erase(e.owner);
    m_needsCompact = true;
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.handle.destroy();
    e.handle = nullptr;
    Ended(e);
    // A parent awaiting this routine goes on at once, as if the child's body were its own.
    WakeWaiters(e.id, true);
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.finished) return;
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    const uint64_t id = e.id;
    Routine::Handle h = e.handle;
    e.handle = nullptr;
    Ended(e);
    // Destroying the frame runs its locals' destructors; they must not start routines.
    h.destroy();
    const std::vector<uint64_t> children = std::move(e.children);
    for (uint64_t child : children)
        if (Entry* c = Find(child)) Kill(*c);
    WakeWaiters(id, false);
}

void RoutineScheduler::AddWaiter(uint64_t waiter, uint64_t awaited) {
    m_waiters[awaited].push_back(waiter);
}

void RoutineScheduler::WakeWaiters(uint64_t id, bool immediately) {
    auto found = m_waiters.find(id);
    if (found == m_waiters.end()) return;
    std::vector<uint64_t> waiters = std::move(found->second);
    m_waiters.erase(found);
    // In the order they were started, as a scan of the routine list would find them.
    std::sort(waiters.begin(), waiters.end());
    for (uint64_t waiterId : waiters) {
        Entry* w = Find(waiterId);
        if (!w || w->finished || w->running || w->stopRequested) continue;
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

bool RoutineScheduler::ResumeNow(uint64_t id) {
    Entry* e = Find(id);
    if (!e || e->finished || e->running || e->stopRequested) return false;
    RoutinePromise& p = e->handle.promise();
    if (p.wait != WaitKind::Signal) return false;
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    ++m_depth;
    Resume(*e);
    --m_depth;
    MaybeCompact();
    return true;
}

void RoutineScheduler::Stop(uint64_t id) {
    if (Entry* e = Find(id)) {
        ++m_depth;
        Kill(*e);
        --m_depth;
        MaybeCompact();
    }
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
    if (!owner || owner->m_routineCount == 0) return;
    auto found = m_byOwner.find(owner);
    if (found == m_byOwner.end()) return;
    // A copy: killing may end the owner's list (its count reaching 0), and a routine's
    // locals must not start others while it is destroyed.
    const std::vector<uint64_t> ids = found->second;
    ++m_depth;
    for (uint64_t id : ids)
        if (Entry* e = Find(id); e && e->owner == owner) Kill(*e);
    --m_depth;
    MaybeCompact();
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
    case WaitKind::Signal:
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
    MaybeCompact();
}

void RoutineScheduler::MaybeCompact() {
    // Ended entries are skipped by every pass; sweeping them once they are half the list
    // keeps a teardown of many routines linear.
    if (m_depth == 0 && m_needsCompact && m_finishedCount * 2 >= m_entries.size()) Compact();
}

void RoutineScheduler::Compact() {
    m_needsCompact = false;
    m_finishedCount = 0;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const std::unique_ptr<Entry>& e) { return e->finished; }),
                    m_entries.end());
}

} // namespace engine
