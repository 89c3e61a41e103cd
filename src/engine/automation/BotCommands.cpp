// walkto and aim: the bot's commands (Bot.h says what it drives).
//
// Both run as a wait the runner checks between frames: each check looks at where the
// body and the view are after the frame just run and feeds the next finger step. A
// check never reports by itself (the runner owns the wait it runs in); it records the
// outcome and ends the wait, and the step queued behind it reports.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/automation/Bot.h"
#include "engine/automation/BuiltinCommands.h"
#include "engine/automation/ObjectAddress.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiLayout.h"

namespace engine::detail {
namespace {

// A walk ends within this distance of its point, on the floor plane; for an object,
// within this distance between the body's edge and the object's box.
constexpr float kArriveDistance = 0.5f;
// Time a walk may take beyond twice the straight-line time; also how long a body may
// stand without moving at all before the walk fails.
constexpr double kWalkSpareSeconds = 2;
// Below this speed (units per second) the body has not been seen moving.
constexpr float kMovingSpeed = 0.05f;
// The view is on the object when its centre is this close to the screen centre.
constexpr float kAimDegrees = 1;
constexpr double kAimSeconds = 3;
// A backstop for the runner's wait; the commands' own limits end them long before.
constexpr int kBackstopFrames = 60 * 60 * 30;
// Coordinates a script may name, in units.
constexpr double kMaxCoordinate = 1e6;

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // "4.00" reads as "4", "-0.50" as "-0.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string Point(Vec2 p) {
    return Str("(", Num(p.x), ", ", Num(p.y), ")");
}

Vec2 Flat(const Vec3& v) {
    return Vec2(v.x, v.z);
}

Result<float> Coordinate(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) ||
        std::abs(v) > kMaxCoordinate)
        return Result<float>::Error(
            Str("'", text, "' is not a coordinate (a number within ", kMaxCoordinate, ")"));
    return static_cast<float>(v);
}

// Degrees in (-180, 180].
float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// Heading (degrees, 0 along +Z, 90 along +X) and elevation (degrees, up positive) of a
// direction.
Vec2 HeadingAndElevation(const Vec3& dir) {
    const Vec3 d = glm::normalize(dir);
    return Vec2(std::atan2(d.x, d.z) * math::kRad2Deg,
                std::asin(std::clamp(d.y, -1.0f, 1.0f)) * math::kRad2Deg);
}

// What a walk or an aim is after: a fixed point, or an object followed as it moves
// (its last point stays when it goes away).
struct Goal {
    std::string text; // as the script named it
    Ref<GameObject> object;
    bool isObject = false;
    BotTargetBox box; // a point: an empty box

    Vec3 Current() {
        if (GameObject* go = object.Get(); go && go->activeInHierarchy())
            box = BotTargetBounds(*go);
        return box.centre();
    }
    // How far a body at `position` (floor plane) with `radius` still is from the goal:
    // from its centre to a point, from its edge to an object's box (a body cannot stand
    // inside a table to reach its centre).
    float Remaining(Vec2 position, float radius) const {
        if (!isObject) return glm::distance(position, Flat(box.centre()));
        const Vec2 nearest = glm::clamp(position, Flat(box.min), Flat(box.max));
        return std::max(0.0f, glm::distance(position, nearest) - radius);
    }
};

Result<Goal> ReadGoal(CommandContext& c, bool allowPoint, const char* usage) {
    const auto& a = c.args();
    Goal goal;
    if (a.size() == 1) {
        Result<GameObject*> go = ResolveObject(c.world(), a[0].text);
        if (!go) return go.status();
        if (!go.value()->activeInHierarchy())
            return Result<Goal>::Error(Str("'", go.value()->path(), "' is not active"));
        goal.text = a[0].text;
        goal.object = go.value();
        goal.isObject = true;
        goal.box = BotTargetBounds(*go.value());
        return goal;
    }
    if (allowPoint && a.size() == 2) {
        Result<float> x = Coordinate(a[0].text);
        if (!x) return x.status();
        Result<float> z = Coordinate(a[1].text);
        if (!z) return z.status();
        goal.text = Str(a[0].text, " ", a[1].text);
        goal.box.min = goal.box.max = Vec3(x.value(), 0, z.value());
        return goal;
    }
    return Result<Goal>::Error(Str("usage: ", usage));
}

// Holds the script until the fingers are still and a frame has seen their last step.
void ThenFingersStill(CommandContext& c, const char* what) {
    World* world = &c.world();
    c.Then([world, what](CommandContext& then) -> Status {
        then.WaitUntil([world] { return !ui::Busy(*world); }, 600, what);
        then.Then([](CommandContext& last) -> Status {
            last.WaitFrames(1);
            return {};
        });
        return {};
    });
}

// ---- walkto ------------------------------------------------------------------------

// The body's own radius on the floor: its controller's, else none.
float BodyRadius(const Transform& body) {
    const CharacterController* c = body.gameObject().GetComponent<CharacterController>();
    if (!c) return 0;
    const Vec3 scale = body.lossyScale();
    return c->radius() * std::max(std::abs(scale.x), std::abs(scale.z));
}

struct Walk {
    World* world = nullptr;
    Goal goal;
    double start = 0;
    float startDistance = 0;
    float fastest = 0; // the highest floor speed the body has shown on this walk
    Ref<Transform> lastBody;
    Vec2 lastPosition{0};
    double lastTime = 0;
    static constexpr Vec2 kNoStick{2, 2}; // the finger is not on the stick
    Vec2 lastStick = kNoStick;
    uint64_t checks = 0; // Check calls, one a frame
    uint64_t fedAt = 0;  // the check that last moved the finger
    std::string failure;

    // The time the walk may take: twice the straight-line time at the body's best speed,
    // plus the spare; only the spare while the body has not been seen moving.
    double Limit() const {
        return fastest < kMovingSpeed ? kWalkSpareSeconds
                                      : kWalkSpareSeconds + 2.0 * startDistance / fastest;
    }

    // One check between frames; true when the walk is over (arrived or failed).
    bool Check() {
        World& w = *world;
        const double now = w.clock().realtime;
        Result<BotRig> rig = FindBotRig(w);
        if (!rig) {
            failure = Str("walkto ", goal.text, ": lost the body (", rig.error(), ") at ",
                          Point(lastPosition), ", aiming at ", Point(Flat(goal.box.centre())));
            return true;
        }
        Transform& body = *rig->body;
        const Vec2 position = Flat(body.position());
        if (lastBody.Get() == &body && now > lastTime)
            fastest = std::max(fastest, glm::distance(position, lastPosition) /
                                            static_cast<float>(now - lastTime));
        lastBody = &body;
        lastPosition = position;
        lastTime = now;

        const Vec2 aim = Flat(goal.Current());
        const Vec2 toGoal = aim - position;
        const float distance = glm::length(toGoal);
        const float remaining = goal.Remaining(position, BodyRadius(body));
        if (remaining <= kArriveDistance) return true;
        const double elapsed = now - start;
        if (elapsed > Limit()) {
            failure = Str("walkto ", goal.text, ": stopped at ", Point(position), ", ",
                          Num(remaining), " m short of ", Point(aim), " after ", Num(elapsed),
                          " s (limit ", Num(Limit()), " s)");
            return true;
        }

        // The stick turns with the view's heading, as it does under a finger.
        Vec3 forward3 = rig->view->transform().forward();
        Vec2 forward = Flat(forward3);
        if (glm::length(forward) < 1e-3f) forward = Flat(rig->view->transform().up());
        if (glm::length(forward) < 1e-3f) forward = Vec2(0, 1);
        forward = glm::normalize(forward);
        const Vec2 right(forward.y, -forward.x);
        const Vec2 dir = toGoal / distance;
        Vec2 stick(glm::dot(dir, right), glm::dot(dir, forward));
        // Easing off over the last stretch keeps a fast body from circling the point.
        if (fastest >= kMovingSpeed) {
            const float slowFrom = fastest * 0.2f;
            float dead = 0;
            if (ui::FloatingJoystick* j = w.FindObjectOfType<ui::FloatingJoystick>())
                dead = j->deadZone();
            if (distance < slowFrom)
                stick *= std::max(distance / slowFrom, std::min(1.0f, dead + 0.1f));
        }
        ++checks;
        if (ui::Busy(w)) return false;
        // A stick that the game reset under the finger (its controls switched off and on)
        // reads what the finger no longer says: lift the finger and press again.
        ui::FloatingJoystick* j = w.FindObjectOfType<ui::FloatingJoystick>();
        if (j && lastStick != kNoStick && checks > fedAt + 1 &&
            glm::distance(j->Direction(), lastStick) > 0.05f) {
            (void)ui::SimulateStick(w, Vec2(0));
            lastStick = kNoStick;
            return false;
        }
        if (glm::distance(stick, lastStick) < 1e-4f) return false;
        if (Status s = ui::SimulateStick(w, stick); !s) {
            failure = Str("walkto ", goal.text, ": the stick cannot be held (", s.error(), ") at ",
                          Point(position), ", aiming at ", Point(aim));
            return true;
        }
        lastStick = stick;
        fedAt = checks;
        return false;
    }
};

Status WalkTo(CommandContext& c) {
    Result<Goal> goal = ReadGoal(c, true, "walkto <object> | <x> <z>");
    if (!goal) return goal.status();
    World& w = c.world();
    Result<BotRig> rig = FindBotRig(w);
    if (!rig) return rig.status();
    ui::FloatingJoystick* stick = w.FindObjectOfType<ui::FloatingJoystick>();
    if (!stick || !stick->enabled()) return Status::Error("no active, enabled FloatingJoystick");

    auto walk = std::make_shared<Walk>();
    walk->world = &w;
    walk->goal = std::move(goal.value());
    walk->start = w.clock().realtime;
    walk->lastBody = rig->body;
    walk->lastPosition = Flat(rig->body->position());
    walk->lastTime = walk->start;
    walk->startDistance = glm::distance(Flat(walk->goal.box.centre()), walk->lastPosition);
    c.WaitUntil([walk] { return walk->Check(); }, kBackstopFrames, "the walk");
    c.Then([walk](CommandContext& then) -> Status {
        if (Status s = ui::SimulateStick(*walk->world, Vec2(0)); !s) return s;
        if (!walk->failure.empty()) then.ExpectationFailed(walk->failure);
        return {};
    });
    ThenFingersStill(c, "the stick to let go");
    return {};
}

// ---- aim ---------------------------------------------------------------------------

// How far one drag may go: the finger lands in the middle of the look area and must stay
// on it and on the screen.
Vec2 DragReach(World& w) {
    Vec2 reach = Input::screenSize() * 0.5f;
    if (ui::TouchLookArea* area = w.FindObjectOfType<ui::TouchLookArea>())
        if (std::optional<ui::UiFrame> f = ui::FrameOf(area->gameObject())) {
            const auto corners = ui::Corners(*f);
            Vec2 lo = corners[0], hi = corners[0];
            for (const Vec2& p : corners) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const Vec2 screen = Input::screenSize();
            lo = glm::max(lo, Vec2(0));
            hi = glm::min(hi, screen);
            reach = glm::max((hi - lo) * 0.5f - Vec2(1), Vec2(1));
        }
    return reach;
}

// One axis of the look: how many degrees a pixel of drag turns it, learnt from the
// drags themselves (a game scales and may invert its look as it likes).
struct LookAxis {
    float degreesPerPixel = 0; // 0: not learnt yet
    float probe = 40;          // pixels of the next drag while not learnt

    float Drag(float errorDegrees, float reach) {
        if (std::abs(errorDegrees) < kAimDegrees * 0.25f) return 0;
        float px = degreesPerPixel != 0 ? errorDegrees / degreesPerPixel
                                        : std::copysign(probe, errorDegrees);
        return std::clamp(px, -reach, reach);
    }
    // What the last drag of `pixels` did to the angle.
    void Learn(float pixels, float turnedDegrees, float reach) {
        if (std::abs(pixels) < 0.5f) return;
        if (std::abs(turnedDegrees) > 1e-3f) {
            degreesPerPixel = turnedDegrees / pixels;
        } else if (degreesPerPixel == 0) {
            probe = std::min(probe * 2, reach);
        }
    }
};

struct Aim {
    World* world = nullptr;
    Goal goal;
    double start = 0;
    LookAxis heading, elevation;
    bool dragged = false;
    Vec2 lastLook{0};
    Vec2 lastDrag{0};
    std::string failure;

    bool Check() {
        World& w = *world;
        if (ui::Busy(w)) return false;
        Camera* view = FindBotView(w);
        if (!view) {
            failure = Str("aim ", goal.text, ": lost the view (no camera renders the frame)");
            return true;
        }
        const Transform& eye = view->transform();
        const Vec3 toGoal = goal.Current() - eye.position();
        if (glm::length(toGoal) < 1e-4f) {
            failure = Str("aim ", goal.text, ": the view is at the object's centre");
            return true;
        }
        const Vec3 forward = eye.forward();
        const float off =
            std::acos(std::clamp(glm::dot(glm::normalize(toGoal), forward), -1.0f, 1.0f)) *
            math::kRad2Deg;
        if (off <= kAimDegrees) return true;
        const double elapsed = w.clock().realtime - start;
        if (elapsed > kAimSeconds) {
            failure = Str("aim ", goal.text, ": ", Num(off),
                          " degrees off the screen centre after ", Num(elapsed), " s");
            return true;
        }

        const Vec2 reach = DragReach(w);
        const Vec2 look = HeadingAndElevation(forward);
        if (dragged) {
            heading.Learn(lastDrag.x, WrapDegrees(look.x - lastLook.x), reach.x);
            elevation.Learn(lastDrag.y, look.y - lastLook.y, reach.y);
        }
        const Vec2 want = HeadingAndElevation(toGoal);
        const Vec2 drag(heading.Drag(WrapDegrees(want.x - look.x), reach.x),
                        elevation.Drag(want.y - look.y, reach.y));
        if (Status s = ui::SimulateDrag(w, drag); !s) {
            failure = Str("aim ", goal.text, ": the look area cannot be dragged (", s.error(),
                          "), ", Num(off), " degrees off");
            return true;
        }
        dragged = true;
        lastLook = look;
        lastDrag = drag;
        return false;
    }
};

Status AimAt(CommandContext& c) {
    Result<Goal> goal = ReadGoal(c, false, "aim <object>");
    if (!goal) return goal.status();
    World& w = c.world();
    if (!FindBotView(w)) return Status::Error("no camera renders the frame");
    ui::TouchLookArea* area = w.FindObjectOfType<ui::TouchLookArea>();
    if (!area || !area->enabled()) return Status::Error("no active, enabled TouchLookArea");

    auto aim = std::make_shared<Aim>();
    aim->world = &w;
    aim->goal = std::move(goal.value());
    aim->start = w.clock().realtime;
    c.WaitUntil([aim] { return aim->Check(); }, kBackstopFrames, "the aim");
    c.Then([aim](CommandContext& then) -> Status {
        if (!aim->failure.empty()) then.ExpectationFailed(aim->failure);
        return {};
    });
    ThenFingersStill(c, "the drag to end");
    return {};
}

} // namespace

void InstallBotCommands(std::map<std::string, CommandHandler>& commands) {
    commands["walkto"] = WalkTo;
    commands["aim"] = AimAt;
}

} // namespace engine::detail
