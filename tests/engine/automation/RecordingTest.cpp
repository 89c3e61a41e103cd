#include "engine/automation/Recording.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "Probe.h"
#include "engine/automation/ScriptRunner.h"

namespace engine::testing {
namespace {

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : text)
        h = (h ^ ch) * 1099511628211ull;
    return h;
}

// The frame a replay names in "replay: frame N differs from the recording", or -1.
int DivergedFrame(const std::string& err) {
    const std::string lead = "replay: frame ";
    const size_t at = err.find(lead);
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + lead.size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a frame's input view holds, as one line.
std::string InputView() {
    std::ostringstream s;
    for (Key k : {Key::W, Key::Space, Key::Escape})
        s << KeyName(k) << (Input::GetKey(k) ? "H" : "") << (Input::GetKeyDown(k) ? "D" : "")
          << (Input::GetKeyUp(k) ? "U" : "") << ' ';
    s << "mouse " << Input::mousePosition().x << ',' << Input::mousePosition().y << ' '
      << Input::GetMouseButton(0) << Input::GetMouseButtonDown(0) << Input::GetMouseButtonUp(0)
      << " screen " << Input::screenSize().x << 'x' << Input::screenSize().y;
    for (const Touch& t : Input::touches())
        s << " touch " << t.fingerId << ':' << static_cast<int>(t.phase) << '@' << t.position.x
          << ',' << t.position.y << '+' << t.deltaPosition.x << ',' << t.deltaPosition.y;
    s << " step " << Time::unscaledDeltaTime();
    return s.str();
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Add<Probe>("Probe");
        TypeRegistry::Add<Marker>("Marker");
        char dir[] = "/tmp/lowlight-recording-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_dir = dir;
        path = m_dir + "/run.txt";
        InstallRecordingCommands();
    }
    void TearDown() override {
        for (const std::string& p : {path, RecordingFieldsPath(path), RecordingStatePath(path)})
            std::remove(p.c_str());
        ::rmdir(m_dir.c_str());
    }

    // Records a run: `feed(frame)` feeds input (or runs script lines through `script`)
    // before each frame; the frames take `steps` in turn. Returns each frame's input view.
    std::vector<std::string> Record(int frames, const std::vector<double>& steps,
                                    const std::function<void(int, SceneTestContext&)>& feed,
                                    bool finish = true) {
        SceneTestContext c;
        EXPECT_TRUE(c.Load(kProbeScene, "Probes").ok());
        Recorder& recorder = c.world.GetSystem<Recorder>();
        Status s = recorder.Start(c.world, path, {"seed 7"});
        EXPECT_TRUE(s.ok()) << s.error();
        std::vector<std::string> views;
        for (int f = 0; f < frames; ++f) {
            feed(f, c);
            c.world.Frame(steps[static_cast<size_t>(f) % steps.size()]);
            views.push_back(InputView());
        }
        if (finish) {
            s = recorder.Finish(c.world);
            EXPECT_TRUE(s.ok()) << s.error();
        } else {
            partial = ReadFile(path);
        }
        return views;
    }

    // Replays `path` into a fresh world; `meddle(frame, context)` runs before each frame.
    std::vector<std::string>
    Replay(const std::function<void(int, SceneTestContext&)>& meddle = {}) {
        SceneTestContext c;
        EXPECT_TRUE(c.Load(kProbeScene, "Probes").ok());
        Result<std::unique_ptr<Replayer>> r = Replayer::Open(path);
        EXPECT_TRUE(r) << r.error();
        if (!r) return {};
        std::vector<std::string> views;
        int frame = 0;
        while (std::optional<double> step = r.value()->BeginFrame(c.world)) {
            if (meddle) meddle(frame, c);
            c.world.Frame(*step);
            views.push_back(InputView());
            ++frame;
            if (!r.value()->EndFrame(c.world)) break;
        }
        out.str("");
        err.str("");
        code = r.value()->Finish(c.world, out, err);
        return views;
    }

    std::string path, partial;
    std::ostringstream out, err;
    int code = -1;

private:
    std::string m_dir;
};

TEST_F(Recording, EveryKindOfInputReplaysIntoTheSameFramesWithTheRecordedSteps) {
    // Each kind of call a backend makes, some in the same gap between frames, a finger
    // that goes down and up between two frames, odd steps that must come back bit for bit.
    const std::vector<std::function<void()>> gaps = {
        [] {
            InputFeed::SetScreenSize({1920, 1080});
        },
        [] {
            InputFeed::SetKey(Key::W, true);
            InputFeed::SetMouse({10.25f, 20.125f});
        },
        [] {
            InputFeed::SetMouseButton(0, true);
            InputFeed::FingerDown(0, {10.25f, 20.125f});
        },
        [] {
            InputFeed::FingerMove(0, {13.3333333f, 21.7f});
            InputFeed::PressKey(Key::Space);
        },
        [] {
            InputFeed::FingerDown(3, {500, 400});
            InputFeed::FingerUp(3);
        },
        [] {
            InputFeed::SetMouseButton(0, false);
            InputFeed::FingerUp(0);
        },
        [] { InputFeed::SetKey(Key::Escape, true); },
        [] { InputFeed::ReleaseAll(); },
        [] {},
    };
    const std::vector<double> steps = {1.0 / 60, 0.0171234567891, 0.5, 1.0 / 30};
    const std::vector<std::string> recorded =
        Record(static_cast<int>(gaps.size()), steps,
               [&](int f, SceneTestContext&) { gaps[static_cast<size_t>(f)](); });
    const std::vector<std::string> replayed = Replay();
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(out.str().find("the end state equals the recording's"), std::string::npos)
        << out.str();
}

TEST_F(Recording, AKilledRunLeavesWholeFramesThatReplayToTheirEnd) {
    Record(
        90, {1.0 / 60},
        [](int f, SceneTestContext&) {
            if (f % 10 == 0) InputFeed::PressKey(Key::Space);
        },
        false);
    // Written as the run went, as a killed run leaves it: the lines, then zeros to the end
    // of the file's last chunk; nothing after the last whole frame, no end state.
    ASSERT_FALSE(partial.empty());
    const std::string lines = partial.substr(0, partial.find('\0'));
    EXPECT_NE(lines.size(), partial.size()) << "no zeros past the lines";
    EXPECT_EQ(partial.find_first_not_of('\0', lines.size()), std::string::npos);
    const std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    EXPECT_EQ(last.rfind("checksum 90 ", 0), 0u) << last;
    EXPECT_NE(lines.find("\nframe 90 "), std::string::npos);
    EXPECT_NE(lines.find("checksum 60 "), std::string::npos);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << partial;
    std::remove(RecordingStatePath(path).c_str());
    // The fields as a killed run leaves them too: zeros past their lines.
    std::ofstream(RecordingFieldsPath(path), std::ios::binary | std::ios::app)
        << std::string(4096, '\0');

    EXPECT_EQ(Replay().size(), 90u);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(out.str().find("90 frames; the recording has no end state"), std::string::npos)
        << out.str();
}

TEST_F(Recording, ARecordingWithItsChecksumLinesTakenOutStillChecksTheOnesLeft) {
    Record(130, {1.0 / 60}, [](int f, SceneTestContext&) {
        if (f % 7 == 0) InputFeed::PressKey(Key::Space);
    });
    // Every checksum line before frame 100 taken out, as a person editing the file might.
    std::istringstream in(ReadFile(path));
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("checksum ", 0) != 0 || std::atoi(line.c_str() + 9) >= 100)
            kept += line + "\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kept;
    EXPECT_EQ(Replay().size(), 130u);
    EXPECT_EQ(code, 0) << err.str();
    // The ones left still check: a change before frame 120 is found.
    Replay([](int frame, SceneTestContext& c) {
        if (frame == 110) c.Get<Probe>("Left/Twin")->m_count = 3;
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("Left/Twin:Probe.m_count: recorded 0, replayed 3"), std::string::npos)
        << err.str();
}

TEST_F(Recording, ScriptCommandsThatChangeTheStateAreRecordedAndADifferenceIsNamed) {
    // The script moves the hand at frame 30 and only asks where the arm is.
    const std::string script = "frames 30\nset Rig/Arm/Hand:Probe.m_count 5\nactive Rig/Arm\n"
                               "frames 70\n";
    std::ostringstream o, e;
    {
        SceneTestContext c;
        ASSERT_TRUE(c.Load(kProbeScene, "Probes").ok());
        Recorder& recorder = c.world.GetSystem<Recorder>();
        ASSERT_TRUE(recorder.Start(c.world, path, {}).ok());
        ScriptRunner runner(c.world, LinesFromText(script), {"test", false}, o, e);
        ASSERT_EQ(runner.RunHeadless(), 0) << e.str();
        ASSERT_TRUE(recorder.Finish(c.world).ok());
    }
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find('\0'), std::string::npos) << "a finished recording is cut to its lines";
    // After frame 30 and its checksum, before frame 31.
    const size_t frame30 = text.find("frame 30 0.016666666666666666\nchecksum 30 ");
    ASSERT_NE(frame30, std::string::npos) << text;
    EXPECT_EQ(text.find("\nset Rig/Arm/Hand:Probe.m_count 5\nframe 31 "),
              text.find('\n', text.find("checksum 30 ", frame30)))
        << text;
    EXPECT_EQ(text.find("active Rig/Arm"), std::string::npos) << "a query form was recorded";

    Replay();
    EXPECT_EQ(code, 0) << err.str();

    // The same recording, the label changed behind the replay's back before frame 41: the
    // first checksum that walks the object again (within a pass over the scene's nine
    // objects, a slice a frame) names the frame and the field.
    Replay([](int frame, SceneTestContext& c) {
        if (frame == 40) c.Get<Probe>("Left/Twin")->m_label = "moved";
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find(" differs from the recording: "
                             "Left/Twin:Probe.m_label: recorded \"idle\", replayed \"moved\""),
              std::string::npos)
        << err.str();
    EXPECT_GE(DivergedFrame(err.str()), 41) << err.str();
    EXPECT_LE(DivergedFrame(err.str()), 49) << err.str();

    // Without the fields beside it, the frame is still named.
    std::remove(RecordingFieldsPath(path).c_str());
    Replay([](int frame, SceneTestContext& c) {
        if (frame == 99) c.Get<Probe>("Left/Twin")->m_count = 9;
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("the end state (frame 100) differs from the recording: "
                             "Left/Twin:Probe.m_count: recorded 0, replayed 9"),
              std::string::npos)
        << err.str();
}

TEST_F(Recording, AFieldThatWentIsNotTakenForTheDifference) {
    // Game code (here, the feed) destroys an object between the first and second
    // checksums in both runs; the replay then differs elsewhere.
    auto destroy = [](int f, SceneTestContext& c) {
        if (f == 80) c.world.Destroy(c.Find("Right"));
    };
    Record(130, {1.0 / 60}, destroy);
    // The fields of the objects that went are named gone when the pass after it ends.
    const std::string fields = ReadFile(RecordingFieldsPath(path));
    const size_t gone = fields.find("\n-\t#");
    ASSERT_NE(gone, std::string::npos) << fields;
    EXPECT_GT(std::atoi(fields.c_str() + fields.rfind("@ ", gone) + 2), 81) << fields;
    Replay([&](int f, SceneTestContext& c) {
        destroy(f, c);
        if (f == 100) c.Get<Probe>("Left/Twin")->m_flag = true;
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find(" differs from the recording: "
                             "Left/Twin:Probe.m_flag: recorded false, replayed true"),
              std::string::npos)
        << err.str();
    EXPECT_GE(DivergedFrame(err.str()), 101) << err.str();
    EXPECT_LE(DivergedFrame(err.str()), 109) << err.str();
}

TEST_F(Recording, FilesThatAreNoRecordingOrBadLinesAreRefusedByLine) {
    struct Case {
        const char* text;
        const char* error; // from Open, or (when empty) from the replay's exit 2
        const char* replayError;
    };
    const Case cases[] = {
        {"", "not a recording (it is empty)", ""},
        {"frames 3\n", ":1: not a recording", ""},
        {"replay 9\n", ":1: a recording of another version", ""},
        {"replay 1\nframe 1 0.1\n", ":1: a recording of another version (this game reads 3)", ""},
        // Written before the checksum was spread over the frames.
        {"replay 2\nframe 1 0.1\n", ":1: a recording of another version (this game reads 3)", ""},
        {"replay 3\nseed -4\n", ":2: '-4' is not a seed", ""},
        {"replay 3\nframe 1 0.1\ninput key Nope down\nframe 2 0.1\n", "",
         ":3: no key named 'Nope'"},
        {"replay 3\ninput finger down 1 x 2\nframe 1 0.1\n", "", ":2: 'x' is not a number"},
        {"replay 3\nframe 1\n", "", ":2: usage: frame <number> <seconds>"},
        {"replay 3\njump\nframe 1 0.1\n", "", ":2: unknown command 'jump'"},
    };
    for (const Case& k : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << k.text;
        if (*k.error) {
            Result<std::unique_ptr<Replayer>> r = Replayer::Open(path);
            ASSERT_FALSE(r) << k.text;
            EXPECT_NE(r.error().find(k.error), std::string::npos) << r.error();
            continue;
        }
        Replay();
        EXPECT_EQ(code, 2) << k.text;
        EXPECT_NE(err.str().find(k.replayError), std::string::npos) << err.str();
    }
}

TEST(RecordingState, KeysStayUniqueWhereNamesRepeat) {
    // Two siblings of one name, each with two components of one type.
    const Json dump = Json::parse(R"({"scene": "S", "frame": 3, "time": 0.05, "objects": [
      {"name": "A", "activeSelf": true, "components": [{"type": "T", "x": 1}, {"type": "T", "x": 2}],
       "children": [{"name": "B", "components": [], "children": []}]},
      {"name": "A", "activeSelf": false, "components": [{"type": "T", "x": 3}], "children": []}]})");
    std::vector<std::string> keys;
    for (const StateEntry& e : FlattenState(dump))
        keys.push_back(e.key + "=" + e.value);
    const std::vector<std::string> expected = {"scene=\"S\"",          "frame=3",  "time=0.05",
                                               "A:activeSelf=true",    "A:T.x=1",  "A:T#2.x=2",
                                               "A#2:activeSelf=false", "A#2:T.x=3"};
    EXPECT_EQ(keys, expected);
}

TEST(RecordingState, ChecksumFieldLinesRebuildTheFlatStateAsObjectsChangeAndGo) {
    // Repeated names and component types, a reference, and an inactive branch.
    TypeRegistry::Add<Probe>("Probe");
    SceneTestContext c;
    const Status loaded = c.Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "m_target": "B/Deep"}, {"type": "Probe"}],
       "children": [{"name": "Kid"}, {"name": "Kin", "components": [{"type": "Probe"}]}]},
      {"name": "B", "active": false, "children": [{"name": "Deep"}]}]})",
                                 "Twins");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // A copy made at run time shares its original's name.
    ASSERT_NE(c.world.Instantiate(*c.Find("A")), nullptr);
    c.world.Frame(1.0 / 60);
    // The lines applied as a replay applies them: values by key, "-" lines by key hash.
    std::unordered_map<std::string, std::string> applied;
    auto apply = [&](const std::string& lines) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            if (line.compare(0, tab, "-") != 0) {
                applied[line.substr(0, tab)] = line.substr(tab + 1);
                continue;
            }
            const size_t before = applied.size();
            std::erase_if(applied, [&](const auto& kv) {
                return "#" + ChecksumText(Fnv1a(kv.first)) == line.substr(tab + 1);
            });
            EXPECT_EQ(applied.size() + 1, before) << line;
        }
    };
    // The state but the transforms' world fields, which follow from the local ones.
    auto flat = [&] {
        std::unordered_map<std::string, std::string> m;
        for (StateEntry& e : FlattenState(DumpState(c.world)))
            if (!IsWorldPoseKey(e.key)) m.emplace(std::move(e.key), std::move(e.value));
        return m;
    };
    StateChecksum recorder;
    auto step = [&](std::string& lines) {
        const uint64_t sum = recorder.Compute(c.world, &lines);
        apply(lines);
        EXPECT_EQ(applied, flat());
        EXPECT_EQ(StateChecksum().Compute(c.world), sum) << "the checksum depends on history";
        return sum;
    };

    std::string first, second, third;
    const uint64_t sum1 = step(first);
    EXPECT_NE(first.find("A#2:Probe.m_count\t0\n"), std::string::npos) << first;
    EXPECT_NE(first.find("A:Probe#2.m_flag\tfalse\n"), std::string::npos) << first;

    // One field of one object moves on: only that field is written again.
    c.world.roots().back()->GetComponent<Probe>()->m_count = 4;
    const uint64_t sum2 = step(second);
    EXPECT_NE(sum2, sum1);
    EXPECT_NE(second.find("A#2:Probe.m_count\t4\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("A:"), std::string::npos) << second;
    EXPECT_EQ(second.find("A#2:Probe.m_flag"), std::string::npos) << second;
    EXPECT_EQ(second.find("B/Deep"), std::string::npos) << second;

    // A parent moves: its own field is written again, nothing of its children's.
    std::string moved;
    c.Find("A")->transform().SetLocalPosition(Vec3(0, 3, 0));
    EXPECT_NE(step(moved), sum2);
    EXPECT_NE(moved.find("A:Transform.localPosition\t[0.0,3.0,0.0]\n"), std::string::npos) << moved;
    EXPECT_EQ(moved.find("A/Kin:"), std::string::npos) << moved;

    // The object a reference points to is renamed: the reference is written again, with
    // the path of this checksum (not the one of an earlier checksum).
    std::string renamed;
    c.Find("B/Deep")->name = "Down";
    step(renamed);
    EXPECT_NE(renamed.find("A:Probe.m_target\t\"B/Down\"\n"), std::string::npos) << renamed;

    // An object goes: its fields are named gone.
    c.world.Destroy(c.Find("A/Kid"));
    c.world.Frame(1.0 / 60);
    EXPECT_NE(step(third), sum2);
    EXPECT_NE(third.find("-\t#"), std::string::npos) << third;
}

// The recorder keeps the hashes of a transform that has not moved since its last checksum:
// its checksums must stay those of a checksum that hashes everything afresh, whatever
// moved, changed parent, came or went in between (a pose change the cache missed shows
// as a checksum that did not change, or one that differs from the fresh one).
TEST(RecordingState, KeptTransformHashesGiveTheChecksumOfAFreshHash) {
    TypeRegistry::Add<Probe>("Probe");
    SceneTestContext c;
    const Status loaded = c.Load(R"({"objects": [
      {"name": "Room", "children": [{"name": "Lamp"}, {"name": "Shelf", "children": [{"name": "Cup"}]}]},
      {"name": "Hall", "components": [{"type": "Probe"}], "children": [{"name": "Door"}]}]})",
                                 "Kit");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    World& w = c.world;
    auto t = [&](const char* path) -> Transform& { return c.Find(path)->transform(); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a leaf moves",
         [&] {
             t("Room/Lamp").SetLocalPosition({1, 2, 0});
         }},
        {"a parent turns",
         [&] {
             t("Room/Shelf").Rotate({0, 30, 0});
         }},
        {"a root scales",
         [&] {
             t("Room").SetLocalScale({2, 1, 1});
         }},
        {"a world setter",
         [&] {
             t("Room/Shelf/Cup").SetPosition({4, 0, 4});
         }},
        {"a field of a behaviour", [&] { c.Find("Hall")->GetComponent<Probe>()->m_count = 3; }},
        {"a new parent, world pose kept", [&] { t("Room/Shelf/Cup").SetParent(&t("Hall/Door")); }},
        {"a new parent, local pose kept",
         [&] { t("Hall/Door/Cup").SetParent(&t("Room/Lamp"), false); }},
        {"an object comes",
         [&] {
             w.CreateObject("Mat", &t("Hall"))->transform().Translate({0, 0, 1});
         }},
        {"an object goes and another of its name and place comes, elsewhere",
         [&] {
             w.Destroy(c.Find("Hall/Mat"));
             w.Frame(1.0 / 60);
             w.CreateObject("Mat", &t("Hall"))->transform().SetLocalPosition({0, 5, 0});
         }},
        {"a branch goes",
         [&] {
             w.Destroy(c.Find("Room/Shelf"));
             w.Frame(1.0 / 60);
         }},
    };
    StateChecksum kept;
    std::string lines;
    uint64_t last = kept.Compute(w, &lines);
    EXPECT_EQ(kept.Compute(w, &lines), last) << "nothing changed";
    for (const auto& [name, change] : changes) {
        change();
        lines.clear();
        const uint64_t sum = kept.Compute(w, &lines);
        EXPECT_EQ(sum, StateChecksum().Compute(w)) << name;
        EXPECT_NE(sum, last) << name;
        last = sum;
    }
    // Under a parent that moved, nothing of a child's is written: its world fields follow
    // from its parent's and its own local ones, and are not recorded.
    t("Hall").SetLocalPosition({0, 0, -2});
    lines.clear();
    kept.Compute(w, &lines);
    EXPECT_NE(lines.find("Hall:Transform.localPosition\t[0.0,0.0,-2.0]\n"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("Hall/Mat:"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Transform.position"), std::string::npos) << lines;
}

// The walk spread over frames: a pass hashes every object once, whatever went while the
// walk was inside it, and ends with the "-" lines of what went.
TEST(RecordingState, ASweepInSlicesWalksEveryObjectOnceAndSurvivesWhatGoesUnderIt) {
    SceneTestContext c;
    const Status loaded = c.Load(R"({"objects": [
      {"name": "Room", "children": [{"name": "Lamp"}, {"name": "Shelf", "children": [{"name": "Cup"}]}]},
      {"name": "Hall", "children": [{"name": "Door"}]}]})",
                                 "Kit");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // A second door of the same name, as game code makes one.
    c.world.CreateObject("Door", &c.Find("Hall")->transform());
    const std::vector<std::string> paths = {"Room", "Room/Lamp", "Room/Shelf", "Room/Shelf/Cup",
                                            "Hall", "Hall/Door", "Hall/Door#2"};
    StateChecksum sweep;
    std::vector<uint64_t> walked;
    std::string lines;
    for (int i = 0; i < 3; ++i) { // seven objects in three slices: 3, 3, 1
        sweep.Step(c.world, 3, &lines);
        walked.insert(walked.end(), sweep.slice().begin(), sweep.slice().end());
        EXPECT_LE(sweep.slice().size(), 3u);
    }
    std::vector<uint64_t> expected;
    for (const std::string& p : paths)
        expected.push_back(Fnv1a(p));
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(lines.find("-\t#"), std::string::npos) << lines;

    // The next pass: the first slice ends inside Room/Shelf; the shelf then goes.
    sweep.Step(c.world, 3);
    c.world.Destroy(c.Find("Room/Shelf"));
    c.world.Frame(1.0 / 60);
    walked.clear();
    lines.clear();
    for (int i = 0; i < 2; ++i) {
        sweep.Step(c.world, 3, &lines);
        walked.insert(walked.end(), sweep.slice().begin(), sweep.slice().end());
    }
    EXPECT_EQ(walked,
              (std::vector<uint64_t>{Fnv1a("Hall"), Fnv1a("Hall/Door"), Fnv1a("Hall/Door#2")}));
    // Named gone (4 fields of the object's own and 4 local ones of its transform, each): the cup,
    // not walked in this pass, as it ends (the next call); the shelf, walked before it went, as the
    // next pass ends (five objects, two a call: four calls more).
    for (int i = 0; i < 5; ++i)
        sweep.Step(c.world, 3, &lines);
    size_t goneLines = 0;
    for (size_t at = lines.find("-\t#"); at != std::string::npos; at = lines.find("-\t#", at + 1))
        ++goneLines;
    EXPECT_EQ(goneLines, 16u) << lines;
}

} // namespace
} // namespace engine::testing
