#pragma once
// Recording a run and replaying it frame for frame (game --record FILE, --replay FILE).
//
// A recording is an automation script (Automation.h), one command a line, written as the
// run goes. Its parts, in order:
//   replay 2                      the format's version (1 hashed another way: refused)
//   seed 42                       the random numbers' seed
//   scene Loading                 the first scene
//   device language English       the device, and what the stand-ins answer
//   device network on
//   ads appopen fill              ... one line per advertisement format (or `ads off`:
//                                  an advertisement-free run)
//   input screen 1280 720         the screen size at the start
// then, for each frame, every input fed since the previous frame, in the order it came,
// and the frame itself:
//   input key Space down|up|press input mouse 640 360        input button 0 down|up
//   input finger down 1 320 180   input finger move 1 330 180 input finger up 1
//   input screen 1920 1080        input release   (focus lost: every key and finger let go)
//   input look 12 -3              (the locked mouse's motion)   input device 1
//   input pad on|off              input pad button 0 down|up    input pad axis 2 0.75
//   call :GameController.PlayGame (set, call, active, scene, timescale, pref, device and
//                                  ads lines of the script that drove the run, as written)
//   frame 57 0.0166666666666667   frame 57 ran with that time step (seconds, uncapped)
//   checksum 60 9b1f0c...         the state after frame 60 (once a second of game time),
//                                 hashed from the reflected fields (StateChecksum)
// Every input the game receives passes InputFeed, so window events (mouse, touches, keys,
// focus), simulated fingers (click, stick, drag), the bot (walkto, aim) and the monkey are
// all caught at that one point. Numbers are written so that they read back bit for bit.
//
// Beside FILE the recorder writes FILE.fields: the value of every field at each checksum,
// as the changes since the previous one ("@ <frame>" and then "<key>\t<value>" lines, or
// "-\t#<hash of the key>" for a field that went), so that a replay that diverges can name the
// field. Only the fields whose hash changed are written (every field of an object that
// came or whose components changed); the scene, frame and time at every checksum. And, when the run
// ends, FILE.state.json: the end state in the --dump-state form. Both files and FILE are written at
// the end of each whole frame (one write each), so a run killed while recording leaves everything
// up to its last whole frame.
//
// A replay reads the header before the first scene loads (the seed, the device and the
// stand-ins' answers), then feeds each frame's inputs and runs the frame with its
// recorded step, shutting out live input (a replay in the window ignores the mouse).
// Recorded commands act at once and do not wait: the frames they waited for follow them
// in the file. At a checksum that differs it stops with exit 1 naming the frame and the
// first differing object and field; at the end it compares its state with
// FILE.state.json when there is one (a killed recording has none).
// Under --script the same file also runs, frames at the runner's fixed step.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace engine {

inline constexpr int kRecordingVersion = 2;

// Paths of the files written beside a recording.
std::string RecordingFieldsPath(const std::string& recording);
std::string RecordingStatePath(const std::string& recording);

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
// FlattenState names it, tag, layer, active flags, and each component's type and fields)
// in the dump's order. The hashes per object are kept from one call to the next, so that
// the field lines need be built only for the objects that changed.
class StateChecksum {
public:
    // Hashes the state. With `fieldLines`, appends the FILE.fields lines of this
    // checksum: the scene, frame and time, the fields whose hash changed since the last
    // call (all of an object that came or whose components changed), and "-" lines for
    // the fields that went. A transform whose worldVersion has not moved since the last
    // call is not hashed again: its hashes are the ones kept.
    uint64_t Compute(const World& world, std::string* fieldLines = nullptr);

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
        // The transform's pose and field hashes as they were at its worldVersion then:
        // the same transform at the same version has the same pose (Transform.h).
        const Transform* transform = nullptr;
        uint64_t poseVersion = 0;
        uint64_t pose = 0;
        std::vector<uint64_t> transformFields;
    };
    // References written as LiveRefs() writes them (the same JSON, so the same hash),
    // with each object's path built once per checksum rather than at every reference.
    class Paths final : public RefContext {
    public:
        Json WriteObject(const GameObject* target) override;
        Result<GameObject*> ReadObject(const Json& value) override;
        void Clear() { m_paths.clear(); }

    private:
        const std::string& PathOf(const GameObject& go);
        std::unordered_map<const GameObject*, std::string> m_paths;
    };

    struct Writer; // the field lines being written, and the JSON writer that feeds them
    uint64_t Walk(const GameObject& go, uint64_t parentHash, uint64_t parentPose, Writer* out);
    int Count(uint64_t key); // how often a path or a component came in this pass
    void WriteObject(const GameObject& go, Known& known, bool fresh, Writer& out);

    std::string m_path;             // the path of the object being walked
    std::vector<int> m_repeats;     // each component's count of its type on the object so far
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
};

// The first place two states differ: "<key>: recorded <a>, replayed <b>", or empty.
std::string FirstDifference(const std::vector<StateEntry>& replayed,
                            const std::unordered_map<std::string, std::string>& recorded);

// The recorder is a world system: it splits the inputs by frame at the frame's start and
// writes the frame at its end (after every other system's end of frame).
class Recorder final : public System, private InputFeedListener {
public:
    Recorder() = default;
    ~Recorder() override;

    // Opens FILE (replacing it and removing the files an older recording left beside it),
    // writes the header lines given and the start's screen size, and starts listening.
    Status Start(World& world, const std::string& path, const std::vector<std::string>& header);
    // A script line that changed the state between two frames (see the list above).
    void RecordCommand(const std::string& line);
    // Writes what came after the last frame and the end state; the recorder stops.
    Status Finish(World& world);
    bool recording() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

    // At the end of this frame: a copy of the recording so far, with its fields and the
    // state of that moment, as `path` (the settings' "save a recording of this run").
    void RequestCopy(std::string path);

    // The recorder of the current world while it records, else null.
    static Recorder* Active();

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Automation; }
    uint32_t phases() const override {
        return PhaseBit(Phase::FrameStart) | PhaseBit(Phase::EndOfFrame);
    }
    // First at the frame's start (nothing fed later belongs to it), last at its end.
    int order() const override { return m_phaseOrder; }

private:
    bool OnInputFeed(const InputFeedEvent& event) override;
    void EndFrame(World& world);
    void Checkpoint(const World& world, std::string& fieldLines);
    Status WriteCopy(const World& world, const std::string& path);

    std::string m_path;
    int m_fd = -1;
    int m_fieldsFd = -1;
    std::string m_pending; // fed since the last frame began
    std::string m_frame;   // fed before this frame began: written at its end
    StateChecksum m_checksum;
    double m_lastSecond = 0;
    std::string m_copyTo;
    int m_phaseOrder = -1000000;
};

// Installs the recording's commands (input, frame, checksum, seed, replay) so that a
// recording also runs as a script, and wraps the state-changing script commands so that
// a run under --record writes them. Call once the game has registered its commands.
void InstallRecordingCommands();

// The header of a recording: the lines before the first input, frame or command.
struct RecordingHeader {
    std::optional<uint64_t> seed;
    std::string scene; // the first scene
    std::string deviceLanguage;
    std::optional<bool> network;
    std::vector<std::pair<std::string, std::string>> ads; // format, answer
    bool adsOff = false; // `ads off`: the run was advertisement-free
    std::optional<Vec2> screen;
};

class Replayer {
public:
    // Reads FILE and FILE.fields (when there). Fails on a file that is not a recording
    // or whose header cannot be read, naming the line.
    static Result<std::unique_ptr<Replayer>> Open(const std::string& path);
    ~Replayer();

    const RecordingHeader& header() const { return m_header; }
    // The replayer playing now, or null. What a recorded run showed because it was
    // recorded (the button that saves a copy) shows in its replay too.
    static Replayer* Active();

    // Feeds the next frame's inputs and commands, shutting out live input, and returns
    // that frame's step; none when the recording has no more frames or failed.
    std::optional<double> BeginFrame(World& world);
    // After the frame ran: checks the frame number and the checksums that follow it.
    // False when the replay has diverged (exitCode() is then 1) or a line failed (2).
    bool EndFrame(World& world);
    // After the last frame: runs the commands written after it and compares the state
    // with FILE.state.json when there is one. Returns the exit code and prints a summary
    // (or the difference) to `out` / `err`.
    int Finish(World& world, std::ostream& out, std::ostream& err);

    int exitCode() const { return m_exitCode; }
    uint64_t framesRun() const { return m_framesRun; }

private:
    class Context;
    class Gate;
    Replayer() = default;
    Status RunLine(World& world, size_t index);
    void Fail(int code, std::string message);
    void ApplyFieldsUpTo(uint64_t frame);

    std::string m_path;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    RecordingHeader m_header;
    std::unique_ptr<Gate> m_gate;
    std::optional<uint64_t> m_frameExpected;
    uint64_t m_framesRun = 0;
    int m_exitCode = 0;
    std::string m_failure;
    // The recorded fields: the changes by checksum frame, applied as the replay reaches
    // each one.
    struct FieldChange {
        std::string key;
        std::optional<std::string> value;
    };
    std::vector<std::pair<uint64_t, std::vector<FieldChange>>> m_fieldChanges;
    size_t m_fieldsApplied = 0;
    bool m_haveFields = false;
    std::unordered_map<std::string, std::string> m_recordedFields;
    StateChecksum m_checksum;
};

} // namespace engine
