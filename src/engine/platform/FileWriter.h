#pragma once
// Whole files written off the frame. A writer thread takes each file queued with Write and
// writes it through WriteFileAtomically (a temporary file, flushed, renamed over the old
// one), so a file on the disk is always its old or its new bytes, as when written in place.
//
// - The order holds: files reach the disk in the order they were queued. A newer file for a
//   path still waiting in the queue replaces the waiting one and takes its place at the
//   back, so the disk never holds a state that the order of the calls rules out (a file
//   may only skip a version that a newer one replaced).
// - Completions run on the caller's thread, never on the writer's: each Write's `done`
//   is called once, with the write's status (of the newer file that replaced it, for one
//   replaced while waiting), from the next Deliver or Flush after it finished (the owner
//   of a frame calls Deliver once a frame).
// - Flush waits for every queued file and delivers their completions; a reader of a path
//   or a writer that writes in place calls it first. The shared writer flushes when the
//   process ends normally.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class FileWriter {
public:
    using Done = std::function<void(const Status&)>;

    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The process's writer (the preference store's end-of-frame flush uses it).
    static FileWriter& Shared();

    void Write(std::string path, std::string bytes, Done done = nullptr);
    void Flush();
    void Deliver();
    // Files queued or being written.
    size_t pending() const;

private:
    struct Job {
        std::string path;
        std::string bytes;
        std::vector<Done> done; // its own and those of the waiting files it replaced
    };
    struct Finished {
        Done done;
        Status status;
    };
    void Loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::vector<Finished> m_finished;
    bool m_writing = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace engine
