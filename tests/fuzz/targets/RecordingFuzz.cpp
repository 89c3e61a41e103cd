// A recording and the end state beside it, as a hand edit or a damaged disk leaves them,
// replayed on a small world for at most a few hundred frames. The input is the recording's
// text, then (after a line "%state%") the text of its .state.json.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/Recording.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

// Reports each write as fully taken and keeps nothing. With no put area, single characters go to
// overflow as values 0 to 255, so returning c never looks like end-of-file and the ostream does
// not enter a failed state.
class DiscardedOutput final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Holds a nested child, an offset, a rotation and an object that starts inactive.
constexpr const char* kReplayWorld = R"({"objects": [
  {"name": "Rig", "position": [1, 2, 3], "children": [{"name": "Pivot"}]},
  {"name": "Spinner", "rotation": [0, 45, 0], "active": false}]})";
constexpr int kMaxReplayFrames = 300;
// Both newlines belong to the mark: "a\n%state%\nb" splits into "a" and "b", and a mark on the
// very first line is not recognised.
constexpr std::string_view kStateMark = "\n%state%\n";

// Truncation drops the previous input's bytes, and the stream closes on return, so the file is
// complete before the replayer opens it.
void WriteInput(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int Recording(const uint8_t* data, size_t size) {
    // Built on the first call and kept for the process: the registrations run once, and the folder
    // goes when the process ends.
    static const struct Setup {
        engine::JsonSceneSource* source = nullptr;
        std::string folder;
        Setup() {
            engine::RegisterCoreTypes();
            engine::InstallRecordingCommands();
            source = &engine::InstallSceneSource(engine::DefaultAssetsDir());
            source->AddInline("Small", kReplayWorld);
            char name[] = "/tmp/lowlight-fuzz-replay-XXXXXX";
            if (const char* made = ::mkdtemp(name)) folder = made;
        }
        ~Setup() {
            std::error_code ec;
            if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        }
    } setup;
    // Without a scratch folder there is nowhere to write, so the input counts as passed.
    if (setup.folder.empty()) return 0;
    QuietLog();
    engine::detail::InputReset();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t mark = input.find(kStateMark);
    const std::string path = setup.folder + "/run.txt";
    const std::string state = engine::RecordingStatePath(path);
    // With no mark, substr(0, npos) takes the whole input as the recording.
    WriteInput(path, input.substr(0, mark));
    // Both paths are reused, so a state file left by the previous input would otherwise be paired
    // with this recording.
    if (mark == std::string_view::npos)
        std::filesystem::remove(state);
    else
        WriteInput(state, input.substr(mark + kStateMark.size()));

    engine::Result<std::unique_ptr<engine::Replayer>> replayer = engine::Replayer::Open(path);
    if (!replayer) return 0;
    static DiscardedOutput sink;
    std::ostream quiet(&sink);
    engine::World world;
    engine::Result<engine::StagedScene> staged = setup.source->Stage(world, "Small");
    if (staged) world.ActivateStaged(std::move(staged.value()));
    // Stops at the frame cap, when BeginFrame gives no step, or when EndFrame returns false;
    // Finish runs after any of these.
    for (int frame = 0; frame < kMaxReplayFrames; ++frame) {
        const std::optional<double> step = replayer.value()->BeginFrame(world);
        if (!step) break;
        world.Frame(*step);
        if (!replayer.value()->EndFrame(world)) break;
    }
    (void)replayer.value()->Finish(world, quiet, quiet);
    return 0;
}

} // namespace fuzz
