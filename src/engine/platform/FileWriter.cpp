/*
 * Writes queued files one at a time on a single background thread. Write queues a job, Loop writes
 * it and moves its completions to m_finished, and Deliver runs them on the calling thread. One
 * mutex guards the queue, the finished list and the flags; it is released during disk writes and
 * callbacks.
 */
#include "engine/platform/FileWriter.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"

namespace engine {

FileWriter::~FileWriter() {
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    // What the thread wrote before it stopped (it empties the queue first).
    Deliver();
}

FileWriter& FileWriter::Shared() {
    static FileWriter writer;
    return writer;
}

void FileWriter::Write(std::string path, std::string bytes, Done done) {
    {
        std::unique_lock lock(m_mutex);
        Job job{std::move(path), std::move(bytes), {}};
        // A file already being written has left the queue and is not matched. With A1, B1 waiting,
        // writing A2 leaves B1, A2, and A1's completion gets A2's status.
        const auto waiting = std::find_if(m_queue.begin(), m_queue.end(),
                                          [&](const Job& j) { return j.path == job.path; });
        if (waiting != m_queue.end()) {
            job.done = std::move(waiting->done);
            m_queue.erase(waiting);
        }
        if (done) job.done.push_back(std::move(done));
        m_queue.push_back(std::move(job));
        if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_one();
}

void FileWriter::Loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return; // stopping, and nothing is left to write
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        // Set before the lock is released, so Flush cannot take an empty queue for finished work
        // while this file is still being written.
        m_writing = true;
        lock.unlock();
        Status status = WriteFileAtomically(job.path, job.bytes);
        lock.lock();
        m_writing = false;
        for (Done& d : job.done)
            m_finished.push_back({std::move(d), status});
        if (m_queue.empty()) m_idle.notify_all();
    }
}

void FileWriter::Flush() {
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    }
    Deliver();
}

void FileWriter::Deliver() {
    std::vector<Finished> finished;
    {
        std::unique_lock lock(m_mutex);
        finished.swap(m_finished);
    }
    // Run from the swapped-out list without the lock, so a completion can call Write or Deliver
    // without deadlocking.
    for (Finished& f : finished)
        if (f.done) f.done(f.status);
}

size_t FileWriter::pending() const {
    std::unique_lock lock(m_mutex);
    return m_queue.size() + (m_writing ? 1 : 0);
}

} // namespace engine
