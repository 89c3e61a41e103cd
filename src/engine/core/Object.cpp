/*
 * Gives each Object a slot in one process-wide table when it is built and puts the slot's index on
 * a free list when it is destroyed.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    // Starts with the unused slot 0 in place, so the first Object gets index 1.
    static std::vector<Slot> slots(1);
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

std::size_t ObjectTable::LiveCount() {
    return Slots().size() - 1 - FreeList().size();
}

Object::Object() {
    static uint64_t nextSerial = 1;
    m_serial = nextSerial++;
    auto& slots = ObjectTable::Slots();
    auto& free = ObjectTable::FreeList();
    // Reuses the most recently freed index first; the slot keeps its raised generation.
    if (!free.empty()) {
        m_index = free.back();
        free.pop_back();
    } else {
        m_index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[m_index].object = this;
    m_generation = slots[m_index].generation;
}

Object::~Object() {
    auto& slot = ObjectTable::Slots()[m_index];
    slot.object = nullptr;
    // Generation 0 is the empty Ref's; skip it when the counter wraps.
    if (++slot.generation == 0) slot.generation = 1;
    ObjectTable::FreeList().push_back(m_index);
}

} // namespace engine
