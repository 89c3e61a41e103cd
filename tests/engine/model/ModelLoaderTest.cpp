// Models read from glTF: a small skinned strip built here byte by byte, its pose and
// skinning maths, the mirror into the engine's frame, and a table of broken files that
// must each be refused with one line naming the file and what is wrong.
#include "engine/model/ModelLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// Packs each three bytes into four characters of six bits, so Text() can carry the buffer inside
// the JSON. A shorter tail is padded with '=', which keeps the length a multiple of four: the
// single byte 'M' (77) gives "TQ==".
std::string Base64(const std::string& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Takes whole groups only: for seven bytes it runs at 0 and 3 and leaves i at 6 for the tail
    // below. Adding to i, rather than subtracting from the unsigned size, keeps an empty string
    // from wrapping round; it comes out empty.
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast comes before the shift because char may be signed: a byte above 127 would
        // otherwise extend its sign over the other two.
        const uint32_t v =
            (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += k[(v >> s) & 63];
    }
    // One byte left: its eight bits fill one character and the top two bits of the next, whose
    // other four are zero.
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16;
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left: sixteen bits spread over three characters, the last ending in two zero
        // bits.
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A glTF document with one buffer, built accessor by accessor.
struct Gltf {
    // The "buffers" entry is absent until Text() or Binary() writes it, since the byte length is
    // known only once the last accessor is in.
    json doc = {{"asset", {{"version", "2.0"}}},
                {"bufferViews", json::array()},
                {"accessors", json::array()}};
    // The bytes behind all the accessors. The buffer views hold offsets into it, so it may only
    // grow at the end.
    std::string bin;

    // Appends the values with a buffer view of their own and returns the accessor's index, which
    // the caller puts into attributes, skins or samplers. The count is in elements, not scalars:
    // twelve floats read as VEC3 are 4. The bytes go in as they lie in memory, so the host must be
    // little-endian, as glTF is.
    template <class T>
    int Add(const std::vector<T>& values, const char* type, int componentType, size_t count) {
        // glTF wants an accessor's data aligned to its component size. Four suits both floats and
        // shorts: after three shorts (6 bytes) the next view starts at 8.
        while (bin.size() % 4)
            bin += '\0';
        const size_t offset = bin.size();
        bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"count", count},
                                    {"type", type}});
        return static_cast<int>(doc["accessors"].size()) - 1;
    }
    // The number of scalars in an element, per, must agree with type: 3 for VEC3, 16 for MAT4. The
    // component type is glTF's code for a 32-bit float, and the one in Shorts() its code for an
    // unsigned short.
    int Floats(const std::vector<float>& v, const char* type, int per) {
        return Add(v, type, 5126, v.size() / per);
    }
    int Shorts(const std::vector<uint16_t>& v, const char* type, int per) {
        return Add(v, type, 5123, v.size() / per);
    }

    // Serialises a copy, so the same document can be written more than once. A test may damage doc
    // up to this call; bin is not adjusted to match, which is how views and counts come to
    // disagree with the bytes.
    std::string Text() const {
        json d = doc;
        d["buffers"] = {{{"byteLength", bin.size()},
                         {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
        return d.dump();
    }
    // Writes the binary container: a 12-byte header, then a JSON and a BIN chunk, each behind 8
    // bytes of length and type. The buffer has no uri here, which in a .glb means the BIN chunk.
    std::string Binary() const {
        json d = doc;
        d["buffers"] = {{{"byteLength", bin.size()}}};
        std::string js = d.dump();
        // Each chunk must end on a multiple of four. The JSON is filled with spaces, which a
        // parser skips, and the binary part with zeros.
        while (js.size() % 4)
            js += ' ';
        std::string b = bin;
        while (b.size() % 4)
            b += '\0';
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        // The total counts both headers and the padding: 400 bytes of JSON and 100 of data give 12
        // + 8 + 400 + 8 + 100 = 528. "BIN\0" is built with its length because a plain conversion
        // would stop at the zero and lose a byte.
        return "glTF" + u32(2) + u32(static_cast<uint32_t>(12 + 8 + js.size() + 8 + b.size())) +
               u32(static_cast<uint32_t>(js.size())) + "JSON" + js +
               u32(static_cast<uint32_t>(b.size())) + std::string("BIN\0", 4) + b;
    }
};

// A strip two units high: its bottom pair weighs on "Root" at the origin, its top pair on
// "Tip" one unit up (one top vertex half on each). "Bend" turns Tip 90 degrees about Z in
// its first second.
Gltf Strip() {
    Gltf g;
    // Vertices 0 and 1 are the bottom pair, 2 and 3 the top. Vertices 1 and 3 stand at x = 1,
    // which the loader turns into -1.
    const int pos = g.Floats({0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 0}, "VEC3", 3);
    const int nrm = g.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    // Four joints to a vertex, matched with the four weights below. They index the skin's joint
    // list, not the nodes: 0 is Root (node 1), 1 is Tip (node 2). Vertex 3 names Tip and then
    // Root, at 0.5 each.
    const int joints = g.Shorts({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    const int weights = g.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, "VEC4", 4);
    const int idx = g.Shorts({0, 1, 2, 2, 1, 3}, "SCALAR", 1);
    // The matrices are stored column by column, so the last four numbers are the translation.
    // Tip's moves down by 1 and cancels its rest place one unit up, which leaves the strip
    // undeformed at rest.
    const int ibm = g.Floats({1,      0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                              /**/ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                             "MAT4", 16);
    const int times = g.Floats({0, 1}, "SCALAR", 1);
    const float s = std::sqrt(0.5f);
    // Quaternions in the order x, y, z, w: first no turn, then (0, 0, s, s), which is 90 degrees
    // about Z because s is both the sine and the cosine of 45.
    const int rots = g.Floats({0, 0, 0, 1, 0, 0, s, s}, "VEC4", 4);
    json attributes = {
        {"POSITION", pos}, {"NORMAL", nrm}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}};
    json primitive = {{"attributes", attributes}, {"indices", idx}};
    json mesh = {{"name", "Body"}, {"primitives", json::array({primitive})}};
    g.doc["meshes"] = json::array({mesh});
    // The positions matter: the skin, the clip and the broken cases below name Root as 1, Tip as 2
    // and Skin as 3.
    g.doc["nodes"] = json::array({json{{"name", "Figure"}, {"children", {1, 3}}},
                                  json{{"name", "Root"}, {"children", {2}}},
                                  json{{"name", "Tip"}, {"translation", {0, 1, 0}}},
                                  json{{"name", "Skin"}, {"mesh", 0}, {"skin", 0}}});
    g.doc["skins"] =
        json::array({json{{"name", "Armature"}, {"joints", {1, 2}}, {"inverseBindMatrices", ibm}}});
    json sampler = {{"input", times}, {"output", rots}, {"interpolation", "LINEAR"}};
    json channel = {{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}};
    g.doc["animations"] = json::array({json{{"name", "Bend"},
                                            {"samplers", json::array({sampler})},
                                            {"channels", json::array({channel})}}});
    g.doc["scenes"] = json::array({json{{"nodes", {0}}}});
    return g;
}

// Compares axis by axis, so a failure tells which one is off. The tolerance absorbs the rounding
// of square roots and matrix products.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(ModelLoader, AStripReadsWithItsNodesSkinAndClip) {
    // The same document in both containers must give the same model, so the two share every
    // expectation below.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        const Gltf g = Strip();
        Result<Model> m = LoadModelFromMemory(binary ? g.Binary() : g.Text(),
                                              binary ? "strip.glb" : "strip.gltf");
        ASSERT_TRUE(m) << m.error();
        ASSERT_EQ(m->nodes.size(), 4u);
        EXPECT_EQ(m->nodes[0].name, "Figure");
        // A parent stands before its children, which lets world matrices be built in one forward
        // pass.
        for (size_t i = 1; i < m->nodes.size(); ++i)
            EXPECT_LT(m->nodes[i].parent, static_cast<int>(i));
        EXPECT_EQ(m->nodes[m->FindNode("Tip")].parent, m->FindNode("Root"));
        ASSERT_EQ(m->skins.size(), 1u);
        // The order counts as well as the content, since the vertices' joint numbers index this
        // list.
        EXPECT_EQ(m->skins[0].joints, (std::vector<int>{m->FindNode("Root"), m->FindNode("Tip")}));
        ASSERT_EQ(m->meshes.size(), 1u);
        ASSERT_EQ(m->meshes[0].primitives[0].vertices.size(), 4u);
        // The indices keep the file's order although the positions are mirrored in X; the loader
        // does not swap corners to make up for it.
        EXPECT_EQ(m->meshes[0].primitives[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
        ASSERT_TRUE(m->FindClip("Bend"));
        EXPECT_FLOAT_EQ(m->FindClip("Bend")->duration, 1);
        EXPECT_TRUE(m->drawable);
    }
}

// A bone's pose moves exactly the vertices it weighs, by the skinning sum.
TEST(ModelLoader, ABonesPoseMovesTheVerticesItWeighs) {
    Result<Model> m = LoadModelFromMemory(Strip().Text(), "strip.gltf");
    ASSERT_TRUE(m) << m.error();
    const auto& v = m->meshes[0].primitives[0].vertices;
    const int skin = m->nodes[m->FindNode("Skin")].skin;
    ModelPose pose = RestPose(m.value());
    // At rest each joint's matrix times its inverse bind is the identity, so every vertex must
    // come back where it was.
    std::vector<Mat4> skinning = SkinMatrices(m.value(), skin, NodeMatrices(m.value(), pose));
    for (const ModelVertex& vertex : v)
        ExpectNear(SkinPosition(vertex, skinning), vertex.position);

    // In the engine's frame the file's +X is -X, and the file's turn about +Z a turn the
    // other way: the tip bends toward +X.
    const struct {
        float time;
        // At time 1 vertex 2 stands one above the joint at (0, 1, 0) and swings down to (1, 1, 0).
        // Vertex 3 rests at (-1, 2, 0): its Root half stays there, its Tip half goes to (1, 2, 0),
        // and the mean is (0, 2, 0).
        Vec3 tip, halfway; // vertex 2 (all Tip), vertex 3 (half Root, half Tip)
    } cases[] = {
        {0, {0, 2, 0}, {-1, 2, 0}},
        {1, {1, 1, 0}, {0.5f * (-1 + 1), 0.5f * (2 + 2), 0}},
        {5, {1, 1, 0}, {0, 2, 0}}, // past the end: the last key holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Each case starts from the rest pose again, so nothing of the previous sample is left in
        // it.
        pose = RestPose(m.value());
        SampleClip(*m->FindClip("Bend"), c.time, pose);
        skinning = SkinMatrices(m.value(), skin, NodeMatrices(m.value(), pose));
        // Vertices 0 and 1 weigh on Root alone, which the clip does not touch, so they hold still
        // at every time.
        ExpectNear(SkinPosition(v[0], skinning), v[0].position);
        ExpectNear(SkinPosition(v[1], skinning), v[1].position);
        ExpectNear(SkinPosition(v[2], skinning), c.tip);
        ExpectNear(SkinPosition(v[3], skinning), c.halfway);
    }
    // Halfway through, the tip has turned 45 degrees about the joint one unit up.
    pose = RestPose(m.value());
    // Midway between two keys, normalised linear and spherical interpolation give the same 45
    // degrees, so the expected numbers do not hinge on which one is used.
    SampleClip(*m->FindClip("Bend"), 0.5f, pose);
    skinning = SkinMatrices(m.value(), skin, NodeMatrices(m.value(), pose));
    const float s = std::sqrt(0.5f);
    ExpectNear(SkinPosition(v[2], skinning), {s, 1 + s, 0});
    // The normal lies along the axis of the turn and so keeps its direction. It must not pick up
    // the joint's translation as a position does.
    ExpectNear(SkinNormal(v[2], skinning), {0, 0, 1});
}

// glTF's -X (an asset's right) is the engine's +X, its +Z (an asset's front) the engine's
// forward: translations, rotations and positions come mirrored in X.
TEST(ModelLoader, TheFilesFrameIsMirroredIntoTheEngines) {
    Gltf g;
    // The only attribute in this document: no normals, indices, names or scene are given, and the
    // model must still load.
    const int pos = g.Floats({0, 0, 1, 1, 0, 1, 0, 1, 1}, "VEC3", 3);
    json primitive = {{"attributes", {{"POSITION", pos}}}};
    g.doc["meshes"] = json::array({json{{"primitives", json::array({primitive})}}});
    const float s = std::sqrt(0.5f);
    g.doc["nodes"] =
        json::array({json{{"name", "Turned"},
                          {"rotation", {0, s, 0, s}},
                          {"translation", {0, 0, 2}},
                          {"children", {1}}},
                     json{{"name", "Ahead"}, {"translation", {1, 0, 0}}, {"mesh", 0}}});
    Result<Model> m = LoadModelFromMemory(g.Text(), "frame.gltf");
    ASSERT_TRUE(m) << m.error();
    // Only X changes sign: the file's (1, 0, 1) becomes (-1, 0, 1).
    ExpectNear(m->meshes[0].primitives[0].vertices[1].position, {-1, 0, 1});
    // In the file, Ahead ends at (0, 0, 2) + turn(+90 about Y)(1, 0, 0) = (0, 0, 1), on the
    // mirror plane; the point one further along Ahead's +X ends at the origin.
    const std::vector<Mat4> world = NodeMatrices(m.value(), RestPose(m.value()));
    // Column 3 of a glm matrix is its translation, so this is the node's origin in the world.
    ExpectNear(Vec3(world[m->FindNode("Turned")][3]), {0, 0, 2});
    ExpectNear(Vec3(world[m->FindNode("Ahead")][3]), {0, 0, 1});
    // The point is given in the engine's frame, hence -1 for the file's local (1, 0, 0). In the
    // file it lies 2 along Turned's X, which the turn sends to -Z: 2 - 2 = 0.
    ExpectNear(Vec3(world[m->FindNode("Ahead")] * Vec4(-1, 0, 0, 1)), {0, 0, 0});
    // The file's turn of +90 degrees about Y (+X to -Z) is the engine's -90 (-X to -Z).
    ExpectNear(m->nodes[m->FindNode("Turned")].rotation * Vec3(-1, 0, 0), {0, 0, -1});
}

TEST(ModelLoader, AHeadlessReadKeepsTheNodesAndClipsAndNoDrawingData) {
    Result<Model> m = LoadModelFromMemory(Strip().Binary(), "strip.glb", ModelRead::Logic);
    ASSERT_TRUE(m) << m.error();
    EXPECT_FALSE(m->drawable);
    // The strip does have a mesh, and the full read keeps it, so an empty list shows that this
    // mode left it out.
    EXPECT_TRUE(m->meshes.empty());
    EXPECT_TRUE(m->images.empty());
    EXPECT_EQ(m->nodes.size(), 4u);
    EXPECT_TRUE(m->FindClip("Bend"));
}

TEST(ModelLoader, ABrokenFileIsRefusedWithOneLineNamingWhatIsWrong) {
    const struct {
        const char* what;
        // Builds the input when the case runs, from a fresh Strip() each time, so one case's
        // damage cannot reach another.
        std::function<std::string()> make;
        const char* name;
        // A part of the message that must appear. Where it is only the file's name, the reason
        // itself is left open.
        const char* line;
    } cases[] = {
        {"truncated",
         [] {
             std::string b = Strip().Binary();
             return b.substr(0, b.size() / 2);
         },
         "strip.glb", "strip.glb"},
        {"not glTF", [] { return std::string("{\"asset\": 3"); }, "strip.gltf", "strip.gltf"},
        {"an accessor past its buffer",
         [] {
             Gltf g = Strip();
             // The view still has the 48 bytes of four vertices, while 400 of them would need
             // 4,800.
             g.doc["accessors"][0]["count"] = 400;
             return g.Text();
         },
         "s.gltf", "runs past its buffer view"},
        {"a buffer view past its buffer",
         [] {
             Gltf g = Strip();
             // A megabyte claimed from a buffer of 372 bytes.
             g.doc["bufferViews"][0]["byteLength"] = 1u << 20;
             return g.Text();
         },
         "s.gltf", "outside its buffer"},
        {"a joint out of its skin's range",
         [] {
             Gltf g = Strip();
             // With one joint left only number 0 is valid, and vertices 2 and 3 name 1. The
             // inverse binds go too, or two matrices for one joint would be a second error in the
             // same file.
             g.doc["skins"][0]["joints"] = {1};
             g.doc["skins"][0].erase("inverseBindMatrices");
             return g.Text();
         },
         "s.gltf", "node 'Skin': a vertex names joint 1 of a skin with 1"},
        {"joint indices as floats (NaN among them)",
         [] {
             Gltf g = Strip();
             // Converting NaN to an integer is undefined in C++, so the accessor must be refused
             // for its type, before a value is converted.
             const int j = g.Floats({0, 0, 0, 0, 0, 0, 0, 0, NAN, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
             g.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = j;
             return g.Text();
         },
         "s.gltf", "joint indices are not unsigned bytes or shorts"},
        {"a skin without an armature",
         [] {
             Gltf g = Strip();
             g.doc["skins"][0]["joints"] = json::array();
             return g.Text();
         },
         "s.gltf", "skin 'Armature' has no joints"},
        {"a skinned mesh on a node without a skin",
         [] {
             Gltf g = Strip();
             // Node 3 draws the mesh, whose vertices still carry joints and weights that now refer
             // to nothing.
             g.doc["nodes"][3].erase("skin");
             return g.Text();
         },
         "s.gltf", "node 'Skin': mesh 0 has joints but the node has no skin"},
        {"a joint that is not a node",
         [] {
             Gltf g = Strip();
             // Still two joints for two matrices, so the only thing wrong is node 9 in a file of
             // four.
             g.doc["skins"][0]["joints"] = {1, 9};
             return g.Text();
         },
         "s.gltf", "skin 'Armature': joint 9 is not a node"},
        {"inverse binds that do not match the joints",
         [] {
             Gltf g = Strip();
             // Node 0 exists, so the count is the only mismatch.
             g.doc["skins"][0]["joints"] = {1, 2, 0};
             return g.Text();
         },
         "s.gltf", "2 inverse bind matrices for 3 joints"},
        {"a clip moving a node not in the file",
         [] {
             Gltf g = Strip();
             g.doc["animations"][0]["channels"][0]["target"]["node"] = 40;
             return g.Text();
         },
         "s.gltf", "clip 'Bend': it moves node 40"},
        {"key times that go back",
         [] {
             Gltf g = Strip();
             // Two keys as before, one for each rotation; only their order is wrong.
             const int t = g.Floats({1, 0}, "SCALAR", 1);
             g.doc["animations"][0]["samplers"][0]["input"] = t;
             return g.Text();
         },
         "s.gltf", "the key times of node 'Tip' do not ascend"},
        {"a loop in the node tree",
         [] {
             Gltf g = Strip();
             // Tip becomes the parent of Root, which is already its own parent. Root then has two
             // parents as well, Figure and Tip, and the expected message covers both readings.
             g.doc["nodes"][2]["children"] = {1};
             return g.Text();
         },
         "s.gltf", "two parents or is its own"},
        {"an index past the vertices",
         [] {
             Gltf g = Strip();
             // Three indices make a whole triangle, so the count is fine and 7 is the only error.
             const int idx = g.Shorts({0, 1, 7}, "SCALAR", 1);
             g.doc["meshes"][0]["primitives"][0]["indices"] = idx;
             return g.Text();
         },
         "s.gltf", "mesh 'Body': index 7 past its 4 vertices"},
        {"a buffer outside the file",
         [] {
             // The uri exists only in the written text, not in Strip().doc, so the text is parsed
             // again to replace it.
             json d = json::parse(Strip().Text());
             d["buffers"][0]["uri"] = "../../etc/passwd";
             return d.dump();
         },
         "s.gltf", "s.gltf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result<Model> m = LoadModelFromMemory(c.make(), c.name);
        ASSERT_FALSE(m);
        EXPECT_NE(m.error().find(c.line), std::string::npos) << m.error();
        EXPECT_EQ(m.error().find('\n'), std::string::npos) << m.error();
        // With a start of 0, rfind can match only at the very beginning, so this asks whether the
        // message starts with the model's name.
        EXPECT_EQ(m.error().rfind(std::string("model '") + c.name + "'", 0), 0u) << m.error();
    }
}

TEST(ModelLoader, AFileThatIsNotARegularFileOrTooLargeIsNotRead) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("lowlight-models-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    EXPECT_NE(LoadModel((dir / "none.glb").string()).error().find("no such file"),
              std::string::npos);
    EXPECT_NE(LoadModel(dir.string()).error().find("not a regular file"), std::string::npos);
    const std::string big = (dir / "big.glb").string();
    std::ofstream(big) << std::string(2048, 'x');
    ModelLimits small;
    // A lowered limit lets a 2 KB file stand for an oversized one. Its content is no model either,
    // so the size must be what is reported.
    small.maxFileBytes = 1024;
    EXPECT_NE(LoadModel(big, ModelRead::Drawable, small).error().find("more than the 1024"),
              std::string::npos);
    const std::string ok = (dir / "strip.glb").string();
    // Binary mode keeps the bytes as they are. The temporary stream closes at the end of the
    // statement, so the file is complete before it is opened for reading.
    std::ofstream(ok, std::ios::binary) << Strip().Binary();
    EXPECT_TRUE(LoadModel(ok));
    fs::remove_all(dir);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Every model the game ships reads whole, drawn and headless; a creature has its skin,
// its four clips and eyes that catch the light.
TEST(ShippedModels, EveryModelReadsAndEveryCreatureHasItsClipsAndEyes) {
    namespace fs = std::filesystem;
    const char* assets = std::getenv("LOWLIGHT_ASSETS");
    ASSERT_TRUE(assets);
    const fs::path dir = fs::path(assets) / "models";
    int creatures = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".glb") continue;
        SCOPED_TRACE(e.path().string());
        Result<Model> m = LoadModel(e.path().string());
        ASSERT_TRUE(m) << m.error();
        ASSERT_TRUE(LoadModel(e.path().string(), ModelRead::Logic)) << "headless";
        // A model without a skin is a prop and is done here; the rest applies to creatures only.
        if (m->skins.empty()) continue;
        ++creatures;
        for (const char* clip : {"Idle", "Walk", "Lunge", "Attack"})
            EXPECT_TRUE(m->FindClip(clip)) << clip;
        bool eyes = false;
        // The length is taken over the whole colour, so one strong channel of 0.6 is enough. One
        // such material in the model will do.
        for (const ModelMaterial& mat : m->materials)
            eyes |= glm::length(mat.emissive) > 0.5f;
        EXPECT_TRUE(eyes);
        EXPECT_GE(m->FindNode("Head"), 0);
    }
    // Without this a folder with no skinned model would pass, having checked no creature at all.
    EXPECT_GE(creatures, 1);
}

// An item's model stands in for the primitive its object had: the object keeps that
// primitive's collider, rim and aim, so the model must stay inside it (a model built for
// another scale would poke through the rim or sink into the table).
TEST(ShippedModels, EveryItemModelStaysInsideItsObjectsPrimitive) {
    namespace fs = std::filesystem;
    const char* assets = std::getenv("LOWLIGHT_ASSETS");
    ASSERT_TRUE(assets);
    // Half sizes of the unit primitives about their centre: the cylinder is 2 high, the others 1.
    const Vec3 cube(0.5f), cylinder(0.5f, 1, 0.5f), sphere(0.5f);
    const struct {
        const char* model;
        Vec3 half;
    } items[] = {
        {"Remote", cube},       {"Battery", cylinder}, {"Key", cube},          {"Candy", sphere},
        {"CandyMachine", cube}, {"Cassette", cube},    {"CassetteFlat", cube}, {"DoorWing", cube},
        {"DoorLeaf", cube},     {"BlastDoor", cube},   {"DoorPanel", cube},    {"Wheel", cylinder},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.model);
        Result<Model> m =
            LoadModel((fs::path(assets) / "models" / (std::string(item.model) + ".glb")).string());
        ASSERT_TRUE(m) << m.error();
        EXPECT_TRUE(m->skins.empty()) << "a prop has no skeleton";
        const std::vector<Mat4> nodes = NodeMatrices(m.value(), RestPose(m.value()));
        // Starts inside out, so the first corner sets both ends whatever its sign.
        Vec3 lo(1e9f), hi(-1e9f);
        for (size_t n = 0; n < m->nodes.size(); ++n) {
            // A node that draws nothing has a negative mesh number, which must not be used as an
            // index.
            if (m->nodes[n].mesh < 0) continue;
            for (const ModelPrimitive& p : m->meshes[m->nodes[n].mesh].primitives)
                for (int c = 0; c < 8; ++c) {
                    // The bits of c choose the corner: 5 (binary 101) takes the largest x, the
                    // smallest y and the largest z. All eight are needed, because a turned node
                    // can make any of them the outermost.
                    const Vec3 corner((c & 1) ? p.boundsMax.x : p.boundsMin.x,
                                      (c & 2) ? p.boundsMax.y : p.boundsMin.y,
                                      (c & 4) ? p.boundsMax.z : p.boundsMin.z);
                    const Vec3 w(nodes[n] * Vec4(corner, 1));
                    lo = glm::min(lo, w);
                    hi = glm::max(hi, w);
                }
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(hi[a], item.half[a] + 1e-3f) << "axis " << a;
            EXPECT_GE(lo[a], -item.half[a] - 1e-3f) << "axis " << a;
            // And it fills its object: no model left at a tenth of its size.
            EXPECT_GT(hi[a] - lo[a], item.half[a] * 0.5f) << "axis " << a;
        }
    }
}

} // namespace
} // namespace engine
