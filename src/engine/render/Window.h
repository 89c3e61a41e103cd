#pragma once
// The desktop (and later phone) window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3
// where core is not offered), the OpenGL backend, input fed to the core, and the windowed
// frame loop with real time.
//
// Input, fed through InputFeed between frames:
// - the left mouse button is finger 0 (FingerDown / FingerMove / FingerUp), and every
//   mouse button and the pointer position are fed as the mouse too;
// - SDL touches become fingers numbered like a phone's: the lowest free id from 0 (one
//   past the mouse's 0 while it is held), kept until the finger lifts;
// - keys go down and up with the keyboard (auto-repeat ignored); losing focus releases
//   everything, so no key stays stuck;
// - positions are pixels of the drawable from its lower left; the screen size follows the
//   drawable (InputFeed::SetScreenSize) as the window is resized.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {

// SDL events to InputFeed, as the window feeds them (a test can push events through one
// without a window; coordinates then are the screen size's). Besides the rules above:
// - while Input::cursorLocked() the pointer is hidden and its motion is fed as
//   Input::mouseDelta, and the left button is only a mouse button, not a finger;
// - a game controller plugged in is opened (one at a time, the first), its buttons and
//   sticks fed as the gamepad; unplugged, the next one connected takes over;
// - F11 and Alt+Enter switch full screen when there is a window.
class EventFeed {
public:
    explicit EventFeed(SDL_Window* window = nullptr);
    ~EventFeed();
    EventFeed(const EventFeed&) = delete;
    EventFeed& operator=(const EventFeed&) = delete;
    // Returns false for a request to close.
    bool Handle(const SDL_Event& e);
    // Applies Input::SetCursorLocked's request to SDL; called before each batch of events.
    void SyncCursor();
    void ReleaseAll();
    bool fullscreen() const { return m_fullscreen; }

private:
    Vec2 Drawable() const;
    Vec2 FromWindow(int x, int y) const;
    Vec2 Scale() const;
    int FreeFingerId() const;
    void OpenFirstController();

    SDL_Window* m_window;
    std::vector<std::pair<int64_t, int>> m_fingers; // SDL finger -> our finger id
    bool m_mouseFinger = false;
    bool m_locked = false;
    bool m_fullscreen = false;
    _SDL_GameController* m_controller = nullptr;
    int32_t m_controllerId = -1;
};

class World;

struct WindowOptions {
    std::string title = "Lowlight";
    int width = 1280;
    int height = 720;
    bool fullscreen = false; // desktop-sized borderless fullscreen
    bool resizable = true;
    // The size is a wish: a window (with its title bar and frame) larger than the screen's
    // usable area is made smaller, keeping its shape. Off when the size was asked for.
    bool fitToScreen = true;
    // Asks for OpenGL ES 3.0 only, as a phone has it (the desktop tries GL 3.3 core first).
    bool glesOnly = false;
    // When set, gives each frame's step instead of the real time the last turn took (a
    // replay plays its recorded steps); none ends the loop before that frame.
    std::function<std::optional<double>()> frameStep;
};

// The largest size of the shape of `want` that fits `usable` (the screen less its panels)
// together with the window's `frame` (title bar and borders: left + right, top +
// bottom); `want` itself when it fits. Never below 160 points a side.
struct WindowFit {
    int width = 0, height = 0;
};
WindowFit FitWindowToScreen(WindowFit want, WindowFit usable, WindowFit frame);

class Window {
public:
    // Opens the window and its GL context (current on this thread). Fails with one line
    // when there is no display or no usable GL.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Installs the OpenGL backend in the world's RenderSystem. The window puts the null
    // backend back when it closes, so the world must outlive the window.
    Status AttachTo(World& world);
    // Handles pending events, feeding input; false once the window was asked to close.
    bool PumpEvents();
    // Shows the frame drawn last, honouring QualitySettings (vertical sync, target frame
    // rate), and returns the real seconds since the previous Present.
    double Present();
    Vec2 drawableSize() const;
    bool gles() const { return m_gles; }
    const std::string& glDescription() const { return m_description; }

    // The window open now, or null.
    static Window* current();

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_gles = false;
    std::string m_description;
};

// Opens a window and runs frames until the window closes, the world asks to quit
// (World::RequestQuit) or `perFrame` returns false. Each turn: events are fed as input,
// World::Frame runs with the real time the last turn took (the first with 1/60 s), then
// perFrame runs (the frame just drawn is still on the back buffer, so SaveScreenshot
// there captures it), then the frame is shown. Returns the window's failure to open, or
// ok when the loop ended.
Status RunWindowed(World& world, const WindowOptions& options, std::function<bool()> perFrame = {});

// Writes the frame drawn last to a PNG file (rows as seen on screen). Needs an open
// window and must run between World::Frame and Present, as RunWindowed's perFrame does.
Status SaveScreenshot(const std::string& path);

} // namespace engine
