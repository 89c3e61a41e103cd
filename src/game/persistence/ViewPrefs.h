#pragma once
// The stored choices of how the view moves, read by the player's and the drone's
// cameras every frame and set by the settings: the desktop look (the mouse and the right
// stick) upside down or not, and the vertical field of view, 60 to 100 degrees (60
// unless chosen; scripted camera shots keep their own).
namespace game {

class ViewPrefs {
public:
    static constexpr const char* kInvertLookKey = "Save_InvertLook"; // 0 or 1
    static constexpr const char* kFieldOfViewKey = "Save_FieldOfView"; // degrees
    static constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100;

    static bool invertLook();
    static void SetInvertLook(bool invert);
    // A stored value out of range (an edited file) reads as the nearest in range.
    static float fieldOfView();
    static void SetFieldOfView(float degrees);
};

} // namespace game
