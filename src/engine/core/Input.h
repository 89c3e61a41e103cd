#pragma once
// Input as the game reads it: keys (down this frame, held, up this frame), the axes
// "Horizontal" and "Vertical" (A/D, W/S and the arrows), the mouse, and a touch list.
// A backend (the SDL window, or the automation runner) feeds raw state between frames;
// World::Frame turns it into this frame's view at its first step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "Space", "Z", "UpArrow", "Alpha1"...; Key::None for an unknown name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// Which kind of device drove the game last: touches show the on-screen controls, the
// others hide them.
enum class InputDevice { Touch, KeyboardMouse, Gamepad };

// A game controller's buttons by position (South is A on most pads) and its sticks.
// The shoulders and the pad's cross come after the first six, so that recorded button
// indexes keep their meaning.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};      // pixels, origin bottom-left, as the game's screen maths expects
    Vec2 deltaPosition{0}; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Smoothed toward the keys' direction at 3 units/s (snapping through 0 on reversal),
    // in [-1, 1]. Unknown axis names read 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);

    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    // The touch with this finger id this frame, or null.
    static const Touch* FindTouch(int fingerId);

    static Vec2 screenSize();

    // The pointer's relative motion this frame (pixels, y up), fed while the cursor is
    // locked; zero otherwise.
    static Vec2 mouseDelta();
    // A request to the window: hide the cursor and report relative motion (true) or
    // give the pointer back (false). Held until changed.
    static void SetCursorLocked(bool locked);
    static bool cursorLocked();

    static bool gamepadConnected();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    // In [-1, 1], y up for both sticks; values within the dead zone (0.2) read 0 and the
    // rest is rescaled so the stick still reaches 1.
    static float GetGamepadAxis(GamepadAxis axis);
    // Walking from the keyboard (the four walking keys and the arrows, unsmoothed) and
    // the left stick together, length at most 1.
    static Vec2 moveVector();
    // The walking keys of moveVector and the axes (W, S, A, D until changed; the arrows
    // always walk too). Held until changed or until the input is reset.
    static void SetMoveKeys(Key forward, Key back, Key left, Key right);
    // Walking without holding: while on, a press of the forward walking key starts
    // walking forward and the next press (or the back key) stops it; the arrows and the
    // stick are unchanged. Letting go of every input (ReleaseAll) stops it too. Off until
    // switched on; held until the input is reset.
    static void SetForwardToggle(bool on);
    static bool forwardToggle();
    static bool forwardLatched();

    static InputDevice lastDevice();
};

// One call a backend made on InputFeed, as a listener sees it (recording, replay).
struct InputFeedEvent {
    enum class Kind : uint8_t {
        Key,
        PressKey,
        Mouse,
        MouseButton,
        FingerDown,
        FingerMove,
        FingerUp,
        ScreenSize,
        ReleaseAll,
        MouseDelta,   // position: the motion
        PadConnected, // held: connected
        PadButton,    // index: the GamepadButton
        PadAxis,      // index: the GamepadAxis, position.x: the value
        Device        // index: the InputDevice
    };
    Kind kind = Kind::Key;
    Key key = Key::None;
    int index = 0; // the mouse button, the finger id, the pad's button or axis, the device
    bool held = false;
    Vec2 position{0}; // pixels (mouse, finger) or the screen size
};

// Sees every InputFeed call before it takes effect, whoever made it (the window's
// events, simulated fingers, the bot, the monkey). Returning false drops the call: a
// replay shuts out the live window that way while it feeds the recorded calls.
// Called on the main thread; it must not call InputFeed itself.
class InputFeedListener {
public:
    virtual ~InputFeedListener() = default;
    virtual bool OnInputFeed(const InputFeedEvent& event) = 0;
};

// What a backend writes. Held state persists until changed; a key pressed and
// released between two frames still reads as down (and up) in the next frame.
class InputFeed {
public:
    static void SetKey(Key key, bool held);
    static void PressKey(Key key); // down this coming frame, up the frame after
    static void SetMouse(Vec2 position);
    static void SetMouseButton(int button, bool held);
    static void FingerDown(int fingerId, Vec2 position);
    static void FingerMove(int fingerId, Vec2 position);
    static void FingerUp(int fingerId);
    static void SetScreenSize(Vec2 size);
    static void AddMouseDelta(Vec2 delta); // pixels, y up
    static void SetGamepadConnected(bool connected);
    static void SetGamepadButton(GamepadButton button, bool held);
    static void SetGamepadAxis(GamepadAxis axis, float value); // clamped to [-1, 1]
    // Keys, mouse buttons and mouse motion note KeyboardMouse; gamepad buttons and sticks
    // beyond the dead zone note Gamepad; FingerDown notes Touch. A backend that feeds a
    // mouse as a finger notes the mouse after it.
    static void NoteDevice(InputDevice device);
    static void ReleaseAll();
    // One listener at a time (null removes it); the caller keeps it alive while set.
    static void SetListener(InputFeedListener* listener);
    // Carries out a call as recorded (the listener hears it too).
    static void Apply(const InputFeedEvent& event);
};

namespace detail {
// Called by World::Frame at its first step with the frame's unscaled delta.
void InputBeginFrame(float unscaledDelta);
void InputReset();
} // namespace detail

} // namespace engine
