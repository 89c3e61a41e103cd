#pragma once
// Recording a run and replaying it frame for frame (game --record FILE, --replay FILE).
//
// A recording is an automation script (Automation.h), one command a line, written as the
// run goes. Its parts, in order:
//   replay 3                      the format's version (1 and 2 hashed another way: refused)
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
//   checksum 57 9b1f0c...         after every frame: the scene, frame and time and a slice
//                                 of the objects (about a sixtieth, so that the whole state
//                                 is hashed once a second without a frame that pays for it
//                                 all), hashed from the reflected fields (StateChecksum::Step)
// Every input the game receives passes InputFeed, so window events (mouse, touches, keys,
// focus), simulated fingers (click, stick, drag), the bot (walkto, aim) and the monkey are
// all caught at that one point. Numbers are written so that they read back bit for bit.
//
// Beside FILE the recorder writes FILE.fields: the value of every field as its object is
// walked, as the changes since the object was last walked ("@ <frame>" and then
// "<key>\t<value>" lines, or "-\t#<hash of the key>" for a field that went, at the end of
// the pass after it went), so that a replay that diverges can name the field. Only the
// fields whose hash changed are written (every field of an object that came or whose
// components changed). And, when the run ends, FILE.state.json: the end state in the
// --dump-state form. FILE and FILE.fields are written through mappings at the end of each
// whole frame (no system call a frame), so a run killed while recording leaves everything
// up to its last whole frame (zeros after it, where readers stop).
//
// A replay reads the header before the first scene loads (the seed, the device and the
// stand-ins' answers), then feeds each frame's inputs and runs the frame with its
// recorded step, shutting out live input (a replay in the window ignores the mouse).
// Recorded commands act at once and do not wait: the frames they waited for follow them
// in the file. At a checksum that differs it stops with exit 1 naming the frame and the
// first differing object and field among the objects that checksum walked; at the end it compares
// its state with FILE.state.json when there is one (a killed recording has none). Under --script
// the same file also runs, frames at the runner's fixed step.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/automation/StateChecksum.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace engine {

inline constexpr int kRecordingVersion = 3;
// The checksum's walk is spread over this many frames (a second at 60 frames a second).
inline constexpr int kChecksumSlices = 60;

// Paths of the files written beside a recording.
std::string RecordingFieldsPath(const std::string& recording);
std::string RecordingStatePath(const std::string& recording);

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
    bool recording() const { return m_file.open(); }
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
    // A file written at its end through a mapping, a chunk at a time, rather than a write
    // each frame: what is copied there is in the file at once (the mapping is the file's
    // cache), so a killed run leaves its last whole frame. While recording the file is
    // longer than its lines, zeros past them; readers stop at the first zero byte, and the
    // file is cut to its lines when closed.
    class Appender {
    public:
        ~Appender();
        Status Open(const std::string& path);
        bool Append(const std::string& text);
        // Cuts the file to its lines and closes it.
        void Close();
        bool open() const { return m_fd >= 0; }

    private:
        bool MapFrom(size_t need);
        std::string m_path;
        int m_fd = -1;
        char* m_map = nullptr;
        size_t m_mapOffset = 0, m_mapSize = 0; // the mapped part of the file
        size_t m_size = 0;                     // the lines' bytes in the file
        bool m_unmappable = false;             // no mapping here: written in place
    };

    bool OnInputFeed(const InputFeedEvent& event) override;
    void EndFrame(World& world);
    Status WriteCopy(const World& world, const std::string& path);

    std::string m_path;
    Appender m_file, m_fields;
    std::string m_pending; // fed since the last frame began
    std::string m_frame;   // fed before this frame began: written at its end
    std::string m_fieldLines;
    StateChecksum m_checksum;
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
