/*
 * Turns clips into matrices: a pose starts from RestPose, SampleClip overwrites the parts its
 * channels move, BlendPose mixes two poses, and NodeMatrices and then SkinMatrices make the
 * transforms that skin a vertex. The functions keep no state and are tied together by index: entry
 * i of a pose or of the node matrices belongs to node i.
 */
#include "engine/model/Model.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

int Model::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result points into `clips`, so changing that vector can invalidate it. The first of several
// equal names wins.
const ModelClip* Model::FindClip(const std::string& name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

ModelPose RestPose(const Model& model) {
    ModelPose pose;
    for (const ModelNode& n : model.nodes) {
        pose.translation.push_back(n.translation);
        pose.rotation.push_back(n.rotation);
        pose.scale.push_back(n.scale);
    }
    return pose;
}

namespace {
// The key pair around `time` and the blend between them.
void Bracket(const std::vector<float>& times, float time, size_t& a, size_t& b, float& t) {
    // `times` must not be empty. Outside the keys the end key is held, which also guarantees that
    // the search below finds a later key with another before it.
    if (time <= times.front()) {
        a = b = 0;
        t = 0;
        return;
    }
    if (time >= times.back()) {
        a = b = times.size() - 1;
        t = 0;
        return;
    }
    // upper_bound finds the first key later than `time`. With keys 0, 0.5 and 1 and time 0.6, b is
    // 2, a is 1 and t is 0.2.
    b = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    a = b - 1;
    const float span = times[b] - times[a];
    t = span > 0 ? (time - times[a]) / span : 0;
}
} // namespace

void BlendPose(const ModelPose& from, float t, ModelPose& to) {
    const size_t n = std::min(from.rotation.size(), to.rotation.size());
    for (size_t i = 0; i < n; ++i) {
        to.translation[i] = glm::mix(from.translation[i], to.translation[i], t);
        to.scale[i] = glm::mix(from.scale[i], to.scale[i], t);
        to.rotation[i] = glm::normalize(glm::slerp(from.rotation[i], to.rotation[i], t));
    }
}

void SampleClip(const ModelClip& clip, float time, ModelPose& pose) {
    // Time is held at the ends, not wrapped: 2.5 on a clip of 2 seconds samples 2.
    time = std::clamp(time, 0.0f, clip.duration);
    for (const ClipChannel& ch : clip.channels) {
        if (ch.times.empty() || ch.node < 0 || static_cast<size_t>(ch.node) >= pose.rotation.size())
            continue;
        size_t a = 0, b = 0;
        float t = 0;
        Bracket(ch.times, time, a, b, t);
        // Holds the earlier key's value until the next key is reached.
        if (ch.interpolation == ChannelInterpolation::Step) t = 0;
        const Vec4& va = ch.values[a];
        const Vec4& vb = ch.values[b];
        switch (ch.path) {
        case ChannelPath::Translation:
            pose.translation[ch.node] = glm::mix(Vec3(va), Vec3(vb), t);
            break;
        case ChannelPath::Scale:
            pose.scale[ch.node] = glm::mix(Vec3(va), Vec3(vb), t);
            break;
        case ChannelPath::Rotation:
            // Keys store x, y, z, w, but the Quat constructor takes w first.
            pose.rotation[ch.node] = glm::normalize(
                glm::slerp(Quat(va.w, va.x, va.y, va.z), Quat(vb.w, vb.x, vb.y, vb.z), t));
            break;
        }
    }
}

std::vector<Mat4> NodeMatrices(const Model& model, const ModelPose& pose) {
    std::vector<Mat4> world(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Mat4 local = glm::translate(Mat4(1), pose.translation[i]) *
                           glm::mat4_cast(pose.rotation[i]) * glm::scale(Mat4(1), pose.scale[i]);
        const int parent = model.nodes[i].parent;
        // Reads the parent's finished matrix, so parents must precede their children.
        world[i] = parent >= 0 ? world[parent] * local : local;
    }
    return world;
}

std::vector<Mat4> SkinMatrices(const Model& model, int skin,
                               const std::vector<Mat4>& nodeMatrices) {
    std::vector<Mat4> out;
    // A node without a skin (-1) gives an empty list.
    if (skin < 0 || static_cast<size_t>(skin) >= model.skins.size()) return out;
    const ModelSkin& s = model.skins[skin];
    out.reserve(s.joints.size());
    for (size_t i = 0; i < s.joints.size(); ++i)
        out.push_back(nodeMatrices[s.joints[i]] * s.inverseBind[i]);
    return out;
}

namespace {
// Vertices need weights: with all four at 0 the sum is a zero matrix, and SkinPosition returns the
// origin.
Mat4 Blend(const ModelVertex& v, const std::vector<Mat4>& m) {
    Mat4 sum(0);
    for (int k = 0; k < 4; ++k)
        if (v.weights[k] != 0 && v.joints[k] < m.size()) sum += m[v.joints[k]] * v.weights[k];
    return sum;
}
} // namespace

Vec3 SkinPosition(const ModelVertex& v, const std::vector<Mat4>& skinMatrices) {
    return Vec3(Blend(v, skinMatrices) * Vec4(v.position, 1));
}

Vec3 SkinNormal(const ModelVertex& v, const std::vector<Mat4>& skinMatrices) {
    // The w of 0 leaves out translation; the sum can change the length, hence the division below.
    const Vec3 n = Vec3(Blend(v, skinMatrices) * Vec4(v.normal, 0));
    const float len = glm::length(n);
    return len > 0 ? n / len : v.normal;
}

} // namespace engine
