/*
 * Opens the one game window with its GL context, feeds SDL's events to the engine's input and runs
 * the frame loop. RunWindowed ties it together: it opens the window, attaches a GL backend to the
 * world, then repeats pumping events, running a world frame, the caller's callback and presenting.
 * Events are converted on the way in, from SDL's top-left window points to drawable pixels counted
 * from the lower left. Presenting also paces the loop and measures the time step for the next
 * frame. Screenshots read the back buffer, so they belong between the world's frame and the
 * present.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sched.h>
#include <stb_image_write.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextRaster.h"

namespace engine {
namespace {

// Not owned: Open sets it as its last step and the destructor clears it, which keeps the process
// to one window at a time.
Window* g_window = nullptr;

// Scancodes name a key's physical place, so bindings keep their position on other keyboard
// layouts. The ranges need Key's letters, digits 1 to 9 and F1 to F12 to be consecutive, as SDL's
// are: C is two past A in both. SDL puts 0 after 9, so it has its own case. Unmapped keys give
// None, which Handle drops.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_0:
        return Key::Alpha0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    default:
        return Key::None;
    }
}

// Extra buttons give -1, and Handle then feeds no button state for them.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// Maps by position on the pad, not by label. Count stands for a button with no mapping, and Handle
// passes it on unfiltered.
GamepadButton PadButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DPadRight;
    default:
        return GamepadButton::Count;
    }
}

// SDL's sticks point y down; ours point y up.
void FeedPadAxis(Uint8 axis, Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp; 32767 gives
    // exactly 1.
    const float v = std::max(-1.0f, raw / 32767.0f);
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        InputFeed::SetGamepadAxis(GamepadAxis::LeftX, v);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        InputFeed::SetGamepadAxis(GamepadAxis::LeftY, -v);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        InputFeed::SetGamepadAxis(GamepadAxis::RightX, v);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        InputFeed::SetGamepadAxis(GamepadAxis::RightY, -v);
        break;
    default:
        break;
    }
}

} // namespace

// A missing controller subsystem is logged and no more, since keyboard, mouse and touch work
// without it. The window may be null; sizes then come from Input and the scale is 1.
EventFeed::EventFeed(SDL_Window* window) : m_window(window) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(Str("no game controller support: ", SDL_GetError()));
    // Takes over the window's starting state, so the first F11 in a window opened fullscreen
    // leaves fullscreen instead of asking for it again.
    if (m_window) m_fullscreen = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    OpenFirstController();
}

EventFeed::~EventFeed() {
    // Gives the mouse back first, then closes the controller while its subsystem is still up.
    if (m_locked) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (m_controller) SDL_GameControllerClose(m_controller);
    InputFeed::SetGamepadConnected(false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps the first controller that opens and does nothing while one is held, so it can be called on
// each device event. Devices that SDL has no controller mapping for are passed over.
void EventFeed::OpenFirstController() {
    if (m_controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            m_controller = c;
            // Removal events carry this instance id, not the device index used to open the
            // controller, so it is stored for the comparison.
            m_controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            InputFeed::SetGamepadConnected(true);
            Log::Info(Str("game controller: ", SDL_GameControllerName(c)));
            return;
        }
    }
}

Vec2 EventFeed::Drawable() const {
    if (!m_window) return Input::screenSize();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return Vec2(w, h);
}

// Drawable pixels per window point, for high-DPI screens: an 800-point window with a 1600-pixel
// drawable gives 2. The sizes are held to at least 1 to avoid dividing by zero.
Vec2 EventFeed::Scale() const {
    if (!m_window) return Vec2(1);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const Vec2 d = Drawable();
    return Vec2(d.x / std::max(1, ww), d.y / std::max(1, wh));
}

// Window coordinates (top-left origin, points) to drawable pixels from the lower left.
Vec2 EventFeed::FromWindow(int x, int y) const {
    // With an 800 x 600 window drawn at 1600 x 1200, the point (100, 50) becomes (200, 1100).
    const Vec2 s = Scale();
    return Vec2(x * s.x, Drawable().y - y * s.y);
}

// The smallest id no touch is using, passing over 0 while the mouse holds it as its finger. With
// touches on 0 and 2 the next one gets 1. The loop ends because the fingers held are finite in
// number.
int EventFeed::FreeFingerId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && m_mouseFinger) continue;
        bool used = false;
        for (const auto& [sdl, ours] : m_fingers)
            used = used || ours == id;
        if (!used) return id;
    }
}

// For a lost focus, when the matching key and button releases may go to another window and leave
// inputs stuck down. The finger table is emptied too; a later motion or lift of a forgotten touch
// finds no entry and is ignored.
void EventFeed::ReleaseAll() {
    InputFeed::ReleaseAll();
    m_fingers.clear();
    m_mouseFinger = false;
}

// Brings SDL's mouse mode in line with what the game asked for through Input. PumpEvents calls it
// before reading events, so that they are handled under the new mode.
void EventFeed::SyncCursor() {
    const bool want = Input::cursorLocked();
    if (want == m_locked) return;
    m_locked = want;
    // The mouse held as a finger lets go, so no drag carries on under the locked cursor.
    if (want && m_mouseFinger) {
        m_mouseFinger = false;
        InputFeed::FingerUp(0);
    }
    // Relative mode belongs to the video subsystem, which need not be running when the feed is
    // used without a window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

// Returns false when the user asks to close and true otherwise, unknown events included.
bool EventFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            InputFeed::SetScreenSize(Drawable());
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ReleaseAll();
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // the touch itself is fed below
        if (m_locked) {
            // A locked cursor has no useful position, so the relative motion is fed instead,
            // scaled to pixels and with y turned upwards.
            const Vec2 s = Scale();
            InputFeed::AddMouseDelta(Vec2(e.motion.xrel * s.x, -e.motion.yrel * s.y));
            break;
        }
        const Vec2 p = FromWindow(e.motion.x, e.motion.y);
        InputFeed::SetMouse(p);
        if (m_mouseFinger) InputFeed::FingerMove(0, p);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int b = MouseButtonIndex(e.button.button);
        // The button state is fed even when the cursor is locked; the position and finger that
        // follow are for a free cursor.
        if (b >= 0) InputFeed::SetMouseButton(b, down);
        if (m_locked) break; // a click while looking around is the use button, no finger
        const Vec2 p = FromWindow(e.button.x, e.button.y);
        InputFeed::SetMouse(p);
        // The left button doubles as finger 0, so the interface can take a click as a touch. The
        // flag pairs each press with one release: a release without a recorded press, such as
        // after a focus loss, lifts nothing.
        if (b == 0 && down && !m_mouseFinger) {
            m_mouseFinger = true;
            InputFeed::FingerDown(0, p);
            // Noted after FingerDown, so the press counts as the mouse's although it is fed as a
            // finger.
            InputFeed::NoteDevice(InputDevice::KeyboardMouse);
        } else if (b == 0 && !down && m_mouseFinger) {
            m_mouseFinger = false;
            InputFeed::FingerUp(0);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 d = Drawable();
        // SDL gives touches as fractions from the top left: (0.25, 0.25) on a 1600 x 1200 drawable
        // becomes (400, 900).
        const Vec2 p(e.tfinger.x * d.x, (1 - e.tfinger.y) * d.y);
        auto it = std::find_if(m_fingers.begin(), m_fingers.end(),
                               [&](const auto& f) { return f.first == e.tfinger.fingerId; });
        if (e.type == SDL_FINGERDOWN) {
            // A second down for a touch already held would give it two ids, so it is dropped.
            if (it != m_fingers.end()) break;
            const int id = FreeFingerId();
            m_fingers.emplace_back(e.tfinger.fingerId, id);
            InputFeed::FingerDown(id, p);
        } else if (it != m_fingers.end()) {
            // A lift also moves the finger first, so it is released at its final position.
            InputFeed::FingerMove(it->second, p);
            if (e.type == SDL_FINGERUP) {
                InputFeed::FingerUp(it->second);
                m_fingers.erase(it);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat would look like fresh presses and, on F11, would flip fullscreen back and
        // forth.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode sc = e.key.keysym.scancode;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // The press alone is caught here; the release falls through and is fed as an ordinary key
        // up.
        if (down && (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN))) {
            if (m_window) {
                m_fullscreen = !m_fullscreen;
                SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            break; // Alt+Enter is not also Return
        }
        if (Key k = KeyFromScancode(sc); k != Key::None) InputFeed::SetKey(k, down);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenFirstController();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Another controller being unplugged must not drop the one in use. Once ours is closed,
        // the search runs again, so a second connected pad takes over.
        if (m_controller && e.cdevice.which == m_controllerId) {
            SDL_GameControllerClose(m_controller);
            m_controller = nullptr;
            m_controllerId = -1;
            InputFeed::SetGamepadConnected(false);
            OpenFirstController();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        InputFeed::SetGamepadButton(PadButton(e.cbutton.button),
                                    e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        FeedPadAxis(e.caxis.axis, e.caxis.value);
        break;
    default:
        break;
    }
    return true;
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Not owned. The destructor goes through this pointer, so an attached world has to outlive the
    // window.
    World* attached = nullptr;
    std::unique_ptr<EventFeed> events;
    // Starts at -1 so that the first Present applies a count of 0 or 1 instead of taking it as
    // already set.
    int swapInterval = -1;
    std::chrono::steady_clock::time_point lastPresent = std::chrono::steady_clock::now();
    // Initialised from lastPresent, so it must stay declared after it.
    std::chrono::steady_clock::time_point nextDeadline = lastPresent;

    Vec2 Drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return Vec2(w, h);
    }
};

namespace {

// Software GL (llvmpipe) starts one rasterizer thread per processor of the machine, even
// when the process may run on only a few of them (taskset, a container's CPU set); the
// extra threads then fight over those cores. Unless the user chose, it gets one thread
// per processor this process may use.
void FitSoftwareGlThreads() {
    // A value the user has set wins.
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks about the calling thread. If the call fails, the variable is left unset and the
    // driver keeps its own default.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int n = CPU_COUNT(&set);
    if (n > 0) setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}

} // namespace

// Scales both sides by one factor to keep the shape, and never enlarges. Wanting 1600 x 1200 on a
// usable 1000 x 700 with a frame of 0 x 100 leaves room for 1000 x 600: the factors are 0.625 and
// 0.5, the smaller wins, and the result is 800 x 600.
WindowFit FitWindowToScreen(WindowFit want, WindowFit usable, WindowFit frame) {
    // Sizes of zero or less come back unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (want.width <= 0 || want.height <= 0 || usable.width <= 0 || usable.height <= 0) return want;
    // The room has a floor of 160, as the result does, so a huge frame cannot drive the scale to
    // zero or below. The floor on the result may change the shape of a very flat or narrow window.
    const double roomW = std::max(usable.width - frame.width, 160);
    const double roomH = std::max(usable.height - frame.height, 160);
    const double scale = std::min({1.0, roomW / want.width, roomH / want.height});
    if (scale >= 1) return want;
    return {std::max(160, static_cast<int>(want.width * scale)),
            std::max(160, static_cast<int>(want.height * scale))};
}

namespace {
// Shrinks a new window whose frame reaches past the usable area of its screen, and
// centres it there. A window manager adds its title bar and borders once the window is
// shown, so the first frames look again.
void FitToScreen(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Borders can be unknown before the window is shown; they count as zero until a later call
    // gets them.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const WindowFit fit =
        FitWindowToScreen({w, h}, {usable.w, usable.h}, {left + right, top + bottom});
    // A window that already fits is neither resized nor moved, so repeated calls are harmless and
    // leave one the user has placed alone.
    if (fit.width == w && fit.height == h) return;
    SDL_SetWindowSize(window, fit.width, fit.height);
    // SDL places the client area, not the frame, so the left and top borders are added. With
    // usable x 0, width 1000, borders of 10 each side and a fitted width of 800, x is 0 + 10 + 180
    // / 2 = 100.
    SDL_SetWindowPosition(window, usable.x + left + (usable.w - left - right - fit.width) / 2,
                          usable.y + top + (usable.h - top - bottom - fit.height) / 2);
    Log::Infof("window: ", w, "x", h, " does not fit the screen's ", usable.w, "x", usable.h,
               "; opened at ", fit.width, "x", fit.height);
}
} // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    // Runs before any context is created, because the software driver reads the variable when it
    // starts up.
    FitSoftwareGlThreads();
    if (g_window) return Result<std::unique_ptr<Window>>::Error("a window is already open");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Result<std::unique_ptr<Window>>::Error(Str("no display: ", SDL_GetError()));
    std::unique_ptr<Window> win(new Window());
    win->m_impl = std::make_unique<Impl>();
    Impl& w = *win->m_impl;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Desktop GL 3.3 core first, then OpenGL ES 3.0 (phones, some EGL-only drivers).
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    std::string lastError;
    for (const Attempt& a : attempts) {
        if (options.glesOnly && !a.gles) continue;
        // SDL keeps GL attributes globally, so what the previous attempt asked for is cleared
        // first.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // Each attempt makes its own window, since SDL applies the GL attributes when it creates
        // one. If the context then fails, that window is destroyed before the next try.
        w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!w.window) {
            lastError = SDL_GetError();
            continue;
        }
        if (options.fitToScreen && !options.fullscreen) FitToScreen(w.window);
        w.context = SDL_GL_CreateContext(w.window);
        if (w.context) {
            win->m_gles = a.gles;
            break;
        }
        lastError = SDL_GetError();
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (!w.context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result<std::unique_ptr<Window>>::Error(
            Str("no OpenGL 3.3 core or ES 3 context: ", lastError));
    }
    const char* missing = nullptr;
    if (!gl::Load(&missing)) {
        SDL_GL_DeleteContext(w.context);
        SDL_DestroyWindow(w.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result<std::unique_ptr<Window>>::Error(Str("OpenGL lacks ", missing));
    }
    auto str = [](GLenum e) {
        // GetString may return null, which std::string must not be given.
        const GLubyte* s = gl::GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    win->m_description = Str(str(GL_VERSION), " on ", str(GL_RENDERER));
    InputFeed::SetScreenSize(w.Drawable());
    w.events = std::make_unique<EventFeed>(w.window);
    // Set last, so current() does not show a half-opened window. The Window is on the heap, so the
    // pointer stays good when the unique_ptr is moved to the caller.
    g_window = win.get();
    return win;
}

// Tears down in reverse: what depends on GL goes while the context still exists, the event feed
// while SDL's video is still up, then the context, the window and the subsystem.
Window::~Window() {
    if (m_impl->attached)
        if (auto* rs = m_impl->attached->TryGetSystem<RenderSystem>()) rs->SetBackend(nullptr);
    TextRaster::Shutdown();
    m_impl->events.reset();
    if (m_impl->context) SDL_GL_DeleteContext(m_impl->context);
    if (m_impl->window) SDL_DestroyWindow(m_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    InputFeed::ReleaseAll();
    if (g_window == this) g_window = nullptr;
}

Window* Window::current() {
    return g_window;
}

Vec2 Window::drawableSize() const {
    return m_impl->Drawable();
}

// Needs this window's context to be current, as it is after Open. The world is recorded once the
// backend is in place; after a failure the destructor has nothing to detach.
Status Window::AttachTo(World& world) {
    Result<std::unique_ptr<GlBackend>> backend = GlBackend::Create(m_gles);
    if (!backend) return backend.status();
    world.GetSystem<RenderSystem>().SetBackend(std::move(backend.value()));
    m_impl->attached = &world;
    return {};
}

bool Window::PumpEvents() {
    EventFeed& feed = *m_impl->events;
    feed.SyncCursor();
    bool open = true;
    SDL_Event e;
    // The queue is drained even after a close request: Handle stands first in the expression, so
    // it still runs when open is already false.
    while (SDL_PollEvent(&e))
        open = feed.Handle(e) && open;
    return open;
}

// Swaps the buffers, waits if the frame rate is capped, and returns the seconds since the previous
// call, waiting included. The first call measures from the creation of the window's state.
double Window::Present() {
    Impl& w = *m_impl;
    const int vsync = QualitySettings::vSyncCount();
    if (vsync != w.swapInterval) {
        // Some drivers refuse a swap interval; the frame-rate pacing below still holds.
        SDL_GL_SetSwapInterval(vsync);
        // Stored even if the driver refused, so the call is not repeated each frame.
        w.swapInterval = vsync;
    }
    SDL_GL_SwapWindow(w.window);
    using Clock = std::chrono::steady_clock;
    const int fps = QualitySettings::targetFrameRate();
    // With vsync on, the swap does the waiting; a second wait here could miss a refresh.
    if (vsync == 0 && fps > 0) {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        // The deadline advances from the last deadline, not from now, so small oversleeps do not
        // add up. At 60 fps it moves by about 16.7 ms. Less than a period late, the sleep returns
        // at once and the next frame makes up the time; further behind, the deadline restarts at
        // now.
        w.nextDeadline += period;
        const auto now = Clock::now();
        if (w.nextDeadline < now - period)
            w.nextDeadline = now; // fell far behind: do not race to catch up
        else
            std::this_thread::sleep_until(w.nextDeadline);
    }
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - w.lastPresent).count();
    w.lastPresent = now;
    return dt;
}

// Blocks until the window is closed, frameStep returns nothing, perFrame returns false or the
// world asks to quit; each of these is a success. Errors come from opening or attaching. The
// window is destroyed on return, which also takes the backend off the world.
Status RunWindowed(World& world, const WindowOptions& options, std::function<bool()> perFrame) {
    Result<std::unique_ptr<Window>> opened = Window::Open(options);
    if (!opened) return opened.status();
    Window& window = *opened.value();
    if (Status s = window.AttachTo(world); !s) return s;
    Log::Infof("window ", static_cast<int>(window.drawableSize().x), "x",
               static_cast<int>(window.drawableSize().y), ", ", window.glDescription());
    // The first frame has no measured time yet, so it assumes 60 fps.
    double delta = 1.0 / 60.0;
    int turns = 0;
    while (window.PumpEvents()) {
        // The window manager's borders may arrive late, so the fit is checked again on the first
        // 30 turns and then left to the user.
        if (options.fitToScreen && !options.fullscreen && ++turns <= 30)
            if (SDL_Window* w = SDL_GL_GetCurrentWindow()) FitToScreen(w);
        // When set, it replaces the measured time with its own step, so a run can advance by fixed
        // amounts whatever the real speed.
        if (options.frameStep) {
            std::optional<double> step = options.frameStep();
            if (!step) break;
            delta = *step;
        }
        world.Frame(delta);
        // Called before Present because a swap leaves the back buffer's contents undefined, and
        // SaveScreenshot reads from there. A frame that ends the loop here is not shown.
        if (perFrame && !perFrame()) break;
        if (world.quitRequested()) break;
        delta = window.Present();
    }
    return {};
}

Status SaveScreenshot(const std::string& path) {
    Window* w = Window::current();
    if (!w)
        return Status::Error("screenshot: no window is open (screenshots need the windowed game)");
    const Vec2 size = w->drawableSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Reads the window's own framebuffer, whichever one the renderer left bound.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads from the bottom row; PNG rows go top first. Alpha is forced opaque.
    std::vector<uint8_t> rows(pixels.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Flips the rows: at height 4, output row 0 comes from GL row 3 and output row 3 from GL
        // row 0.
        std::copy_n(pixels.data() + (height - 1 - y) * stride, stride, rows.data() + y * stride);
        for (int x = 0; x < width; ++x)
            rows[y * stride + x * 4 + 3] = 255;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rows.data(), static_cast<int>(stride)))
        return Status::Error(Str("screenshot: cannot write ", path));
    return {};
}

} // namespace engine
