#pragma once
// Runs the routines of one World. See Routine.h for the contract it keeps.
// Stopping is indexed (by owner, by parent, by awaited routine), so ending many routines,
// as a scene teardown does, costs time in proportion to their number.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : m_clock(clock) {}
    ~RoutineScheduler();

    // Takes the routine and runs it up to its first co_await. `owner` may be null for
    // routines that belong to no behaviour (automation, tests).
    Coroutine Start(Routine routine, Behaviour* owner);
    // Starts a routine awaited by a parent routine; it shares the parent's owner and
    // ends when the parent ends.
    Coroutine StartChild(Routine::Handle handle, uint64_t parent);
    // Ends a routine and its children. A routine that is running right now ends at its
    // next co_await. Routines waiting on it resume in the next frame's resume phase.
    void Stop(uint64_t id);
    void StopOwnedBy(const Behaviour* owner);
    bool IsRunning(uint64_t id) const;
    // Notes that routine `waiter` now waits for routine `awaited` (a co_await on it), so
    // that the awaited one's end finds it without a search.
    void AddWaiter(uint64_t waiter, uint64_t awaited);
    // Resumes at once, inside the caller, a routine that waits with WaitKind::Signal (see
    // AtCompletion in tween/Tween.h). False, and nothing done, for a routine that has
    // ended, is running or waits for something else.
    bool ResumeNow(uint64_t id);
    size_t count() const { return m_byId.size(); }

    // Phase 4 of the frame.
    void ResumeFrame();
    // Inside each fixed step, after FixedUpdate.
    void ResumeFixed();

    // The routine being resumed right now, or 0.
    uint64_t currentId() const;
    const Clock& clock() const { return m_clock; }

private:
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        uint64_t id = 0;
        uint64_t parent = 0;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
        std::vector<uint64_t> children;
    };
    Coroutine Launch(Routine::Handle handle, Behaviour* owner, uint64_t parent);
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Kill(Entry& e);
    void WakeWaiters(uint64_t id, bool immediately);
    void Compact();
    void MaybeCompact();
    void Ended(Entry& e);
    Entry* Find(uint64_t id) const;
    bool Ready(const RoutinePromise& p) const;
    void ResumeReady(bool fixedStep);

    const Clock& m_clock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<uint64_t, Entry*> m_byId;
    // Started routines by owner; ids of ended ones are dropped lazily (Prune).
    std::unordered_map<const Behaviour*, std::vector<uint64_t>> m_byOwner;
    std::unordered_map<uint64_t, std::vector<uint64_t>> m_waiters; // awaited id -> waiter ids
    size_t m_finishedCount = 0;
    Entry* m_current = nullptr;
    uint64_t m_nextId = 1;
    int m_depth = 0;
    bool m_needsCompact = false;
};

} // namespace engine
