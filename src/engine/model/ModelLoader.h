#pragma once
// Reading models from glTF 2.0 files (binary .glb or text .gltf with its buffers), through
// Debian's tinygltf, into Model (Model.h).
//
// Everything the engine reads is checked before it is used: accessors inside their
// buffers, indices inside their vertex lists, skins whose joints are nodes and whose
// inverse binds match them, skinned meshes with weights and a skin, clips that move nodes
// of the file with ascending key times, a node tree without loops, and sizes under the
// limits below. A file that fails a check is refused whole with one line naming the file
// and the node, mesh, skin or clip at fault; nothing half read reaches the game.
//
// A headless game reads only what its logic needs (ModelRead::Logic): the nodes (attach
// points, the skeleton) and the clips with their events' timing; no vertices, no images.
#include <string>

#include "engine/core/Result.h"
#include "engine/model/Model.h"

namespace engine {

enum class ModelRead { Drawable, Logic };

struct ModelLimits {
    size_t maxFileBytes = 32u << 20;
    size_t maxNodes = 4096;
    size_t maxVertices = 1u << 20; // over every primitive
    size_t maxImagePixels = 4096u * 4096u;
    size_t maxKeys = 1u << 20; // over every channel
};

// The model in the file at `path`. A file that is not a regular file, or larger than the
// limit, is refused without being read.
Result<Model> LoadModel(const std::string& path, ModelRead read = ModelRead::Drawable,
                        const ModelLimits& limits = {});
// The same from bytes in memory; `name` stands for the file in messages, and its
// extension (.glb or .gltf) says which form the bytes are in. A text file's buffers must
// be embedded (data: URIs): nothing outside the bytes is opened.
Result<Model> LoadModelFromMemory(const std::string& bytes, const std::string& name,
                                  ModelRead read = ModelRead::Drawable, const ModelLimits& limits = {});

} // namespace engine
