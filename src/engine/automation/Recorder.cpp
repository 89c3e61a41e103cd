#include "engine/automation/Recording.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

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

Recorder* g_active = nullptr;

} // namespace

// --- Recorder ---

Recorder::~Recorder() {
    if (g_active == this) {
        g_active = nullptr;
        InputFeed::SetListener(nullptr);
    }
}

namespace {
// The file grows by this much at a time (a whole number of pages).
constexpr size_t kMapChunk = size_t{1} << 20;
} // namespace

Recorder::Appender::~Appender() {
    Close();
}

Status Recorder::Appender::Open(const std::string& path) {
    // Read and write: a shared writable mapping needs both.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) return Status::Error(std::strerror(errno));
    m_path = path;
    m_size = 0;
    m_unmappable = false;
    return {};
}

bool Recorder::Appender::MapFrom(size_t need) {
    if (m_map) ::munmap(m_map, m_mapSize);
    m_map = nullptr;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t offset = m_size / page * page;
    const size_t size = ((need - offset) / kMapChunk + 1) * kMapChunk;
    if (::ftruncate(m_fd, static_cast<off_t>(offset + size)) != 0) return false;
    void* p =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) return false;
    m_map = static_cast<char*>(p);
    m_mapOffset = offset;
    m_mapSize = size;
    return true;
}

bool Recorder::Appender::Append(const std::string& text) {
    if (text.empty()) return true;
    if (m_fd < 0) return false;
    if (!m_unmappable && (!m_map || m_size + text.size() > m_mapOffset + m_mapSize)) {
        if (!MapFrom(m_size + text.size())) {
            m_unmappable = true;
            Log::Error(Str("recording: ", m_path, " cannot be mapped (", std::strerror(errno),
                           "): its frames are written one by one"));
        }
    }
    if (m_unmappable) {
        // Written in place instead.
        const ssize_t n = ::pwrite(m_fd, text.data(), text.size(), static_cast<off_t>(m_size));
        if (n != static_cast<ssize_t>(text.size())) return false;
        m_size += text.size();
        return true;
    }
    char* at = m_map + (m_size - m_mapOffset);
    // Every byte but the first, then the first: a run killed in between leaves a zero
    // where this text starts, so that its readers end at the frame before.
    std::memcpy(at + 1, text.data() + 1, text.size() - 1);
    std::atomic_signal_fence(std::memory_order_release);
    at[0] = text[0];
    m_size += text.size();
    return true;
}

void Recorder::Appender::Close() {
    if (m_fd < 0) return;
    if (m_map) ::munmap(m_map, m_mapSize);
    m_map = nullptr;
    m_mapOffset = m_mapSize = 0;
    // The zeros past the lines go.
    if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0)
        Log::Error(Str("recording: cannot cut ", m_path, " to its lines: ", std::strerror(errno)));
    ::close(m_fd);
    m_fd = -1;
}

Recorder* Recorder::Active() {
    return g_active;
}

Status Recorder::Start(World&, const std::string& path, const std::vector<std::string>& header) {
    if (recording()) return Status::Error("a recording is already being written");
    if (Status st = m_file.Open(path); !st)
        return Status::Error(Str("cannot write the recording ", path, ": ", st.error()));
    if (Status st = m_fields.Open(RecordingFieldsPath(path)); !st) {
        m_file.Close();
        return Status::Error(Str("cannot write ", RecordingFieldsPath(path), ": ", st.error()));
    }
    // An end state left by an older recording under this name would pass for this one's.
    std::remove(RecordingStatePath(path).c_str());
    m_path = path;
    std::string text = Str("# A recorded run: game --replay ", path, " plays it again.\n",
                           "replay ", kRecordingVersion, "\n");
    for (const std::string& line : header)
        text += line + "\n";
    const Vec2 screen = Input::screenSize();
    text += Str("input screen ", Num(screen.x), " ", Num(screen.y), "\n");
    if (!m_file.Append(text)) return Status::Error(Str("cannot write the recording ", path));
    m_checksum = StateChecksum();
    g_active = this;
    InputFeed::SetListener(this);
    return {};
}

bool Recorder::OnInputFeed(const InputFeedEvent& event) {
    AppendInputLine(m_pending, event);
    return true;
}

void Recorder::RecordCommand(const std::string& line) {
    if (!recording()) return;
    m_pending += line;
    m_pending += '\n';
}

void Recorder::RequestCopy(std::string path) {
    m_copyTo = std::move(path);
}

void Recorder::Run(Phase phase, World& world) {
    if (!recording()) return;
    if (phase == Phase::FrameStart) {
        // Input was turned into this frame's view just before: what came until now is
        // this frame's; what comes from here on is the next one's.
        m_frame += m_pending;
        m_pending.clear();
    } else if (phase == Phase::EndOfFrame) {
        EndFrame(world);
    }
}

void Recorder::EndFrame(World& world) {
    const Clock& c = world.clock();
    // Every frame: appended in place, without a stream or a string of its own.
    char line[64];
    char* end = line + sizeof line;
    char* at = std::copy_n("frame ", 6, line);
    at = std::to_chars(at, end, c.frameCount).ptr;
    *at++ = ' ';
    at = WriteNum(at, end - 1, c.realDeltaTime);
    *at++ = '\n';
    m_frame.append(line, at);
    // A slice of the state's checksum every frame (the whole state once a second), with
    // the fields of that slice that changed since it was last walked.
    m_fieldLines.clear();
    const uint64_t checksum = m_checksum.Step(world, kChecksumSlices, &m_fieldLines);
    at = std::copy_n("checksum ", 9, line);
    at = std::to_chars(at, end, c.frameCount).ptr;
    *at++ = ' ';
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4)
        *at++ = kHex[(checksum >> shift) & 0xf];
    *at++ = '\n';
    m_frame.append(line, at);
    // The fields first: a checksum in the script always has its fields beside it.
    if (!m_fieldLines.empty()) {
        at = std::copy_n("@ ", 2, line);
        at = std::to_chars(at, end, c.frameCount).ptr;
        *at++ = '\n';
        m_fieldLines.insert(0, line, static_cast<size_t>(at - line));
        if (!m_fields.Append(m_fieldLines))
            Log::Error(Str("recording: cannot write ", RecordingFieldsPath(m_path)));
    }
    if (!m_file.Append(m_frame)) Log::Error(Str("recording: cannot write ", m_path));
    m_frame.clear();
    if (!m_copyTo.empty()) {
        const std::string to = std::exchange(m_copyTo, std::string());
        if (Status s = WriteCopy(world, to); !s)
            Log::Error(Str("recording: ", s.error()));
        else
            Log::Info(Str("recording: saved a copy of this run as ", to));
    }
}

Status Recorder::WriteCopy(const World& world, const std::string& path) {
    auto copy = [](const std::string& from, const std::string& to) -> Status {
        Result<std::string> bytes = ReadFileBytes(from, file_limits::kRecording);
        if (!bytes) return bytes.status();
        CutAtFirstNul(bytes.value()); // the lines, not the zeros past them
        return WriteFileAtomically(to, bytes.value());
    };
    if (Status s = copy(m_path, path); !s) return s;
    if (Status s = copy(RecordingFieldsPath(m_path), RecordingFieldsPath(path)); !s) return s;
    return WriteFileAtomically(RecordingStatePath(path), DumpState(world).dump(2) + "\n");
}

Status Recorder::Finish(World& world) {
    if (!recording()) return {};
    Status result;
    if (!m_file.Append(m_frame + m_pending))
        result = Status::Error(Str("cannot write the recording ", m_path));
    m_frame.clear();
    m_pending.clear();
    m_file.Close();
    m_fields.Close();
    if (g_active == this) {
        g_active = nullptr;
        InputFeed::SetListener(nullptr);
    }
    if (Status s = WriteFileAtomically(RecordingStatePath(m_path), DumpState(world).dump(2) + "\n");
        !s && result)
        result = s;
    return result;
}

// --- Commands ---

void InstallRecordingCommands() {
    // Once: a second call would wrap the wrappers and write each line twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A recording run as a plain script: inputs feed, frames pass at the runner's step.
    Automation::RegisterCommand("input", [](CommandContext& c) -> Status {
        Result<InputFeedEvent> e = ParseInput(c.args());
        if (!e) return e.status();
        InputFeed::Apply(e.value());
        return {};
    });
    Automation::RegisterCommand("frame", [](CommandContext& c) -> Status {
        if (c.args().size() != 2) return Status::Error("usage: frame <number> <seconds>");
        c.WaitFrames(1);
        return {};
    });
    Automation::RegisterCommand("checksum", [](CommandContext& c) -> Status {
        if (c.args().size() != 2) return Status::Error("usage: checksum <frame> <hex>");
        return {};
    });
    Automation::RegisterCommand("replay", [](CommandContext& c) -> Status {
        if (c.args().size() != 1 || c.args()[0].text != std::to_string(kRecordingVersion))
            return Status::Error(Str("usage: replay ", kRecordingVersion));
        return {};
    });
    Automation::RegisterCommand("seed", [](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error("usage: seed <number>");
        const std::string& t = c.args()[0].text;
        const std::optional<uint64_t> v = Count(t);
        if (!v)
            return Status::Error(
                Str("'", ClipForMessage(t), "' is not a seed (0 to ", UINT64_MAX, ")"));
        Random::InitState(*v);
        return {};
    });
    // The state-changing commands write themselves into a recording as they run.
    for (const char* name :
         {"set", "call", "active", "scene", "timescale", "pref", "device", "ads"}) {
        const CommandHandler* found = Automation::FindCommand(name);
        if (!found) continue;
        CommandHandler inner = *found;
        Automation::RegisterCommand(name, [inner, command = std::string(name)](CommandContext& c) {
            if (Recorder* r = Recorder::Active(); r && ChangesState(command, c.args().size()))
                r->RecordCommand(c.lineText());
            return inner(c);
        });
    }
}

} // namespace engine
