#pragma once
// A model on a turntable: one model of assets/models alone under a neutral white light,
// seen from several angles, one square picture each. For looking at a model as the engine
// draws it (its materials, skinning and glowing eyes) and for keeping its picture as a
// regression reference.
//
// The scene: the camera looks slightly down at the middle of the model's rest bounds from
// far enough that the whole figure fits the square with a margin; a white key light from
// the upper left front, a weaker fill from the right and a grey ambient; a mid-dark grey
// background; no fog and no film look. Yaw 0 shows the model's front (its +Z faces the
// camera), 90 its left side, and so on.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

class World;
struct Model;

struct TurntableOptions {
    std::string model;         // a file of assets/models without ".glb"
    std::string clip = "Idle"; // its first pose is shown; "" or a missing clip: the rest pose
    std::vector<float> yaws{0, 90, 180, 270}; // degrees the model is turned, one picture each
    int size = 256;                           // pixels a side
    float elevation = 12;                     // degrees the camera looks down
};

// The scene document for `model` (read with drawing data) under `options`, the model at
// the first yaw.
Json TurntableScene(const Model& model, const TurntableOptions& options);

// Loads the turntable scene of `options.model` into `world` and, in a real window of
// options.size pixels a side, saves one picture for each yaw: `<prefix><yaw>.png`. Needs
// a display and GL, and the render types registered; models must be read with drawing
// data (ModelLibrary::SetRead). The paths written go to `written`. Fails with one line
// (a missing model, no window, a picture that could not be written).
Status ShootTurntable(World& world, const TurntableOptions& options, const std::string& prefix,
                      std::vector<std::string>* written = nullptr);

} // namespace engine
