#pragma once
// A world's state for a recording: its checksum, hashed from the reflected fields as they
// stand, with the field lines that name what changed (FILE.fields, Recording.h), and the
// flat list of a state dump that a replay compares with them.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/StateHash.h"
#include "engine/core/World.h"

namespace engine {

// The state as a flat, ordered list: "<object path>:<field>" or
// "<object path>:<Component>.<field>" with the value's JSON text. A name repeated in
// the same place gets "#2", "#3"... so that every key is unique.
struct StateEntry {
    std::string key;
    std::string value;
};
std::vector<StateEntry> FlattenState(const Json& dump);

// The same list hashed entry by entry, for the checksums: a key's and a value's text are
// built only when asked for (the entries that changed since the last checksum).
class HashedState {
public:
    explicit HashedState(Json dump);
    struct Entry {
        uint64_t key = 0;   // hash of the key's text
        uint64_t value = 0; // hash of the value
        uint32_t owner = 0; // "<path>:" or "<path>:<Component>." (or "" at the top)
        const std::string* field = nullptr;
        const Json* json = nullptr;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    std::string KeyText(const Entry& e) const { return m_owners[e.owner] + *e.field; }
    std::string ValueText(const Entry& e) const { return e.json->dump(); }

private:
    void Walk(const Json& object, const std::string& parent);
    uint32_t AddOwner(std::string text);
    Json m_dump; // the entries point into it
    std::vector<std::string> m_owners;
    std::vector<uint64_t> m_ownerHashes;
    std::unordered_map<uint64_t, int> m_seen; // how often a path or a component came
    std::vector<Entry> m_entries;
};
std::string ChecksumText(uint64_t checksum);

// The checksum of a world's state, hashed from the reflected fields as they stand (no
// dump is built): the scene, frame and time, then a hash per object (its unique path as
// FlattenState names it, tag, layer, active flags, and each component's type and fields;
// of a transform, its local fields only, see IsWorldPoseKey) in the dump's order. The hashes per
// object are kept from one call to the next, so that the field lines need be built only for the
// objects that changed.
class StateChecksum {
public:
    // Hashes the state. With `fieldLines`, appends the FILE.fields lines of this
    // checksum: the scene, frame and time, the fields whose hash changed since the last
    // call (all of an object that came or whose components changed), and "-" lines for
    // the fields that went. A transform whose worldVersion has not moved since the last
    // call is not hashed again: its hashes are the ones kept.
    uint64_t Compute(const World& world, std::string* fieldLines = nullptr);

    // The same walk spread over `slices` calls (a frame each): every call hashes the
    // next objects of the walk, about 1/slices of those there were when the pass began,
    // and returns the hash of the scene, frame, time and those objects. A pass walks each
    // object once, in the dump's order, resuming where the last call stopped; objects that
    // came behind the walk are hashed in the next pass. The field lines are those of the
    // objects walked (the scene, frame and time are not written); the "-" lines come with
    // the call that ends a pass. A recording and its replay call it alike every frame, so
    // they hash the same objects at the same frames.
    uint64_t Step(const World& world, int slices, std::string* fieldLines = nullptr);
    // The path hashes (Fnv of the unique path, as FlattenState names it) of the objects the
    // last call walked.
    const std::vector<uint64_t>& slice() const { return m_slice; }

private:
    struct Seen {
        uint64_t key = 0;
        int count = 0;
    };
    struct Known {
        uint64_t hash = 0;
        uint64_t layout = 0;
        uint64_t pass = 0;
        std::vector<uint64_t> fields; // a hash per field, at the last checksum
        std::vector<uint64_t> keys;   // hashes of its keys' text, for the "-" lines
        // Its components at the last walk, and each one's count of its type on the object
        // so far ("#2" from the second), for its layout.
        std::vector<std::pair<const Component*, const TypeInfo*>> components;
        std::vector<int> repeats;
        // The transform's field hashes as they were at its worldVersion then: the same
        // transform at the same version has the same pose (Transform.h).
        const Transform* transform = nullptr;
        uint64_t poseVersion = 0;
        std::vector<uint64_t> transformFields;
    };
    // References written as LiveRefs() writes them (the same JSON, so the same hash),
    // with each object's path built once per checksum rather than at every reference.
    class Paths final : public RefContext {
    public:
        Json WriteObject(const GameObject* target) override;
        Result<GameObject*> ReadObject(const Json& value) override;
        void Clear() {
            if (!m_paths.empty()) m_paths.clear(); // every frame: no sweep of empty buckets
        }

    private:
        const std::string& PathOf(const GameObject& go);
        std::unordered_map<const GameObject*, std::string> m_paths;
    };

    struct Writer; // the field lines being written, and the JSON writer that feeds them
    uint64_t Sweep(const World& world, size_t budget, std::string* lines, bool clockLines);
    void BeginPass();
    void EndPass(std::string* lines);
    // Hashes one object (not its children); gives its path hash.
    uint64_t Visit(const GameObject& go, uint64_t parentHash, Writer* out, uint64_t& path);
    int Count(uint64_t key); // how often a path or a component came in this pass
    void WriteObject(const GameObject& go, Known& known, bool fresh, Writer& out);

    std::string m_path;             // the path of the object being walked
    std::vector<uint64_t> m_fields; // the hash of each field of the object being walked
    std::vector<Seen> m_seen;       // open addressing, power-of-two size
    size_t m_seenUsed = 0;
    std::unordered_map<uint64_t, Known> m_known; // by the hash of the object's path
    // The objects in the order of the last walk (path hash, entry): where the tree is as
    // it was, the n-th object walked finds its entry without a look-up in the map.
    std::vector<std::pair<uint64_t, Known*>> m_order;
    size_t m_walked = 0; // objects walked so far in this pass
    uint64_t m_pass = 0;
    Paths m_refs;
    // Where the walk stands between slices: the open objects from the root down, each with
    // the next child to walk, its path hash and where its path ends in m_path.
    struct Open {
        Ref<GameObject> object;
        size_t nextChild = 0;
        uint64_t path = 0;
        size_t pathEnd = 0;
    };
    std::vector<Open> m_stack;
    size_t m_nextRoot = 0;
    bool m_inPass = false;
    size_t m_sliceSize = 1;
    std::vector<uint64_t> m_slice;
};

// A transform's world fields ("<path>:Transform.position", eulerAngles, forward): they
// follow from the local ones up the chain of parents, so the checksum leaves them out and
// the field lines do not hold them.
bool IsWorldPoseKey(std::string_view key);

// The first place two states differ: "<key>: recorded <a>, replayed <b>", or empty.
std::string FirstDifference(const std::vector<StateEntry>& replayed,
                            const std::unordered_map<std::string, std::string>& recorded);

} // namespace engine
