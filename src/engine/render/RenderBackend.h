#pragma once
// Where a frame goes. RenderSystem builds one RenderFrame in each Render phase and hands
// it to its backend: OpenGL in a window, or the null backend headless. Everything the
// game can observe (cameras, the brain, component state) is decided before the backend
// sees the frame, so a headless run behaves exactly like a windowed one.
#include <cstdint>
#include <memory>

#include "engine/render/RenderFrame.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame. Called once per World::Frame, in the Render phase. The frame is
    // only valid during the call.
    virtual void Draw(const RenderFrame& frame) = 0;
    virtual const char* name() const = 0;
    // Whether it draws frames at all; when not, the system builds none (nothing the game
    // observes depends on the frame) and Draw is not called.
    virtual bool wantsFrames() const { return true; }
};

// No GL calls. Headless it wants no frames, so none is built; a test that checks what
// would have been drawn asks for them with KeepFrames(true), and the last one is kept.
class NullBackend final : public RenderBackend {
public:
    void Draw(const RenderFrame& frame) override;
    const char* name() const override { return "null"; }
    bool wantsFrames() const override { return m_keep; }
    void KeepFrames(bool keep) { m_keep = keep; }
    const RenderFrame& lastFrame() const { return m_last; }
    uint64_t framesDrawn() const { return m_frames; }

private:
    bool m_keep = false;
    RenderFrame m_last;
    uint64_t m_frames = 0;
};

} // namespace engine
