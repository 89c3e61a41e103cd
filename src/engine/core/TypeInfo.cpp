/*
 * Finds component types by registered name, and a type's fields and operations by theirs. The
 * registry maps names to TypeInfo addresses it does not own, so a registered TypeInfo must stay
 * where it is.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, TypeInfo*, std::less<>>& Names() {
    // Made on first use, so modules may register in any order. The transparent comparison lets
    // Find look up a string_view without building a string.
    static std::map<std::string, TypeInfo*, std::less<>> names;
    return names;
}
} // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view opName) const {
    for (const auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

void TypeRegistry::Insert(TypeInfo& info) {
    // The first type to take a name keeps it. Registering the same type again under that name is
    // no error.
    auto [it, inserted] = Names().emplace(info.name, &info);
    if (!inserted && it->second != &info)
        Log::Errorf("two component types are registered as '", info.name, "'");
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Names().find(name);
    return it == Names().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : Names())
        out.push_back(info);
    return out;
}

namespace detail {
std::string DemangledName(const std::type_info& info) {
    int status = 0;
    // The demangler hands out a buffer from malloc, so it must be released with free. If it fails,
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : info.name();
    // "engine::Transform" reads as "Transform" in files and messages.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}
} // namespace detail

} // namespace engine
