// Keyboard, mouse and game controller events, pushed as SDL events through the window's
// event feed (no window needed), drive the player through the stick and the look area.
#include <SDL.h>

#include <functional>

#include "PlayerRig.h"
#include "engine/render/Window.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiAutomation.h"
#include "game/persistence/PrefsSave.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

// Key, Axis, Button and MouseMotion zero an SDL_Event, fill in the few fields its kind needs and
// hand it to Push(). That only brings the event into the feed; the player reacts at the next
// c->Step(), so a test steps before it looks at a result.
class DesktopInput : public PlayerRig {
public:
    void SetUp() override {
        PlayerRig::SetUp();
        // SDL reads this hint when its video part starts, so it is set before the feed exists. The
        // dummy driver opens no real display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        feed = std::make_unique<engine::EventFeed>();
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_EVENTS)) << SDL_GetError();
    }
    void TearDown() override {
        // The cursor lock and the held keys and axes are static and would leak into the next test,
        // so they are cleared here.
        engine::Input::SetCursorLocked(false);
        engine::InputFeed::ReleaseAll();
        feed.reset();
    }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. The loop empties the whole queue, so events that SDL added by itself reach
    // the feed too, in order.
    void Push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event got;
        while (SDL_PollEvent(&got))
            feed->Handle(got);
    }
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        Push(e);
    }
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        Push(e);
    }
    void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    void MouseMotion(int xrel, int yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        Push(e);
    }
    // Sets the angles and the rotation made from them together, so that the two agree. Tests call
    // it before measuring, to start from a known view.
    void Face(float pitch, float yaw) {
        look->SetRotCamPlayer({pitch, yaw}, engine::math::Euler(pitch, yaw, 0));
    }

    std::unique_ptr<engine::EventFeed> feed;
};

TEST_F(DesktopInput, KeysAndTheLeftStickWalkAsTheOnScreenStickDoes) {
    const struct {
        const char* name;
        std::function<void(DesktopInput&, bool)> hold;
        Vec3 perHalfSecond; // at speed 5, facing +z
    } cases[] = {
        {"W", [](DesktopInput& t, bool on) { t.Key(SDL_SCANCODE_W, on); }, {0, 0, 2.5f}},
        {"Left arrow",
         [](DesktopInput& t, bool on) { t.Key(SDL_SCANCODE_LEFT, on); },
         {-2.5f, 0, 0}},
        {"left stick right",
         [](DesktopInput& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 32767 : 0); },
         {2.5f, 0, 0}},
        {"left stick up (SDL's y points down)",
         [](DesktopInput& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTY, on ? -32768 : 0); },
         {0, 0, 2.5f}},
        {"left stick inside the dead zone",
         [](DesktopInput& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 5000 : 0); },
         {0, 0, 0}},
    };
    LoadRig();
    movement->SetStartPlayer(5, true);
    c->Step(10);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Face(0, 0);
        const Vec3 from = Body().position();
        k.hold(*this, true);
        // 30 frames are half a second, so speed 5 gives 2.5. The tolerance of 0.05 is less than
        // one frame's walk, 5 / 60 = 0.083, so a lost frame would show.
        c->Step(30);
        const Vec3 moved = Body().position() - from;
        EXPECT_NEAR(moved.x, k.perHalfSecond.x, 0.05f);
        EXPECT_NEAR(moved.z, k.perHalfSecond.z, 0.05f);
        k.hold(*this, false);
        c->Step();
        EXPECT_EQ(movement->m_joystick->Direction(), Vec2(0)) << "let go, the stick reads 0";
    }
}

TEST_F(DesktopInput, TheLockedMouseTurnsTheViewAsFarAsAnEqualDragAndFollowsTheSensitivity) {
    LoadRig();
    for (float sensitivity : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(sensitivity);
        PrefsSave::SAVESENDITIVITY = sensitivity;
        Face(0, 0);
        ASSERT_TRUE(engine::ui::SimulateDrag(c->world, {120, -40}));
        while (engine::ui::Busy(c->world))
            c->Step();
        c->Step();
        const Vec2 byDrag = look->tempCamTarget;
        // Without this, two views that never turned would count as equal. It is asked at
        // sensitivity 0 as well, where a drag must still turn the view.
        ASSERT_NE(byDrag, Vec2(0));

        Face(0, 0);
        engine::Input::SetCursorLocked(true);
        // The lock is a flag that the feed has to pick up, so SyncCursor() follows each change of
        // it, before any motion is pushed.
        feed->SyncCursor();
        MouseMotion(120, 40); // window y points down: 40 down is a drag of -40
        c->Step();
        EXPECT_NEAR(look->tempCamTarget.x, byDrag.x, 1e-3f);
        EXPECT_NEAR(look->tempCamTarget.y, byDrag.y, 1e-3f);
        engine::Input::SetCursorLocked(false);
        feed->SyncCursor();
        c->Step();
    }

    // An unlocked pointer moving about (menus, popups) turns nothing.
    Face(0, 0);
    MouseMotion(300, 0);
    c->Step();
    EXPECT_EQ(look->tempCamTarget, Vec2(0));
}

TEST_F(DesktopInput, TheRightStickTurnsWhileHeldAndTheSouthButtonJumps) {
    LoadRig();
    movement->SetStartPlayer(5, true);
    c->Step(10);
    PrefsSave::SAVESENDITIVITY = 0.9f;
    Face(0, 0);
    // One event is enough: the axis keeps its value until another event changes it, so the view
    // turns on through all 30 frames.
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    c->Step(30);
    const float yaw = look->tempCamTarget.y;
    EXPECT_GT(yaw, 10) << "half a second of a full push turns the view right";
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    c->Step(10);
    EXPECT_FLOAT_EQ(look->tempCamTarget.y, yaw) << "released, it stops";
    EXPECT_EQ(engine::Input::lastDevice(), engine::InputDevice::Gamepad);

    ASSERT_TRUE(movement->m_isGrounded);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    c->Step();
    // No frame runs after the release, so the velocity read below is still that of the frame with
    // the press.
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_GT(movement->m_velocity.y, 10) << "the jump's take-off speed";
}

TEST_F(DesktopInput, LosingFocusOrThePadLetsGoOfEverything) {
    LoadRig();
    Key(SDL_SCANCODE_D, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    c->Step();
    EXPECT_NE(movement->m_joystick->Direction(), Vec2(0));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // No key-up or centring event follows, so the zero direction below can come from the loss of
    // focus alone.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    c->Step();
    EXPECT_EQ(movement->m_joystick->Direction(), Vec2(0));

    // A push made after the loss counts again, which also gives the unplugging below something to
    // let go of.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    c->Step();
    EXPECT_NE(movement->m_joystick->Direction(), Vec2(0));
    engine::InputFeed::SetGamepadConnected(false); // what unplugging the open pad does
    c->Step();
    EXPECT_EQ(movement->m_joystick->Direction(), Vec2(0));
}

} // namespace
} // namespace game::testing
