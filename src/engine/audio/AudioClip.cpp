/*
 * Finds sound clips by name, trying the cheapest source first: clips in memory, then an optional
 * cache folder on disk, then synthesis from a JSON recipe. A cache entry carries a key hashed from
 * the recipe and the synthesiser's version, so a change to either makes it stale without any
 * bookkeeping. Trouble with the cache never fails a load; it only costs another synthesis. The
 * memory maps and both folder settings live in one static Library with no locking.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/audio/SoundSynth.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

// Only Damaged is worth a log line. Missing and Stale are normal after a first run, a recipe edit
// or a version change, and lead quietly to synthesis.
enum class CacheRead { Hit, Missing, Stale, Damaged };

// Clips are shared by every world and loaded on the main thread only.
struct Library {
    // Registered clips are looked up before synthesised ones and survive ClearCache and
    // SetAssetsDir, which empty only the other map.
    std::map<std::string, AudioClipPtr> registered;
    std::map<std::string, AudioClipPtr> synthesised;
    std::string assets;
    std::string cache;
};

// A cache file: this header, then `frames` floats, native byte order (the folder is the
// device's own). The checksum covers the header's other fields and the samples, so any
// flipped bit of an entry is caught.
struct CacheHeader {
    // The fields fill 40 bytes with no padding, so the struct can be copied to and from a file as
    // raw bytes and holds no undefined ones. A change of layout needs a new last character here,
    // or old files would be misread.
    char magic[8] = {'L', 'L', 'S', 'O', 'U', 'N', 'D', '2'};
    uint64_t key = 0;
    uint32_t sampleRate = 0;
    uint32_t loopable = 0;
    uint64_t frames = 0;
    uint64_t checksum = 0;
};
constexpr CacheHeader kBlankHeader{};
// The magic without its version digit: another version's file is replaced quietly.
constexpr size_t kMagicFamily = 7;
constexpr const char* kOtherVersion = "a cache file of another version";

// Hashes the parsed recipe as dumped again, not the file's text, so changing only the whitespace
// between tokens keeps the cached clip valid.
uint64_t RecipeKey(const Json& recipe) {
    return HashText(HashMix(0, kSynthVersion), recipe.dump());
}

uint64_t EntryChecksum(const CacheHeader& h, const float* samples, size_t count) {
    uint64_t sum = HashMix(HashMix(HashMix(HashMix(0, h.key), h.sampleRate), h.loopable), h.frames);
    return HashText(
        sum, std::string_view(reinterpret_cast<const char*>(samples), count * sizeof(float)));
}

// The clip kept at `path` for the recipe `key`. `why` says what is wrong with a damaged one.
CacheRead ReadCached(const std::string& path, uint64_t key, AudioClip& clip, std::string& why) {
    if (IsMissing(path)) return CacheRead::Missing;
    const FileRead file = ReadRegularFile(path, file_limits::kSound);
    if (file.state != FileRead::State::Read) {
        why = file.error;
        return CacheRead::Damaged;
    }
    uint64_t stored = 0;
    Result<AudioClip> decoded = AudioClips::DecodeCacheEntry(file.bytes, &stored);
    if (!decoded) {
        // Decoding reports failure only as text, so this shared constant is what tells an outdated
        // file from a damaged one. Rewording it in one place alone would turn quiet replacement
        // into a damage report.
        if (decoded.error() == kOtherVersion) return CacheRead::Stale;
        why = decoded.error();
        return CacheRead::Damaged;
    }
    // The entry is intact but was made from another recipe or synthesiser version.
    if (stored != key) return CacheRead::Stale;
    // The clip's name is left as the caller set it, because an entry does not store one.
    clip.samples = std::move(decoded.value().samples);
    clip.sampleRate = decoded.value().sampleRate;
    clip.loopable = decoded.value().loopable;
    return CacheRead::Hit;
}

// Written beside under a name of its own (created exclusively) and renamed over, so a run
// cut short leaves no half file and runs sharing a folder never write into one another's.
void WriteCached(const std::string& path, uint64_t key, const AudioClip& clip) {
    // A failure here is not checked by itself: without the folder the temporary file cannot be
    // created, and that ends in the log line below.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string bytes = AudioClips::EncodeCacheEntry(clip, key);
    std::string temp;
    const int fd = CreateTempBeside(path, temp);
    bool ok = fd >= 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; zero or another error gives up.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close can report a write error that came late, so it must succeed before the rename puts the
    // file in place.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return;
    if (fd >= 0) ::unlink(temp.c_str());
    // Whatever stands at the name is not a good entry: gone, it is not read again.
    std::filesystem::remove(path, ec);
    Log::Infof("sound cache: could not write ", path, " (the clip is synthesised each run)");
}

Library& Lib() {
    static Library lib;
    return lib;
}

const std::string& AssetsDir() {
    Library& lib = Lib();
    // The default is looked up at first use, and again after SetAssetsDir is given an empty
    // string.
    if (lib.assets.empty()) lib.assets = DefaultAssetsDir();
    return lib.assets;
}

} // namespace

Result<AudioClip> AudioClips::DecodeCacheEntry(std::string_view bytes, uint64_t* key) {
    using R = Result<AudioClip>;
    CacheHeader h;
    if (bytes.size() < sizeof h) return R::Error("shorter than its header");
    std::memcpy(&h, bytes.data(), sizeof h);
    // The first seven bytes decide whether this is a cache file at all, and all eight whether the
    // version matches. In the other order an outdated file would be reported as foreign.
    if (std::memcmp(h.magic, kBlankHeader.magic, kMagicFamily) != 0)
        return R::Error("not a sound cache file");
    if (std::memcmp(h.magic, kBlankHeader.magic, sizeof h.magic) != 0)
        return R::Error(kOtherVersion);
    // Sizes are compared by division: a frame count with its top bits set must not wrap
    // a product into a size that matches.
    const size_t body = bytes.size() - sizeof h;
    // A file of 48 bytes has 8 after the header, so frames must be exactly 2. This runs before the
    // resize below, so a false count cannot cause a huge allocation.
    if (body % sizeof(float) != 0 || h.frames != body / sizeof(float))
        return R::Error(
            Str("its header says ", h.frames, " samples, the file holds ", body, " bytes of them"));
    if (h.sampleRate < 8000 || h.sampleRate > 96000 || h.loopable > 1)
        return R::Error("a header out of range");
    AudioClip clip;
    clip.samples.resize(static_cast<size_t>(h.frames));
    if (!clip.samples.empty()) std::memcpy(clip.samples.data(), bytes.data() + sizeof h, body);
    if (EntryChecksum(h, clip.samples.data(), clip.samples.size()) != h.checksum)
        return R::Error("its checksum does not match");
    clip.sampleRate = static_cast<int>(h.sampleRate);
    clip.loopable = h.loopable != 0;
    // Written only on success; a failed decode leaves the caller's value untouched.
    if (key) *key = h.key;
    return clip;
}

std::string AudioClips::EncodeCacheEntry(const AudioClip& clip, uint64_t key) {
    CacheHeader h;
    h.key = key;
    h.sampleRate = static_cast<uint32_t>(clip.sampleRate);
    h.loopable = clip.loopable ? 1 : 0;
    h.frames = clip.samples.size();
    // Computed last, since it reads the header fields set above.
    h.checksum = EntryChecksum(h, clip.samples.data(), clip.samples.size());
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(reinterpret_cast<const char*>(clip.samples.data()),
                 clip.samples.size() * sizeof(float));
    return bytes;
}

std::string AudioClips::RecipePath(const std::string& name) {
    return AssetsDir() + "/sounds/" + name + ".json";
}

Result<AudioClipPtr> AudioClips::Load(const std::string& name) {
    Library& lib = Lib();
    // A registered clip hides a recipe of the same name, even one that has already been
    // synthesised.
    if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
    if (auto it = lib.synthesised.find(name); it != lib.synthesised.end()) return it->second;
    // Checked before the name becomes part of a path. Registered clips were already looked up, so
    // their names need not be plain.
    if (!IsPlainAssetName(name))
        return Result<AudioClipPtr>::Error(
            Str("no sound '", ClipForMessage(name), "' (not a plain name)"));
    const std::string path = RecipePath(name);
    if (IsMissing(path))
        return Result<AudioClipPtr>::Error(Str("no sound '", name, "' (", path, " is missing)"));
    // The recipe is read even when a cache entry exists, because its content gives the key the
    // entry must match. Failures are not remembered, so the next Load tries again.
    Result<Json> recipe = ReadJsonFile(path);
    if (!recipe) return Result<AudioClipPtr>::Error(recipe.error());
    const std::string cachePath = CachePath(name);
    uint64_t key = 0;
    if (!cachePath.empty()) {
        key = RecipeKey(recipe.value());
        AudioClip cached;
        cached.name = name;
        std::string why;
        const CacheRead read = ReadCached(cachePath, key, cached, why);
        if (read == CacheRead::Hit) {
            auto shared = std::make_shared<const AudioClip>(std::move(cached));
            lib.synthesised[name] = shared;
            return AudioClipPtr(shared);
        }
        if (read == CacheRead::Damaged)
            Log::Infof("sound cache: ", cachePath, " is damaged (", why, "); synthesising '", name,
                       "' again");
    }
    Result<AudioClip> clip = SynthesizeSound(recipe.value(), name);
    if (!clip) return Result<AudioClipPtr>::Error(Str(path, ": ", clip.error()));
    // Written before the clip is moved from on the next line. The result is ignored, as the clip
    // in memory is good whether or not the file was saved.
    if (!cachePath.empty()) WriteCached(cachePath, key, clip.value());
    auto shared = std::make_shared<const AudioClip>(std::move(clip.value()));
    lib.synthesised[name] = shared;
    return AudioClipPtr(shared);
}

void AudioClips::Register(AudioClipPtr clip) {
    // Null is ignored, and a later clip of the same name replaces the earlier one. std::move is
    // only a cast, so the name is read before the pointer is handed over.
    if (clip) Lib().registered[clip->name] = std::move(clip);
}

void AudioClips::SetAssetsDir(const std::string& dir) {
    Lib().assets = dir;
    // Names may now mean other recipes, so clips from the old folder are forgotten. Holders of a
    // shared pointer keep theirs, and files in the cache folder are still checked by key.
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
    // Drops only the clips in memory; files in the cache folder stay and can serve the next Load.
    Lib().synthesised.clear();
}

void AudioClips::SetCacheDir(const std::string& dir) {
    // Clips already in memory stay in use; the folder matters from the next name that has to be
    // loaded.
    Lib().cache = dir;
}

std::string AudioClips::CachePath(const std::string& name) {
    const std::string& dir = Lib().cache;
    // An empty result tells Load to neither read nor write a cache file, which is the case until a
    // folder is set.
    return dir.empty() || !IsPlainAssetName(name) ? std::string() : dir + "/" + name + ".pcm";
}

} // namespace engine
