#include "engine/automation/StateChecksum.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonText.h"

namespace engine {

HashedState::HashedState(Json dump) : m_dump(std::move(dump)) {
    const uint32_t top = AddOwner("");
    for (const char* field : {"scene", "frame", "time"})
        if (auto it = m_dump.find(field); it != m_dump.end()) {
            static const std::string names[] = {"scene", "frame", "time"};
            const std::string* name = &names[0];
            while (*name != field)
                ++name;
            m_entries.push_back(
                {Fnv(m_ownerHashes[top], *name), std::hash<Json>{}(*it), top, name, &*it});
        }
    if (auto objects = m_dump.find("objects"); objects != m_dump.end())
        for (const Json& root : *objects)
            Walk(root, "");
    m_seen.clear();
}

uint32_t HashedState::AddOwner(std::string text) {
    m_ownerHashes.push_back(Fnv(kFnvBasis, text));
    m_owners.push_back(std::move(text));
    return static_cast<uint32_t>(m_owners.size() - 1);
}

void HashedState::Walk(const Json& object, const std::string& parent) {
    // A name repeated in the same place gets "#2", "#3"...: every key is unique.
    auto unique = [this](std::string key) {
        const int n = ++m_seen[Fnv(kFnvBasis, key)];
        if (n > 1) key += Str("#", n);
        return key;
    };
    static const std::string kUnnamed = "?";
    auto nameIt = object.find("name");
    const std::string& name = nameIt != object.end() && nameIt->is_string()
                                  ? nameIt->get_ref<const std::string&>()
                                  : kUnnamed;
    const std::string path = unique(parent.empty() ? name : parent + "/" + name);
    uint32_t owner = UINT32_MAX;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "name" || it.key() == "components" || it.key() == "children") continue;
        if (owner == UINT32_MAX) owner = AddOwner(path + ":");
        m_entries.push_back(
            {Fnv(m_ownerHashes[owner], it.key()), std::hash<Json>{}(*it), owner, &it.key(), &*it});
    }
    if (auto comps = object.find("components"); comps != object.end()) {
        for (const Json& c : *comps) {
            auto typeIt = c.find("type");
            const std::string& type = typeIt != c.end() && typeIt->is_string()
                                          ? typeIt->get_ref<const std::string&>()
                                          : kUnnamed;
            const uint32_t comp = AddOwner(unique(path + ":" + type) + ".");
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type")
                    m_entries.push_back({Fnv(m_ownerHashes[comp], it.key()), std::hash<Json>{}(*it),
                                         comp, &it.key(), &*it});
        }
    }
    if (auto children = object.find("children"); children != object.end())
        for (const Json& child : *children)
            Walk(child, path);
}

int StateChecksum::Count(uint64_t key) {
    if (key == 0) key = 1; // 0 marks a free slot
    auto slot = [this](uint64_t k) -> Seen& {
        const size_t mask = m_seen.size() - 1;
        for (size_t i = (k ^ (k >> 31)) & mask;; i = (i + 1) & mask)
            if (m_seen[i].key == k || m_seen[i].key == 0) return m_seen[i];
    };
    if ((m_seenUsed + 1) * 2 > m_seen.size()) {
        std::vector<Seen> old = std::exchange(m_seen, {});
        m_seen.resize(std::max<size_t>(1024, old.size() * 2));
        for (const Seen& s : old)
            if (s.key) slot(s.key) = s;
    }
    Seen& s = slot(key);
    if (s.key == 0) {
        s.key = key;
        ++m_seenUsed;
    }
    return ++s.count;
}

Json StateChecksum::Paths::WriteObject(const GameObject* target) {
    return target ? Json(PathOf(*target)) : Json(nullptr);
}

Result<GameObject*> StateChecksum::Paths::ReadObject(const Json& value) {
    return LiveRefs().ReadObject(value);
}

const std::string& StateChecksum::Paths::PathOf(const GameObject& go) {
    auto [it, added] = m_paths.try_emplace(&go);
    if (added) {
        // GameObject::path(): the names from the root down, no "#2" where repeated.
        const Transform* parent = go.transform().parent();
        std::string path = parent ? PathOf(parent->gameObject()) + "/" + go.name : go.name;
        it = m_paths.find(&go); // the map may have grown meanwhile
        it->second = std::move(path);
    }
    return it->second;
}

// One JSON writer for all the values of a checksum, appending to its lines: a value's
// text is what Json::dump() gives, without a writer, a buffer and a string of its own.
struct StateChecksum::Writer {
    explicit Writer(std::string& text)
        : lines(text), json(nlohmann::detail::output_adapter<char, std::string>(text), ' ') {}
    void Value(const Json& value) { json.dump(value, false, false, 0); }
    std::string& lines;
    nlohmann::detail::serializer<Json> json;
};

uint64_t StateChecksum::Compute(const World& world, std::string* lines) {
    // A pass of its own, from the first root to the last.
    m_stack.clear();
    m_inPass = false;
    const uint64_t h = Sweep(world, SIZE_MAX, lines, true);
    m_inPass = false;
    return h;
}

uint64_t StateChecksum::Step(const World& world, int slices, std::string* lines) {
    if (!m_inPass) {
        // The slice's size, from the objects there are as the pass begins.
        const size_t objects = world.objectCount();
        const size_t n = static_cast<size_t>(std::max(1, slices));
        m_sliceSize = std::max<size_t>(1, (objects + n - 1) / n);
    }
    return Sweep(world, m_sliceSize, lines, false);
}

void StateChecksum::BeginPass() {
    ++m_pass;
    m_walked = 0;
    m_stack.clear();
    m_nextRoot = 0;
    m_path.clear();
    std::fill(m_seen.begin(), m_seen.end(), Seen{});
    m_seenUsed = 0;
    m_inPass = true;
}

void StateChecksum::EndPass(std::string* lines) {
    m_order.resize(m_walked); // the entries past it may go now
    // Each object walked has an entry of its own (its path is unique): as many entries as
    // objects walked, and none is left over from an object that went.
    if (m_known.size() == m_walked) {
        m_stack.clear();
        m_inPass = false;
        return;
    }
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.pass == m_pass) {
            ++it;
            continue;
        }
        if (lines)
            for (uint64_t key : it->second.keys)
                *lines += Str("-\t#", ChecksumText(key), "\n");
        it = m_known.erase(it);
    }
    m_stack.clear();
    m_inPass = false;
}

uint64_t StateChecksum::Sweep(const World& world, size_t budget, std::string* lines,
                              bool clockLines) {
    if (!m_inPass) BeginPass();
    m_refs.Clear(); // the paths of this moment
    m_slice.clear();
    const Clock& clock = world.clock();
    const std::string& scene = world.activeScene().name;
    uint64_t h = HashText(kFnvBasis, scene);
    h = HashMix(h, clock.frameCount);
    h = HashNumber(h, clock.time);
    if (lines && clockLines)
        *lines += Str("scene\t", Json(scene).dump(), "\nframe\t", clock.frameCount, "\ntime\t",
                      Json(clock.time).dump(), "\n");
    std::optional<Writer> out;
    if (lines) out.emplace(*lines);
    Writer* w = out ? &*out : nullptr;
    // Depth first, in the dump's order, resumed where the last slice stopped: the open
    // objects of the walk stay on the stack from one slice to the next.
    const std::vector<GameObject*>& roots = world.roots();
    size_t visited = 0;
    while (visited < budget) {
        const GameObject* next = nullptr;
        uint64_t parentPath = kFnvBasis;
        if (m_stack.empty()) {
            if (m_nextRoot >= roots.size()) {
                EndPass(lines);
                break;
            }
            next = roots[m_nextRoot++];
            m_path.clear();
        } else {
            Open& top = m_stack.back();
            const GameObject* go = top.object.Get();
            const auto* children = go ? &go->transform().children() : nullptr;
            if (!children || top.nextChild >= children->size()) {
                m_stack.pop_back();
                continue;
            }
            next = &(*children)[top.nextChild++]->gameObject();
            m_path.resize(top.pathEnd);
            parentPath = top.path;
        }
        uint64_t path = 0;
        h = HashMix(h, Visit(*next, parentPath, w, path));
        ++visited;
        m_slice.push_back(path);
        m_stack.push_back({Ref<GameObject>(const_cast<GameObject*>(next)), 0, path, m_path.size()});
    }
    return h;
}

namespace {

template <class V> uint64_t HashOf(const V& v) {
    return FieldCodec<V>::Hash(v, kFnvBasis);
}

// A field's hash: a plain member's bytes where they lie, else its codec's hash, else the
// hash of its JSON.
uint64_t FieldHash(const FieldInfo& f, const void* self, RefContext& refs) {
    if (f.rawSize)
        return HashBytes(kFnvBasis, static_cast<const char*>(self) + f.RawOffset(self), f.rawSize);
    return f.hash ? f.hash(self, kFnvBasis) : std::hash<Json>{}(f.write(self, refs));
}

// The transform's fields from its local values, without working out the world ones: those
// follow from the locals up the chain of parents, each hashed with its own object, so they
// are neither hashed nor written (a parent that moves changes its own fields, not its
// children's). Which of these each field is, found by its name once rather than at every
// object.
enum class TransformPart : uint8_t { LocalPosition, LocalRotation, LocalScale, World, Other };

std::vector<TransformPart> FindTransformParts(const std::vector<FieldInfo>& fields) {
    std::vector<TransformPart> out;
    for (const FieldInfo& f : fields) {
        if (f.name == "localPosition")
            out.push_back(TransformPart::LocalPosition);
        else if (f.name == "localRotation" || f.name == "localEulerAngles")
            out.push_back(TransformPart::LocalRotation);
        else if (f.name == "localScale")
            out.push_back(TransformPart::LocalScale);
        else if (f.name == "position" || f.name == "eulerAngles" || f.name == "forward")
            out.push_back(TransformPart::World);
        else
            out.push_back(TransformPart::Other);
    }
    return out;
}

const std::vector<TransformPart>& TransformParts(const std::vector<FieldInfo>& fields) {
    // A type has one list of fields: the Transform's parts are found once.
    static const std::vector<FieldInfo>* const known = &fields;
    static const std::vector<TransformPart> parts = FindTransformParts(fields);
    if (&fields == known) return parts;
    thread_local std::vector<TransformPart> other;
    other = FindTransformParts(fields);
    return other;
}

uint64_t TransformFieldHash(const Transform& t, const FieldInfo& f, TransformPart part,
                            RefContext& refs) {
    switch (part) {
    case TransformPart::LocalPosition:
        return HashOf(t.localPosition());
    case TransformPart::LocalRotation:
        return HashOf(t.localRotation());
    case TransformPart::LocalScale:
        return HashOf(t.localScale());
    case TransformPart::World:
        return kFnvBasis; // not hashed: see above
    case TransformPart::Other:
        break;
    }
    return FieldHash(f, &t, refs);
}

} // namespace

uint64_t StateChecksum::Visit(const GameObject& go, uint64_t parentHash, Writer* out,
                              uint64_t& pathOut) {
    // The path as FlattenState names it: "<parent>/<name>", "#2", "#3"... where repeated.
    uint64_t path = parentHash;
    if (!m_path.empty()) {
        m_path += '/';
        path = Fnv(path, "/");
    }
    m_path += go.name;
    path = Fnv(path, go.name);
    if (const int n = Count(path); n > 1) {
        const std::string suffix = Str("#", n);
        m_path += suffix;
        path = Fnv(path, suffix);
    }

    // A hash per field, in the order WriteObject names them; the layout (the path, the
    // components and their field counts) on its own.
    m_fields.clear();
    m_fields.push_back(HashMix(kFnvBasis, go.activeInHierarchy() ? 1 : 0));
    m_fields.push_back(HashMix(kFnvBasis, go.activeSelf() ? 1 : 0));
    m_fields.push_back(HashMix(kFnvBasis, static_cast<uint64_t>(go.layer)));
    m_fields.push_back(HashText(kFnvBasis, go.tag));
    uint64_t layout = path;
    const Transform& transform = go.transform();
    const size_t at = m_walked++;
    if (at == m_order.size()) m_order.emplace_back(0, nullptr);
    if (m_order[at].first != path || !m_order[at].second)
        m_order[at] = {path, &m_known[path]}; // the map's entries stay where they are
    Known& known = *m_order[at].second;
    // Unmoved since the last call (the same transform at the same version): the
    // transform's field hashes are the ones kept.
    const bool unmoved = known.transform == &transform &&
                         known.poseVersion == transform.worldVersion() && known.pass != 0;
    if (!unmoved) {
        known.transform = &transform;
        known.poseVersion = transform.worldVersion();
        known.transformFields.clear();
    }
    const auto& components = go.components();
    // The same components as at the last walk (the same objects, of the same types): the
    // layout and the counts of repeated types are the ones kept, without hashing the
    // types' names again.
    bool sameComponents = known.pass != 0 && known.components.size() == components.size();
    for (size_t ci = 0; sameComponents && ci < components.size(); ++ci)
        sameComponents = known.components[ci].first == components[ci].get() &&
                         known.components[ci].second == &components[ci]->type();
    if (sameComponents) {
        layout = known.layout;
    } else {
        known.components.clear();
        known.repeats.clear();
        const uint64_t ownerBase = Fnv(path, ":");
        for (size_t ci = 0; ci < components.size(); ++ci) {
            const TypeInfo& info = components[ci]->type();
            const std::string& type = info.name;
            const uint64_t owner = Fnv(ownerBase, type);
            // A type repeated on the object is "#2", "#3"...: its key can only be shared
            // with the object's earlier components (the object's path is unique already).
            int n = 1;
            for (size_t k = 0; k < ci; ++k)
                if (&components[k]->type() == &info || components[k]->type().name == type) ++n;
            layout = HashMix(HashMix(HashMix(layout, owner), static_cast<uint64_t>(n)),
                             info.fields.size());
            known.components.emplace_back(components[ci].get(), &info);
            known.repeats.push_back(n);
        }
    }
    for (const auto& component : components) {
        const Component* c = component.get();
        const std::vector<FieldInfo>& fields = c->type().fields;
        if (c == &transform) {
            if (known.transformFields.size() != fields.size()) {
                const std::vector<TransformPart>& parts = TransformParts(fields);
                known.transformFields.clear();
                for (size_t i = 0; i < fields.size(); ++i)
                    known.transformFields.push_back(
                        TransformFieldHash(transform, fields[i], parts[i], m_refs));
            }
            m_fields.insert(m_fields.end(), known.transformFields.begin(),
                            known.transformFields.end());
        } else {
            for (const FieldInfo& f : fields)
                m_fields.push_back(FieldHash(f, c, m_refs));
        }
    }
    uint64_t h = layout;
    for (uint64_t f : m_fields)
        h = HashMix(h, f);
    if (out) {
        // Fresh: not written before (its keys unknown) or its components changed.
        const bool fresh = known.keys.empty() || known.layout != layout;
        if (fresh || known.hash != h) WriteObject(go, known, fresh, *out);
    }
    known.hash = h;
    known.layout = layout;
    known.pass = m_pass;
    known.fields.swap(m_fields);
    pathOut = path;
    return h;
}

void StateChecksum::WriteObject(const GameObject& go, Known& known, bool fresh, Writer& out) {
    std::string& lines = out.lines;
    // Fresh: every field, with its key; else the fields whose hash changed.
    std::vector<uint64_t> keys;
    std::string key;
    size_t index = 0;
    auto add = [&](std::string_view owner, const std::string& field, auto value) {
        const size_t i = index++;
        if (!fresh && known.fields[i] == m_fields[i]) return;
        key.assign(owner);
        key += field;
        lines += key;
        lines += '\t';
        out.Value(value());
        lines += '\n';
        if (fresh) keys.push_back(Fnv(kFnvBasis, key));
    };
    // With the dump's names, the object's own ones in its (sorted) order.
    const std::string owner = m_path + ":";
    static const std::string kTop[] = {"activeInHierarchy", "activeSelf", "layer", "tag"};
    add(owner, kTop[0], [&] { return Json(go.activeInHierarchy()); });
    add(owner, kTop[1], [&] { return Json(go.activeSelf()); });
    add(owner, kTop[2], [&] { return Json(Layers::LayerToName(go.layer)); });
    add(owner, kTop[3], [&] { return Json(go.tag); });
    std::string name;
    for (size_t i = 0; i < go.components().size(); ++i) {
        const Component& c = *go.components()[i];
        // "<path>:<Component>." or "<path>:<Component>#2."...
        name = owner;
        name += c.type().name;
        if (known.repeats[i] > 1) name += Str("#", known.repeats[i]);
        name += '.';
        const std::vector<FieldInfo>& fields = c.type().fields;
        const std::vector<TransformPart>* parts =
            &c == &go.transform() ? &TransformParts(fields) : nullptr;
        for (size_t fi = 0; fi < fields.size(); ++fi) {
            const FieldInfo& f = fields[fi];
            // The dump's "type" is the component's; the world pose is not recorded.
            if (f.name == "type" || (parts && (*parts)[fi] == TransformPart::World)) {
                ++index;
                continue;
            }
            add(name, f.name, [&] { return f.write(&c, m_refs); });
        }
    }
    if (!fresh) return;
    // The fields it had and has no more (a component that went).
    std::sort(keys.begin(), keys.end());
    std::sort(known.keys.begin(), known.keys.end());
    std::vector<uint64_t> gone;
    std::set_difference(known.keys.begin(), known.keys.end(), keys.begin(), keys.end(),
                        std::back_inserter(gone));
    for (uint64_t k : gone)
        lines += Str("-\t#", ChecksumText(k), "\n");
    known.keys = std::move(keys);
}

bool IsWorldPoseKey(std::string_view key) {
    for (std::string_view field :
         {":Transform.position", ":Transform.eulerAngles", ":Transform.forward"})
        if (key.size() > field.size() && key.substr(key.size() - field.size()) == field)
            return true;
    return false;
}

std::vector<StateEntry> FlattenState(const Json& dump) {
    const HashedState state(dump);
    std::vector<StateEntry> out;
    out.reserve(state.entries().size());
    for (const HashedState::Entry& e : state.entries())
        out.push_back({state.KeyText(e), state.ValueText(e)});
    return out;
}

std::string ChecksumText(uint64_t checksum) {
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(checksum));
    return b;
}

std::string FirstDifference(const std::vector<StateEntry>& replayed,
                            const std::unordered_map<std::string, std::string>& recorded) {
    std::unordered_map<std::string, const std::string*> mine;
    for (const StateEntry& e : replayed) {
        mine.emplace(e.key, &e.value);
        auto it = recorded.find(e.key);
        if (it == recorded.end())
            return Str(e.key, ": not in the recording, replayed ", ClipForMessage(e.value));
        if (it->second != e.value)
            return Str(e.key, ": recorded ", ClipForMessage(it->second), ", replayed ",
                       ClipForMessage(e.value));
    }
    // What the recording had and the replay has not: the first in key order, so that the
    // message does not depend on the map's order.
    const std::string* missing = nullptr;
    for (const auto& [key, value] : recorded)
        if (!mine.count(key) && (!missing || key < *missing)) missing = &key;
    if (missing)
        return Str(*missing, ": recorded ", ClipForMessage(recorded.at(*missing)),
                   ", not in the replay");
    return {};
}

} // namespace engine
