/*
 * Looks up operations and fields of a component by name in its reflected type and invokes, reads
 * or writes them. A missing target or name is logged once and reported to the caller through the
 * return value, so callers can go on.
 */
#include "game/level/Peers.h"

#include <set>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace game::peers {
using namespace engine;

namespace {
void ReportOnce(const Component* target, const std::string& what) {
    static std::set<std::string> reported;
    // The line itself is the key, so two objects of one type lacking the same name share a single
    // entry.
    const std::string line =
        Str(target ? target->type().name : std::string("(none)"), " has no ", what);
    if (reported.insert(line).second) Log::Infof("volumes: ", line, " yet; that step is skipped");
}
} // namespace

bool CallOp(Component* target, const std::string& op) {
    const OpInfo* info = target ? target->type().FindOp(op) : nullptr;
    // An operation that takes an argument is treated like a missing one.
    if (!info || info->arg != OpInfo::Arg::None) {
        ReportOnce(target, "operation " + op);
        return false;
    }
    info->invoke(target, OpArg{});
    return true;
}

std::optional<Json> ReadField(const Component* target, const std::string& field) {
    const FieldInfo* info = target ? target->type().FindField(field) : nullptr;
    if (!info) {
        ReportOnce(target, "field " + field);
        return std::nullopt;
    }
    // Directions are seen from the field: write produces Json from it, and read below stores Json
    // into it.
    return info->write(target, LiveRefs());
}

bool WriteField(Component* target, const std::string& field, const Json& value) {
    const FieldInfo* info = target ? target->type().FindField(field) : nullptr;
    if (!info) {
        ReportOnce(target, "field " + field);
        return false;
    }
    if (Status s = info->read(target, value, LiveRefs()); !s) {
        Log::Errorf("volumes: ", target->type().name, ".", field, ": ", s.error());
        return false;
    }
    return true;
}

} // namespace game::peers
