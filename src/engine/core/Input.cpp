/*
 * Turns input fed at any moment into a view that holds still for one frame. The InputFeed setters
 * offer a call to the listener, then write it to the fed half of one shared state;
 * detail::InputBeginFrame folds that half into the frame arrays, smoothed axes and touches, which
 * most Input getters read. Mouse position, screen size, gamepad axes and last device are read
 * live, as last fed. InputBeginFrame has to run once per frame, since it uses up the recorded
 * presses, mouse movement and finger changes. Nothing here takes a lock, so feeding and reading
 * belong on one thread.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr size_t kButtonCount = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kAxisCount = static_cast<size_t>(GamepadAxis::Count);
constexpr float kStickDeadZone = 0.2f;
// Indexed by the numeric value of Key, so the order must be the enum's. A name left out at the end
// would still compile and leave an empty entry.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {"None",        "A",
                                                               "B",           "C",
                                                               "D",           "E",
                                                               "F",           "G",
                                                               "H",           "I",
                                                               "J",           "K",
                                                               "L",           "M",
                                                               "N",           "O",
                                                               "P",           "Q",
                                                               "R",           "S",
                                                               "T",           "U",
                                                               "V",           "W",
                                                               "X",           "Y",
                                                               "Z",           "Alpha0",
                                                               "Alpha1",      "Alpha2",
                                                               "Alpha3",      "Alpha4",
                                                               "Alpha5",      "Alpha6",
                                                               "Alpha7",      "Alpha8",
                                                               "Alpha9",      "Space",
                                                               "Return",      "Escape",
                                                               "Tab",         "Backspace",
                                                               "LeftShift",   "RightShift",
                                                               "LeftControl", "RightControl",
                                                               "LeftAlt",     "RightAlt",
                                                               "UpArrow",     "DownArrow",
                                                               "LeftArrow",   "RightArrow",
                                                               "F1",          "F2",
                                                               "F3",          "F4",
                                                               "F5",          "F6",
                                                               "F7",          "F8",
                                                               "F9",          "F10",
                                                               "F11",         "F12"};

struct Finger {
    Vec2 position{0};
    // Where the finger was at the last frame; the next frame's deltaPosition is measured from
    // here.
    Vec2 reportedPosition{0};
    bool down = true;  // false once lifted; reported as Ended for one frame
    bool began = true; // not yet reported
    // A lift has been fed but not yet reported. It is kept apart from `down` so that the finger
    // survives until a frame has shown it as Ended.
    bool upPending = false;
};

struct InputState {
    // Fed between frames.
    std::array<bool, kKeyCount> held{};
    // Remembers a press until the next frame, so a key that goes down and up between two frames is
    // still seen.
    std::array<bool, kKeyCount> pressedSinceFrame{};
    // Set by PressKey: the key is let go once the next frame has counted it as held.
    std::array<bool, kKeyCount> releasePending{};
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mousePressedSinceFrame{};
    Vec2 mouse{0};
    std::map<int, Finger> fingers;
    Vec2 screen{1280, 720};
    // Sum of all movement fed since the last frame; InputBeginFrame hands it over and zeroes it.
    Vec2 mouseDeltaFed{0};
    bool cursorLocked = false;
    bool gamepad = false;
    std::array<bool, kButtonCount> padHeld{};
    std::array<bool, kButtonCount> padPressedSinceFrame{};
    std::array<float, kAxisCount> padAxis{};
    InputDevice device = InputDevice::Touch;
    std::array<Key, 4> moveKeys{Key::W, Key::S, Key::A, Key::D}; // forward, back, left, right
    bool forwardToggle = false;
    bool forwardLatched = false;

    // This frame's view.
    std::array<bool, kKeyCount> frameHeld{};
    std::array<bool, kKeyCount> frameDown{};
    std::array<bool, kKeyCount> frameUp{};
    std::array<bool, 3> frameMouse{};
    std::array<bool, 3> frameMouseDown{};
    std::array<bool, 3> frameMouseUp{};
    // Rebuilt by every InputBeginFrame, so a reference or pointer from GetTouch, touches or
    // FindTouch must not be kept past the current frame.
    std::vector<Touch> touches;
    float horizontal = 0, vertical = 0;
    Vec2 frameMouseDelta{0};
    std::array<bool, kButtonCount> framePad{};
    std::array<bool, kButtonCount> framePadDown{};
    std::array<bool, kButtonCount> framePadUp{};
};

InputState& S() {
    static InputState s;
    return s;
}

// Not owned, and kept outside InputState, so InputReset leaves the listener in place.
InputFeedListener* g_listener = nullptr;

// False when the listener drops the call.
bool Heard(InputFeedEvent::Kind kind, Key key, int index, bool held, Vec2 position) {
    // With no listener every call passes. The setters ask before they change any state, so a
    // dropped call leaves no trace.
    if (!g_listener) return true;
    InputFeedEvent e;
    e.kind = kind;
    e.key = key;
    e.index = index;
    e.held = held;
    e.position = position;
    return g_listener->OnInputFeed(e);
}
using K = InputFeedEvent::Kind;

size_t Idx(Key k) {
    return static_cast<size_t>(k);
}

// Works from frameHeld, so the value changes only between frames unless the move keys or the
// toggle are changed. Opposite keys cancel: left and right held together give 1 - 1 = 0. An
// unknown axis name gives 0.
float RawAxis(std::string_view axis) {
    const InputState& s = S();
    auto h = [&](Key k) { return s.frameHeld[Idx(k)] ? 1.0f : 0.0f; };
    const auto& m = s.moveKeys;
    // A key that is both an arrow and a walking key counts once.
    auto walk = [&](Key k, Key arrow) { return std::max(h(k), h(arrow)); };
    if (axis == "Horizontal")
        return std::clamp(walk(m[3], Key::RightArrow) - walk(m[2], Key::LeftArrow), -1.0f, 1.0f);
    if (axis == "Vertical") {
        // In toggle mode the forward key counts only through the latch, so holding it adds nothing
        // by itself; the up arrow still works as a plain held key.
        const float forward = s.forwardToggle
                                  ? std::max(s.forwardLatched ? 1.0f : 0.0f, h(Key::UpArrow))
                                  : walk(m[0], Key::UpArrow);
        return std::clamp(forward - walk(m[1], Key::DownArrow), -1.0f, 1.0f);
    }
    return 0;
}

// Moves at 3 units a second, so 0 to 1 takes a third of a second, or 0.05 per frame at 60 frames a
// second. On a reversal the old value is dropped first: from 1 towards -1 the next such frame
// gives -0.05, not 0.95. Letting go (target 0) glides back without that jump.
float Smooth(float current, float target, float dt) {
    constexpr float kSpeed = 3.0f;
    if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0; // snap
    return math::MoveTowards(current, target, kSpeed * dt);
}

} // namespace

Key KeyFromName(std::string_view name) {
    // Starts at 1 because entry 0 is "None", which is also the answer for an unknown name.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    // Short forms: "c" is 'c' - 'a' = 2 past Key::A, and "7" below is 7 past Key::Alpha0. Both
    // rely on letters and digits being consecutive in Key.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(Idx(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(Idx(Key::Alpha0) + (name[0] - '0'));
    return Key::None;
}

std::string_view KeyName(Key key) {
    // A value past the end is held to the last entry, so Key::Count yields "F12" rather than
    // reading outside the table.
    return kKeyNames[std::min(Idx(key), kKeyCount - 1)];
}

bool Input::GetKey(Key key) {
    return S().frameHeld[Idx(key)];
}
bool Input::GetKeyDown(Key key) {
    return S().frameDown[Idx(key)];
}
bool Input::GetKeyUp(Key key) {
    return S().frameUp[Idx(key)];
}

float Input::GetAxis(std::string_view axis) {
    if (axis == "Horizontal") return S().horizontal;
    if (axis == "Vertical") return S().vertical;
    return 0;
}
float Input::GetAxisRaw(std::string_view axis) {
    return RawAxis(axis);
}

Vec2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && S().frameMouse[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().frameMouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().frameMouseUp[b];
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
const Touch& Input::GetTouch(int index) {
    // at() throws std::out_of_range for an index outside 0..touchCount()-1; a negative one turns
    // into a huge size_t and is caught as well.
    return S().touches.at(static_cast<size_t>(index));
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
const Touch* Input::FindTouch(int fingerId) {
    for (const Touch& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}
Vec2 Input::screenSize() {
    return S().screen;
}

Vec2 Input::mouseDelta() {
    return S().frameMouseDelta;
}
void Input::SetCursorLocked(bool locked) {
    S().cursorLocked = locked;
}
bool Input::cursorLocked() {
    return S().cursorLocked;
}
bool Input::gamepadConnected() {
    return S().gamepad;
}
bool Input::GetGamepadButton(GamepadButton b) {
    return b < GamepadButton::Count && S().framePad[static_cast<size_t>(b)];
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
    return b < GamepadButton::Count && S().framePadDown[static_cast<size_t>(b)];
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
    return b < GamepadButton::Count && S().framePadUp[static_cast<size_t>(b)];
}
float Input::GetGamepadAxis(GamepadAxis a) {
    if (a >= GamepadAxis::Count) return 0;
    const float v = S().padAxis[static_cast<size_t>(a)];
    const float m = std::abs(v);
    if (m <= kStickDeadZone) return 0;
    // Rescales what lies beyond the dead zone to 0..1, so the value grows from 0 at its edge
    // instead of jumping to 0.2. A reading of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, then takes the
    // sign back: -0.5.
    return std::copysign((m - kStickDeadZone) / (1 - kStickDeadZone), v);
}
Vec2 Input::moveVector() {
    // Keys and left stick are added, using the unsmoothed axes.
    Vec2 v(RawAxis("Horizontal") + GetGamepadAxis(GamepadAxis::LeftX),
           RawAxis("Vertical") + GetGamepadAxis(GamepadAxis::LeftY));
    const float len = glm::length(v);
    // Only vectors longer than 1 are shortened: two keys giving (1, 1) become about (0.71, 0.71),
    // so diagonals are no faster, while a half-pushed stick keeps its 0.5. The test also avoids
    // dividing by zero at rest.
    return len > 1 ? v / len : v;
}
void Input::SetMoveKeys(Key forward, Key back, Key left, Key right) {
    S().moveKeys = {forward, back, left, right};
}
void Input::SetForwardToggle(bool on) {
    S().forwardToggle = on;
    // Forget the latch, or switching the mode back on later would start the walk with no key
    // pressed.
    if (!on) S().forwardLatched = false;
}
bool Input::forwardToggle() {
    return S().forwardToggle;
}
bool Input::forwardLatched() {
    return S().forwardToggle && S().forwardLatched;
}
InputDevice Input::lastDevice() {
    return S().device;
}

void InputFeed::AddMouseDelta(Vec2 delta) {
    if (!Heard(K::MouseDelta, Key::None, 0, false, delta)) return;
    S().mouseDeltaFed += delta;
    // A zero movement is not a sign of use and leaves the last device alone.
    if (delta != Vec2(0)) S().device = InputDevice::KeyboardMouse;
}
void InputFeed::SetGamepadConnected(bool connected) {
    if (!Heard(K::PadConnected, Key::None, 0, connected, Vec2(0))) return;
    InputState& s = S();
    s.gamepad = connected;
    if (!connected) {
        // A pad pulled out mid-walk must not keep walking.
        s.padHeld.fill(false);
        s.padAxis.fill(0);
    }
}
void InputFeed::SetGamepadButton(GamepadButton b, bool held) {
    if (b >= GamepadButton::Count) return;
    if (!Heard(K::PadButton, Key::None, static_cast<int>(b), held, Vec2(0))) return;
    InputState& s = S();
    const size_t i = static_cast<size_t>(b);
    // Only the change from up to down records a press; repeated calls with held true do not.
    if (held && !s.padHeld[i]) s.padPressedSinceFrame[i] = true;
    s.padHeld[i] = held;
    if (held) s.device = InputDevice::Gamepad;
}
void InputFeed::SetGamepadAxis(GamepadAxis a, float value) {
    // NaN has to be stopped here, since std::clamp would let it through to the axis and on into
    // moveVector.
    if (a >= GamepadAxis::Count || !std::isfinite(value)) return;
    if (!Heard(K::PadAxis, Key::None, static_cast<int>(a), false, Vec2(value, 0))) return;
    InputState& s = S();
    s.padAxis[static_cast<size_t>(a)] = std::clamp(value, -1.0f, 1.0f);
    // Same threshold as GetGamepadAxis, so a stick drifting inside the dead zone does not claim to
    // be the device in use.
    if (std::abs(value) > kStickDeadZone) s.device = InputDevice::Gamepad;
}
void InputFeed::NoteDevice(InputDevice device) {
    if (!Heard(K::Device, Key::None, static_cast<int>(device), false, Vec2(0))) return;
    S().device = device;
}

void InputFeed::SetKey(Key key, bool held) {
    if (!Heard(K::Key, key, 0, held, Vec2(0))) return;
    InputState& s = S();
    if (held) s.device = InputDevice::KeyboardMouse;
    // Repeated calls for a key already held, such as keyboard auto-repeat, add no new press.
    if (held && !s.held[Idx(key)]) s.pressedSinceFrame[Idx(key)] = true;
    s.held[Idx(key)] = held;
}

void InputFeed::PressKey(Key key) {
    if (!Heard(K::PressKey, key, 0, true, Vec2(0))) return;
    // The listener has already heard this as one PressKey. It is taken out while SetKey runs, so
    // that it does not hear a second event for the same press, which would double it when played
    // back through Apply.
    InputFeedListener* listener = std::exchange(g_listener, nullptr);
    SetKey(key, true);
    g_listener = listener;
    // For a key that was up, the next frame reports it down and held, and the frame after reports
    // it up, with no release needed from the caller.
    S().releasePending[Idx(key)] = true;
}

void InputFeed::SetMouse(Vec2 position) {
    if (!Heard(K::Mouse, Key::None, 0, false, position)) return;
    S().mouse = position;
}

void InputFeed::SetMouseButton(int button, bool held) {
    if (!Heard(K::MouseButton, Key::None, button, held, Vec2(0))) return;
    if (button < 0 || button >= 3) return;
    InputState& s = S();
    if (held) s.device = InputDevice::KeyboardMouse;
    if (held && !s.mouseHeld[button]) s.mousePressedSinceFrame[button] = true;
    s.mouseHeld[button] = held;
}

void InputFeed::FingerDown(int fingerId, Vec2 position) {
    if (!Heard(K::FingerDown, Key::None, fingerId, true, position)) return;
    // A fresh Finger replaces any entry with the same id, so an id reused before its old touch was
    // cleared away starts again as Began.
    Finger f;
    f.position = f.reportedPosition = position;
    S().fingers[fingerId] = f;
    S().device = InputDevice::Touch;
}

void InputFeed::FingerMove(int fingerId, Vec2 position) {
    if (!Heard(K::FingerMove, Key::None, fingerId, true, position)) return;
    auto it = S().fingers.find(fingerId);
    // Moves for unknown ids, or for a finger already reported as Ended, are ignored. Between
    // FingerUp and the next frame a move still counts.
    if (it != S().fingers.end() && it->second.down) it->second.position = position;
}

void InputFeed::FingerUp(int fingerId) {
    if (!Heard(K::FingerUp, Key::None, fingerId, false, Vec2(0))) return;
    auto it = S().fingers.find(fingerId);
    if (it != S().fingers.end()) it->second.upPending = true;
}

void InputFeed::SetScreenSize(Vec2 size) {
    if (!Heard(K::ScreenSize, Key::None, 0, false, size)) return;
    S().screen = size;
}

// Clears the held state but keeps presses recorded since the last frame, so a tap made just before
// still shows for one frame and then goes up. Keys that were held report GetKeyUp next frame, and
// fingers end through the usual Ended phase.
void InputFeed::ReleaseAll() {
    if (!Heard(K::ReleaseAll, Key::None, 0, false, Vec2(0))) return;
    InputState& s = S();
    s.held.fill(false);
    s.forwardLatched = false;
    s.mouseHeld.fill(false);
    s.padHeld.fill(false);
    s.padAxis.fill(0);
    s.mouseDeltaFed = Vec2(0);
    for (auto& [id, f] : s.fingers)
        f.upPending = true;
}

void InputFeed::SetListener(InputFeedListener* listener) {
    g_listener = listener;
}

// Carries out an event through the same setters that live input uses, so a listener that is set
// hears it again and may drop it.
void InputFeed::Apply(const InputFeedEvent& e) {
    switch (e.kind) {
    case K::Key:
        SetKey(e.key, e.held);
        break;
    case K::PressKey:
        PressKey(e.key);
        break;
    case K::Mouse:
        SetMouse(e.position);
        break;
    case K::MouseButton:
        SetMouseButton(e.index, e.held);
        break;
    case K::FingerDown:
        FingerDown(e.index, e.position);
        break;
    case K::FingerMove:
        FingerMove(e.index, e.position);
        break;
    case K::FingerUp:
        FingerUp(e.index);
        break;
    case K::ScreenSize:
        SetScreenSize(e.position);
        break;
    case K::ReleaseAll:
        ReleaseAll();
        break;
    case K::MouseDelta:
        AddMouseDelta(e.position);
        break;
    case K::PadConnected:
        SetGamepadConnected(e.held);
        break;
    case K::PadButton:
        // The index is checked as a plain int before the cast, so a number from outside the enum
        // never becomes a button. The axis and device cases do the same.
        if (e.index >= 0 && e.index < static_cast<int>(GamepadButton::Count))
            SetGamepadButton(static_cast<GamepadButton>(e.index), e.held);
        break;
    case K::PadAxis:
        // The axis value travels in position.x, where SetGamepadAxis put it before clamping; the
        // setter clamps it again here.
        if (e.index >= 0 && e.index < static_cast<int>(GamepadAxis::Count))
            SetGamepadAxis(static_cast<GamepadAxis>(e.index), e.position.x);
        break;
    case K::Device:
        if (e.index >= 0 && e.index <= static_cast<int>(InputDevice::Gamepad))
            NoteDevice(static_cast<InputDevice>(e.index));
        break;
    }
}

namespace detail {

void InputBeginFrame(float unscaledDelta) {
    InputState& s = S();
    for (size_t i = 0; i < kKeyCount; ++i) {
        const bool was = s.frameHeld[i];
        // A tap fed between frames has held false and pressedSinceFrame true: this frame gives
        // down and held, and the next gives up. Without the recorded press the tap would vanish.
        const bool now = s.held[i] || s.pressedSinceFrame[i];
        // The recorded press counts by itself, so a key let go and pressed again between two
        // frames reports a new down although it was held last frame.
        s.frameDown[i] = s.pressedSinceFrame[i] || (!was && now);
        s.frameUp[i] = was && !s.held[i];
        s.frameHeld[i] = now;
        s.pressedSinceFrame[i] = false;
        if (s.releasePending[i]) {
            s.held[i] = false;
            s.releasePending[i] = false;
        }
    }
    for (int b = 0; b < 3; ++b) {
        const bool was = s.frameMouse[b];
        const bool now = s.mouseHeld[b] || s.mousePressedSinceFrame[b];
        s.frameMouseDown[b] = !was && now;
        s.frameMouseUp[b] = was && !s.mouseHeld[b];
        s.frameMouse[b] = now;
        s.mousePressedSinceFrame[b] = false;
    }
    for (size_t b = 0; b < kButtonCount; ++b) {
        const bool was = s.framePad[b];
        const bool now = s.padHeld[b] || s.padPressedSinceFrame[b];
        s.framePadDown[b] = !was && now;
        s.framePadUp[b] = was && !s.padHeld[b];
        s.framePad[b] = now;
        s.padPressedSinceFrame[b] = false;
    }
    s.frameMouseDelta = s.mouseDeltaFed;
    s.mouseDeltaFed = Vec2(0);
    // Needs the key arrays filled above and must come before the axes below, so that a toggle
    // moves the vertical axis in the same frame. Back is tested first: if both keys go down
    // together, the latch ends up off.
    if (s.forwardToggle) {
        if (s.frameDown[Idx(s.moveKeys[1])])
            s.forwardLatched = false;
        else if (s.frameDown[Idx(s.moveKeys[0])])
            s.forwardLatched = !s.forwardLatched;
    }
    s.horizontal = Smooth(s.horizontal, RawAxis("Horizontal"), unscaledDelta);
    s.vertical = Smooth(s.vertical, RawAxis("Vertical"), unscaledDelta);

    // Fingers: new ones begin, moved ones move, lifted ones end for one frame and go.
    s.touches.clear();
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        Finger& f = it->second;
        // Reported as Ended last frame, so it goes now and yields no touch. erase returns the next
        // entry, which is why the loop header does not advance.
        if (!f.down) {
            it = s.fingers.erase(it);
            continue;
        }
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        // A new finger has no movement yet, even if it was moved between FingerDown and this
        // frame; it simply begins at its latest position. The phases below rank Began over Ended
        // over Moved, so a finger that moves and lifts in one frame is Ended and still carries its
        // last delta.
        t.deltaPosition = f.began ? Vec2(0) : f.position - f.reportedPosition;
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.upPending)
            t.phase = TouchPhase::Ended;
        else if (t.deltaPosition != Vec2(0))
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        // A finger that went down and up between two frames begins now and ends next frame.
        if (f.upPending && !f.began) f.down = false;
        f.began = false;
        // Updated only after the delta was taken, so each movement is reported once.
        f.reportedPosition = f.position;
        s.touches.push_back(t);
        ++it;
    }
}

void InputReset() {
    // Puts everything back to its defaults, including the 1280x720 screen, the W, S, A, D move
    // keys and the unlocked cursor, so settings made earlier have to be applied again.
    S() = InputState();
}

} // namespace detail
} // namespace engine
