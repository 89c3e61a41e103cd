#pragma once
// A model: meshes, materials and textures, the node tree with its skins, and the clips
// that move the nodes, as read from a glTF 2.0 file (ModelLoader.h) and shared by every
// renderer and animator that names it.
//
// Frames. glTF is right-handed: +Y up, an asset's front toward +Z, its right toward -X.
// The engine is left-handed: +Y up, +Z forward, +X right. The loader mirrors the X axis
// of everything it reads (positions, normals, translations, rotations, matrices), so an
// asset's front is the engine's forward and its right the engine's right (a figure that
// faces the viewer in Blender's front view walks along +Z). Mirroring keeps a face's
// on-screen winding, so indices are kept as read: counter-clockwise faces are front
// faces, as for the primitives (Mesh.h).
//
// Nodes come parents first (the loader reorders the file's nodes), so a pose is evaluated
// in one pass from the first node to the last.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ModelVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    std::array<uint16_t, 4> joints{}; // indices into the mesh's skin's joint list
    Vec4 weights{0};                  // sum 1 on a skinned mesh, all 0 on a rigid one
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices; // triangles
    int material = -1;             // index into Model::materials, or -1 (plain white)
    Vec3 boundsMin{0}, boundsMax{0};
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, first row at the top
};

struct ModelMaterial {
    std::string name;
    Vec4 baseColor{1};
    int baseColorTexture = -1; // index into Model::images, or -1
    Vec3 emissive{0};          // linear; eyes that catch the light are emissive
    float metallic = 0, roughness = 1;
};

struct ModelNode {
    std::string name;
    int parent = -1; // always lower than this node's own index
    Vec3 translation{0};
    Quat rotation = math::Identity();
    Vec3 scale{1};
    int mesh = -1; // index into Model::meshes
    int skin = -1; // index into Model::skins (its mesh is drawn by the skin's joints)
};

struct ModelSkin {
    std::vector<int> joints;       // node indices
    std::vector<Mat4> inverseBind; // one per joint
};

enum class ChannelPath : uint8_t { Translation, Rotation, Scale };
enum class ChannelInterpolation : uint8_t { Step, Linear };

struct ClipChannel {
    int node = 0;
    ChannelPath path = ChannelPath::Translation;
    ChannelInterpolation interpolation = ChannelInterpolation::Linear;
    std::vector<float> times; // seconds, ascending
    std::vector<Vec4> values; // xyz for translation and scale, xyzw for rotation
};

struct ModelClip {
    std::string name;
    float duration = 0; // the last key's time over every channel
    std::vector<ClipChannel> channels;
};

struct Model {
    std::string source; // the file it was read from, for messages
    std::vector<ModelNode> nodes;
    std::vector<ModelSkin> skins;
    std::vector<ModelMesh> meshes; // empty when read without drawing data
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images; // empty when read without drawing data
    std::vector<ModelClip> clips;
    bool drawable = false; // meshes and images were read (not a headless load)

    int FindNode(const std::string& name) const;
    const ModelClip* FindClip(const std::string& name) const;
};

// The local transform of every node, from which world matrices follow.
struct ModelPose {
    std::vector<Vec3> translation;
    std::vector<Quat> rotation;
    std::vector<Vec3> scale;
};

// The nodes' rest transforms, as the file gives them.
ModelPose RestPose(const Model& model);
// Sets the channels of `clip` at `time` (clamped to [0, duration]) over `pose`; nodes no
// channel moves keep what the pose had.
void SampleClip(const ModelClip& clip, float time, ModelPose& pose);
// Blends `to` toward `from`: t = 1 keeps `to`, t = 0 gives `from` (both poses of one
// model); rotations by the shorter arc.
void BlendPose(const ModelPose& from, float t, ModelPose& to);
// Each node's transform relative to the model's root.
std::vector<Mat4> NodeMatrices(const Model& model, const ModelPose& pose);
// The matrices a skinned vertex is moved by: joint i's node matrix times its inverse bind.
std::vector<Mat4> SkinMatrices(const Model& model, int skin, const std::vector<Mat4>& nodeMatrices);
// A skinned vertex's position and normal under `skinMatrices`: the weighted sum of its
// joints' matrices applied to it, as the skinning shader computes it.
Vec3 SkinPosition(const ModelVertex& v, const std::vector<Mat4>& skinMatrices);
Vec3 SkinNormal(const ModelVertex& v, const std::vector<Mat4>& skinMatrices);

} // namespace engine
