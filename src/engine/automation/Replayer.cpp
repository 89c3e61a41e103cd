/*
 * Plays a recording back into a World and checks that it ends up in the same state. Open loads the
 * lines and the header and shuts out other input; then, for each frame, BeginFrame runs the lines
 * before it and returns its step, the caller runs the frame, and EndFrame compares checksums.
 * Finish runs what is left and compares the end state. All of them share m_next, the index of the
 * next unread line, so they must be called in that order. The first failure is kept in m_exitCode
 * and m_failure, and it stops the reading of further lines.
 */
#include "engine/automation/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unordered_set>

#include "engine/automation/Automation.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"

#include "engine/automation/RecordingFormat.h"

namespace engine {

using namespace recording;

namespace {

// Not an owner: Open sets it, the destructor clears it, and Active hands it out.
Replayer* g_replaying = nullptr;

} // namespace

// --- Replayer ---

// Lets through only the calls the replay makes.
class Replayer::Gate final : public InputFeedListener {
public:
    // True only while RunLine applies a recorded event; at other times events are turned away.
    bool open = false;
    bool OnInputFeed(const InputFeedEvent&) override { return open; }
};

// What a recorded command sees during a replay: its waits are dropped, since the frames
// it waited for are in the recording.
class Replayer::Context final : public CommandContext {
public:
    // Lives for one command in RunLine. It keeps a reference to the world but its own copies of
    // the texts.
    Context(World& world, std::string where, std::string text, std::vector<ScriptWord> args)
        : m_world(world), m_where(std::move(where)), m_text(std::move(text)),
          m_args(std::move(args)) {}
    World& world() override { return m_world; }
    const std::string& lineText() const override { return m_text; }
    const std::vector<ScriptWord>& args() const override { return m_args; }
    // What a command prints is gathered here and goes away with the context, so queries stay
    // silent in a replay.
    std::ostream& out() override { return m_out; }
    std::string where() const override { return m_where; }
    void WaitFrames(int) override {}
    void WaitSeconds(double) override {}
    void WaitUntil(std::function<bool()>, int, std::string) override {}
    // The continuation is discarded without being run.
    void Then(std::function<Status(CommandContext&)>) override {}
    void EndScript() override {}
    // The handler may still return success after this, so RunLine looks at `failure` separately. A
    // second message replaces the first.
    void ExpectationFailed(std::string message) override { failure = std::move(message); }
    std::string failure;

private:
    World& m_world;
    std::string m_where, m_text;
    std::vector<ScriptWord> m_args;
    std::ostringstream m_out;
};

// This body runs before the members are destroyed, so the feed lets go of the gate before m_gate
// frees it. It also runs when Open returns an error part way, with no gate made yet. The
// comparison leaves the pointer alone if another replayer has become the active one.
Replayer::~Replayer() {
    if (g_replaying == this) g_replaying = nullptr;
    InputFeed::SetListener(nullptr);
}

// Null when no replay is open.
Replayer* Replayer::Active() {
    return g_replaying;
}

Result<std::unique_ptr<Replayer>> Replayer::Open(const std::string& path) {
    using R = Result<std::unique_ptr<Replayer>>;
    Result<std::string> bytes = ReadFileBytes(path, file_limits::kRecording);
    if (!bytes) return R::Error(Str("the recording: ", bytes.error()));
    std::unique_ptr<Replayer> r(new Replayer());
    r->m_path = path;
    // A recording being written (or one whose run was killed) ends in zero bytes past its
    // lines (Recorder): the lines end at the first.
    CutAtFirstNul(bytes.value());
    std::istringstream lines(std::move(bytes.value()));
    for (std::string line; std::getline(lines, line);)
        r->m_lines.push_back(std::move(line));

    // The header: up to the first line that belongs to a frame.
    bool versioned = false;
    // m_next stays on the line that breaks the loop, so BeginFrame starts with that line. Lines
    // without words are skipped, and error texts count lines from 1.
    for (; r->m_next < r->m_lines.size(); ++r->m_next) {
        const std::string where = Str(path, ":", r->m_next + 1);
        Result<std::vector<ScriptWord>> split = SplitScriptLine(r->m_lines[r->m_next]);
        if (!split) return R::Error(Str(where, ": ", split.error()));
        const std::vector<ScriptWord>& w = split.value();
        if (w.empty()) continue;
        const std::string& cmd = w[0].text;
        RecordingHeader& h = r->m_header;
        // The version is compared as text and has to come before any other line with words; a
        // recording of another version is refused rather than partly read.
        if (cmd == "replay") {
            if (w.size() != 2 || w[1].text != std::to_string(kRecordingVersion))
                return R::Error(Str(where, ": a recording of another version (this game reads ",
                                    kRecordingVersion, ")"));
            versioned = true;
        } else if (!versioned) {
            return R::Error(
                Str(where, ": not a recording (it starts with 'replay ", kRecordingVersion, "')"));
        } else if (cmd == "seed" && w.size() == 2) {
            const std::optional<uint64_t> v = Count(w[1].text);
            if (!v)
                return R::Error(Str(where, ": '", ClipForMessage(w[1].text),
                                    "' is not a seed (0 to ", UINT64_MAX, ")"));
            h.seed = *v;
        } else if (cmd == "scene" && w.size() == 2 && h.scene.empty()) {
            h.scene = w[1].text;
        } else if (cmd == "device" && w.size() == 3 && w[1].text == "language") {
            h.deviceLanguage = w[2].text;
        } else if (cmd == "device" && w.size() == 3 && w[1].text == "network" &&
                   (w[2].text == "on" || w[2].text == "off")) {
            h.network = w[2].text == "on";
        } else if (cmd == "ads" && w.size() == 2 && w[1].text == "off") {
            h.adsOff = true;
        } else if (cmd == "ads" && w.size() == 3) {
            h.ads.emplace_back(w[1].text, w[2].text);
        } else if (cmd == "input" && w.size() == 4 && w[1].text == "screen" && !h.screen) {
            Result<double> x = Number(w[2].text), y = Number(w[3].text);
            if (!x || !y) return R::Error(Str(where, ": usage: input screen <w> <h>"));
            h.screen = Vec2(static_cast<float>(x.value()), static_cast<float>(y.value()));
        } else {
            // Not an error here: the line may be a frame, a command or an event, and BeginFrame or
            // Finish will judge it.
            break;
        }
    }
    // A first line with words has either set `versioned` or returned an error, so only a recording
    // without any words gets here.
    if (!versioned) return R::Error(Str(path, ": not a recording (it is empty)"));

    // The fields beside it, when the recording has them.
    FileRead fieldsFile = ReadRegularFile(RecordingFieldsPath(path), file_limits::kRecording);
    // A missing fields file is accepted and only makes later messages less exact. One that exists
    // but can't be read stops the replay.
    if (fieldsFile.state != FileRead::State::Read && fieldsFile.state != FileRead::State::Missing)
        return R::Error(fieldsFile.error);
    CutAtFirstNul(fieldsFile.bytes); // as the recording, when its run was killed
    std::istringstream fields(std::move(fieldsFile.bytes));
    if (fieldsFile.state == FileRead::State::Read) {
        r->m_haveFields = true;
        for (std::string line; std::getline(fields, line);) {
            // `@ 12` opens the group of changes for frame 12, and the lines after it belong to
            // that group until the next `@`.
            if (line.rfind("@ ", 0) == 0) {
                r->m_fieldChanges.emplace_back(std::strtoull(line.c_str() + 2, nullptr, 10),
                                               std::vector<FieldChange>());
                continue;
            }
            // The first tab splits the line, so a value may hold tabs itself. `key<tab>value` sets
            // a field; with `-` before the tab, the rest names a field that went, and `value`
            // stays empty to mark that. Lines without a tab, or before the first `@`, are skipped.
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || r->m_fieldChanges.empty()) continue;
            FieldChange change;
            if (line.compare(0, tab, "-") == 0) {
                change.key = line.substr(tab + 1);
            } else {
                change.key = line.substr(0, tab);
                change.value = line.substr(tab + 1);
            }
            r->m_fieldChanges.back().second.push_back(std::move(change));
        }
    }
    // Installed last, after every error return, so a failed Open never shuts out input. The raw
    // pointers stay valid when the caller takes the result, since moving a unique_ptr doesn't move
    // the object it owns.
    r->m_gate = std::make_unique<Gate>();
    InputFeed::SetListener(r->m_gate.get());
    g_replaying = r.get();
    return r;
}

// The first failure wins: later ones are often its consequences, and reporting them would hide the
// cause. `code` must not be 0, which stands for no failure.
void Replayer::Fail(int code, std::string message) {
    if (m_exitCode != 0) return;
    m_exitCode = code;
    m_failure = std::move(message);
}

// Runs one line that is neither a frame nor a checksum. It leaves m_next and the exit code alone:
// the caller moves on before calling and turns an error into Fail with the line's number. `index`
// counts from 0, the messages from 1.
Status Replayer::RunLine(World& world, size_t index) {
    Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[index]);
    if (!split) return split.status();
    std::vector<ScriptWord>& w = split.value();
    if (w.empty()) return {};
    const std::string cmd = w[0].text;
    std::vector<ScriptWord> args(w.begin() + 1, w.end());
    if (cmd == "input") {
        Result<InputFeedEvent> e = ParseInput(args);
        if (!e) return e.status();
        // Open for this one event only, so that events from elsewhere can't mix into the replay.
        m_gate->open = true;
        InputFeed::Apply(e.value());
        m_gate->open = false;
        return {};
    }
    if (cmd == "seed") {
        // A seed in the middle of a run reseeds there, as under --script.
        const CommandHandler* h = Automation::FindCommand("seed");
        // Without a `seed` command the line is skipped, whereas other unknown commands below are
        // errors.
        if (!h) return {};
        Context c(world, Str(m_path, ":", index + 1), m_lines[index], std::move(args));
        return (*h)(c);
    }
    const CommandHandler* handler = Automation::FindCommand(cmd);
    if (!handler) return Status::Error(Str("unknown command '", ClipForMessage(cmd), "'"));
    Context c(world, Str(m_path, ":", index + 1), m_lines[index], std::move(args));
    if (Status s = (*handler)(c); !s) return Status::Error(Str(cmd, ": ", s.error()));
    if (!c.failure.empty()) return Status::Error(c.failure);
    return {};
}

// Given `input release` and then `frame 7 0.016`, it applies the release, expects frame 7 and
// returns 0.016. An empty result means that the lines ran out or that something failed; m_exitCode
// tells which.
std::optional<double> Replayer::BeginFrame(World& world) {
    while (m_exitCode == 0 && m_next < m_lines.size()) {
        // Moved on before the line runs, so no line runs twice, whatever its outcome.
        const size_t index = m_next++;
        Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[index]);
        // A line that can't be split falls through to RunLine, which splits it again and returns
        // the error.
        if (split && !split->empty() && split->front().text == "frame") {
            const std::vector<ScriptWord>& w = split.value();
            // The word count is tested before w[1] and w[2] are touched, since a short frame line
            // has neither.
            const std::optional<uint64_t> n = w.size() == 3 ? Count(w[1].text) : std::nullopt;
            Result<double> step = w.size() == 3 ? Number(w[2].text) : Result<double>::Error("");
            if (w.size() != 3 || !n || !step) {
                Fail(kScriptError,
                     Str(m_path, ":", index + 1, ": usage: frame <number> <seconds>"));
                return std::nullopt;
            }
            const uint64_t number = n.value_or(0);
            if (!(step.value() >= kMinFrameStep && step.value() <= kMaxFrameStep)) {
                Fail(kScriptError, Str(m_path, ":", index + 1, ": frame ", number, ": a step of ",
                                       w[2].text, " s is not one a frame runs (", kMinFrameStep,
                                       " to ", kMaxFrameStep, " s)"));
                return std::nullopt;
            }
            m_frameExpected = number;
            return step.value();
        }
        // EndFrame takes the checksums that directly follow a frame. One found here comes after
        // some other line, where there is no fresh slice to compare it with, so it is passed over.
        if (split && !split->empty() && split->front().text == "checksum") continue;
        if (Status s = RunLine(world, index); !s) {
            Fail(kScriptError, Str(m_path, ":", index + 1, ": ", s.error()));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Brings m_recordedFields up to the given frame, going on from where the last call stopped. With
// groups for frames 3, 5 and 9, frame 6 applies the first two and leaves m_fieldsApplied at 2. It
// stops at the first later group, so the groups must be in rising frame order.
void Replayer::ApplyFieldsUpTo(uint64_t frame) {
    for (;
         m_fieldsApplied < m_fieldChanges.size() && m_fieldChanges[m_fieldsApplied].first <= frame;
         ++m_fieldsApplied)
        for (const FieldChange& c : m_fieldChanges[m_fieldsApplied].second) {
            if (c.value) {
                m_recordedFields[c.key] = *c.value;
            } else if (c.key.rfind('#', 0) == 0) {
                // A field that went, named by the hash of its key.
                for (auto it = m_recordedFields.begin(); it != m_recordedFields.end(); ++it)
                    if (ChecksumText(Fnv(kFnvBasis, it->first)) == c.key.substr(1)) {
                        // Erasing invalidates the iterator, so the loop has to end here.
                        m_recordedFields.erase(it);
                        break;
                    }
            }
        }
}

// Must run once after every frame, with or without checksum lines. False tells the caller to stop.
bool Replayer::EndFrame(World& world) {
    ++m_framesRun;
    const uint64_t frame = world.clock().frameCount;
    // Checked before the hashes: states of two different frames would differ anyway, and the
    // message would point at a field instead of the lost count.
    if (m_frameExpected && *m_frameExpected != frame) {
        Fail(kScriptExpectFailed,
             Str("replay: frame ", frame, " ran where the recording has frame ", *m_frameExpected));
        return false;
    }
    // The slice of the walk the recorder hashed after this frame: walked after every frame,
    // so that the slices stay those of the recording where checksum lines were taken out.
    const std::string slice = ChecksumText(m_checksum.Step(world, kChecksumSlices));
    // The checksums written after this frame.
    while (m_next < m_lines.size()) {
        Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[m_next]);
        // The line that ends the loop stays unread for BeginFrame or Finish.
        if (!split || split->empty() || split->front().text != "checksum") break;
        const std::vector<ScriptWord>& w = split.value();
        const std::string where = Str(m_path, ":", m_next + 1);
        ++m_next;
        if (w.size() != 3) {
            Fail(kScriptError, Str(where, ": usage: checksum <frame> <hex>"));
            return false;
        }
        // Compared as text, so the recording must spell the hash just as ChecksumText does. The
        // frame number in w[1] is not compared.
        if (slice == w[2].text) continue;
        // Naming the field costs a dump, here only: the fields of the objects this slice
        // walked, against what the recording holds for them (written when they changed).
        std::string difference;
        if (m_haveFields) {
            ApplyFieldsUpTo(frame);
            const std::vector<uint64_t>& walked = m_checksum.slice();
            const std::unordered_set<uint64_t> paths(walked.begin(), walked.end());
            // The part before the last colon is the object's path: for `Root/Player:hp` the colon
            // is at 11, and `Root/Player` is hashed and looked up among the walked objects. Keys
            // without a colon and world pose keys are left out.
            auto inSlice = [&paths](const std::string& key) {
                const size_t colon = key.rfind(':');
                return colon != std::string::npos && !IsWorldPoseKey(key) &&
                       paths.count(Fnv(kFnvBasis, std::string_view(key).substr(0, colon)));
            };
            std::vector<StateEntry> mine = FlattenState(DumpState(world));
            // Both sides pass the same filter. Without it, a field of an object outside this slice
            // could be named as the difference although the checksum never covered it.
            std::erase_if(mine, [&](const StateEntry& e) { return !inSlice(e.key); });
            std::unordered_map<std::string, std::string> recorded;
            for (const auto& [key, value] : m_recordedFields)
                if (inSlice(key)) recorded.emplace(key, value);
            difference = FirstDifference(mine, recorded);
            // The replay fails even when no field differs; only the message changes.
            if (difference.empty())
                difference = "the state's checksum differs, though every field of the objects "
                             "checked there reads the same";
        } else {
            difference = "the state's checksum differs (no field record beside the recording)";
        }
        Fail(kScriptExpectFailed,
             Str("replay: frame ", frame, " differs from the recording: ", difference));
        return false;
    }
    return m_exitCode == 0;
}

// Call it once no more frames will run. It returns 0 or the code of the first failure, including
// one met earlier in BeginFrame or EndFrame, and prints a single message to `out` or `err`.
int Replayer::Finish(World& world, std::ostream& out, std::ostream& err) {
    // Commands written after the last frame (the script's last lines).
    while (m_exitCode == 0 && m_next < m_lines.size()) {
        const size_t index = m_next++;
        if (Status s = RunLine(world, index); !s)
            Fail(kScriptError, Str(m_path, ":", index + 1, ": ", s.error()));
    }
    if (m_exitCode == 0) {
        const std::string statePath = RecordingStatePath(m_path);
        // No end state is not a failure: the checksums that were met have matched, so the replay
        // still returns 0.
        if (IsMissing(statePath)) {
            out << "replay: " << m_framesRun << " frames; the recording has no end state (it "
                << "was cut short), so the replay ends at its last whole frame" << std::endl;
            return 0;
        }
        // Through the one reader and the JSON boundary: a FIFO, a huge file or a document
        // nested past the limit is one line, never a hang or a stack overflow.
        Result<Json> recorded = ReadJsonFile(statePath, file_limits::kRecording);
        if (!recorded) {
            Fail(kScriptError, Str("replay: ", recorded.error()));
        } else {
            std::unordered_map<std::string, std::string> fields;
            // Put into a map so that FirstDifference can look fields up by key; if a key came
            // twice, emplace would keep the first.
            for (StateEntry& e : FlattenState(recorded.value()))
                fields.emplace(std::move(e.key), std::move(e.value));
            const std::string difference = FirstDifference(FlattenState(DumpState(world)), fields);
            if (!difference.empty())
                Fail(kScriptExpectFailed,
                     Str("replay: the end state (frame ", world.clock().frameCount,
                         ") differs from the recording: ", difference));
        }
    }
    // Printed here for all failures. The text may quote long field values, so it is clipped.
    if (m_exitCode != 0) {
        err << ClipForMessage(m_failure, 3 * kQuoteLimit) << std::endl;
        return m_exitCode;
    }
    out << "replay: " << m_framesRun << " frames; the end state equals the recording's"
        << std::endl;
    return 0;
}

} // namespace engine
