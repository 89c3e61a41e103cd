#include "engine/data/SceneCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

std::vector<std::string> JsonNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        // Every entry named *.json, whatever it is: one that is not a regular file is a
        // fault the reader reports, never skipped.
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A function-local static exists from its first use, so checks can be added during static
// initialisation of other files.
std::vector<AssetsCheck>& Registered() {
    static std::vector<AssetsCheck> checks;
    return checks;
}

} // namespace

void AddAssetsCheck(AssetsCheck check) {
    Registered().push_back(std::move(check));
}

const std::vector<AssetsCheck>& AssetsChecks() {
    return Registered();
}

std::vector<std::string> CheckAssets(World& world, const std::string& assetsDir,
                                     const std::vector<AssetsCheck>& checks) {
    std::vector<std::string> faults;
    std::vector<CheckedFile> files;
    auto stage = [&](CheckedFile file, const Json& document) {
        std::vector<std::string> found;
        Result<StagedScene> staged =
            SceneLoader::StageCollecting(world, document, file.path, file.name, found);
        // Collected faults come first, then the error that stopped the staging. A file that
        // stopped is not added to files, so the checks never see it.
        faults.insert(faults.end(), found.begin(), found.end());
        if (!staged) {
            faults.push_back(staged.error());
            return;
        }
        file.roots = staged.value().roots;
        files.push_back(std::move(file));
    };
    for (const std::string& name : JsonNames(assetsDir + "/scenes")) {
        const std::string path = assetsDir + "/scenes/" + name + ".json";
        Result<Json> doc = ReadJsonFile(path);
        if (!doc) {
            faults.push_back(doc.error());
            continue;
        }
        stage({path, name, true, {}}, doc.value());
    }
    // A prefab is staged as a scene that places it alone, so its references resolve from
    // its own root as they do wherever it is placed.
    for (const std::string& name : JsonNames(assetsDir + "/prefabs")) {
        const std::string path = assetsDir + "/prefabs/" + name + ".json";
        Json placed = {{"objects", Json::array({Json{{"prefab", name}}})}};
        stage({path, name, false, {}}, placed);
    }
    for (const AssetsCheck& check : checks)
        check(files, faults);
    // Done after the checks, which follow the root pointers in files.
    for (const CheckedFile& file : files)
        for (GameObject* root : file.roots)
            world.DiscardStaged(root);
    // A prefab's fault shows again in every scene that places it: once is enough.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (std::string& line : faults)
        if (seen.insert(line).second) unique.push_back(std::move(line));
    return unique;
}

} // namespace engine
