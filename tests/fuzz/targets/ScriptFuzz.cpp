// An automation script run against a small world of plain objects, for at most a few
// hundred frames (a long wait is cut short there, not run out).
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

// Swallows what the runner prints. xsputn claims that all n characters were written and overflow
// hands its character back, which a stream takes as success, so the stream stays good and no text
// is kept.
class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

constexpr const char* kWorld = R"({"objects": [
  {"name": "Rig", "position": [1, 2, 3], "children": [{"name": "Pivot"}]},
  {"name": "Spinner", "rotation": [0, 45, 0], "active": false}]})";
// At the 1/60 s step used below, 300 frames are 5 s of game time.
constexpr int kMaxFrames = 300;

} // namespace

int Script(const uint8_t* data, size_t size) {
    // Runs on the first input and is reused by later ones, so the types are registered and the
    // inline scene added once a process.
    static engine::JsonSceneSource& source = [] () -> engine::JsonSceneSource& {
        engine::RegisterCoreTypes();
        engine::JsonSceneSource& s = engine::InstallSceneSource(engine::DefaultAssetsDir());
        s.AddInline("Small", kWorld);
        return s;
    }();
    (void)source;
    QuietLog();
    // Input state lives outside the world, so it is reset here to keep one script's keys from
    // reaching the next.
    engine::detail::InputReset();
    static NullBuffer sink;
    std::ostream quiet(&sink);
    engine::World world;
    engine::Result<engine::StagedScene> staged = source.Stage(world, "Small");
    // If staging fails, the script still runs, against an empty world.
    if (staged) world.ActivateStaged(std::move(staged.value()));
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ScriptRunner runner(world, engine::LinesFromText(std::move(text)), {"fuzz"}, quiet,
                                quiet);
    // The frame limit is tested first, so Advance is called at most 300 times. The loop ends
    // earlier once the runner asks for something other than a frame.
    for (int frame = 0; frame < kMaxFrames && runner.Advance() == engine::ScriptRunner::Next::Frame;
         ++frame)
        world.Frame(1.0 / 60.0);
    return 0;
}

} // namespace fuzz
