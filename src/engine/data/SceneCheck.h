#pragma once
// The assets' checker: stages every scene of assets/scenes and every prefab of
// assets/prefabs (nothing goes live, no callback runs) and lists every fault found, one
// line each: the loader's own (a reference that names nothing, a bad value, a component's
// Validate()) and those of the checks the game adds over the staged objects (indices into
// a map's lists, keys with no entry, volumes without their collider). A file whose
// structure is broken is one line and is not looked into further.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct CheckedFile {
    std::string path;  // assets/scenes/Map1.json, assets/prefabs/KitWall.json
    std::string name;  // Map1, KitWall
    bool scene = true; // false for a prefab, staged alone
    std::vector<GameObject*> roots;
};

// Runs over every staged file at once (a scene's keys may live in another scene) and
// adds its fault lines.
using AssetsCheck =
    std::function<void(const std::vector<CheckedFile>& files, std::vector<std::string>& faults)>;

// Every fault of the assets under `assetsDir`, in file order, each line once.
std::vector<std::string> CheckAssets(World& world, const std::string& assetsDir,
                                     const std::vector<AssetsCheck>& checks);

// Checks the game adds (the game registers its own before the check runs).
void AddAssetsCheck(AssetsCheck check);
const std::vector<AssetsCheck>& AssetsChecks();

} // namespace engine
