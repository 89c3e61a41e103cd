#pragma once
// A list of argument-less handlers called together: the game's "event that others
// subscribe to" (the ad manager's closeOpenAds, say). Handlers are removed by the id
// Add returned. Main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

class MulticastAction {
public:
    using Id = uint64_t;

    Id Add(std::function<void()> handler) {
        m_handlers.push_back({++m_last, std::move(handler)});
        return m_last;
    }
    // Removing an id that is not there (0, or already removed) does nothing.
    void Remove(Id id) {
        for (auto& h : m_handlers)
            if (h.id == id) h.fn = nullptr;
    }
    bool empty() const {
        for (const auto& h : m_handlers)
            if (h.fn) return false;
        return true;
    }
    // Calls the handlers present when it starts, in the order they were added. A handler
    // may add or remove handlers: one removed meanwhile is not called, one added is
    // called from the next Invoke on.
    void Invoke() {
        const size_t n = m_handlers.size();
        ++m_depth;
        for (size_t i = 0; i < n; ++i)
            if (std::function<void()> fn = m_handlers[i].fn) fn();
        // Entries are only dropped by the outermost call, so indexes hold while nested.
        if (--m_depth == 0) std::erase_if(m_handlers, [](const Entry& e) { return !e.fn; });
    }

private:
    struct Entry {
        Id id;
        std::function<void()> fn;
    };
    std::vector<Entry> m_handlers;
    Id m_last = 0;
    int m_depth = 0;
};

} // namespace game
