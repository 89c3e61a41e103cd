#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/SoundSynth.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

// Clips are shared by every world and loaded on the main thread only.
struct Library {
    std::map<std::string, AudioClipPtr> registered;
    std::map<std::string, AudioClipPtr> synthesised;
    std::string assets;
};

Library& Lib() {
    static Library lib;
    return lib;
}

const std::string& AssetsDir() {
    Library& lib = Lib();
    if (lib.assets.empty()) lib.assets = DefaultAssetsDir();
    return lib.assets;
}

} // namespace

std::string AudioClips::RecipePath(const std::string& name) {
    return AssetsDir() + "/sounds/" + name + ".json";
}

Result<AudioClipPtr> AudioClips::Load(const std::string& name) {
    Library& lib = Lib();
    if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
    if (auto it = lib.synthesised.find(name); it != lib.synthesised.end()) return it->second;
    if (!IsPlainAssetName(name))
        return Result<AudioClipPtr>::Error(
            Str("no sound '", ClipForMessage(name), "' (not a plain name)"));
    const std::string path = RecipePath(name);
    std::ifstream in(path);
    if (!in)
        return Result<AudioClipPtr>::Error(Str("no sound '", name, "' (", path, " is missing)"));
    in.close();
    Result<Json> recipe = ReadJsonFile(path);
    if (!recipe) return Result<AudioClipPtr>::Error(recipe.error());
    Result<AudioClip> clip = SynthesizeSound(recipe.value(), name);
    if (!clip) return Result<AudioClipPtr>::Error(Str(path, ": ", clip.error()));
    auto shared = std::make_shared<const AudioClip>(std::move(clip.value()));
    lib.synthesised[name] = shared;
    return AudioClipPtr(shared);
}

void AudioClips::Register(AudioClipPtr clip) {
    if (clip) Lib().registered[clip->name] = std::move(clip);
}

void AudioClips::SetAssetsDir(const std::string& dir) {
    Lib().assets = dir;
    Lib().synthesised.clear();
}

std::vector<std::string> AudioClips::RecipeNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() + "/sounds", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void AudioClips::ClearCache() {
    Lib().synthesised.clear();
}

} // namespace engine
