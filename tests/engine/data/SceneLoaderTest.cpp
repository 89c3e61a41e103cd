/*
 * Stages and loads small JSON scenes and checks both the objects that come out and the error text
 * when a file is refused. A fixture registers the test components and clears the shared journal,
 * then each test hands a scene to the test context or calls the loader's staging functions
 * directly. Two local component types supply the fields, ranges and validation that the JSON is
 * matched against. The prefab tests first write files to a temporary folder and install it as the
 * scene source, which has to happen before any load that places those prefabs. Failure tests also
 * compare the world before and after, since a refused scene must leave it unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// A component whose Validate refuses a non-positive size, as colliders do.
class Sized : public Component {
public:
    Vec3 size{1};
    float weight = 1;
    int count = 0;
    // The enumerator order is tied to the name table below: Small is index 0 and Large is index 1.
    // Adding a kind means adding its name at the same position.
    enum class Kind { Small, Large } kind = Kind::Small;
    // Filled from a list of object paths. The test scene names Room/A and Room/B in Room's own
    // components, ahead of the children that define them, so paths can be resolved only once the
    // objects exist.
    std::vector<Ref<Transform>> points;
    // A reference to a component is also written as an object path. It can therefore fail in two
    // ways: the object is missing, or it is there but carries no Recorder, as in the
    // RefToMissingComponent row.
    Ref<Recorder> owner;
    Status Validate() const override {
        // Zero is refused as well as negative sizes, and one bad axis is enough: [0, 1, 1] fails
        // on x. The loader puts the object and type in front of this text, giving "A: Sized: size
        // must be positive".
        if (size.x <= 0 || size.y <= 0 || size.z <= 0)
            return Status::Error("size must be positive");
        return {};
    }
    static void Reflect(Reflector<Sized>& r) {
        // These strings are the keys a scene file uses and the names its errors print, as in
        // "Sized.weight". Renaming one breaks the JSON and the expected messages in this file
        // together.
        r.Field("size", &Sized::size);
        r.Field("weight", &Sized::weight);
        r.Field("count", &Sized::count);
        r.Field("kind", &Sized::kind);
        r.Field("points", &Sized::points);
        r.Field("owner", &Sized::owner);
    }
};

// Numbers with a sensible range declared beside them.
class Ranged : public Component {
public:
    float volume = 1;
    Vec2 size{1};
    static void Reflect(Reflector<Ranged>& r) {
        // A value outside the range does not fail the load: -1000 is reported and kept as 0, the
        // nearer end.
        r.Field("volume", &Ranged::volume).Range(0, 1);
        // The range holds for each axis by itself, so [-90000, 5] becomes [0, 5] and the good y
        // value survives.
        r.Field("size", &Ranged::size).Range(0, 1e5);
    }
};

} // namespace
} // namespace engine::testing

// A specialization has to be declared in a namespace that encloses the template, so the testing
// namespace is closed before it and reopened after. The loader's "expected one of" message lists
// these names in this order.
template <> struct engine::EnumNames<engine::testing::Sized::Kind> {
    static constexpr std::array kNames{"Small", "Large"};
};

namespace engine::testing {
namespace {

class Loader : public ::testing::Test {
protected:
    // Types are registered before any Load, because a component type the registry does not know
    // fails the whole scene. This runs again for each test, so the same names are added
    // repeatedly.
    void SetUp() override {
        RegisterTestTypes();
        TypeRegistry::Add<Sized>("Sized");
        // The journal is reached through static calls and is not part of the context, so entries
        // from an earlier test in the same process would spoil the checks for an empty journal.
        Journal::Clear();
    }
    SceneTestContext c;
};

TEST_F(Loader, ReadsObjectsFieldsReferencesAndEnums) {
    ASSERT_TRUE(c.Load(R"({"settings": {}, "objects": [
      {"name": "Room", "tag": "Wall", "layer": "Ground", "position": [1, 0, 0], "rotation": [0, 90, 0],
       "scale": [2, 2, 2], "components": [
         {"type": "Sized", "size": [1, 2, 3], "kind": "Large", "points": ["Room/A", "Room/B"]}],
       "children": [{"name": "A", "position": [0, 0, 1]}, {"name": "B", "active": false,
         "components": [{"type": "Recorder", "label": "b", "other": "Room"}]}]}]})"));
    GameObject* room = c.Find("Room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->tag, "Wall");
    // The file gives the layer by name; the object stores its index, and Ground is layer 6.
    EXPECT_EQ(room->layer, 6);
    auto* s = room->GetComponent<Sized>();
    EXPECT_EQ(s->size, Vec3(1, 2, 3));
    EXPECT_EQ(s->kind, Sized::Kind::Large);
    ASSERT_EQ(s->points.size(), 2u);
    // The path "Room/A" starts at the scene root, while Find on the transform starts at Room. Both
    // have to arrive at the same Transform pointer.
    EXPECT_EQ(s->points[0].Get(), room->transform().Find("A"));
    const Vec3 a = c.Find("Room/A")->transform().position();
    // A sits at local (0, 0, 1). Room's scale makes that (0, 0, 2), the 90 degree turn about Y
    // makes it (2, 0, 0), and Room's own position adds 1, so x is 3.
    EXPECT_NEAR(a.x, 3, 1e-4) << "scaled by 2 and turned toward +X";
    EXPECT_FALSE(c.Find("Room/B")->activeSelf());
    EXPECT_EQ(c.Find("Room/B")->GetComponent<Recorder>()->other.Get(), room);
    // The one Recorder in the scene sits on B, which the file marks inactive, so an empty journal
    // shows that loading alone did not run its callbacks.
    EXPECT_EQ(Journal::Joined(), "") << "an inactive object is not awoken";
}

// One row of the table of refused scenes. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct BadFile {
    const char* name;
    const char* json;
    const char* message; // a fragment the error line must hold
};

// Takes the registration and context from Loader and GetParam from the interface, so each row runs
// as its own test with a fresh context.
class BadFiles : public Loader, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, FailWithOneLineAndLoadNothing) {
    // A good scene goes in first. Without it, a loader that emptied the world before reading the
    // bad file would go unnoticed.
    ASSERT_TRUE(c.Load(
        R"({"objects": [{"name": "Before", "components": [{"type": "Recorder", "label": "x"}]}]})"));
    const size_t objects = c.world.objectCount();
    // Drops whatever the good load recorded, so that the last check sees the bad file's effects
    // alone.
    Journal::Clear();
    Status s = c.Load(GetParam().json);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find(GetParam().message), std::string::npos) << s.error();
    EXPECT_EQ(s.error().find('\n'), std::string::npos) << "one line";
    // The count by itself could match by chance if one object replaced another, so the next check
    // also looks for Before by name.
    EXPECT_EQ(c.world.objectCount(), objects) << "nothing half-loaded";
    EXPECT_NE(c.Find("Before"), nullptr) << "the scene in place stays";
    EXPECT_EQ(Journal::Joined(), "") << "no callback ran for the bad file";
}

// The rows run from unknown names, through wrong kinds, to numbers that parse but do not fit the
// field. For example 1e39 is a valid double but above the largest float, about 3.4e38, and
// 99999999999 is past the 32-bit limit. An enum index is checked against the name table: with two
// names 0 and 1 are valid, so 12345 and -1 are refused. The last argument turns a row's name into
// the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadFile{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "test scene: A: Nope: unknown component type"},
        BadFile{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Sized", "mass": 1}]}]})",
                "test scene: A: Sized.mass: no such field"},
        BadFile{
            "WrongKind",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "weight": "heavy"}]}]})",
            "A: Sized.weight: expected a number"},
        BadFile{
            "WrongVector",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "size": [1, 2]}]}]})",
            "Sized.size: expected [x, y, z]"},
        BadFile{
            "BadEnum",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "kind": "Huge"}]}]})",
            "Sized.kind: expected one of \"Small\" \"Large\""},
        BadFile{
            "Dangling",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "Ghost"}]}]})",
            "A: Recorder.other: no object at path 'Ghost'"},
        BadFile{"RefToMissingComponent",
                R"({"objects": [{"name": "A", "components": [{"type": "Sized", "owner": "B"}]},
                                {"name": "B"}]})",
                "A: Sized.owner: 'B' has no Recorder"},
        BadFile{"DuplicatePath",
                R"({"objects": [{"name": "A", "children": [{"name": "K"}, {"name": "K"}]}]})",
                "A/K: duplicate path"},
        BadFile{"MissingName", R"({"objects": [{"tag": "Player"}]})",
                "every object needs a \"name\""},
        BadFile{"SlashInName", R"({"objects": [{"name": "A/B"}]})", "may not contain '/'"},
        BadFile{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Clouds"}]})",
                "A: layer: expected a layer name"},
        BadFile{"UnknownKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                "A: unknown key \"positon\""},
        BadFile{
            "Invalid",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "size": [0, 1, 1]}]}]})",
            "A: Sized: size must be positive"},
        BadFile{"MissingPrefab", R"({"objects": [{"prefab": "NoSuchPrefab"}]})",
                "NoSuchPrefab: prefab not found"},
        BadFile{"NotAList", R"({"objects": {"name": "A"}})", "expected a list of objects"},
        BadFile{"TopLevelKey", R"({"object": []})", "unknown key \"object\""},
        BadFile{
            "FloatOutOfRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "weight": 1e39}]}]})",
            "Sized.weight: expected a number within the range of a float"},
        BadFile{"VectorOutOfRange", R"({"objects": [{"name": "A", "position": [0, -1e300, 0]}]})",
                "A: position: expected [x, y, z]"},
        BadFile{
            "IntOutOfRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "count": 99999999999}]}]})",
            "Sized.count: expected a whole number from -2147483648 to 2147483647"},
        BadFile{
            "WholeFloatOutOfRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Sized", "count": 1e300}]}]})",
            "Sized.count: expected a whole number from"},
        // An index past the names read out of every table the enumeration keys.
        BadFile{"EnumIndexOutOfRange",
                R"({"objects": [{"name": "A", "components": [{"type": "Sized", "kind": 12345}]}]})",
                "test scene: A: Sized.kind: expected one of \"Small\" \"Large\", not 12345"},
        BadFile{"NegativeEnumIndex",
                R"({"objects": [{"name": "A", "components": [{"type": "Sized", "kind": -1}]}]})",
                "Sized.kind: expected one of \"Small\" \"Large\", not -1"},
        BadFile{"PrefabPath", R"({"objects": [{"prefab": "../scenes/Map1"}]})",
                "prefab name '../scenes/Map1' is not a plain name"},
        BadFile{"PrefabFolder", R"({"objects": [{"prefab": "sub/Lamp"}]})",
                "prefab name 'sub/Lamp' is not a plain name"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Files as the game reads them: from the disk, through the whole reader. Each holds
// what a damaged disk or a hostile edit may, and fails with one short line.
TEST_F(Loader, HostileFilesFailWithOneShortLine) {
    // The process id keeps test processes running at the same time from writing into, or deleting,
    // each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lowlight-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Repeats the opening text n times, writes the inner text once and closes n times: nested("[",
    // "1", "]", 2) gives [[1]]. A loop builds it, so the depth costs no recursion here.
    auto nested = [](const std::string& open, const std::string& inner, const std::string& close,
                     int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < n; ++i)
            s += close;
        return s;
    };
    // Builds a flat list of 20000 numbers where a position wants three. It is shallow and valid
    // JSON, so the depth limit does not stop it; the point is that the error must quote just the
    // start of it.
    std::string wide = "[";
    for (int i = 0; i < 20000; ++i)
        wide += (i ? ", " : "") + std::to_string(i);
    wide += "]";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // 1e400 and 1e309 exceed the largest double, about 1.8e308, so parsing itself fails, whereas
    // the 1e300 used in the table above parses and fails at the field. The "objects" case slips
    // under the bracket limit on purpose: 120 levels of two brackets, plus two outside and one for
    // the leaf, make 243, below 256, so the separate limit of 100 object levels has to catch it.
    const Case cases[] = {
        {"big", R"({"settings": {"render": {"fogEnd": 1e400}}, "objects": []})", "not valid JSON"},
        {"small", R"({"objects": [{"name": "A", "position": [-1e400, 0, 0]}]})", "not valid JSON"},
        {"edge", R"({"objects": [{"name": "A", "position": [1e309, 0, 0]}]})", "not valid JSON"},
        {"utf8", "{\"objects\": [{\"name\": \"A\xff\xfe\"}]}", "not valid JSON"},
        {"children",
         R"({"objects": [)" + nested(R"({"name": "N", "children": [)", R"({"name": "L"})", "]}", 2000) +
             "]}",
         "nest deeper than 256 levels"},
        {"arrays", R"({"objects": [], "//": )" + nested("[", "", "]", 200000) + "}",
         "nest deeper than 256 levels"},
        {"vector",
         R"({"objects": [{"name": "A", "position": )" + nested("[", "1", "]", 5000) + "}]}",
         "nest deeper than 256 levels"},
        {"objects",
         R"({"objects": [)" + nested(R"({"name": "N", "children": [)", R"({"name": "L"})", "]}", 120) +
             "]}",
         "objects nest deeper than 100 levels"},
        {"wide", R"({"objects": [{"name": "A", "position": )" + wide + "}]}",
         "A: position: expected [x, y, z], found [0,1,2,"},
        {"truncated", R"({"objects": [{"name": "A")", "not valid JSON"},
    };
    for (const Case& k : cases) {
        const std::string path = (dir / (std::string(k.name) + ".json")).string();
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the loader opens it. Binary mode keeps the bytes exactly as written,
        // including the invalid UTF-8.
        std::ofstream(path, std::ios::binary) << k.text;
        Result<StagedScene> staged = SceneLoader::StageFile(c.world, path, k.name);
        ASSERT_FALSE(staged) << k.name;
        EXPECT_NE(staged.error().find(k.message), std::string::npos) << k.name << ": " << staged.error();
        EXPECT_EQ(staged.error().find('\n'), std::string::npos) << k.name;
        // The bound has terms for two quotes, the path and some fixed words, but none for the
        // file's size. Quoting the wide list in full would take over 100000 characters.
        EXPECT_LT(staged.error().size(), 2 * kQuoteLimit + path.size() + 100) << k.name;
    }
    // Not a file at all: a folder in the scene's place.
    std::filesystem::create_directories(dir / "folder.json");
    // The path exists and ends in .json but cannot be read as a file, so a test for existence is
    // not enough to accept it.
    EXPECT_FALSE(SceneLoader::StageFile(c.world, (dir / "folder.json").string(), "folder"));
    std::filesystem::remove_all(dir);
}

// Names are judged by their form before any file matters. Both asking whether a scene exists and
// staging it must refuse the same names.
TEST_F(Loader, SceneNamesThatLeaveTheScenesFolderAreRefused) {
    JsonSceneSource source(DefaultAssetsDir());
    // Shows first that Demo can be found, so the refusal of "../scenes/Demo" below cannot be put
    // down to a missing scene.
    ASSERT_TRUE(source.Exists("Demo")) << "the assets hold a Demo scene";
    for (const char* name : {"../scenes/Demo", "../../assets/scenes/Demo", "/etc/passwd", "a\\b", "",
                             ".."}) {
        EXPECT_FALSE(source.Exists(name)) << name;
        Result<StagedScene> staged = source.Stage(c.world, name);
        ASSERT_FALSE(staged) << name;
        // The message has to speak of the scene name; an ordinary file-not-found error would mean
        // the path had been tried.
        EXPECT_NE(staged.error().find("scene name"), std::string::npos) << staged.error();
    }
}

// Adds a folder with one prefab, a Lamp whose Recorder points at its own child Bulb. The tests
// place it, override it and nest it in further prefabs.
class Prefabs : public Loader {
protected:
    void SetUp() override {
        // This override hides the base version, so the call is needed to register the component
        // types and clear the journal.
        Loader::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("lowlight-prefabs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "prefabs" / "Lamp.json") << R"({"name": "Lamp", "components": [
            {"type": "Recorder", "label": "lamp", "otherTransform": "Lamp/Bulb"}],
          "children": [{"name": "Bulb", "components": [{"type": "Sized", "weight": 2}]}]})";
        // Takes the folder above "prefabs", since the Lamp file lies in that subfolder. The
        // install comes after the file is written and before the test body loads anything.
        InstallSceneSource(dir.string());
    }
    // Runs after a failed ASSERT in the test body too, so the folder goes away whichever way the
    // test ends.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(Prefabs, PlacedWithOverridesAndOwnReferences) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"prefab": "Lamp", "name": "Lamp1", "position": [5, 0, 0],
       "components": [{"type": "Recorder", "label": "first"}],
       "overrides": {"Bulb": {"components": [{"type": "Sized", "weight": 7}]}}},
      {"prefab": "Lamp", "name": "Lamp2"},
      {"name": "User", "components": [{"type": "Recorder", "label": "u", "otherTransform": "Lamp2/Bulb"}]}]})"));
    GameObject* l1 = c.Find("Lamp1");
    ASSERT_NE(l1, nullptr);
    // The prefab and the placement both list a Recorder. Matching by type gives one component with
    // the placement's label and, for the field it leaves out, the prefab's otherTransform.
    EXPECT_EQ(l1->GetComponents<Recorder>().size(), 1u)
        << "the listed component merges into the prefab's";
    EXPECT_EQ(l1->GetComponent<Recorder>()->label, "first");
    EXPECT_EQ(l1->GetComponent<Recorder>()->otherTransform.Get(),
              c.Find("Lamp1/Bulb")->transform().parent()->Find("Bulb"));
    EXPECT_FLOAT_EQ(c.Find("Lamp1/Bulb")->GetComponent<Sized>()->weight, 7);
    // Lamp2 keeps the file's 2 although Lamp1 was set to 7, so an override changes one placement
    // and not the prefab that both are made from.
    EXPECT_FLOAT_EQ(c.Find("Lamp2/Bulb")->GetComponent<Sized>()->weight, 2);
    // The prefab writes "Lamp/Bulb", yet the scene has no object called Lamp. The first part
    // stands for the prefab's root, whatever name the placement gives it.
    EXPECT_EQ(c.Find("Lamp2")->GetComponent<Recorder>()->otherTransform.Get(),
              &c.Find("Lamp2/Bulb")->transform())
        << "prefab-internal references resolve within each instance";
    // A reference from outside the prefab uses the scene path instead, with the placed name Lamp2.
    EXPECT_EQ(c.Find("User")->GetComponent<Recorder>()->otherTransform.Get(),
              &c.Find("Lamp2/Bulb")->transform());

    // Creates the same prefab after loading, with no scene file involved. Position and rotation
    // come from the arguments, and the result must already be active in the world.
    Result<GameObject*> runtime =
        SceneLoader::InstantiatePrefab(c.world, "Lamp", Vec3(0, 3, 0), math::Identity());
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime.value()->transform().position(), Vec3(0, 3, 0));
    EXPECT_TRUE(runtime.value()->activeInHierarchy());
}

// Eight prefabs that each place eight of the next (tests/engine/data/fixtures/fanout):
// within the depth cap, but two million objects; the load stops at the object limit with
// one line instead of running out of memory.
TEST_F(Loader, PrefabsThatFanOutPastTheObjectLimitFailTheLoad) {
    InstallSceneSource(LOWLIGHT_TEST_FIXTURES "/fanout");
    // Taken before the failing load, so that objects created on the way to the limit and not
    // removed again would show as a difference.
    const size_t objects = c.world.objectCount();
    const Status s = c.Load(R"({"objects": [{"prefab": "Fan0"}]})");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find(Str("more than ", kMaxSceneObjects, " objects")), std::string::npos)
        << s.error();
    EXPECT_EQ(c.world.objectCount(), objects) << "nothing half-loaded";
    // Within the limit the same prefabs load.
    ASSERT_TRUE(c.Load(R"({"objects": [{"prefab": "Fan5"}]})"));
    // Starting further down the chain leaves a far smaller tree. The path reaches two placements
    // below the root, so the nested prefabs were really expanded.
    EXPECT_NE(c.Find("Fan5/C7/C7"), nullptr);
    // The installed source is not held by the context and would outlast this test, so the normal
    // assets folder is put back.
    InstallSceneSource(DefaultAssetsDir());
}

// Values with no sense (a negative size, a volume of -1000, a position of 9.2e18): the
// checker lists each with its range; a load keeps the nearest sensible value, one line
// each, and goes on.
TEST_F(Loader, NumbersWithNoSenseAreCheckerFaultsAndTheLoadKeepsTheNearest) {
    TypeRegistry::Add<Ranged>("Ranged");
    const char* scene = R"({"objects": [
        {"name": "Far", "position": [9.2e18, 0, 0], "scale": [1, -2e9, 1]},
        {"name": "Loud", "components": [{"type": "Ranged", "volume": -1000, "size": [-90000, 5]}]},
        {"name": "Fine", "position": [3, 0, 0], "components": [{"type": "Ranged", "volume": 0.5}]}]})";
    std::vector<std::string> faults;
    // Collects range faults in the list and still succeeds, unlike the refused files above. The
    // second part of the test runs the same text through an ordinary load.
    Result<StagedScene> staged = SceneLoader::StageCollecting(
        c.world, ParseJsonText(scene, "ranges").value(), "ranges", "Ranges", faults);
    ASSERT_TRUE(staged) << staged.error();
    // The staged objects belong to the world but this test does not put them in place, so each
    // root is discarded by hand.
    for (GameObject* root : staged.value().roots)
        c.world.DiscardStaged(root);
    // Each entry is the start of a line. The first stops inside the number, because 9.2e18 stored
    // as a float prints with extra digits; its range is checked on its own further down. The size
    // line comes before the volume line although the scene lists volume first, so the order here
    // matters.
    const std::vector<std::string> expected = {
        "ranges: Far: position: [9.2000002",
        "ranges: Far: scale: [1.0,-2000000000.0,1.0] is outside -10000 to 10000",
        "ranges: Loud: Ranged.size: [-90000,5] is outside 0 to 100000; kept as [0,5]",
        "ranges: Loud: Ranged.volume: -1000 is outside 0 to 1; kept as 0",
    };
    ASSERT_EQ(faults.size(), expected.size()) << ::testing::PrintToString(faults);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The size check above must stop the test on a mismatch, or the index could run past the
    // faults.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(faults[i].rfind(expected[i], 0), 0u) << faults[i];
    EXPECT_NE(faults[0].find("is outside -100000 to 100000"), std::string::npos) << faults[0];

    // Empties the log so that the error count below belongs to this load alone: four values out of
    // range, four lines.
    Log::Clear();
    ASSERT_TRUE(c.Load(scene));
    EXPECT_EQ(Log::ErrorCount(), expected.size());
    // Just the bad axis moves, from 9.2e18 to the limit of 100000; y and z stay 0.
    EXPECT_EQ(c.Find("Far")->transform().localPosition(), Vec3(100000, 0, 0));
    EXPECT_EQ(c.Find("Loud")->GetComponent<Ranged>()->volume, 0);
    EXPECT_EQ(c.Find("Loud")->GetComponent<Ranged>()->size, Vec2(0, 5));
    EXPECT_EQ(c.Find("Fine")->GetComponent<Ranged>()->volume, 0.5f);
}

// A room prefab that places the lamp and wires it to its own parts: the placement's
// overrides name objects of the room's file (from the room's root), wherever the room is
// placed in the scene.
TEST_F(Prefabs, APlacementInsideAPrefabNamesThatPrefabsObjects) {
    // Written after SetUp has made the folder and before the load that places it. Room is a second
    // prefab that in turn places Lamp.
    std::ofstream(dir / "prefabs" / "Room.json") << R"({"name": "Room", "children": [
        {"name": "Switch"},
        {"prefab": "Lamp", "name": "Lamp", "components": [{"type": "Recorder", "otherTransform": "Room/Switch"}],
         "overrides": {"Bulb": {"components": [{"type": "Recorder", "otherTransform": "Room/Lamp"}]}}}]})";
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Map", "children": [{"prefab": "Room", "name": "Hall"}]}]})"));
    // "Room/Switch" resolves to Map/Hall/Switch: Room stands for the prefab's root even though the
    // scene calls it Hall and puts it under Map.
    EXPECT_EQ(c.Find("Map/Hall/Lamp")->GetComponent<Recorder>()->otherTransform.Get(),
              &c.Find("Map/Hall/Switch")->transform());
    // The Lamp file gives Bulb no Recorder, so here the override adds a component instead of
    // merging into one, and its path still starts at Room.
    EXPECT_EQ(c.Find("Map/Hall/Lamp/Bulb")->GetComponent<Recorder>()->otherTransform.Get(),
              &c.Find("Map/Hall/Lamp")->transform());
}

// A screen prefab wired to the rest of the scene: the scene's placement overrides a part
// the screen placed from another prefab, naming a scene object. The scene's fields come
// last and win; the screen's own fields of that component stay.
TEST_F(Prefabs, AnOverrideReachesIntoANestedPlacementAndWins) {
    // Three layers now set the lamp's Recorder: the Lamp file, this placement in Room, and the
    // scene's override. Each names fewer fields than the one before, which shows where every final
    // value comes from.
    std::ofstream(dir / "prefabs" / "Room.json") << R"({"name": "Room", "children": [
        {"name": "Switch"},
        {"prefab": "Lamp", "name": "Lamp", "components": [{"type": "Recorder", "label": "room", "otherTransform": "Room/Switch"}]}]})";
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Panel"},
      {"prefab": "Room", "name": "Hall",
       "overrides": {"Lamp": {"components": [{"type": "Recorder", "otherTransform": "Panel"}]},
                     "Lamp/Bulb": {"components": [{"type": "Sized", "weight": 9}]}}}]})"));
    const Recorder* lamp = c.Find("Hall/Lamp")->GetComponent<Recorder>();
    // Still one Recorder after three sources have listed it, since each layer merges by type.
    EXPECT_EQ(c.Find("Hall/Lamp")->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(lamp->otherTransform.Get(), &c.Find("Panel")->transform());
    // The scene's override leaves the label out, so Room's "room" stays, having itself replaced
    // the Lamp file's "lamp".
    EXPECT_EQ(lamp->label, "room");
    // An override key is a path below the placement, so "Lamp/Bulb" goes through the nested Lamp
    // to its child and replaces the 2 from the prefab file.
    EXPECT_FLOAT_EQ(c.Find("Hall/Lamp/Bulb")->GetComponent<Sized>()->weight, 9);
}

TEST_F(Prefabs, DumpStateWritesEveryReflectedField) {
    ASSERT_TRUE(c.Load(R"({"objects": [{"prefab": "Lamp"}]})"));
    const Json dump = DumpState(c.world);
    const Json& lamp = dump["objects"][0];
    EXPECT_EQ(lamp["name"], "Lamp");
    // The first entry of the list is taken by something other than the listed components, so the
    // Recorder is found at index 1, and so is Bulb's Sized below.
    EXPECT_EQ(lamp["components"][1]["type"], "Recorder");
    // A reference is written back as an object path, the form a scene file uses. The placement
    // gave no name, so the root is still called Lamp.
    EXPECT_EQ(lamp["components"][1]["otherTransform"], "Lamp/Bulb");
    EXPECT_EQ(lamp["children"][0]["components"][1]["weight"], 2.0);
}

} // namespace
} // namespace engine::testing
