/*
 * Reads the settings JSON into a temporary Parsed value, then hands the values to Layers,
 * ProjectNames and Physics. Each section has its own parser, which stops at the first error and
 * returns it as a Status. Layers are parsed ahead of the other sections because those look names
 * up through LayerByName. No global setting is touched until all sections have parsed, so an error
 * return leaves the settings as they were.
 */
#include "engine/physics/ProjectSettings.h"

#include <array>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/FileAccess.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectNames.h"
#include "engine/core/Reflection.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

// What the file asked for, held until all of it has been checked. The has flags tell a section
// that is absent, which leaves the current setting alone, from one that is present but empty.
// Gravity and queriesHitTriggers need no flag: they start from the defaults Physics reports, so
// applying them unlisted hands back the same values. The world names start from ProjectNames' own
// defaults, so a world section with only groundLayer also hands over the default roomsFolder.
struct Parsed {
    bool hasLayers = false;
    std::array<std::string, Layers::kCount> layers;
    Vec3 gravity = Physics::defaultGravity();
    bool queriesHitTriggers = Physics::defaultQueriesHitTriggers();
    bool hasMatrix = false;
    std::vector<std::pair<int, int>> ignored;
    bool hasWorld = false;
    ProjectNames world;
};

Status Fail(const std::string& file, const std::string& key, const std::string& what) {
    return Status::Error(Str(file, ": ", key, ": ", what));
}

Status ParseLayers(const Json& j, const std::string& file, Parsed& out) {
    if (!j.is_array()) return Fail(file, "layers", "expected a list of up to 32 layer names");
    // Must come before the loop, which writes into an array of exactly kCount names.
    if (j.size() > Layers::kCount)
        return Fail(file, "layers", Str("at most 32 layers, found ", j.size()));
    std::set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return Fail(file, Str("layers[", i, "]"), "expected a string");
        const std::string name = j[i].get<std::string>();
        // Empty names may repeat, since they mark unnamed layers. Otherwise insert reports a
        // repeat: ["Default", "", "", "Default"] fails at layers[3].
        if (!name.empty() && !seen.insert(name).second)
            return Fail(file, Str("layers[", i, "]"), Str("the name '", name, "' is used twice"));
        out.layers[i] = name;
    }
    out.hasLayers = true;
    return {};
}

// Layer names in the matrix are read against the file's own table when it has one.
int LayerByName(const Parsed& p, const std::string& name) {
    // Without a layers section the names already in force apply.
    if (!p.hasLayers) return Layers::NameToLayer(name);
    // Unnamed slots are skipped, so an empty name finds no layer here and returns -1, which the
    // callers report as an error.
    for (int i = 0; i < Layers::kCount; ++i)
        if (!p.layers[i].empty() && p.layers[i] == name) return i;
    return -1;
}

Status ParseWorld(const Json& j, const std::string& file, Parsed& out) {
    if (!j.is_object()) return Fail(file, "world", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = "world." + it.key();
        const Json& v = it.value();
        if (it.key() == "groundLayer") {
            if (!v.is_string()) return Fail(file, key, "expected a layer name");
            out.world.groundLayer = v.get<std::string>();
            // The layer must exist by now, whereas roomsFolder is taken as any string because no
            // object is looked up at this point.
            if (LayerByName(out, out.world.groundLayer) < 0)
                return Fail(file, key, Str("no layer named '", out.world.groundLayer, "'"));
        } else if (it.key() == "roomsFolder") {
            if (!v.is_string()) return Fail(file, key, "expected an object name");
            out.world.roomsFolder = v.get<std::string>();
        } else if (!it.key().empty() && it.key()[0] != '_') {
            return Fail(file, key, "no such setting (expected groundLayer, roomsFolder)");
        }
    }
    // Set even for an empty object, which therefore applies the default names.
    out.hasWorld = true;
    return {};
}

Status ParsePhysics(const Json& j, const std::string& file, Parsed& out) {
    if (!j.is_object()) return Fail(file, "physics", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = "physics." + it.key();
        const Json& v = it.value();
        if (it.key() == "gravity") {
            // The type and size tests come first, so the elements are indexed only when there are
            // exactly three.
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
                !v[2].is_number())
                return Fail(file, key, "expected [x, y, z]");
            out.gravity = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        } else if (it.key() == "queriesHitTriggers") {
            if (!v.is_boolean()) return Fail(file, key, "expected true or false");
            out.queriesHitTriggers = v.get<bool>();
        } else if (it.key() == "ignoreLayerCollisions") {
            if (!v.is_array())
                return Fail(file, key, "expected a list of [\"LayerA\", \"LayerB\"] pairs");
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& pair = v[i];
                const std::string where = Str(key, "[", i, "]");
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                    !pair[1].is_string())
                    return Fail(file, where,
                                "expected a pair of layer names [\"LayerA\", \"LayerB\"]");
                int layers[2];
                for (int k = 0; k < 2; ++k) {
                    // With Player at index 8 and Drone at 9, ["Player", "Drone"] is stored as (8,
                    // 9). Naming one layer twice is accepted and stored as (8, 8).
                    layers[k] = LayerByName(out, pair[k].get<std::string>());
                    if (layers[k] < 0)
                        return Fail(file, where,
                                    Str("no layer named '", pair[k].get<std::string>(), "'"));
                }
                out.ignored.emplace_back(layers[0], layers[1]);
            }
            // Set for an empty list as well: [] makes every pair collide again, while leaving the
            // key out keeps the current matrix.
            out.hasMatrix = true;
        } else if (!it.key().empty() && it.key()[0] != '_') {
            return Fail(
                file, key,
                "no such setting (expected gravity, queriesHitTriggers, ignoreLayerCollisions)");
        }
    }
    return {};
}

} // namespace

std::string DefaultProjectSettingsPath() {
    return DefaultAssetsDir() + "/config/project.json";
}

Status LoadProjectSettings() {
    return LoadProjectSettings(DefaultProjectSettingsPath());
}

Status LoadProjectSettings(const std::string& path) {
    Result<Json> read = ReadJsonFile(path, file_limits::kConfig);
    if (!read) return read.status();
    const Json& doc = read.value();
    if (!doc.is_object())
        return Status::Error(Str(path, ": expected an object with \"layers\" and \"physics\""));

    Parsed parsed;
    // Layers first: the matrix names them.
    if (auto it = doc.find("layers"); it != doc.end())
        if (Status s = ParseLayers(*it, path, parsed); !s) return s;
    // The remaining sections may come in any order, as the layer table is already filled.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The advertising section is the app's (whether the windowed game shows the
        // advertisement stand-ins).
        if (it.key() == "layers" || it.key() == "advertising") continue;
        if (it.key() == "physics") {
            if (Status s = ParsePhysics(it.value(), path, parsed); !s) return s;
        } else if (it.key() == "world") {
            if (Status s = ParseWorld(it.value(), path, parsed); !s) return s;
        } else if (!it.key().empty() && it.key()[0] != '_') {
            return Fail(path, it.key(),
                        "no such section (expected layers, physics, world, advertising)");
        }
    }

    // Runs over all the slots, not just those listed, so names from an earlier load are replaced
    // by empty ones past the end of the list.
    if (parsed.hasLayers)
        for (int i = 0; i < Layers::kCount; ++i)
            Layers::SetName(i, parsed.layers[i]);
    if (parsed.hasWorld) SetProjectNames(parsed.world);
    Physics::SetDefaultGravity(parsed.gravity);
    Physics::SetDefaultQueriesHitTriggers(parsed.queriesHitTriggers);
    if (parsed.hasMatrix) {
        // Start from a clear matrix, or pairs ignored by an earlier load would stay ignored
        // alongside the new ones.
        Physics::ResetCollisionMatrix();
        for (const auto& [a, b] : parsed.ignored)
            Physics::IgnoreLayerCollision(a, b, true);
    }
    Log::Infof("project settings: ", path);
    return {};
}

} // namespace engine
