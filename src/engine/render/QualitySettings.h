#pragma once
// Frame pacing as the game sets it (once, when it starts): vertical sync count, target
// frame rate and level-of-detail bias; the graphics quality and the "reduce flashing"
// comfort switch, which the renderer and the effects read as they draw. The window loop reads
// them every frame, so a change takes effect on the next frame. Headless runs ignore
// them: their frames are a fixed 1/60 s.
namespace engine {

enum class GraphicsQuality { Low, High };

class QualitySettings {
public:
    // High unless set: high adds the costlier effects (shadows, surface detail).
    static GraphicsQuality quality();
    static void SetQuality(GraphicsQuality quality);
    // Damps what flashes: the TV-LED filter's rows and bleed, flickering lights and view
    // shakes (each effect reads FlashScale). Off unless set.
    static bool reduceFlashing();
    static void SetReduceFlashing(bool reduce);
    // 1 normally, kReducedFlashScale while flashing is reduced.
    static float FlashScale();
    static constexpr float kReducedFlashScale = 0.25f;
    // The gamma the lit world is shown with (its lighting, fog and colours done): each
    // channel c becomes c^(1 / gamma), so above 1 the shadows open up and white stays
    // white. 1 unless set (kept within kMinGamma to kMaxGamma); the interface is drawn
    // as it is.
    static float gamma();
    static void SetGamma(float gamma);
    static constexpr float kMinGamma = 0.8f;
    static constexpr float kMaxGamma = 2.4f;

    // 0: no vertical sync (the target frame rate paces frames); 1: wait for every
    // vertical blank; 2: every second one.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Frames per second the loop aims at when vSyncCount is 0; -1 or 0 runs unpaced.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Kept for the game; our primitives have a single level of detail.
    static float lodBias();
    static void SetLodBias(float bias);
};

} // namespace engine
