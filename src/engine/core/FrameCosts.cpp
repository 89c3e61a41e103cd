/*
 * Gives each part of the frame's time its fixed text name for reports.
 */
#include "engine/core/FrameCosts.h"

namespace engine {

const char* FrameCostName(FrameCost cost) {
    switch (cost) {
    case FrameCost::Behaviours: return "behaviours";
    case FrameCost::Routines: return "routines";
    case FrameCost::Physics: return "physics";
    case FrameCost::Navigation: return "navigation";
    case FrameCost::Animation: return "animation";
    case FrameCost::Tweens: return "tweens";
    case FrameCost::Ui: return "ui";
    case FrameCost::Render: return "render";
    case FrameCost::Audio: return "audio";
    case FrameCost::Scene: return "scene";
    case FrameCost::Storage: return "storage";
    case FrameCost::Automation: return "automation";
    case FrameCost::Other: return "other";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks a name.
    return "other";
}

} // namespace engine
