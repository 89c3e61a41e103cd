#pragma once
// Everything that can be destroyed (game objects and their components) is an Object
// and is reachable through a Ref<T>: an index into one table plus the generation the
// slot had when the Ref was taken. Freeing an object bumps its slot's generation, so
// every Ref to it reads as empty from then on, exactly as the game expects a destroyed
// object to compare equal to "none". Resolve a Ref each time you use it; never keep
// the raw pointer across frames or across a co_await.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t handleIndex() const { return m_index; }
    uint32_t handleGeneration() const { return m_generation; }
    // Rises with every Object made in the process and is never reused. Handle indices come
    // from a free list, so their order depends on whatever was freed before (another
    // scene, an earlier test); the serial orders objects by creation alone. Anything that
    // must replay the same way (event order) sorts by it.
    uint64_t serial() const { return m_serial; }

private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
    uint64_t m_serial = 0;
};

// The table behind Ref<T>. Slot 0 is never used, so a zero Ref is empty.
class ObjectTable {
public:
    static Object* Lookup(uint32_t index, uint32_t generation) {
        auto& slots = Slots();
        if (index == 0 || index >= slots.size()) return nullptr;
        const Slot& s = slots[index];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            m_index = object->handleIndex();
            m_generation = object->handleGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or null once it has been destroyed.
    T* Get() const {
        Object* o = ObjectTable::Lookup(m_index, m_generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferenced an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset() { m_index = m_generation = 0; }

private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

} // namespace engine
