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
};

// No GL calls: keeps the last frame so tests can check what would have been drawn.
class NullBackend final : public RenderBackend {
public:
    void Draw(const RenderFrame& frame) override;
    const char* name() const override { return "null"; }
    const RenderFrame& lastFrame() const { return m_last; }
    uint64_t framesDrawn() const { return m_frames; }

private:
    RenderFrame m_last;
    uint64_t m_frames = 0;
};

} // namespace engine
