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
        ReleaseAll
    };
    Kind kind = Kind::Key;
    Key key = Key::None;
    int index = 0; // the mouse button or the finger id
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
