/*
 * Frames one model in a scene document built in code and photographs it from each requested angle.
 * The rest-pose bounds give a bounding sphere, the sphere gives the camera distance, and the scene
 * is staged and activated in the caller's world. RunWindowed then drives the frames while its
 * per-frame callback counts, saves a picture and turns the model for the next one. The camera and
 * lights stay put; between shots only the model's yaw changes.
 */
#include "engine/render/Turntable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/model/Model.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

constexpr float kFieldOfView = 30; // degrees, vertical: little perspective on a figure

// The rest pose's bounds over every drawn primitive: a rigid mesh placed by its node, a
// skinned one as bound (its vertices are in the model's space at rest).
void RestBounds(const Model& model, Vec3& lo, Vec3& hi) {
    const std::vector<Mat4> nodes = NodeMatrices(model, RestPose(model));
    // Inverted bounds: the first corner replaces both ends. If no corner is visited they stay
    // inverted, which the test after the loops relies on.
    lo = Vec3(1e30f), hi = Vec3(-1e30f);
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0 || node.mesh >= static_cast<int>(model.meshes.size())) continue;
        // A skinned mesh ignores its node's matrix; applying it here would move the bounds away
        // from the vertices.
        const Mat4 m = node.skin >= 0 ? Mat4(1) : nodes[n];
        for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (int corner = 0; corner < 8; ++corner) {
                // The three low bits of corner pick max or min per axis: 5 (binary 101) takes max
                // x, min y, max z. All eight are transformed because a rotated node can make any
                // of them the extreme one.
                const Vec3 c((corner & 1) ? p.boundsMax.x : p.boundsMin.x,
                             (corner & 2) ? p.boundsMax.y : p.boundsMin.y,
                             (corner & 4) ? p.boundsMax.z : p.boundsMin.z);
                const Vec3 w = Vec3(m * Vec4(c, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
    }
    if (lo.x > hi.x) lo = hi = Vec3(0); // nothing drawn: frame the origin
}

Json Vec(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

} // namespace

Json TurntableScene(const Model& model, const TurntableOptions& o) {
    Vec3 lo, hi;
    RestBounds(model, lo, hi);
    const Vec3 middle = (lo + hi) * 0.5f;
    // Half the box's diagonal, so the sphere holds the model at every yaw and one distance serves
    // all shots. The floor of 0.05 keeps the distance and the clip planes above zero for an empty
    // or tiny model. A radius of 1 gives 1 / sin(15°) * 1.08, about 4.17.
    const float radius = std::max(0.05f, glm::length(hi - lo) * 0.5f);
    // The bounding sphere fits the square's height (and so its width) with 8 % to spare.
    const float distance = radius / std::sin(0.5f * kFieldOfView * math::kDeg2Rad) * 1.08f;
    const float pitch = o.elevation * math::kDeg2Rad;
    // The eye sits on the -Z side, raised by the elevation; the camera's x rotation by the same
    // angle aims it back at the middle.
    const Vec3 eye = middle + Vec3(0, std::sin(pitch), -std::cos(pitch)) * distance;
    const float yaw = o.yaws.empty() ? 0 : o.yaws.front();
    // An unknown clip is left out of the document, not reported.
    const bool hasClip = !o.clip.empty() && model.FindClip(o.clip) != nullptr;
    Json renderer = {{"type", "ModelRenderer"}, {"model", o.model}, {"speed", 0}};
    if (hasClip) renderer["clip"] = o.clip;
    auto light = [](const char* name, Vec3 rotation, float intensity) {
        return Json{{"name", name},
                    {"rotation", Vec(rotation)},
                    {"components", Json::array({{{"type", "Light"},
                                                 {"lightType", "Directional"},
                                                 {"color", {1, 1, 1}},
                                                 {"intensity", intensity}}})}};
    };
    Json objects = Json::array();
    // The clip planes scale with the distance: the sphere lies between about 0.76 and 1.24
    // distances away, well inside 0.05 to 4.
    objects.push_back({{"name", "TurntableCamera"},
                       {"tag", "MainCamera"},
                       {"position", Vec(eye)},
                       {"rotation", Vec(Vec3(o.elevation, 0, 0))},
                       {"components", Json::array({{{"type", "Camera"},
                                                    {"fieldOfView", kFieldOfView},
                                                    {"nearClipPlane", distance * 0.05f},
                                                    {"farClipPlane", distance * 4},
                                                    {"backgroundColor", {0.16, 0.16, 0.17}}}})}});
    objects.push_back(light("Key", Vec3(35, 30, 0), 1.0f));
    objects.push_back(light("Fill", Vec3(15, -60, 0), 0.35f));
    // The model's front faces +Z: turned half a turn it faces the camera.
    objects.push_back({{"name", "Turntable"},
                       {"rotation", Vec(Vec3(0, 180 + yaw, 0))},
                       {"components", Json::array({renderer})}});
    return Json{{"settings", {{"render", {{"ambientColor", {0.22, 0.22, 0.23}}}}}},
                {"objects", objects}};
}

Status ShootTurntable(World& world, const TurntableOptions& o, const std::string& prefix,
                      std::vector<std::string>* written) {
    const std::shared_ptr<const Model> model = ModelLibrary::TryGet(o.model);
    if (!model) return Status::Error(Str("turntable: ", ModelLibrary::Problem(o.model)));
    if (!model->drawable)
        return Status::Error(Str("turntable: ", o.model, " was read without its meshes"));
    if (o.yaws.empty()) return Status::Error("turntable: no angle to shoot");
    Result<StagedScene> staged =
        SceneLoader::Stage(world, TurntableScene(*model, o), "turntable", "Turntable");
    if (!staged) return staged.status();
    // Activation comes after staging has succeeded, and it must precede Find, which looks for the
    // object by the name TurntableScene gave it.
    world.ActivateStaged(std::move(staged.value()));
    GameObject* table = world.Find("Turntable");
    if (!table) return Status::Error("turntable: the scene lost its model");

    WindowOptions window;
    window.title = Str("turntable ", o.model);
    window.width = window.height = o.size;
    window.resizable = false;
    window.fitToScreen = false;
    // Each angle gets two frames to settle (the pose, the uploads), then its picture.
    size_t shot = 0;
    int frames = 0;
    // The callback can only answer go on or stop, so a failed save is kept here and returned once
    // the loop has ended.
    Status saved;
    const Status run = RunWindowed(world, window, [&] {
        // Frames 1 and 2 pass by and the third is saved. The callback runs after the world has
        // drawn and before the buffers swap, so the picture shows the current yaw.
        if (++frames < 3) return true;
        const float yaw = o.yaws[shot];
        const std::string path = Str(prefix, std::lround(yaw), ".png");
        if (Status s = SaveScreenshot(path); !s) {
            saved = s;
            return false;
        }
        if (written) written->push_back(path);
        // The end is tested before the next yaw is read, so the index stays within yaws.
        if (++shot == o.yaws.size()) return false;
        // Set from the base half turn, not added to the last angle, so no error builds up over the
        // shots.
        table->transform().SetLocalEulerAngles(Vec3(0, 180 + o.yaws[shot], 0));
        frames = 0;
        return true;
    });
    if (!run) return run;
    return saved;
}

} // namespace engine
