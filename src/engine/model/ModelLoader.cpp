/*
 * Turns the bytes of a glTF file into a Model, checking references and ranges on the way.
 * LoadModel reads the file and hands its bytes to LoadModelFromMemory, which lets tinygltf parse
 * them with callbacks that open no file and then gives the result to a Reader. The Reader sorts
 * the nodes first, because nodes, skins and clips are read through that new numbering, and then
 * fills the Model part by part. Its steps share one error text: the first failure is kept, later
 * steps are not started, and the caller gets that message in place of a Model.
 */
#include "engine/model/ModelLoader.h"

#include "engine/core/FileAccess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The mirror of the X axis between glTF's right-handed frame and ours (Model.h): for a
// rotation, the part about the mirrored axis stays and the rest turns the other way.
Vec3 Mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
Quat Mirror(Quat q) {
    // The constructor takes w first. A quarter turn about Y, (0.707, 0, 0.707, 0) in w, x, y, z
    // order, becomes (0.707, 0, -0.707, 0), the same turn the other way; a turn about X is
    // unchanged.
    return Quat(q.w, q.x, -q.y, -q.z);
}
// The mirror undoes itself, so s * m * s is the same transform seen in the mirrored frame, and
// Mirror(a) * Mirror(b) equals Mirror(a * b). That keeps parent chains and inverse binds
// consistent with the mirrored nodes. A translation of (3, 1, 2) becomes (-3, 1, 2), while a pure
// scale comes out as it went in.
Mat4 Mirror(const Mat4& m) {
    const Mat4 s = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    return s * m * s;
}

// Good for one Run: the lists and counters it fills are not all reset, so a second file needs a
// new Reader. The parsed file, its name and the limits are held by reference and must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& g, const std::string& file, ModelRead read, const ModelLimits& limits)
        : g(g), file(file), read(read), limits(limits) {}

    // The loops stop as soon as m_error is set, so a step may rely on the earlier ones having
    // succeeded. Nodes keep their mesh numbers in a Logic read too, although m.meshes stays empty
    // then.
    Result<Model> Run() {
        Model m;
        m.source = file;
        m.drawable = read == ModelRead::Drawable;
        if (g.nodes.size() > limits.maxNodes)
            return Fail(Str(g.nodes.size(), " nodes, more than the ", limits.maxNodes, " a model may have"));
        // Must come before the other steps: ReadNode walks m_order, and ReadSkin and ReadClip
        // translate node numbers through m_newIndex.
        if (!OrderNodes()) return Fail(m_error);
        for (size_t i = 0; i < m_order.size() && m_error.empty(); ++i) ReadNode(m, static_cast<int>(i));
        for (size_t s = 0; s < g.skins.size() && m_error.empty(); ++s) ReadSkin(m, static_cast<int>(s));
        for (size_t i = 0; i < g.materials.size() && m_error.empty(); ++i) ReadMaterial(m, g.materials[i]);
        if (m.drawable) {
            for (size_t i = 0; i < g.meshes.size() && m_error.empty(); ++i) ReadMesh(m, static_cast<int>(i));
            for (size_t i = 0; i < g.textures.size() && m_error.empty(); ++i) ReadTexture(m, static_cast<int>(i));
            // Needs the nodes, skins and meshes complete, since it indexes m.skins and m.meshes
            // with the numbers stored in the nodes.
            if (m_error.empty()) CheckSkinnedMeshes(m);
        }
        for (size_t i = 0; i < g.animations.size() && m_error.empty(); ++i) ReadClip(m, static_cast<int>(i));
        if (!m_error.empty()) return Fail(m_error);
        return m;
    }

private:
    Result<Model> Fail(const std::string& why) const { return Result<Model>::Error(Str("model '", file, "': ", why)); }
    // Keeps the first message only, so a caller that fails because of an inner failure cannot
    // cover up the cause. It returns void, which lets the void readers write return Error(...).
    void Error(std::string why) {
        if (m_error.empty()) m_error = std::move(why);
    }
    std::string NodeName(int i) const {
        return g.nodes[i].name.empty() ? Str("#", i) : g.nodes[i].name;
    }

    // Parents before children, each node once: the order a pose is evaluated in. A node
    // with two parents or a loop in the tree is refused.
    bool OrderNodes() {
        const int n = static_cast<int>(g.nodes.size());
        // The parent of each node in the file's numbering, -1 for a root. It doubles as the mark
        // that a node has already been claimed as a child.
        std::vector<int> parent(n, -1);
        for (int i = 0; i < n; ++i)
            for (int child : g.nodes[i].children) {
                if (child < 0 || child >= n) {
                    m_error = Str("node '", NodeName(i), "': child ", child, " is not a node (the file has ", n, ")");
                    return false;
                }
                // With at most one parent for each node, the walk below cannot reach a node twice,
                // so it needs no visited set and must end.
                if (parent[child] != -1 || child == i) {
                    m_error = Str("node '", NodeName(child), "' has two parents or is its own");
                    return false;
                }
                parent[child] = i;
            }
        // Maps a file index to its place in m_order; -1 means not reached yet. With node 0 the
        // parent of 2, and 1 a root, m_order is 0, 2, 1, m_parent is -1, 0, -1 and m_newIndex is
        // 0, 2, 1.
        m_newIndex.assign(n, -1);
        for (int root = 0; root < n; ++root) {
            if (parent[root] != -1) continue;
            // An explicit stack rather than recursion, so a deep chain of nodes does not use up
            // the call stack.
            std::vector<int> stack{root};
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                m_newIndex[i] = static_cast<int>(m_order.size());
                m_order.push_back(i);
                // The parent was popped before its children were pushed, so its new index is
                // already known here.
                m_parent.push_back(parent[i] >= 0 ? m_newIndex[parent[i]] : -1);
                // Pushed in reverse because the stack hands back the last one first; the children
                // are thus visited in file order.
                for (auto it = g.nodes[i].children.rbegin(); it != g.nodes[i].children.rend(); ++it)
                    stack.push_back(*it);
            }
        }
        // In a loop each node has a parent, so none of its nodes is a root and the walk never
        // enters it. If 3 and 4 are each other's child, both keep -1 in m_newIndex.
        if (static_cast<int>(m_order.size()) != n) {
            for (int i = 0; i < n; ++i)
                if (m_newIndex[i] < 0) {
                    m_error = Str("node '", NodeName(i), "' is part of a loop in the node tree");
                    return false;
                }
        }
        return true;
    }

    // Appends one node, so it must be called with newIndex rising from 0: m.nodes then has the
    // numbering of m_order, which the parents, joints and clip channels refer to.
    void ReadNode(Model& m, int newIndex) {
        const int old = m_order[newIndex];
        const tinygltf::Node& src = g.nodes[old];
        ModelNode n;
        n.name = src.name;
        n.parent = m_parent[newIndex];
        // A node gives either a full matrix or separate parts, and the matrix wins. Parts that are
        // absent leave the defaults of ModelNode.
        if (src.matrix.size() == 16) {
            Mat4 mat;
            // The 16 values are stored column by column, as glm does: element 12 lands in
            // mat[3][0], the x of the translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) mat[c][r] = static_cast<float>(src.matrix[c * 4 + r]);
            mat = Mirror(mat);
            Vec3 skew;
            Vec4 perspective;
            // The matrix is mirrored before it is split, so the parts need no mirroring of their
            // own. Skew and perspective are outputs that decompose demands; the node does not
            // store them.
            if (!glm::decompose(mat, n.scale, n.rotation, n.translation, skew, perspective))
                return Error(Str("node '", NodeName(old), "': its matrix is not a transform"));
        } else {
            if (src.translation.size() == 3)
                n.translation = Mirror(Vec3(src.translation[0], src.translation[1], src.translation[2]));
            // glTF stores x, y, z, w while the constructor wants w first, hence index 3 in front.
            if (src.rotation.size() == 4)
                n.rotation = Mirror(glm::normalize(
                    Quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                         static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]))));
            // A scale has no direction along its axis, so the mirror leaves it alone.
            if (src.scale.size() == 3) n.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
        }
        if (!Finite(n.translation) || !Finite(n.scale) || !std::isfinite(n.rotation.w))
            return Error(Str("node '", NodeName(old), "': its transform is not finite"));
        // Only the upper end is tested here and for the skin, because -1 is how tinygltf says that
        // a node has none.
        if (src.mesh >= static_cast<int>(g.meshes.size()))
            return Error(Str("node '", NodeName(old), "': mesh ", src.mesh, " is not in the file"));
        if (src.skin >= static_cast<int>(g.skins.size()))
            return Error(Str("node '", NodeName(old), "': skin ", src.skin, " is not in the file"));
        n.mesh = src.mesh;
        n.skin = src.skin;
        m.nodes.push_back(std::move(n));
    }

    static bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    // The bytes of accessor `index` as `count` elements of `components` values, checked
    // to lie inside its view and buffer. Null (with the error set) when they do not.
    struct View {
        // Points into a buffer of the parsed file, so a View is valid only while that file is
        // alive and unchanged.
        const unsigned char* data = nullptr;
        // The stride is the distance in bytes from one element to the next; it exceeds the element
        // size when attributes are interleaved.
        size_t count = 0, stride = 0;
        int componentType = 0, components = 0;
        bool normalized = false;
    };
    // The one gate to buffer data: Get and GetIndex do no range checks and rely on a View filled
    // here. The argument what begins the message, so the user learns which mesh, skin or clip is
    // at fault. An accessor with no elements passes, and callers that need at least one must test
    // count.
    bool Access(int index, const std::string& what, View& v) {
        if (index < 0 || index >= static_cast<int>(g.accessors.size())) {
            Error(Str(what, ": accessor ", index, " is not in the file"));
            return false;
        }
        const tinygltf::Accessor& a = g.accessors[index];
        // A sparse accessor keeps replacement values in further views, which Get would not see, so
        // it is refused rather than read without them.
        if (a.sparse.isSparse) {
            Error(Str(what, ": sparse accessors are not read"));
            return false;
        }
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (size <= 0 || comps <= 0) {
            Error(Str(what, ": accessor ", index, " has an unknown element type"));
            return false;
        }
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size())) {
            Error(Str(what, ": accessor ", index, " has no buffer view"));
            return false;
        }
        const tinygltf::BufferView& bv = g.bufferViews[a.bufferView];
        if (bv.buffer < 0 || bv.buffer >= static_cast<int>(g.buffers.size())) {
            Error(Str(what, ": buffer view ", a.bufferView, " has no buffer"));
            return false;
        }
        const size_t bufferSize = g.buffers[bv.buffer].data.size();
        const size_t elem = static_cast<size_t>(size) * comps;
        // A byteStride of 0 means tightly packed, so three floats step by 12 bytes.
        const size_t stride = bv.byteStride ? bv.byteStride : elem;
        // The length is compared with what is left after the offset instead of adding the two,
        // because a huge offset plus a length could wrap round and seem to fit.
        if (stride < elem || bv.byteOffset > bufferSize || bv.byteLength > bufferSize - bv.byteOffset) {
            Error(Str(what, ": buffer view ", a.bufferView, " lies outside its buffer of ", bufferSize, " bytes"));
            return false;
        }
        // Overflow-safe: the last element must end inside the view.
        const size_t avail = a.byteOffset <= bv.byteLength ? bv.byteLength - a.byteOffset : 0;
        // Each step after the first element costs one stride, and the last needs only its own
        // size. With 100 bytes in the view, an offset of 4 and 12-byte elements at stride 12,
        // avail is 96 and (96 - 12) / 12 = 7 steps fit, so 8 elements pass and 9 do not. Testing
        // elem against avail first keeps the subtraction from wrapping.
        if (a.byteOffset > bv.byteLength ||
            (a.count > 0 && (elem > avail || (a.count - 1) > (avail - elem) / stride))) {
            Error(Str(what, ": accessor ", index, " (", a.count, " elements) runs past its buffer view of ",
                      bv.byteLength, " bytes"));
            return false;
        }
        v.data = g.buffers[bv.buffer].data.data() + bv.byteOffset + a.byteOffset;
        v.count = a.count;
        v.stride = stride;
        v.componentType = a.componentType;
        v.components = comps;
        v.normalized = a.normalized;
        return true;
    }

    // Element i, component c, as a float (integers normalised when the accessor says so).
    static float Get(const View& v, size_t i, int c) {
        // Values are copied out with memcpy because nothing here guarantees that the pointer is
        // aligned for a float or a short.
        const unsigned char* p = v.data + i * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p + c * 4, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const float x = p[c];
            return v.normalized ? x / 255.0f : x;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p + c * 2, 2);
            return v.normalized ? s / 65535.0f : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p + c * 4, 4);
            return static_cast<float>(u);
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto b = static_cast<int8_t>(p[c]);
            // The signed range has one more step below zero than above: -128 / 127 is about
            // -1.008, which the clamp brings back to -1.
            return v.normalized ? std::max(b / 127.0f, -1.0f) : b;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p + c * 2, 2);
            return v.normalized ? std::max(s / 32767.0f, -1.0f) : s;
        }
        default:
            return 0;
        }
    }
    // Reads whole numbers without going through the float of Get, which cannot hold every integer
    // above 16777216: index 16777217 would come back as 16777216.
    static uint32_t GetIndex(const View& v, size_t i) {
        const unsigned char* p = v.data + i * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return s;
        }
        default: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
        }
    }

    // Keeps the joints in the file's order, because the joint numbers in the vertices are
    // positions in this list and not node numbers. Only the entries are translated to the new node
    // numbering. Needs OrderNodes to have run.
    void ReadSkin(Model& m, int index) {
        const tinygltf::Skin& s = g.skins[index];
        const std::string what = Str("skin '", s.name.empty() ? Str("#", index) : s.name, "'");
        if (s.joints.empty()) return Error(Str(what, " has no joints (a skin without an armature)"));
        ModelSkin skin;
        for (int j : s.joints) {
            if (j < 0 || j >= static_cast<int>(g.nodes.size()))
                return Error(Str(what, ": joint ", j, " is not a node (the file has ", g.nodes.size(), ")"));
            skin.joints.push_back(m_newIndex[j]);
        }
        if (s.inverseBindMatrices >= 0) {
            View v;
            if (!Access(s.inverseBindMatrices, what, v)) return;
            // There must be exactly one matrix for each joint, since inverseBind[i] belongs to
            // joints[i].
            if (v.components != 16 || v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || v.count != s.joints.size())
                return Error(Str(what, ": ", v.count, " inverse bind matrices for ", s.joints.size(), " joints"));
            for (size_t i = 0; i < v.count; ++i) {
                Mat4 mat;
                // The values come column by column: c = 13 goes to mat[3][1], the y of the
                // translation.
                for (int c = 0; c < 16; ++c) mat[c / 4][c % 4] = Get(v, i, c);
                skin.inverseBind.push_back(Mirror(mat));
            }
        } else {
            // glTF lets a skin leave the matrices out, which stands for identity. The identity is
            // its own mirror image, so no Mirror is needed.
            skin.inverseBind.assign(s.joints.size(), Mat4(1));
        }
        m.skins.push_back(std::move(skin));
    }

    // Runs for a Logic read as well, so a bad texture number is refused there too, though no
    // texture is loaded.
    void ReadMaterial(Model& m, const tinygltf::Material& src) {
        ModelMaterial mat;
        mat.name = src.name;
        const auto& pbr = src.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            mat.baseColor = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                                 pbr.baseColorFactor[3]);
        mat.metallic = static_cast<float>(pbr.metallicFactor);
        mat.roughness = static_cast<float>(pbr.roughnessFactor);
        if (src.emissiveFactor.size() == 3)
            mat.emissive = Vec3(src.emissiveFactor[0], src.emissiveFactor[1], src.emissiveFactor[2]);
        if (pbr.baseColorTexture.index >= static_cast<int>(g.textures.size()))
            return Error(Str("material '", src.name, "': texture ", pbr.baseColorTexture.index, " is not in the file"));
        // This is a texture number of the file, not an image number. It can index m.images because
        // ReadTexture appends one entry for each texture; -1 means no texture.
        mat.baseColorTexture = pbr.baseColorTexture.index;
        m.materials.push_back(std::move(mat));
    }

    // Pushes an entry even when the texture names no image of the file; skipping it would shift
    // the later images and make materials show the wrong ones. Two textures that share an image
    // each get a copy of its pixels.
    void ReadTexture(Model& m, int index) {
        const int source = g.textures[index].source;
        ModelImage img;
        if (source >= 0 && source < static_cast<int>(g.images.size())) {
            const tinygltf::Image& src = g.images[source];
            // Matches what LoadImage leaves behind: four channels of 8 bits. A 2 by 2 picture must
            // therefore have 16 bytes.
            if (src.width > 0 && src.height > 0 && src.component == 4 && src.bits == 8 &&
                src.image.size() == static_cast<size_t>(src.width) * src.height * 4) {
                img.width = src.width;
                img.height = src.height;
                img.rgba = src.image;
            } else {
                return Error(Str("texture ", index, ": its image is not 8-bit RGBA of the size it gives"));
            }
        }
        // Texture i of the file is image i of the model.
        m.images.push_back(std::move(img));
    }

    // Positions are read first because they fix the number of vertices; the other attributes are
    // checked against it and written into the vertices already there. An error leaves before the
    // mesh is pushed.
    void ReadMesh(Model& m, int index) {
        const tinygltf::Mesh& src = g.meshes[index];
        const std::string what = Str("mesh '", src.name.empty() ? Str("#", index) : src.name, "'");
        ModelMesh mesh;
        mesh.name = src.name;
        for (const tinygltf::Primitive& p : src.primitives) {
            // A mode of -1 is tinygltf's value for a mode that was not set, and glTF's default is
            // triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                return Error(Str(what, ": only triangle lists are read"));
            ModelPrimitive prim;
            const auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) return Error(Str(what, ": a primitive has no positions"));
            View vp;
            if (!Access(pos->second, what, vp)) return;
            if (vp.components != 3 || vp.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                return Error(Str(what, ": positions are not three floats"));
            // Counted over the whole file and tested before the resize, so the limit also bounds
            // the memory taken here.
            m_vertices += vp.count;
            if (m_vertices > limits.maxVertices)
                return Error(Str(what, ": more than the ", limits.maxVertices, " vertices a model may have"));
            prim.vertices.resize(vp.count);
            for (size_t i = 0; i < vp.count; ++i) {
                prim.vertices[i].position = Mirror(Vec3(Get(vp, i, 0), Get(vp, i, 1), Get(vp, i, 2)));
                if (!Finite(prim.vertices[i].position)) return Error(Str(what, ": a position is not finite"));
            }
            if (!Attribute(p, "NORMAL", what, prim, 3, [](ModelVertex& v, const float* f) {
                    const Vec3 n(f[0], f[1], f[2]);
                    // A normal that is not finite is dropped and the vertex keeps its default,
                    // whereas a bad position refuses the file.
                    if (Finite(n)) v.normal = Mirror(n);
                }))
                return;
            if (!Attribute(p, "TEXCOORD_0", what, prim, 2, [](ModelVertex& v, const float* f) {
                    if (std::isfinite(f[0]) && std::isfinite(f[1])) v.uv = Vec2(f[0], f[1]);
                }))
                return;
            const bool hasJoints = p.attributes.count("JOINTS_0") > 0;
            if (hasJoints != (p.attributes.count("WEIGHTS_0") > 0))
                return Error(Str(what, ": joints without weights or weights without joints"));
            if (hasJoints) {
                // Joint indices are whole numbers, as bytes or shorts (never floats, which
                // could be anything, NaN included).
                const int type = g.accessors[std::clamp(p.attributes.at("JOINTS_0"), 0,
                                                        static_cast<int>(g.accessors.size()) - 1)]
                                     .componentType;
                // The clamp above only keeps the look at the type inside the list. A number out of
                // range that gets past this test is refused by Access, called from Attribute
                // below.
                if (g.accessors.empty() || (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
                    return Error(Str(what, ": joint indices are not unsigned bytes or shorts"));
                if (!Attribute(p, "JOINTS_0", what, prim, 4, [](ModelVertex& v, const float* f) {
                        // The numbers pass through float without loss, as a float holds whole
                        // numbers exactly far beyond 65535.
                        for (int k = 0; k < 4; ++k) v.joints[k] = static_cast<uint16_t>(f[k]);
                    }))
                    return;
                if (!Attribute(p, "WEIGHTS_0", what, prim, 4, [](ModelVertex& v, const float* f) {
                        v.weights = Vec4(f[0], f[1], f[2], f[3]);
                    }))
                    return;
                for (ModelVertex& v : prim.vertices) {
                    const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
                    // Written as !(sum > 0) so that NaN is caught as well as zero; either would
                    // spoil the division below.
                    if (!(sum > 0) || !std::isfinite(sum)) return Error(Str(what, ": a vertex has no weight"));
                    // Makes the four weights add up to 1. Weights of 0.5, 0.3, 0 and 0 sum to 0.8
                    // and become 0.625, 0.375, 0 and 0.
                    v.weights /= sum;
                }
                // A mesh with several skinned primitives is listed more than once, which does no
                // harm to the search in CheckSkinnedMeshes.
                m_skinnedMeshes.push_back(index);
            }
            if (p.indices >= 0) {
                View vi;
                if (!Access(p.indices, what, vi)) return;
                if (vi.components != 1 || vi.count % 3 != 0)
                    return Error(Str(what, ": indices are not a list of triangles"));
                prim.indices.resize(vi.count);
                for (size_t i = 0; i < vi.count; ++i) {
                    prim.indices[i] = GetIndex(vi, i);
                    // Tested index by index, so code that uses the model can look up vertices
                    // without a range check.
                    if (prim.indices[i] >= prim.vertices.size())
                        return Error(Str(what, ": index ", prim.indices[i], " past its ", prim.vertices.size(), " vertices"));
                }
            } else {
                if (prim.vertices.size() % 3 != 0) return Error(Str(what, ": its vertices are not whole triangles"));
                // Without an index list, each three vertices in a row are a triangle. Writing out
                // 0, 1, 2 and so on gives the rest of the engine one form to handle.
                for (uint32_t i = 0; i < prim.vertices.size(); ++i) prim.indices.push_back(i);
            }
            if (p.material >= static_cast<int>(g.materials.size()))
                return Error(Str(what, ": material ", p.material, " is not in the file"));
            prim.material = p.material;
            // Starts from a real vertex: starting from zero would stretch the box of a mesh lying
            // between x = 5 and x = 7 back to the origin. A primitive without vertices gets an
            // empty box at zero. The box is in the mirrored frame, as the positions already are.
            prim.boundsMin = prim.boundsMax = prim.vertices.empty() ? Vec3(0) : prim.vertices[0].position;
            for (const ModelVertex& v : prim.vertices) {
                prim.boundsMin = glm::min(prim.boundsMin, v.position);
                prim.boundsMax = glm::max(prim.boundsMax, v.position);
            }
            mesh.primitives.push_back(std::move(prim));
        }
        m.meshes.push_back(std::move(mesh));
    }

    // Feeds an optional attribute to set, one vertex at a time, as floats. An absent attribute
    // counts as success and leaves the vertices as they were; false means the error is set and the
    // caller must stop. The vertices must already be sized, and components may be at most 4, the
    // room in f.
    template <class Set>
    bool Attribute(const tinygltf::Primitive& p, const char* name, const std::string& what, ModelPrimitive& prim,
                   int components, Set set) {
        const auto it = p.attributes.find(name);
        if (it == p.attributes.end()) return true;
        View v;
        if (!Access(it->second, what, v)) return false;
        if (v.components != components || v.count != prim.vertices.size()) {
            Error(Str(what, ": ", name, " has ", v.count, " elements of ", v.components, " for ",
                      prim.vertices.size(), " vertices"));
            return false;
        }
        float f[4] = {};
        for (size_t i = 0; i < v.count; ++i) {
            for (int c = 0; c < components; ++c) f[c] = Get(v, i, c);
            set(prim.vertices[i], f);
        }
        return true;
    }

    // A skinned mesh must be drawn by a node with a skin, and its joints must be that
    // skin's.
    void CheckSkinnedMeshes(const Model& m) {
        // Goes by node and not by mesh, because one mesh can be drawn by several nodes with
        // different skins, and its joint numbers must fit each of them. With 20 joints, 0 to 19
        // are valid. A slot without weight may hold any number, as it moves nothing.
        for (const ModelNode& n : m.nodes) {
            if (n.mesh < 0) continue;
            const bool skinned = std::find(m_skinnedMeshes.begin(), m_skinnedMeshes.end(), n.mesh) != m_skinnedMeshes.end();
            if (skinned && n.skin < 0)
                return Error(Str("node '", n.name, "': mesh ", n.mesh, " has joints but the node has no skin"));
            if (!skinned) continue;
            const size_t joints = m.skins[n.skin].joints.size();
            for (const ModelPrimitive& p : m.meshes[n.mesh].primitives)
                for (const ModelVertex& v : p.vertices)
                    for (int k = 0; k < 4; ++k)
                        if (v.weights[k] > 0 && v.joints[k] >= joints)
                            return Error(Str("node '", n.name, "': a vertex names joint ", v.joints[k],
                                             " of a skin with ", joints));
        }
    }

    // Each channel gets its own copy of the keys, its node translated to the new numbering and its
    // values mirrored like the rest pose in ReadNode; otherwise an animated node would leave the
    // frame of the others.
    void ReadClip(Model& m, int index) {
        const tinygltf::Animation& a = g.animations[index];
        const std::string what = Str("clip '", a.name.empty() ? Str("#", index) : a.name, "'");
        ModelClip clip;
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            if (c.sampler < 0 || c.sampler >= static_cast<int>(a.samplers.size()))
                return Error(Str(what, ": sampler ", c.sampler, " is not in the clip"));
            if (c.target_node < 0 || c.target_node >= static_cast<int>(g.nodes.size()))
                return Error(Str(what, ": it moves node ", c.target_node, ", which is not in the file"));
            ClipChannel ch;
            ch.node = m_newIndex[c.target_node];
            int comps = 3;
            if (c.target_path == "translation")
                ch.path = ChannelPath::Translation;
            else if (c.target_path == "rotation")
                ch.path = ChannelPath::Rotation, comps = 4;
            else if (c.target_path == "scale")
                ch.path = ChannelPath::Scale;
            else
                continue; // morph weights: not read
            const tinygltf::AnimationSampler& s = a.samplers[c.sampler];
            if (s.interpolation == "STEP")
                ch.interpolation = ChannelInterpolation::Step;
            else if (s.interpolation == "LINEAR" || s.interpolation.empty())
                ch.interpolation = ChannelInterpolation::Linear;
            else
                return Error(Str(what, ": ", s.interpolation, " keys are not read (bake them to LINEAR)"));
            // Inputs are the key times and outputs the values, one for one.
            View in, out;
            if (!Access(s.input, what, in) || !Access(s.output, what, out)) return;
            // Refusing zero keys here is what makes times.back() valid further down.
            if (in.components != 1 || in.count == 0 || out.components != comps || out.count != in.count)
                return Error(Str(what, ": node '", NodeName(c.target_node), "' has ", in.count, " key times and ",
                                 out.count, " values of ", out.components));
            // Two channels that share a sampler both count, since both store the keys.
            m_keys += in.count;
            if (m_keys > limits.maxKeys) return Error(Str(what, ": more than the ", limits.maxKeys, " keys a model may have"));
            for (size_t i = 0; i < in.count; ++i) {
                const float t = Get(in, i, 0);
                // Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 is
                // refused. Code that divides by the gap between two keys must expect a gap of
                // zero.
                if (!std::isfinite(t) || t < 0 || (i > 0 && t < ch.times.back()))
                    return Error(Str(what, ": the key times of node '", NodeName(c.target_node), "' do not ascend"));
                ch.times.push_back(t);
                Vec4 v(0);
                for (int k = 0; k < comps; ++k) v[k] = Get(out, i, k);
                if (ch.path == ChannelPath::Rotation) {
                    // The values lie as x, y, z, w; the quaternion is built with w first for
                    // Mirror and then stored in the file's order again.
                    const Quat q = Mirror(Quat(v.w, v.x, v.y, v.z));
                    v = Vec4(q.x, q.y, q.z, q.w);
                } else if (ch.path == ChannelPath::Translation) {
                    v.x = -v.x;
                }
                ch.values.push_back(v);
            }
            // The times ascend, so the last key is the channel's latest and the clip lasts as long
            // as its longest channel.
            clip.duration = std::max(clip.duration, ch.times.back());
            clip.channels.push_back(std::move(ch));
        }
        m.clips.push_back(std::move(clip));
    }

    const tinygltf::Model& g;
    const std::string& file;
    ModelRead read;
    const ModelLimits& limits;
    std::string m_error;
    // By new index, m_order gives the file's index and m_parent the parent's new index; m_newIndex
    // goes from the file's index to the new one.
    std::vector<int> m_order, m_parent, m_newIndex;
    std::vector<int> m_skinnedMeshes;
    size_t m_vertices = 0, m_keys = 0;
};

// Reaches LoadImage through tinygltf's user pointer, so it must live until parsing is done.
struct ImageContext {
    bool decode = true;
    size_t maxPixels = 0;
};

// Decodes an embedded image with stb_image after reading its size from its header, so a
// picture that claims to be huge is refused before anything is allocated for it.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    const auto* ctx = static_cast<const ImageContext*>(user);
    if (!ctx->decode) return true; // a headless read keeps no pixels
    int w = 0, h = 0, comp = 0;
    // The product is taken in size_t because 65536 by 65536 overflows a 32-bit int. With the
    // default limit of 16777216 pixels, 4096 by 4096 passes and 4097 by 4096 does not.
    if (!stbi_info_from_memory(bytes, size, &w, &h, &comp) || w <= 0 || h <= 0 ||
        static_cast<size_t>(w) * static_cast<size_t>(h) > ctx->maxPixels) {
        if (err) *err += Str("image ", index, " is not a picture of at most ", ctx->maxPixels, " pixels");
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; comp still reports the channels of the
    // file, so the image is given a fixed 4 below.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
    if (!pixels) {
        if (err) *err += Str("image ", index, " cannot be decoded: ", stbi_failure_reason());
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels belong to stb_image, so they are copied and then released with its own function.
    image->image.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// Nothing outside the bytes is opened: a text file's buffers and images must be embedded.
bool NoFile(const std::string&, void*) {
    return false;
}
// Leaves the path as written, so the message of NoRead shows the name that the file itself uses.
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += Str("'", path, "' is outside the file; buffers and images must be embedded");
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The length test must come first: for a name of 3 letters and a tail of 4, the subtraction
    // would wrap to a huge position and compare would throw.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

Result<Model> LoadModelFromMemory(const std::string& bytes, const std::string& name, ModelRead read,
                                  const ModelLimits& limits) {
    // Tested before parsing; under the default limit of 32 MiB the size also fits the unsigned int
    // that tinygltf takes.
    if (bytes.size() > limits.maxFileBytes)
        return Result<Model>::Error(Str("model '", name, "': ", bytes.size(), " bytes, more than the ",
                                        limits.maxFileBytes, " a model may have"));
    tinygltf::TinyGLTF loader;
    // Declared beside the loader because only its address is handed over.
    ImageContext images{read == ModelRead::Drawable, limits.maxImagePixels};
    loader.SetImageLoader(LoadImage, &images);
    tinygltf::FsCallbacks fs{};
    fs.FileExists = NoFile;
    fs.ExpandFilePath = SamePath;
    fs.ReadWholeFile = NoRead;
    fs.WriteWholeFile = NoWrite;
    fs.user_data = nullptr;
    loader.SetFsCallbacks(fs);
    tinygltf::Model g;
    std::string err, warn;
    bool ok = false;
    try {
        // The name alone chooses the parser; whatever does not end in .glb is parsed as text.
        if (EndsWith(name, ".glb"))
            ok = loader.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), "");
        else
            ok = loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        // An exception from the parser becomes an ordinary failure, so the caller has a single way
        // to learn of a bad file.
        ok = false;
        err = e.what();
    }
    if (!ok) {
        // Warnings are used only when a failure came without an error text. Trailing line ends are
        // cut and inner ones become spaces, so the message stays on one line.
        std::string why = err.empty() ? warn : err;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        std::replace(why.begin(), why.end(), '\n', ' ');
        return Result<Model>::Error(Str("model '", name, "': ", why.empty() ? "not a glTF file" : why));
    }
    return Reader(g, name, read, limits).Run();
}

Result<Model> LoadModel(const std::string& path, ModelRead read, const ModelLimits& limits) {
    // Through the one reader: a FIFO or a device in place of the file is refused, a file
    // swapped after a check is caught on what was opened.
    const FileRead file = ReadRegularFile(path, limits.maxFileBytes);
    // A missing file gets wording of its own; for the other failures the reader's text is passed
    // on.
    if (file.state == FileRead::State::Missing)
        return Result<Model>::Error(Str("model '", path, "': no such file"));
    if (file.state != FileRead::State::Read)
        return Result<Model>::Error(Str("model '", path, "': ", file.error));
    // The path serves as the name too, so its extension picks the parser and messages show it.
    return LoadModelFromMemory(file.bytes, path, read, limits);
}

} // namespace engine
