/*
 * Creates, caches and frees the GL objects the backend draws with: primitive meshes, textures,
 * rendered texts, the offscreen target and the per-frame vertex buffers. The constructor hooks the
 * texture and text caches into `prep`, whose instance, quad and line lists UploadFrame then sends
 * to GL. Cached texts are stamped with `frameNumber`, which EvictTexts compares against to drop
 * idle ones. Apart from the constructor, these functions call GL and need its context current, the
 * destructor included.
 */
#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlBackendImpl.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Textures.h"

namespace engine {
namespace {

// Makes an RGBA8 texture from 4-byte pixels and returns its name, which the caller owns. The new
// texture stays bound to the active texture unit.
GLuint Upload(const Image& img, bool repeat) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    // Pictures are stored top row first; GL's v = 0 is the bottom row.
    std::vector<uint8_t> flipped(img.pixels.size());
    // With height 4, source row 0 lands in row 3 and row 3 in row 0.
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.pixels.data() + y * row, row, flipped.data() + (img.height - 1 - y) * row);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.data());
    // Repeating textures tile across far surfaces: mipmaps keep them from shimmering
    // and keep software GL's texture reads near each other.
    if (repeat) gl::GenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter on a texture without mipmaps leaves it incomplete, and GL's default min
    // filter is such a filter, so the plain case must set GL_LINEAR.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      repeat ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

} // namespace

// Both callbacks capture `this`, so the object must stay at its address for as long as `prep` may
// call them. No GL call is made here; the buffers and vertex arrays wait for BuildMeshes.
GlBackend::Impl::Impl() {
    prep.texture = [this](const std::string& name) { return Texture(name); };
    prep.text = [this](const FrameText& t) {
        // The entry is copied out at once, so `prep` holds no pointer into the cache. A text that
        // failed to render becomes a default GlTextTexture.
        const TextEntry* e = Text(t);
        return e ? GlTextTexture{e->texture, e->width, e->height} : GlTextTexture{};
    };
}

GlBackend::Impl::~Impl() {
    for (auto& m : meshes) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ebo);
    }
    gl::DeleteBuffers(3, instanceRing);
    gl::DeleteBuffers(3, quadRing);
    gl::DeleteBuffers(3, lineRing);
    gl::DeleteVertexArrays(1, &lineVao);
    gl::DeleteVertexArrays(1, &quadVao);
    gl::DeleteBuffers(1, &quadVbo);
    gl::DeleteVertexArrays(1, &postVao);
    DropFbo();
    for (auto& [n, t] : textures)
        gl::DeleteTextures(1, &t);
    for (auto& [k, t] : texts)
        gl::DeleteTextures(1, &t.texture);
    for (GlProgram* p : {&outline, &quad, &tvLed, &present, &depth, &line})
        if (p->id) gl::DeleteProgram(p->id);
    for (auto& [key, p] : litPrograms)
        if (p.id) gl::DeleteProgram(p.id);
    for (GlProgram& p : film)
        if (p.id) gl::DeleteProgram(p.id);
    for (auto& [key, p] : modelPrograms)
        if (p.id) gl::DeleteProgram(p.id);
    frameNumber = ~uint64_t{0} >> 1; // every model idle: EvictModels frees them all
    EvictModels();
}

// Zeroing the names matters as much as deleting: EnsureFbo takes a nonzero `fbo` as a usable
// target, and a second call here then deletes nothing.
void GlBackend::Impl::DropFbo() {
    if (fbo) gl::DeleteFramebuffers(1, &fbo);
    if (fboColor) gl::DeleteTextures(1, &fboColor);
    if (fboDepth) gl::DeleteRenderbuffers(1, &fboDepth);
    fbo = fboColor = fboDepth = 0;
    fboWidth = fboHeight = 0;
    fboHdr = false;
}

// Makes one vertex array per primitive, with vertex data at locations 0 to 2 and per-instance data
// at 3 to 12, then the quad, post and line vertex arrays. The locations and the struct layouts
// must match the shaders' inputs. A second call would overwrite the names and leak the first
// objects.
void GlBackend::Impl::BuildMeshes() {
    gl::GenBuffers(3, instanceRing);
    gl::GenBuffers(3, quadRing);
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const MeshData& data = PrimitiveMesh(static_cast<PrimitiveType>(i));
        GpuMesh& m = meshes[i];
        m.parts = data.subMeshes;
        gl::GenVertexArrays(1, &m.vao);
        gl::BindVertexArray(m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl::GenBuffers(1, &m.ebo);
        // The element buffer binding is part of the vertex array's state, so this must happen
        // while `m.vao` is bound.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t),
                       data.indices.data(), GL_STATIC_DRAW);
        // VertexAttribPointer records the buffer bound at the time of the call, so the attributes
        // below read instanceRing[0] until they are pointed at another buffer of the ring.
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceRing[0]);
        auto attr = [](GLuint loc, int n, size_t offset) {
            gl::EnableVertexAttribArray(loc);
            gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(GlInstanceData),
                                    reinterpret_cast<void*>(offset));
            // Divisor 1 advances the attribute once per instance rather than once per vertex.
            gl::VertexAttribDivisor(loc, 1);
        };
        // A matrix attribute takes one location per column. The model matrix fills 3 to 6 and the
        // normal matrix 7 to 9: model column 2 is location 5 at byte 32 of `model`, normal column
        // 2 is location 9 at byte 24 of `normal`.
        for (int c = 0; c < 4; ++c)
            attr(3 + c, 4, offsetof(GlInstanceData, model) + c * 4 * sizeof(float));
        for (int c = 0; c < 3; ++c)
            attr(7 + c, 3, offsetof(GlInstanceData, normal) + c * 3 * sizeof(float));
        attr(10, 4, offsetof(GlInstanceData, color));
        attr(11, 4, offsetof(GlInstanceData, emission));
        attr(12, 4, offsetof(GlInstanceData, uvST));
    }
    gl::GenVertexArrays(1, &quadVao);
    gl::BindVertexArray(quadVao);
    gl::GenBuffers(1, &quadVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    // Gets no attributes here; a core profile still wants some vertex array bound for a draw that
    // reads none.
    gl::GenVertexArrays(1, &postVao);
    gl::GenBuffers(3, lineRing);
    gl::GenVertexArrays(1, &lineVao);
    gl::BindVertexArray(lineVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[0]);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    // Unbinding keeps later attribute or element buffer calls from changing `lineVao`.
    gl::BindVertexArray(0);
}

// Looks the name up in the cache and uploads on the first use, always as a repeating texture with
// mipmaps. An empty name means "white".
GLuint GlBackend::Impl::Texture(const std::string& name) {
    const uint64_t v = Textures::version();
    // A changed version drops every cached texture, not just the changed one. GL names returned
    // earlier are then deleted, so they must not be kept across a version change.
    if (v != texturesVersion) {
        for (auto& [n, t] : textures)
            gl::DeleteTextures(1, &t);
        textures.clear();
        texturesVersion = v;
    }
    const std::string& key = name.empty() ? std::string("white") : name;
    if (auto it = textures.find(key); it != textures.end()) return it->second;
    return textures[key] = Upload(*Textures::Get(key), true);
}

// Returns the cached texture of a text and marks it used this frame, rendering it on a miss. The
// pointer leads into `texts`, so it must not outlive the entry's eviction. Failures return null
// and aren't cached: the next call tries again.
const GlBackend::Impl::TextEntry* GlBackend::Impl::Text(const FrameText& t) {
    // Everything passed to the renderer is in the key. The text comes last, so a '|' inside it
    // cannot be taken for one of the separators before it.
    std::string key = Str(t.pixelSize, '|', t.wrapWidth, '|', t.alignment, '|', t.text);
    if (auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frameNumber;
        return &it->second;
    }
    Result<Image> img = TextRaster::Render(t.text, t.pixelSize, t.wrapWidth, t.alignment);
    if (!img) {
        // The flag keeps a text that fails frame after frame from filling the log.
        if (!textErrorLogged) Log::Errorf("text not drawn: ", img.error());
        textErrorLogged = true;
        return nullptr;
    }
    TextEntry e;
    e.texture = Upload(img.value(), false);
    e.width = img.value().width;
    e.height = img.value().height;
    e.lastUsed = frameNumber;
    return &(texts[key] = e);
}

void GlBackend::Impl::EvictTexts() {
    // Texts that change every frame (counters, typewriters) would pile up otherwise.
    for (auto it = texts.begin(); it != texts.end();) {
        // A text last used in frame 100 is still kept in frame 220 and goes in frame 221. Its
        // texture is deleted before erase drops the only record of the name.
        if (frameNumber - it->second.lastUsed > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes the offscreen target fit the wanted size and format, and rebuilds it only when one of them
// changes. False means no target is left and the caller has to draw without one. A rebuild ends
// with framebuffer 0 bound and a reuse leaves the binding alone, so the caller must bind `fbo`
// itself.
bool GlBackend::Impl::EnsureFbo(int w, int h, bool hdr) {
    // Done before the comparison: once half-float was refused, a request for it matches the
    // existing byte target instead of rebuilding it on each call.
    hdr = hdr && !hdrRefused;
    if (fbo && fboWidth == w && fboHeight == h && fboHdr == hdr) return true;
    DropFbo();
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::GenTextures(1, &fboColor);
    gl::BindTexture(GL_TEXTURE_2D, fboColor);
    if (hdr)
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
    gl::GenRenderbuffers(1, &fboDepth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, fboDepth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok && hdr) {
        // An OpenGL ES 3.0 without float render targets: the film look works on bytes,
        // its highlights clipped as lit.
        Log::Error("this GL cannot draw into a half-float target: the film look's tone "
                   "curve works on the world as clipped");
        // Set before the retry so that later calls go straight to bytes. The retry passes false
        // for `hdr`, so it cannot come back here and recursion stops after one level.
        hdrRefused = true;
        DropFbo();
        return EnsureFbo(w, h, false);
    }
    if (!ok) {
        Log::Error("offscreen scene target not complete on this GL: the world is drawn "
                   "straight to the window, at full size and without the TV-LED filter");
        DropFbo();
        return false;
    }
    // Recorded only after the completeness check, so the stored size and format describe a working
    // target.
    fboWidth = w;
    fboHeight = h;
    fboHdr = hdr;
    return true;
}

void GlBackend::Impl::UploadFrame() {
    // Stepping through three buffers (0, 1, 2, 0) avoids writing into one that the GPU may still
    // be reading for a recent frame. The step comes first, so after this call `ring` names the
    // buffers of the current frame.
    ring = (ring + 1) % 3;
    if (!instanceRing[ring]) gl::GenBuffers(1, &instanceRing[ring]);
    if (!quadRing[ring]) gl::GenBuffers(1, &quadRing[ring]);
    // An empty list uploads nothing and its buffer keeps data from an earlier frame, so draws must
    // go by the counts in `prep`. BufferData replaces the whole storage, which lets the size
    // change from frame to frame.
    if (!prep.instances.empty()) {
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceRing[ring]);
        gl::BufferData(GL_ARRAY_BUFFER, prep.instances.size() * sizeof(GlInstanceData),
                       prep.instances.data(), GL_STREAM_DRAW);
    }
    if (!prep.quadVerts.empty()) {
        gl::BindBuffer(GL_ARRAY_BUFFER, quadRing[ring]);
        gl::BufferData(GL_ARRAY_BUFFER, prep.quadVerts.size() * sizeof(QuadVertex),
                       prep.quadVerts.data(), GL_STREAM_DRAW);
    }
    if (!prep.lineVerts.empty()) {
        if (!lineRing[ring]) gl::GenBuffers(1, &lineRing[ring]);
        gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[ring]);
        gl::BufferData(GL_ARRAY_BUFFER, prep.lineVerts.size() * sizeof(Vec3), prep.lineVerts.data(),
                       GL_STREAM_DRAW);
    }
}

} // namespace engine
