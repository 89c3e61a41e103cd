/*
 * Finds the recording for a speech key and hands it on as a mono clip, either to the audio
 * manager's entries or as a length in seconds. Prepare and RecordingSeconds both go through
 * CurrentRecording, which asks Load for the current language and then for the fallback. Load
 * answers from the cache or checks the names and has ReadWav decode the file. The cache is one
 * static object that these calls share without a lock.
 */
#include "game/localisation/SpeechVoices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/Localization.h"

#ifndef LOWLIGHT_VOICES_DIR
#define LOWLIGHT_VOICES_DIR ""
#endif

namespace game {
using namespace engine;

namespace {

constexpr const char* kFallbackLanguage = "English";

// Both containers are keyed by (language, key), so the same line in two languages has two entries.
// A failure goes into `missing`, which only silences the log; it does not stop the file from being
// tried again.
struct Cache {
    std::map<std::pair<std::string, std::string>, AudioClipPtr> clips;
    std::set<std::pair<std::string, std::string>> missing; // reported once each
};
Cache& C() {
    static Cache c;
    return c;
}

uint32_t U32(const unsigned char* p) {
    // WAVE numbers are little-endian: 44 AC 00 00 gives 0xAC44, which is 44100. The top byte is
    // widened to unsigned first, because a byte of 0x80 or more shifted by 24 would overflow an
    // int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The clip of `key` in the current language, else in English; null when neither exists.
AudioClipPtr CurrentRecording(const std::string& key) {
    const std::string current = Localization::currentLanguage();
    // When the current language is already English, a failed lookup runs twice; the second insert
    // into `missing` finds the pair there, so the log still gets one line.
    for (const std::string& language : {current, std::string(kFallbackLanguage)}) {
        if (language.empty()) continue;
        if (Result<AudioClipPtr> clip = SpeechVoices::Load(language, key)) return clip.value();
        const auto id = std::make_pair(language, key);
        if (C().missing.insert(id).second)
            Log::Infof("speech: no ", language, " recording of '", key, "' (",
                       SpeechVoices::VoicePath(language, key), ")");
    }
    return nullptr;
}

// A key becomes a path below the language's folder: it may name subfolders ("Intro/Skip")
// but never leave the folder (no "..", no leading '/', no '\\' or NUL).
bool IsKeyBelowFolder(std::string_view key) {
    // The length 2 is given explicitly, since a view made from the bare literal would stop at the
    // NUL and not search for it.
    if (key.empty() || key.front() == '/' ||
        key.find_first_of(std::string_view("\\\0", 2)) != key.npos)
        return false;
    // `<=` lets the loop see an empty last part: for "Intro/" the second round starts at 6, the
    // size, and refuses it. "Intro/Skip" passes with two parts and ends at 11.
    for (size_t at = 0; at <= key.size();) {
        const size_t slash = std::min(key.find('/', at), key.size());
        const std::string_view part = key.substr(at, slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = slash + 1;
    }
    return true;
}

} // namespace

std::string SpeechVoices::VoicesDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("LOWLIGHT_VOICES"); env && *env) return env;
    return LOWLIGHT_VOICES_DIR;
}

std::string SpeechVoices::VoicePath(const std::string& language, const std::string& key) {
    return VoicesDir() + "/" + language + "/" + key + ".wav";
}

Result<AudioClipPtr> SpeechVoices::Load(const std::string& language, const std::string& key) {
    const auto id = std::make_pair(language, key);
    // A hit can skip the name checks below, because only pairs that passed them are ever stored.
    if (auto it = C().clips.find(id); it != C().clips.end()) return it->second;
    if (!IsPlainAssetName(language) || !IsKeyBelowFolder(key))
        return Status::Error(Str("speech: the recording '", ClipForMessage(language), "/",
                                 ClipForMessage(key), "' is not a name below the voices folder"));
    Result<AudioClipPtr> clip = ReadWav(VoicePath(language, key), "Voice/" + language + "/" + key);
    // Errors are not cached, so a recording that appears later is found by the next call.
    if (clip) C().clips[id] = clip.value();
    return clip;
}

Result<AudioClipPtr> SpeechVoices::ReadWav(const std::string& path, const std::string& name) {
    // Through the one reader: a FIFO or a device in place of a recording is refused.
    const FileRead read = ReadRegularFile(path, file_limits::kSound);
    if (read.state == FileRead::State::Missing)
        return Status::Error(Str(path, ": cannot be read: no such file"));
    if (read.state != FileRead::State::Read) return Status::Error(read.error);
    const std::vector<unsigned char> bytes(read.bytes.begin(), read.bytes.end());
    // The length test comes first because the comparisons read up to byte 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Status::Error(Str(path, ": not a WAVE file"));
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // Each chunk is a 4-byte id, a 4-byte size and a body. The condition keeps the whole 8-byte
    // header inside the buffer.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = U32(&bytes[at + 4]);
        const size_t body = at + 8;
        // espeak-ng writes a streaming header whose data size may be 0 or too large: the
        // data then runs to the end of the file.
        const size_t avail = bytes.size() - body;
        const size_t take = (size == 0 || size > avail) ? avail : size;
        // The last field read, the bit depth, ends at byte 16 of the body, hence the minimum.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && take >= 16) {
            format = U16(&bytes[body]);
            channels = U16(&bytes[body + 2]);
            rate = U32(&bytes[body + 4]);
            bits = U16(&bytes[body + 14]);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = &bytes[body];
            dataSize = take;
            // The walk stops at the sound data, so a "fmt " chunk has to come before it; otherwise
            // `format` is still 0 and the file is refused.
            break;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
        at = body + take + (take & 1);
    }
    // Format 1 is plain PCM. Refusing zero channels here also protects the divisions below.
    if (format != 1 || bits != 16 || channels == 0 || rate == 0)
        return Status::Error(Str(path, ": expected 16-bit PCM (format ", format, ", ", bits,
                                 " bits, ", channels, " channels)"));
    if (!data) return Status::Error(Str(path, ": no sound data"));
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(rate);
    // Only whole frames count: 10 bytes of stereo make 2 frames of 4 bytes, and the last 2 bytes
    // are dropped.
    const size_t frames = dataSize / (2u * channels);
    clip->samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        // Samples are scaled to -1 up to just below 1 and averaged, so the mix cannot leave that
        // range: 16384 and 0 give (0.5 + 0) / 2 = 0.25.
        float sum = 0;
        for (uint16_t ch = 0; ch < channels; ++ch)
            sum += static_cast<int16_t>(U16(data + 2 * (f * channels + ch))) / 32768.0f;
        clip->samples[f] = sum / channels;
    }
    return AudioClipPtr(std::move(clip));
}

void SpeechVoices::Prepare(const std::string& key) {
    if (!AudioManager::ins) return;
    AudioClipPtr clip = CurrentRecording(key);
    if (!clip) return;
    // There is no early exit: if several entries share the name, all of them get the clip.
    for (Sound& s : AudioManager::ins->soundsSpeech)
        if (s.name == key) s.clip = clip;
}

double SpeechVoices::RecordingSeconds(const std::string& key) {
    // The first request for a key may read and decode its file here; the audio manager is not
    // touched.
    const AudioClipPtr clip = CurrentRecording(key);
    return clip ? clip->length() : 0;
}

void SpeechVoices::ClearCache() {
    // This empties `missing` as well, so absent recordings are logged anew.
    C() = Cache{};
}

} // namespace game
