#pragma once
// The component registry: one TypeInfo per component type, holding its registered name,
// how to create it, its reflected fields and operations, and which frame phases it
// takes part in. Types are registered by name (TypeRegistry::Add<T>("Door")) from each
// module's Register...Types() function; an unregistered type still has a TypeInfo, named
// after its C++ type, so it can be added in code and tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Component;
class Behaviour;

// The frame phases a behaviour can define. Only behaviours that override a phase's
// callback join that phase's call list.
enum PhaseBits : uint32_t {
    kPhaseUpdate = 1u << 0,
    kPhaseLateUpdate = 1u << 1,
    kPhaseFixedUpdate = 1u << 2,
};

struct TypeInfo {
    std::string name;
    bool isBehaviour = false;
    uint32_t phases = 0;
    Component* (*create)() = nullptr; // null for abstract types
    bool (*isInstance)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OpInfo* FindOp(std::string_view opName) const;
};

namespace detail {
std::string DemangledName(const std::type_info& info);
template <class T> uint32_t PhasesOf();
} // namespace detail

template <class T> TypeInfo& TypeOf();

class TypeRegistry {
public:
    template <class T> static TypeInfo& Add(std::string name) {
        TypeInfo& info = TypeOf<T>();
        info.name = std::move(name);
        Insert(info);
        return info;
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

private:
    static void Insert(TypeInfo& info);
};

} // namespace engine
