// Values read into reflected fields and operation arguments: a number outside what the
// C++ type holds is refused with the value, never cast into it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class ProbeShape { Cube, Sphere, Plane };
template <> struct EnumNames<ProbeShape> {
    // The names stand in enumerator order, since a value may be read by name or by index: "Plane"
    // and 2 both give Plane. With three names, 3 is the first index refused.
    static constexpr std::array kNames{"Cube", "Sphere", "Plane"};
};

namespace {

struct Probe {
    ProbeShape shape = ProbeShape::Cube;
    float volume = 1;
    std::vector<ProbeShape> picked;
    // Wider than the short and int that the operations take, so what lands here is the argument
    // just as the operation received it.
    std::vector<long long> saved;
    void Pick(ProbeShape s) { picked.push_back(s); }
    void Save(short n) { saved.push_back(n); }
    void SaveMap(int n) { saved.push_back(n); }
    // Registered beside SaveMap as its check: 0 and 1 pass, while 2 and -5 come back as an error
    // quoting the number.
    Status CheckMap(int n) const {
        return n >= 0 && n < 2 ? Status{}
                               : Status::Error(Str("map ", n, " is not one of the maps"));
    }
    // The order of the Field calls matters: the tests take shape as fields[0] and volume as
    // fields[1], so a field added in front would shift both.
    static void Reflect(Reflector<Probe>& r) {
        r.Field("shape", &Probe::shape);
        r.Field("volume", &Probe::volume).Range(0, 1);
        r.Op("Pick", &Probe::Pick);
        r.Op("Save", &Probe::Save);
        r.Op("SaveMap", &Probe::SaveMap, &Probe::CheckMap);
    }
};

// Runs Probe::Reflect once and keeps what it registered. The Reflector is only a local that fills
// the two vectors; references handed out by Op last as long as this object does.
struct Reflected {
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    Reflected() {
        Reflector<Probe> r(fields, ops);
        Probe::Reflect(r);
    }
    const OpInfo& Op(const std::string& name) const {
        for (const OpInfo& op : ops)
            if (op.name == name) return op;
        throw std::runtime_error("no op " + name);
    }
};

// `"mesh": 12345` in a prefab read out of the mesh table at the first frame.
TEST(ReflectionRange, AnEnumerationTakesItsNamesAndIndicesAndRefusesAnyOtherNumber) {
    Reflected r;
    const FieldInfo& shape = r.fields[0];
    struct Case {
        Json value;
        bool ok;
        ProbeShape read;
    };
    // Both ends are probed: 3 is one past the last index and -1 one below the first.
    // 18446744073709551615 is the largest unsigned 64-bit value, which would turn into -1 if cast
    // to a signed one.
    const Case cases[] = {
        {"Sphere", true, ProbeShape::Sphere},
        {2, true, ProbeShape::Plane},
        {12345, false, {}},
        {3, false, {}},
        {-1, false, {}},
        {Json(18446744073709551615ull), false, {}},
        {"Cone", false, {}},
        {1.5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Probe p;
        // Starts away from the default Cube, so a refused read that reset the field to index 0
        // would be noticed.
        p.shape = ProbeShape::Sphere;
        const Status s = shape.read(&p, c.value, LiveRefs());
        EXPECT_EQ(s.ok(), c.ok) << s.error();
        if (c.ok) {
            EXPECT_EQ(p.shape, c.read);
        } else {
            EXPECT_EQ(p.shape, ProbeShape::Sphere) << "left as it was";
            if (c.value.is_number_integer()) {
                EXPECT_NE(s.error().find(c.value.dump()), std::string::npos) << s.error();
            }
        }
    }
}

// `call :GameManager.SaveMap 99999999999` stored 1215752191, -5 was stored as it came.
TEST(ReflectionRange, AnOperationArgumentOutsideWhatItTakesIsRefusedNeverCast) {
    Reflected r;
    struct Case {
        const char* op;
        Json value;
        bool read;    // ReadOpArg takes it as an int
        bool checked; // and the operation's check takes it
    };
    // 40000 fits an int but not a short, which ends at 32767, so it is read and then stopped by
    // the check.
    const Case cases[] = {
        {"SaveMap", 1, true, true},   {"SaveMap", 99999999999LL, false, false},
        {"SaveMap", -5, true, false}, {"SaveMap", 2, true, false},
        {"Save", 40000, true, false}, // past a short
        {"Save", -3, true, true},     {"Pick", 2, true, true},
        {"Pick", 3, true, false},     {"Pick", -1, true, false},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.op, " ", c.value.dump()));
        const OpInfo& op = r.Op(c.op);
        Result<OpArg> arg = ReadOpArg(op.arg, c.value, LiveRefs());
        ASSERT_EQ(arg.ok(), c.read) << arg.error();
        // A refused read leaves no argument to check or invoke; 99999999999 ends here.
        if (!arg) continue;
        // Save and Pick register no check of their own, yet must have one: it holds the argument
        // to the short or the enumeration.
        ASSERT_TRUE(op.check);
        const Status checked = op.check(nullptr, arg.value());
        EXPECT_EQ(checked.ok(), c.checked) << checked.error();
        // Invoked anyway (a scene event, an animation event): refused with one line.
        Probe p;
        // Cleared for each case, so the error count below belongs to this one invoke.
        Log::Clear();
        op.invoke(&p, arg.value());
        // Each operation pushes to one of the two lists, so the summed sizes count the calls that
        // reached the probe.
        EXPECT_EQ(p.picked.size() + p.saved.size(), c.checked ? 1u : 0u);
        EXPECT_EQ(Log::ErrorCount(), c.checked ? 0u : 1u);
    }
    Log::SetEcho(true);
    EXPECT_FALSE(ReadOpArg(OpInfo::Arg::Float, 1e300, LiveRefs()));
}

TEST(ReflectionRange, ANumberOutsideItsDeclaredRangeIsKeptAtTheNearestEnd) {
    Reflected r;
    const FieldInfo& volume = r.fields[1];
    Json loud = -1000;
    const std::string line = ClampToFieldRange(volume, loud);
    EXPECT_EQ(loud, 0);
    EXPECT_NE(line.find("-1000"), std::string::npos) << line;
    EXPECT_NE(line.find("0 to 1"), std::string::npos) << line;
    Json fine = 0.5, list = Json::array({0.5, 2, -3});
    EXPECT_EQ(ClampToFieldRange(volume, fine), "");
    EXPECT_EQ(fine, 0.5);
    // The elements of an array are clamped one by one: 0.5 stays, 2 becomes 1 and -3 becomes 0.
    EXPECT_NE(ClampToFieldRange(volume, list), "");
    EXPECT_EQ(list, Json::array({0.5, 1, 0}));
}

} // namespace
} // namespace engine
