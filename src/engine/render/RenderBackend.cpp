/*
 * Copies each frame, since the reference expires after the call.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

void NullBackend::Draw(const RenderFrame& frame) {
    m_last = frame;
    ++m_frames;
}

} // namespace engine
