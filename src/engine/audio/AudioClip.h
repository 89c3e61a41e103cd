#pragma once
// Sound as PCM: mono float samples in [-1, 1] at a sample rate. Clips are immutable once
// made and shared (AudioClipPtr); sources hold them, the mixer reads them.
//
// Clips load by name (AudioClips::Load): a clip registered in code, else the recipe
// assets/sounds/<name>.json, synthesised once and kept for the life of the process
// (see SoundSynth.h for the recipe format). Scene files name clips by that name:
//   {"type": "AudioSource", "clip": "Step"}
// and a name with no clip and no recipe fails the load.
//
// With a cache folder (SetCacheDir; the app uses <data folder>/cache/sounds) a
// synthesised clip is also written there as <name>.pcm, keyed by a hash of the recipe
// and the synthesiser's version; a later process reads it back instead of rendering the
// recipe again. A cache file from another recipe or version is replaced quietly; a
// damaged one (short, a bad header, samples that fail their checksum) is one log line,
// and the clip is synthesised and written again.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples; // mono
    // The recipe asked for a seamless loop (the end runs into the start).
    bool loopable = false;

    size_t frames() const { return samples.size(); }
    // Seconds.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0;
    }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    // The clip of a name; a missing or bad recipe is an error line naming the file.
    static Result<AudioClipPtr> Load(const std::string& name);
    // Makes a clip made in code loadable by its name (replacing any loaded one).
    static void Register(AudioClipPtr clip);
    // Where recipes are read from; defaults to the data module's assets folder.
    static void SetAssetsDir(const std::string& dir);
    static std::string RecipePath(const std::string& name);
    // The names of every recipe in assets/sounds.
    static std::vector<std::string> RecipeNames();
    // Forgets synthesised clips (registered ones stay); the disk cache stays.
    static void ClearCache();
    // Where synthesised clips are kept between runs; empty (the default) keeps none.
    static void SetCacheDir(const std::string& dir);
    static std::string CachePath(const std::string& name);
    // A cache file's bytes: the clip (and the recipe key it was made for), or why the
    // bytes are not an entry that reads back exactly (another version of the format, a
    // header that does not match the size, a checksum over header and samples that
    // fails). Every entry Encode writes decodes to the same clip.
    static Result<AudioClip> DecodeCacheEntry(std::string_view bytes, uint64_t* key = nullptr);
    static std::string EncodeCacheEntry(const AudioClip& clip, uint64_t key);
};

template <> struct FieldCodec<AudioClipPtr> {
    static const char* Expected() { return "a sound name (assets/sounds/<name>.json)"; }
    static Json Write(const AudioClipPtr& c, RefContext&) {
        return c ? Json(c->name) : Json(nullptr);
    }
    static Status Read(AudioClipPtr& c, const Json& j, RefContext&) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            c.reset();
            return {};
        }
        if (!j.is_string()) return Status::Error(Str("expected ", Expected()));
        Result<AudioClipPtr> clip = AudioClips::Load(j.get<std::string>());
        if (!clip) return clip.status();
        c = clip.value();
        return {};
    }
};

} // namespace engine
