#pragma once
// Runs the routines of one World. See Routine.h for the contract it keeps.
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
    };
    Coroutine Launch(Routine::Handle handle, Behaviour* owner, uint64_t parent);
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Kill(Entry& e);
    void WakeWaiters(uint64_t id, bool immediately);
    void Compact();
    Entry* Find(uint64_t id) const;
    bool Ready(const RoutinePromise& p) const;
    void ResumeReady(bool fixedStep);

    const Clock& m_clock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<uint64_t, Entry*> m_byId;
    Entry* m_current = nullptr;
    uint64_t m_nextId = 1;
    int m_depth = 0;
    bool m_needsCompact = false;
};

} // namespace engine
