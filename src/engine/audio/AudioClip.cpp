/*
 * Finds a sound by name, trying the cheapest source first: clips registered in code, clips already
 * made in this process, the disk cache, and last a synthesis from the recipe. Whatever the last
 * two yield is kept in the one shared Library, so later loads of that name return the same clip.
 * The cache is optional: a failure to read or write it costs only time, and the load goes on.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

// Clips are shared by every world and loaded on the main thread only.
struct Library {
    // Kept apart from the synthesised clips so that clearing those leaves these alone.
    std::map<std::string, AudioClipPtr> registered;
    std::map<std::string, AudioClipPtr> synthesised;
    std::string assets;
    std::string cache;
};

// A cache file: this header, then `frames` floats, native byte order (the folder is the
// device's own). The checksum covers the samples.
struct CacheHeader {
    char magic[8] = {'L', 'L', 'S', 'O', 'U', 'N', 'D', '1'};
    uint64_t key = 0;
    uint32_t sampleRate = 0;
    uint32_t loopable = 0;
    uint64_t frames = 0;
    uint64_t checksum = 0;
};
constexpr CacheHeader kBlankHeader{};

// The version seeds the hash and the parsed recipe is dumped into it, so a changed value or a new
// synthesiser gives another key, while mere spacing in the file does not.
uint64_t RecipeKey(const Json& recipe) {
    return HashText(HashMix(0, kSynthVersion), recipe.dump());
}

uint64_t SamplesChecksum(const std::vector<float>& samples) {
    return HashText(0, std::string_view(reinterpret_cast<const char*>(samples.data()),
                                        samples.size() * sizeof(float)));
}

// Load treats all but Hit alike, by synthesising again; only Damaged is logged.
enum class CacheRead { Hit, Missing, Stale, Damaged };

// The clip kept at `path` for the recipe `key`.
CacheRead ReadCached(const std::string& path, uint64_t key, AudioClip& clip) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return CacheRead::Missing;
    CacheHeader h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return CacheRead::Damaged;
    if (std::memcmp(h.magic, kBlankHeader.magic, sizeof h.magic) != 0) return CacheRead::Damaged;
    // Tested before the size and the samples, so a file from another recipe is reported as Stale
    // whatever the state of the rest.
    if (h.key != key) return CacheRead::Stale;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size must match exactly: 1000 frames need the header plus 4000 bytes, so a file cut
    // short or with bytes left over is rejected before its samples are read.
    if (ec || h.sampleRate < 8000 || h.sampleRate > 96000 || h.loopable > 1 ||
        size != sizeof h + h.frames * sizeof(float))
        return CacheRead::Damaged;
    clip.samples.resize(h.frames);
    if (!in.read(reinterpret_cast<char*>(clip.samples.data()),
                 static_cast<std::streamsize>(h.frames * sizeof(float))) ||
        SamplesChecksum(clip.samples) != h.checksum)
        return CacheRead::Damaged;
    clip.sampleRate = static_cast<int>(h.sampleRate);
    clip.loopable = h.loopable != 0;
    return CacheRead::Hit;
}

// Written beside and renamed over, so a run cut short leaves no half file.
void WriteCached(const std::string& path, uint64_t key, const AudioClip& clip) {
    std::error_code ec;
    // The error is not tested here; without the folder the open below fails, which ends in the
    // same log line.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Named for this process: runs sharing a folder never write into one another's.
    const std::string temp = Str(path, ".", ::getpid(), ".tmp");
    CacheHeader h;
    h.key = key;
    h.sampleRate = static_cast<uint32_t>(clip.sampleRate);
    h.loopable = clip.loopable ? 1 : 0;
    h.frames = clip.samples.size();
    h.checksum = SamplesChecksum(clip.samples);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
        // Closed before the test so that buffered bytes are flushed and a failed last write shows
        // in the stream's state.
        out.close();
        if (out) {
            std::filesystem::rename(temp, path, ec);
            if (!ec) return;
        }
    }
    // Reached when either the write or the rename failed; removing the temporary file keeps
    // leftovers from piling up.
    std::filesystem::remove(temp, ec);
    Log::Infof("sound cache: could not write ", path, " (the clip is synthesised each run)");
}

Library& Lib() {
    static Library lib;
    return lib;
}

const std::string& AssetsDir() {
    Library& lib = Lib();
    // Resolved on first use, so an empty folder given to SetAssetsDir means the default again.
    if (lib.assets.empty()) lib.assets = DefaultAssetsDir();
    return lib.assets;
}

} // namespace

std::string AudioClips::RecipePath(const std::string& name) {
    return AssetsDir() + "/sounds/" + name + ".json";
}

Result<AudioClipPtr> AudioClips::Load(const std::string& name) {
    Library& lib = Lib();
    // Registered clips come first, so one made in code wins over a recipe of the same name, and
    // its name need not be a plain one.
    if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
    if (auto it = lib.synthesised.find(name); it != lib.synthesised.end()) return it->second;
    // The name becomes part of a file path, so it is checked before any path is built.
    if (!IsPlainAssetName(name))
        return Result<AudioClipPtr>::Error(
            Str("no sound '", ClipForMessage(name), "' (not a plain name)"));
    const std::string path = RecipePath(name);
    // Opened only to tell a missing recipe from one that cannot be parsed, which ReadJsonFile
    // reports below.
    std::ifstream in(path);
    if (!in)
        return Result<AudioClipPtr>::Error(Str("no sound '", name, "' (", path, " is missing)"));
    in.close();
    Result<Json> recipe = ReadJsonFile(path);
    if (!recipe) return Result<AudioClipPtr>::Error(recipe.error());
    const std::string cachePath = CachePath(name);
    uint64_t key = 0;
    if (!cachePath.empty()) {
        key = RecipeKey(recipe.value());
        // A separate clip, because a damaged file may leave it partly filled; it is dropped unless
        // the read is a Hit.
        AudioClip cached;
        cached.name = name;
        const CacheRead read = ReadCached(cachePath, key, cached);
        if (read == CacheRead::Hit) {
            auto shared = std::make_shared<const AudioClip>(std::move(cached));
            lib.synthesised[name] = shared;
            return AudioClipPtr(shared);
        }
        if (read == CacheRead::Damaged)
            Log::Infof("sound cache: ", cachePath, " is damaged; synthesising '", name, "' again");
    }
    Result<AudioClip> clip = SynthesizeSound(recipe.value(), name);
    // Failures are not remembered, so a corrected recipe loads at the next call.
    if (!clip) return Result<AudioClipPtr>::Error(Str(path, ": ", clip.error()));
    if (!cachePath.empty()) WriteCached(cachePath, key, clip.value());
    auto shared = std::make_shared<const AudioClip>(std::move(clip.value()));
    lib.synthesised[name] = shared;
    return AudioClipPtr(shared);
}

void AudioClips::Register(AudioClipPtr clip) {
    // A null clip is ignored. Sources that hold an earlier clip of this name keep it, as the map
    // only drops its own reference.
    if (clip) Lib().registered[clip->name] = std::move(clip);
}

void AudioClips::SetAssetsDir(const std::string& dir) {
    Lib().assets = dir;
    // The same names may mean other recipes in the new folder, so clips made from the old one are
    // forgotten.
    Lib().synthesised.clear();
}

std::vector<std::string> AudioClips::RecipeNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() + "/sounds", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void AudioClips::ClearCache() {
    Lib().synthesised.clear();
}

void AudioClips::SetCacheDir(const std::string& dir) {
    Lib().cache = dir;
}

std::string AudioClips::CachePath(const std::string& name) {
    const std::string& dir = Lib().cache;
    // An empty result tells Load to neither read nor write the cache.
    return dir.empty() || !IsPlainAssetName(name) ? std::string() : dir + "/" + name + ".pcm";
}

} // namespace engine
